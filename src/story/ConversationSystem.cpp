#include "story/ConversationSystem.h"

#include "core/LogSystem.h"
#include "core/TextDirectory.h"

ConversationSystem::ConversationSystem() = default;

ConversationSystem::~ConversationSystem() = default;

void ConversationSystem::Init()
{
    LogMsg("ConversationSystem::Init", 3);
}

void ConversationSystem::Tick() {}

std::string ConversationSystem::GetConversationName(const Mobile* speaker) const
{
    return speaker ? TextDirectory::Get()->GetMobileName(speaker) : std::string();
}
