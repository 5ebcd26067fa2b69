/*
 * Ties a physics actor to the game object it stands for, so that contact and trigger code can get
 * from the actor back to the game. Each way of making a record fills one kind of owner and leaves
 * the others at their defaults. Code that reads a record finds its kind by testing which field is
 * set.
 */
#include "physics/ActorUserData.h"

#include <OgreEntity.h>

#include "core/LogSystem.h"
#include "objects/Mobile.h"
#include "physics/Debris.h"
#include "physics/Trigger.h"
#include "world/Landscape.h"

namespace
{
// Stores the owner; a missing owner is reported and the record stays empty.
template <class T>
void SetOwner(T*& field, T* owner)
{
    GAME_ASSERT(owner);
    field = owner;
}
}

ActorUserData::ActorUserData(Ogre::Entity* entity)
{
    SetOwner(m_pEntity, entity);
}

ActorUserData::ActorUserData(Mobile* mobile)
{
    SetOwner(m_pMobile, mobile);
}

ActorUserData::ActorUserData(Bullet* bullet)
{
    SetOwner(m_pBullet, bullet);
}

ActorUserData::ActorUserData(Debris* debris)
{
    SetOwner(m_pDebris, debris);
}

ActorUserData::ActorUserData(Landscape* landscape)
{
    SetOwner(m_pLandscape, landscape);
}

ActorUserData::ActorUserData(Trigger* trigger)
{
    SetOwner(m_pTrigger, trigger);
}

ActorUserData::ActorUserData(MID shieldUser)
{
    // The shield's user is kept as an id, not as a pointer. An id of 0 would read as no shield
    // user, which is why it is reported.
    GAME_ASSERT(shieldUser != 0);
    m_midShieldUser = shieldUser;
}

// A separate function is needed because the constructor that takes a Mobile fills m_pMobile, and
// contacts would then treat the box as the person itself. The caller receives a newly allocated
// record.
ActorUserData* ActorUserData::ForExtendedBulletPhysics(Mobile* owner)
{
    ActorUserData* data = new ActorUserData();
    SetOwner(data->m_pExtendedBulletPhysicsOwner, owner);
    return data;
}

ActorUserData* ActorUserData::ForPagedGeometry()
{
    ActorUserData* data = new ActorUserData();
    // With no owner to point to, this flag alone marks the kind.
    data->m_bPagedGeometry = true;
    return data;
}

std::string ActorUserData::ToString() const
{
    std::string text;
    if (m_pEntity)
        text = "Entity: " + m_pEntity->getName();
    else if (m_pMobile)
        text = "Mobile: " + m_pMobile->GetName();
    else if (m_pExtendedBulletPhysicsOwner)
        text = "Extended Bullet Physics: " + m_pExtendedBulletPhysicsOwner->GetName();
    else if (m_pBullet)
        text = "Bullet: ";
    else if (m_pDebris)
        text = "Debris: " + (m_pDebris->GetEntity() ? m_pDebris->GetEntity()->getName() : std::string());
    else if (m_pLandscape)
        text = "Landscape: " + m_pLandscape->GetName();
    else if (m_pTrigger)
        text = "Trigger: Associated Mobile MID=" + std::to_string(m_pTrigger->GetAssociatedMID());
    else if (m_bPagedGeometry)
        text = "PagedGeometry";
    else if (m_midShieldUser != 0)
        text = "Shield User MID:" + std::to_string(m_midShieldUser);
    else
    {
        // Reached when no owner is set, for instance after a constructor was given null.
        GAME_ASSERT_FAIL();
        text = "unknown";
    }
    if (m_bIgnorePhysicsPosUpdates)
        text += "  m_bIgnorePhysicsPosUpdates=true";
    return text;
}
