#pragma once
#include "core/Singleton.h"
#include "core/XML.h"

// Conversation scripts, loaded from conversation_script.xml.
class ConversationScriptDirectory : public XML, public Singleton<ConversationScriptDirectory>
{
public:
    ConversationScriptDirectory();
    ~ConversationScriptDirectory() override;

    void Load();
};
