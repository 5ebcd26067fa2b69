#include "objects/ActionDirectory.h"

#include "core/LogSystem.h"
#include "core/MediaPaths.h"

ActionDirectory::ActionDirectory() = default;

ActionDirectory::~ActionDirectory() = default;

void ActionDirectory::Load()
{
    LogMsg("ActionDirectory::Load", 3);
    XML::OpenDocument(kSpreadsheetFolder + std::string("action.xml"), "action_maps");
}
