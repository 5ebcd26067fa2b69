#include "story/ConversationDialogDirectory.h"

#include "core/LogSystem.h"
#include "core/MediaPaths.h"

ConversationDialogDirectory::ConversationDialogDirectory() = default;

ConversationDialogDirectory::~ConversationDialogDirectory() = default;

void ConversationDialogDirectory::Load()
{
    LogMsg("ConversationDialogDirectory::Load", 3);
    XML::OpenDocument(kSpreadsheetFolder + std::string("conversation_dialog.xml"), "dialog_sets");
}
