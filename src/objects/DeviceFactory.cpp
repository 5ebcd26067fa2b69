#include "objects/DeviceFactory.h"

#include "core/LogSystem.h"
#include "core/MediaPaths.h"

DeviceFactory::DeviceFactory() = default;

DeviceFactory::~DeviceFactory() = default;

void DeviceFactory::Load()
{
    LogMsg("DeviceFactory::Load", 3);
    XML::OpenDocument(kSpreadsheetFolder + std::string("device.xml"), "devices");
}
