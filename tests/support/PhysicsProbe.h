#pragma once
// What a test reads of an object's physics straight from its actor: whether
// it collides, its collision group and its orientation.
#include <cstdint>

#include <OgreQuaternion.h>

#include "objects/Mobile.h"
#include "objects/MobileBody.h"
#include "physics/PhysicsSystem.h"
#include "platform/physics/Actor.h"
#include "platform/physics/Shape.h"

namespace physicsprobe
{
inline bool CollisionEnabled(const physics::Actor* actor)
{
    return actor && !actor->HasFlag(physics::ActorFlag::DisableCollision);
}
inline bool CollisionEnabled(const Mobile* mobile)
{
    return mobile && CollisionEnabled(mobile->Body().GetActor());
}
// The group of the actor's first shape; 0 without one.
inline uint32_t CollisionGroup(const physics::Actor* actor)
{
    return actor && !actor->Shapes().empty() ? actor->Shapes().front()->Group() : 0u;
}
inline uint32_t CollisionGroup(const Mobile* mobile)
{
    return mobile ? CollisionGroup(mobile->Body().GetActor()) : 0u;
}
inline Ogre::Quaternion Orientation(const physics::Actor* actor)
{
    return actor ? PhysicsSystem::ToOgre(actor->Orientation()) : Ogre::Quaternion::IDENTITY;
}
}
