/*
 * Switches scene queries on for a tree's static actor, its user data, when a batch page loads, and
 * off again on unloading.
 */
#include "world/TreeLoader2DWithPhysics.h"

#include "physics/PhysicsSystem.h"

void TreeLoader2DWithPhysics::OnTreeLoaded(const vegetation::Page& page, void* userData)
{
    // Impostor pages leave the actor as it is.
    if (page.IsBatch())
        PhysicsSystem::EnableActorSceneQueries(static_cast<physics::Actor*>(userData), true);
}

void TreeLoader2DWithPhysics::OnTreeUnloaded(void* userData)
{
    PhysicsSystem::EnableActorSceneQueries(static_cast<physics::Actor*>(userData), false);
}
