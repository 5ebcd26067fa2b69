#include "story/ConversationScriptDirectory.h"

#include "core/LogSystem.h"
#include "core/MediaPaths.h"

ConversationScriptDirectory::ConversationScriptDirectory() = default;

ConversationScriptDirectory::~ConversationScriptDirectory() = default;

void ConversationScriptDirectory::Load()
{
    LogMsg("ConversationScriptDirectory::Load", 3);
    XML::OpenDocument(kSpreadsheetFolder + std::string("conversation_script.xml"), "scripts");
}
