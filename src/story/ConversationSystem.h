#pragma once
#include "core/Singleton.h"
#include "core/XML.h"

// Conversations between characters.
class ConversationSystem : public XML, public Singleton<ConversationSystem>
{
public:
    ConversationSystem();
    ~ConversationSystem() override;

    void Init();
    void Tick();
};
