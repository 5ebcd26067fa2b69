#include "items/ItemFactory.h"

#include "core/LogSystem.h"
#include "core/MediaPaths.h"

ItemFactory::ItemFactory() = default;

ItemFactory::~ItemFactory() = default;

void ItemFactory::Init()
{
    LogMsg("ItemFactory::Init", 3);
    XML::OpenDocument(kSpreadsheetFolder + std::string("item.xml"), "items");
}
