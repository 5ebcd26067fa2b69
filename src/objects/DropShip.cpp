#include "objects/DropShip.h"

#include "combat/CombatData.h"
#include "combat/HealthData.h"
#include "core/LogSystem.h"
#include "core/MathUtil.h"
#include "items/PossessionData.h"
#include "objects/DropShipFactory.h"
#include "objects/Person.h"
#include "physics/PhysicsFactory.h"
#include "physics/PhysicsSystem.h"
#include "platform/physics/Actor.h"
#include "platform/physics/PhysicsTypes.h"
#include "world/Scene.h"
#include "world/SceneSystem.h"

DropShip::DropShip(const DropShip& tmpl) : Vehicle(tmpl)
{
    CopyDropShipFields(tmpl);
}

DropShip& DropShip::operator=(const DropShip& tmpl)
{
    if (&tmpl == this)
    {
        GAME_ASSERT_FAIL();
        return *this;
    }
    Vehicle::operator=(tmpl);
    CopyDropShipFields(tmpl);
    return *this;
}

void DropShip::CopyDropShipFields(const DropShip& tmpl)
{
    m_dropSpot = tmpl.m_dropSpot;
    m_maxForwardSpeed = tmpl.m_maxForwardSpeed;
    m_maxAscendSpeed = tmpl.m_maxAscendSpeed;
    m_maxDescendSpeed = tmpl.m_maxDescendSpeed;
    m_disembarkDelay = tmpl.m_disembarkDelay;
    m_disembarkSound = tmpl.m_disembarkSound;
    m_landingDirection = tmpl.m_landingDirection;
    m_basePosition = tmpl.m_basePosition;
    m_baseOrientation = tmpl.m_baseOrientation;
    for (int i = 0; i < 3; ++i)
    {
        m_wobble[i] = tmpl.m_wobble[i];
        m_wobbleRate[i] = tmpl.m_wobbleRate[i];
    }
    m_wobbleFactor = tmpl.m_wobbleFactor;
    m_troopInvasionForceId = tmpl.m_troopInvasionForceId;
}

void DropShip::LoadXML(const XmlElement& e)
{
    std::string templateName = GetTemplateName();
    ReadStdString(e, "template", templateName, false);
    SetTemplateName(templateName);
    bool instance = false;
    if (e.GetChild("dropship_instance"))
    {
        instance = true;
        std::string instanceOf;
        ReadStdString(e, "dropship_instance", instanceOf, true);
        if (const DropShip* tmpl = DropShipFactory::Get()->FindTemplate(instanceOf))
            *this = *tmpl;
    }
    ReadInt(e, "drop_spot", m_dropSpot, false);
    ReadFloat(e, "max_forward_speed", m_maxForwardSpeed, !instance);
    ReadFloat(e, "max_ascend_speed", m_maxAscendSpeed, !instance);
    ReadFloat(e, "max_descend_speed", m_maxDescendSpeed, !instance);
    ReadFloat(e, "disembark_delay", m_disembarkDelay, !instance);
    ReadStdString(e, "disembark_sound", m_disembarkSound, false);
    ReadVector3(e, "intended_direction", m_landingDirection, false);
    ReadUInt(e, "troop_invasion_force_id", m_troopInvasionForceId, false);
    // The vehicle's keys and the common ones; the instance is already
    // copied, so the vehicle reader finds no "vehicle_instance" to copy.
    Vehicle::LoadXML(e);
}

XmlElement DropShip::SaveXML(const std::string& name)
{
    XmlElement e = Mobile::SaveXML(name);
    const DropShip* tmpl = DropShipFactory::Get()->FindTemplate(m_templateName);
    if (!tmpl)
        return e;
    if (m_dropSpot != tmpl->m_dropSpot)
        WriteInt(e, "drop_spot", m_dropSpot);
    if (m_maxForwardSpeed != tmpl->m_maxForwardSpeed)
        WriteFloat(e, "max_forward_speed", m_maxForwardSpeed);
    if (m_maxAscendSpeed != tmpl->m_maxAscendSpeed)
        WriteFloat(e, "max_ascend_speed", m_maxAscendSpeed);
    if (m_maxDescendSpeed != tmpl->m_maxDescendSpeed)
        WriteFloat(e, "max_descend_speed", m_maxDescendSpeed);
    if (m_disembarkDelay != tmpl->m_disembarkDelay)
        WriteFloat(e, "disembark_delay", m_disembarkDelay);
    if (m_disembarkSound != tmpl->m_disembarkSound)
        WriteStdString(e, "disembark_sound", m_disembarkSound);
    if (m_landingDirection != tmpl->m_landingDirection)
        WriteVector3(e, "intended_direction", m_landingDirection);
    WriteStdString(e, "dropship_instance", m_templateName);
    if (m_troopInvasionForceId != 0)
        WriteUInt(e, "troop_invasion_force_id", m_troopInvasionForceId);
    return e;
}

