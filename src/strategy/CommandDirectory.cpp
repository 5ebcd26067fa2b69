#include "strategy/CommandDirectory.h"

#include "core/LogSystem.h"
#include "core/MediaPaths.h"

CommandDirectory::CommandDirectory() = default;

CommandDirectory::~CommandDirectory() = default;

void CommandDirectory::LoadCommands()
{
    LogMsg("CommandDirectory::LoadCommands", 3);
    XML::OpenDocument(kSpreadsheetFolder + std::string("command.xml"), "command_list");
}
