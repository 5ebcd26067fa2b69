#include "world/DecorMovable.h"

#include <OgreSceneNode.h>

#include "core/LogSystem.h"
#include "physics/PhysicsSystem.h"
#include "platform/physics/Actor.h"

DecorMovable::DecorMovable()
{
    m_kinematic = true;
}

DecorMovable::~DecorMovable() = default;

void DecorMovable::CreateGraphics(Scene* scene, bool forceNode)
{
    // A file that makes it static asks for what it cannot have.
    GAME_ASSERT(m_kinematic);
    Decor::CreateGraphics(scene, true);
}

void DecorMovable::SetPosition(const Ogre::Vector3& position)
{
    if (Ogre::SceneNode* node = GetSceneNode())
        node->setPosition(position);
    // A kinematic body is moved, so that it carries what stands on it; one
    // the file made static only jumps there.
    if (physics::Actor* actor = GetActor())
        if (!actor->MovePosition(PhysicsSystem::ToPhysics(position)))
            actor->SetPosition(PhysicsSystem::ToPhysics(position));
}

void DecorMovable::SetOrientation(const Ogre::Quaternion& orientation)
{
    if (Ogre::SceneNode* node = GetSceneNode())
        node->setOrientation(orientation);
    if (physics::Actor* actor = GetActor())
        if (!actor->MoveOrientation(PhysicsSystem::ToPhysics(orientation)))
            actor->SetOrientation(PhysicsSystem::ToPhysics(orientation));
}

Ogre::Vector3 DecorMovable::GetPosition() const
{
    if (const Ogre::SceneNode* node = GetSceneNode())
        return node->getPosition();
    GAME_ASSERT_FAIL();
    return Ogre::Vector3::ZERO;
}

Ogre::Quaternion DecorMovable::GetOrientation() const
{
    if (const Ogre::SceneNode* node = GetSceneNode())
        return node->getOrientation();
    GAME_ASSERT_FAIL();
    return Ogre::Quaternion::IDENTITY;
}
