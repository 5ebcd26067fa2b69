#include "story/ConversationSystem.h"

#include "core/LogSystem.h"
#include "core/TextDirectory.h"
#include "objects/ObjectNames.h"

ConversationSystem::ConversationSystem() = default;

ConversationSystem::~ConversationSystem() = default;

void ConversationSystem::Init()
{
    LogMsg("ConversationSystem::Init", 3);
}

void ConversationSystem::Tick() {}

std::string ConversationSystem::GetConversationName(const Mobile* speaker) const
{
    return speaker ? GetMobileName(speaker) : std::string();
}
