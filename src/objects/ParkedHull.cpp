/*
 * Keeps a box actor in the physics scene for a standing ship. Create sizes it from the ship's
 * model, Follow moves it along, and the two bounds queries read it back from the actor. All share
 * m_actor, so before Create the others do nothing or give a null box.
 */
#include "objects/ParkedHull.h"

#include <OgreEntity.h>
#include <OgreSceneNode.h>

#include "core/LogSystem.h"
#include "objects/Mobile.h"
#include "physics/PhysicsFactory.h"
#include "physics/PhysicsSystem.h"
#include "platform/physics/Actor.h"

namespace
{
// How far round the hull a walker is offered the boarding.
constexpr float kBoardingStep = 0.5f;
}

void ParkedHull::Create(Mobile* ship, Scene* scene)
{
    if (m_actor || !ship)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    const Ogre::Entity* entity = ship->GetEntity();
    const Ogre::SceneNode* node = ship->GetSceneNode();
    if (!entity || !node || !entity->getBoundingBox().isFinite())
        return;
    // The model's bounds know nothing of the node's scale: a half size of (2, 1, 4) at scale 2
    // gives (4, 2, 8).
    const Ogre::AxisAlignedBox& model = entity->getBoundingBox();
    const Ogre::Vector3 scale = node->getScale();
    m_actor =
        PhysicsFactory::Get()->CreateHullBoxActor(ship, scene, model.getCenter() * scale, model.getHalfSize() * scale);
}

void ParkedHull::Follow(const Mobile* ship)
{
    if (!m_actor || !ship)
        return;
    const physics::Pose pose(PhysicsSystem::ToPhysics(ship->GetPosition()),
                             PhysicsSystem::ToPhysics(ship->GetOrientation()));
    const physics::Pose now = m_actor->GlobalPose();
    // A ship at rest leaves the actor untouched.
    if (now.position != pose.position || now.orientation != pose.orientation)
        m_actor->SetGlobalPose(pose);
}

void ParkedHull::Remove()
{
    if (m_actor)
        PhysicsFactory::Get()->ReleaseActor(m_actor);
}

Ogre::AxisAlignedBox ParkedHull::GetWorldBounds() const
{
    if (!m_actor)
        return Ogre::AxisAlignedBox();
    const physics::Bounds bounds = m_actor->WorldBounds();
    return Ogre::AxisAlignedBox(PhysicsSystem::ToOgre(bounds.min), PhysicsSystem::ToOgre(bounds.max));
}

Ogre::AxisAlignedBox ParkedHull::GetBoardingReach(float floor) const
{
    Ogre::AxisAlignedBox reach = GetWorldBounds();
    // Setting extents on a null box would make it finite.
    if (!reach.isFinite())
        return reach;
    const Ogre::Vector3 step(kBoardingStep, 0.0f, kBoardingStep);
    // Bounds from (0, 1, 0) to (4, 3, 10) with floor 0 become (-0.5, 0, -0.5) to (4.5, 3, 10.5).
    reach.setExtents(Ogre::Vector3(reach.getMinimum().x, floor, reach.getMinimum().z) - step,
                     reach.getMaximum() + step);
    return reach;
}
