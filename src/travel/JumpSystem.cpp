#include "travel/JumpSystem.h"

#include "core/LogSystem.h"

JumpSystem::JumpSystem() = default;

JumpSystem::~JumpSystem() = default;

void JumpSystem::Init()
{
    LogMsg("JumpSystem::Init", 3);
}

void JumpSystem::Update(float dt) {}
