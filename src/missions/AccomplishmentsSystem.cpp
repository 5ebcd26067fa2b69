#include "missions/AccomplishmentsSystem.h"

#include "core/LogSystem.h"

AccomplishmentsSystem::AccomplishmentsSystem() = default;

AccomplishmentsSystem::~AccomplishmentsSystem() = default;

void AccomplishmentsSystem::Init()
{
    LogMsg("AccomplishmentsSystem::Init", 3);
}