Mobile* DropShip::GetDescriptor() const
{
    return IsTemplate() ? nullptr : const_cast<DropShip*>(DropShipFactory::Get()->FindTemplate(m_templateName));
}

void DropShip::Update(float dt)
{
    if (IsDestroyed() || GetHealthData()->IsDead())
        return;
    Mobile::Update(dt);
    Scene* scene = GetScene();
    if (scene && SceneSystem::Get()->IsCurrentScene(scene) && !scene->IsLandscape())
        UpdateWobble(dt);
}

void DropShip::UpdateWobble(float dt)
{
    for (int i = 0; i < 3; ++i)
    {
        m_wobble[i] += dt * m_wobbleRate[i] * m_wobbleFactor;
        if (m_wobble[i] > 2.0f)
            m_wobbleRate[i] = MathUtil::RandomFloat(-0.4f, -0.2f);
        else if (m_wobble[i] < -2.0f)
            m_wobbleRate[i] = MathUtil::RandomFloat(0.2f, 0.4f);
    }
    const Ogre::Quaternion roll(Ogre::Degree(m_wobble[0]), Ogre::Vector3::NEGATIVE_UNIT_Z);
    const Ogre::Quaternion pitch(Ogre::Degree(m_wobble[1]), Ogre::Vector3::UNIT_X);
    const Ogre::Quaternion yaw(Ogre::Degree(m_wobble[2]), Ogre::Vector3::UNIT_Y);
    PhysicsSystem::Get()->SetMobilePositionAndOrientation(this, m_basePosition, roll * pitch * yaw * m_baseOrientation);
}

void DropShip::RandomiseWobble()
{
    for (int i = 0; i < 3; ++i)
    {
        const float angleSign = MathUtil::RandomBool() ? 1.0f : -1.0f;
        m_wobble[i] = angleSign * MathUtil::RandomFloat(0.0f, 2.0f);
        const float rateSign = MathUtil::RandomBool() ? 1.0f : -1.0f;
        m_wobbleRate[i] = rateSign * MathUtil::RandomFloat(0.2f, 0.4f);
    }
    m_wobbleFactor = 1.0f;
}

void DropShip::SetBasePose(const Ogre::Vector3& position, const Ogre::Quaternion& orientation)
{
    m_basePosition = position;
    m_baseOrientation = orientation;
}

bool DropShip::AddToScene(Scene* scene)
{
    if (!Mobile::AddToScene(scene))
        return false;
    physics::Actor* actor = PhysicsFactory::Get()->CreateMobilePhysics(this, scene, true);
    if (actor && scene->IsStation())
        actor->RaiseFlags(physics::ActorFlag::DisableCollision);
    EnableCastShadows();
    return true;
}

void DropShip::StartLoopSound()
{
    const Scene* scene = SceneSystem::Get()->GetCurrentScene();
    // A ship parked on a planet stays silent.
    if (scene && scene->IsLandscape() && !HasDropSpot())
        return;
    if (scene && scene->IsStation())
        PlayEngineSound(GetEngineSoundDistFullVol() / 10.0f, GetEngineSoundVolume() * 0.7f);
    else
        PlayEngineSound(GetEngineSoundDistFullVol(), GetEngineSoundVolume());
}

Person* DropShip::GetPilot() const
{
    Person* last = nullptr;
    for (Mobile* passenger : GetPassengers())
    {
        if (!passenger->IsMobileType(MobileType_Person))
            continue;
        Person* person = passenger->AsPerson();
        if (person->GetPossessionData() && person->GetPossessionData()->GetVehicleMID() == GetMID())
            return person;
        last = person;
    }
    return last;
}

int DropShip::CountTroops() const
{
    int troops = 0;
    for (Mobile* passenger : GetPassengers())
    {
        // Only persons ride in the troop bay.
        const Person* person = passenger->AsPerson();
        if (!person)
            continue;
        if (person->GetCombatData() && person->GetCombatData()->IsTroop())
            ++troops;
    }
    return troops;
}

void DropShip::SetDropSpot(int dropSpot)
{
    GAME_ASSERT(!HasDropSpot());
    m_dropSpot = dropSpot;
}

void DropShip::SetTroopInvasionForceId(uint32_t id)
{
    GAME_ASSERT(!HasTroopInvasionForce());
    m_troopInvasionForceId = id;
}
