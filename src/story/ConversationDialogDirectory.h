#pragma once
#include "core/Singleton.h"
#include "core/XML.h"

// Dialog sets, loaded from conversation_dialog.xml.
class ConversationDialogDirectory : public XML, public Singleton<ConversationDialogDirectory>
{
public:
    ConversationDialogDirectory();
    ~ConversationDialogDirectory() override;

    void Load();
};
