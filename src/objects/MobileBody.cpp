#include "objects/MobileBody.h"

#include "objects/Mobile.h"
#include "physics/PhysicsFactory.h"
#include "world/SceneSystem.h"

MobileBody::MobileBody(Mobile& owner) : m_owner(owner) {}

void MobileBody::CreateTriggerVolume(Scene* scene)
{
    // The volume is the second actor; a sphere wins over a box.
    PhysicsFactory* factory = PhysicsFactory::Get();
    if (m_triggerRadius > 0.0f)
        factory->CreateMobileSphereActor(&m_owner, scene, m_triggerRadius);
    else if (m_triggerBoxSize != Ogre::Vector3::ZERO)
        factory->CreateMobileTriggerBox(m_triggerBoxSize, &m_owner, scene);
}

void MobileBody::ReleaseActors()
{
    PhysicsFactory* factory = PhysicsFactory::Get();
    // A flier in the current scene always has its actor: its release reports
    // one that is missing.
    if (m_owner.IsMobileType(MobileType_Flier) &&
        (m_actor || (m_owner.GetScene() && SceneSystem::Get()->IsCurrentScene(m_owner.GetScene()))))
        factory->ReleaseFlierActor(&m_owner);
    else if (m_actor)
        factory->ReleaseMobileActor(&m_owner);
    if (m_secondActor)
        factory->ReleaseMobileSecondActor(&m_owner);
}

bool MobileBody::HasTriggerVolume() const
{
    return m_triggerRadius > 0.0f || m_triggerBoxSize != Ogre::Vector3::ZERO;
}

void MobileBody::SetTurnRates(float heading, float pitch, float roll)
{
    m_heading = heading;
    m_pitch = pitch;
    m_roll = roll;
}

void MobileBody::SetStrafe(float horizontal, float vertical)
{
    m_strafeHorz = horizontal;
    m_strafeVert = vertical;
}
