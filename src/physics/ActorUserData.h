#pragma once
#include <string>

#include "core/XML.h"

namespace Ogre
{
class Entity;
}
class Bullet;
class Debris;
class Landscape;
class Mobile;
class Trigger;

// What a physics actor stands for in the game. Exactly one owner is set; the
// record does not own it. Readers test the kinds in the order of the fields.
struct ActorUserData
{
    explicit ActorUserData(Ogre::Entity* entity);
    explicit ActorUserData(Mobile* mobile);
    explicit ActorUserData(Bullet* bullet);
    explicit ActorUserData(Debris* debris);
    explicit ActorUserData(Landscape* landscape);
    explicit ActorUserData(Trigger* trigger);
    explicit ActorUserData(MID shieldUser);
    // A person's box that bullets hit (its owner is the person).
    static ActorUserData* ForExtendedBulletPhysics(Mobile* owner);
    // Paged vegetation geometry, which has no owner object.
    static ActorUserData* ForPagedGeometry();

    // One line for logs and diagnostics.
    std::string ToString() const;

    Ogre::Entity* m_pEntity = nullptr;
    Mobile* m_pMobile = nullptr;
    Mobile* m_pExtendedBulletPhysicsOwner = nullptr;
    Bullet* m_pBullet = nullptr;
    Debris* m_pDebris = nullptr;
    Landscape* m_pLandscape = nullptr;
    Trigger* m_pTrigger = nullptr;
    bool m_bPagedGeometry = false;
    MID m_midShieldUser = 0;
    bool m_bIsObstacle = true;
    bool m_bIgnorePhysicsPosUpdates = false;

private:
    ActorUserData() = default;
};
