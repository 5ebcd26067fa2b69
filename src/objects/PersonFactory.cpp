#include "objects/PersonFactory.h"

#include "core/LogSystem.h"
#include "core/MediaPaths.h"

PersonFactory::PersonFactory() = default;

PersonFactory::~PersonFactory() = default;

void PersonFactory::Load()
{
    LogMsg("PersonFactory::Load", 3);
    XML::OpenDocument(kSpreadsheetFolder + std::string("person.xml"), "people");
}
