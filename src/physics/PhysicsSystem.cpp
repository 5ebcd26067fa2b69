#include "physics/PhysicsSystem.h"

#include "core/LogSystem.h"

PhysicsSystem::PhysicsSystem() = default;

PhysicsSystem::~PhysicsSystem() = default;

void PhysicsSystem::Init()
{
    LogMsg("PhysicsSystem::Init", 3);
}

void PhysicsSystem::Tick(float step)
{
}
