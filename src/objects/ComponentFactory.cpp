#include "objects/ComponentFactory.h"

#include "core/LogSystem.h"
#include "core/MediaPaths.h"

ComponentFactory::ComponentFactory() = default;

ComponentFactory::~ComponentFactory() = default;

void ComponentFactory::Load()
{
    LogMsg("ComponentFactory::Load", 3);
    XML::OpenDocument(kSpreadsheetFolder + std::string("component.xml"), "components");
}
