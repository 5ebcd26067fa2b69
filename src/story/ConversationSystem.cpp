#include "story/ConversationSystem.h"

#include "core/LogSystem.h"

ConversationSystem::ConversationSystem() = default;

ConversationSystem::~ConversationSystem() = default;

void ConversationSystem::Init()
{
    LogMsg("ConversationSystem::Init", 3);
}

void ConversationSystem::Tick() {}
