#include "physics/PhysicsFactory.h"

#include "core/LogSystem.h"

PhysicsFactory::PhysicsFactory() = default;

PhysicsFactory::~PhysicsFactory() = default;

void PhysicsFactory::Init()
{
    LogMsg("PhysicsFactory::Init", 3);
}
