#include "fleets/NewsSystem.h"

#include "core/LogSystem.h"

NewsSystem::NewsSystem() = default;

NewsSystem::~NewsSystem() = default;

void NewsSystem::Init()
{
    LogMsg("NewsSystem::Init", 3);
}

void NewsSystem::Update() {}
