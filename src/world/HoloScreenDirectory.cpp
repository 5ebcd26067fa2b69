#include "world/HoloScreenDirectory.h"

#include "core/LogSystem.h"
#include "core/MediaPaths.h"

HoloScreenDirectory::HoloScreenDirectory() = default;

HoloScreenDirectory::~HoloScreenDirectory() = default;

void HoloScreenDirectory::Init()
{
    LogMsg("HoloScreenDirectory::Init", 3);
    XML::OpenDocument(kSpreadsheetFolder + std::string("holo_screen.xml"), "holo_screens");
}
