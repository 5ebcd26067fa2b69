#include "ai/KnowledgeSystem.h"

#include "core/LogSystem.h"

KnowledgeSystem::KnowledgeSystem() = default;

KnowledgeSystem::~KnowledgeSystem() = default;

void KnowledgeSystem::Init()
{
    LogMsg("KnowledgeSystem::Init", 3);
}
