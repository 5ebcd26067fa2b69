/*
 * Drives one beam weapon from the choice of a target to the end of the shot. UpdateTarget reads
 * the building's damage record and hands the worst attacker to StartBeam, which sets the aim
 * point, shows the ray and starts the clock; UpdateBeam then moves the aim, casts the ray and
 * deals damage until StopBeam. The target is kept as a MID and looked up each time, so no pointer
 * to it outlives a frame. The entity, nodes and sound are made on demand and stay out of the saved
 * fields.
 */
#include "objects/BuildingDefenseBeam.h"

#include <OgreEntity.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

#include "combat/CombatSystem.h"
#include "combat/DamageRecord.h"
#include "combat/DamageSystem.h"
#include "combat/DetectSystem.h"
#include "combat/HealthData.h"
#include "combat/WeaponStats.h"
#include "core/FieldCopier.h"
#include "core/FieldReader.h"
#include "core/FieldWriter.h"
#include "core/LogSystem.h"
#include "core/MathUtil.h"
#include "core/TimeSystem.h"
#include "world/UniverseSystem.h"
#include "objects/Building.h"
#include "physics/PhysicsSystem.h"
#include "sound/SoundSystem.h"
#include "strategy/Faction.h"
#include "strategy/FactionSystem.h"
#include "world/Scene.h"
#include "world/SceneSystem.h"

namespace
{
// Seconds of damage history a target is chosen from, and the least hostile
// damage in them that makes the beam answer.
constexpr float kDamageWindow = 15.0f;
constexpr float kLeastDamage = 5.0f;
constexpr float kShotSeconds = 3.0f;
// With shots of 3 seconds, one shot lands at most four pulses: at 0 and just after 0.75, 1.5 and
// 2.25 seconds. At the default 10 per pulse that is 40 damage.
constexpr float kPulseInterval = 0.75f;
// Units per second the aim point closes on the target (more on hard).
constexpr float kAimSpeed = 6.0f;
constexpr float kHardAimFactor = 1.5f;
constexpr float kRayLength = 1000.0f;
constexpr uint32_t kRayGroups = 22503;
constexpr int kRenderQueue = 93;
constexpr float kFadeSeconds = 0.25f;

bool IsActive(const Scene* scene)
{
    return scene && SceneSystem::Get()->IsCurrentScene(scene);
}

const Faction* FactionOf(const Building* building)
{
    return FactionSystem::Get()->GetMobileFaction(building, false);
}
}

BuildingDefenseBeam::BuildingDefenseBeam(const BuildingDefenseBeam& source) : XML()
{
    FieldCopier::Copy(*this, source);
}

BuildingDefenseBeam& BuildingDefenseBeam::operator=(const BuildingDefenseBeam& source)
{
    if (&source == this)
    {
        GAME_ASSERT_FAIL();
        return *this;
    }
    FieldCopier::Copy(*this, source);
    // This clears pointers only, so a beam that has visuals needs DestroyVisuals before it is
    // assigned to.
    ForgetVisuals();
    return *this;
}

// Times, target and aim are written only when set.
template <class Io>
void BuildingDefenseBeam::Fields(Io& io)
{
    io.Field("beam_origin", m_beamOrigin, kRequired);
    io.Field("damage_per_pulse", m_damagePerPulse, kRequired);
    // The omitted values are also the working marks for "not set": IsFiring compares the start
    // time with -1, and a target of 0 means the beam is idle.
    io.Field("m_tmNextTargetUpdate", m_nextTargetUpdate, Omit(-1.0f));
    io.Field("m_tmStartBeam", m_startBeam, Omit(-1.0f));
    io.Field("m_tmLastTargetDamage", m_lastTargetDamage, Omit(-1.0f));
    io.Mid("m_midTarget", m_target, Omit(MID(0)));
    io.Field("m_posAim", m_aim, Omit(Ogre::Vector3::ZERO));
}
FIELDS_COPYABLE(BuildingDefenseBeam);

void BuildingDefenseBeam::LoadXML(const XmlElement& e)
{
    FieldReader::Load(*this, e);
}

XmlElement BuildingDefenseBeam::SaveXML(const std::string& name)
{
    return FieldWriter<BuildingDefenseBeam>::Save(*this, name);
}

void BuildingDefenseBeam::UpdateTarget(Building* building, int number)
{
    if (!building)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // A beam that has a target keeps it until StopBeam; no better target replaces it in mid-shot.
    if (building->IsDestroyed() || building->IsDeleteQueued() || m_target != 0)
        return;
    const float now = GameNow();
    if (m_nextTargetUpdate > now)
        return;
    // The next choice is booked before the search, so a search that finds nobody also waits 5 to 6
    // seconds. A shot chosen at 10 ends just after 13, and the beam chooses again between 15 and
    // 16.
    m_nextTargetUpdate = now + MathUtil::RangeRandom(5.0f, 6.0f);

    Scene* scene = building->GetScene();
    if (!scene || !scene->IsLandscape() || !IsActive(scene))
    {
        GAME_ASSERT_FAIL();
        return;
    }
    const DamageRecord& record = building->GetHealthData()->GetDamageRecord();
    if (record.GetHostileDamage(building->GetFaction(), kDamageWindow, 0) < kLeastDamage)
        return;

    Mobile* best = nullptr;
    float bestDamage = 0.0f;
    // Only mobiles still in this scene can be chosen, however much damage an absent attacker did.
    // The strict comparison keeps the first of equals: with 4, 9 and 9 the second one wins.
    for (const auto& entry : scene->GetMobiles())
    {
        Mobile* candidate = entry.second;
        if (!FactionSystem::Get()->AreMobilesHostile(building, candidate))
            continue;
        const float damage = record.GetDamageBy(candidate->GetMID(), kDamageWindow);
        if (damage <= 0.0f || damage <= bestDamage)
            continue;
        // Beams of one building spread over different attackers. StartBeam sets m_target at once,
        // so a later beam in the list already sees the choice an earlier one made in the same
        // frame.
        bool taken = false;
        for (const BuildingDefenseBeam& other : building->GetDefenseBeams())
            taken = taken || (&other != this && other.m_target == candidate->GetMID());
        if (taken)
            continue;
        best = candidate;
        bestDamage = damage;
    }
    if (best)
        StartBeam(building, best, number);
}

void BuildingDefenseBeam::StartBeam(Building* building, Mobile* target, int number)
{
    if (!building || !target)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    m_target = target->GetMID();
    // The ray starts beside the target and sweeps onto it.
    const Ogre::Quaternion turn(Ogre::Degree(MathUtil::RangeRandom(0.0f, 90.0f)), MathUtil::RandomDirection());
    // Up is turned by at most 90 degrees, so the aim starts level with the target or above it, 0.5
    // to 3 units away.
    m_aim = target->GetPosition() + (turn * Ogre::Vector3::UNIT_Y) * MathUtil::RangeRandom(0.5f, 3.0f);
    // The nodes of an earlier shot are used again; StopBeam only hides the ray.
    if (!m_beamNode)
        CreateVisuals(building, number);
    if (!m_entity || !m_beamNode || !m_endNode)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    m_entity->setVisible(true);
    PointAtAim();
    const Faction* faction = FactionOf(building);
    if (!faction)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // The sound plays on the end node, which UpdateBeam moves, so it is heard where the ray
    // strikes.
    m_sound = SoundSystem::Get()->PlaySound3DOnNode(faction->GetBuildingDefenseBeamSound(), m_endNode, 5.0f, 0.7f, 0.9f,
                                                    false, 1, 0.0f, 0.0f);
    // Setting the start time comes last and makes IsFiring true.
    m_startBeam = GameNow();
}

void BuildingDefenseBeam::PointAtAim() const
{
    const Ogre::Vector3 from = m_beamNode->_getDerivedPosition();
    // With the aim on the origin of the ray there is no direction to turn to, so the old one
    // stays.
    if (m_aim == from)
        return;
    m_beamNode->setDirection(m_aim - from, Ogre::Node::TS_WORLD, Ogre::Vector3::NEGATIVE_UNIT_Z);
}

void BuildingDefenseBeam::UpdateBeam(Building* building, float dt)
{
    if (m_target == 0)
        return;
    // A shot whose ray could not be made ends here rather than holding its
    // target for ever.
    if (!m_beamNode || !m_endNode)
    {
        GAME_ASSERT_FAIL();
        StopBeam();
        return;
    }
    const float now = GameNow();
    if (building->IsDestroyed() || building->IsDeleteQueued() || now - m_startBeam > kShotSeconds)
    {
        StopBeam();
        return;
    }
    Mobile* target = UniverseSystem::Get()->GetMobileInActiveScene(m_target);
    if (!target)
    {
        StopBeam();
        return;
    }
    const float speed =
        kAimSpeed *
        (CombatSystem::Get()->GetPlanetDifficulty() == CombatSystem::DifficultyHard ? kHardAimFactor : 1.0f);
    // The aim moves by at most dt * speed and snaps to the target once it is nearer than that. At
    // 6 units per second and a dt of 0.05 the step is 0.3, so an aim 1 unit off is 0.7 off
    // afterwards. A faster target outruns the aim, and a dt of 0 leaves it where it is.
    const Ogre::Vector3 toTarget = target->GetPosition() - m_aim;
    const float step = dt * speed;
    if (toTarget.length() < step)
        m_aim = target->GetPosition();
    else if (step > 0.0f)
        m_aim += toTarget.normalisedCopy() * step;
    PointAtAim();

    // The cast uses the node's own position and facing, so the damage follows the ray that is
    // drawn. It can strike something in front of the target.
    const Ogre::Vector3 start = m_beamNode->_getDerivedPosition();
    const Ogre::Vector3 direction = m_beamNode->_getDerivedOrientation() * Ogre::Vector3::NEGATIVE_UNIT_Z;
    Ogre::Vector3 hitPoint;
    Mobile* hit = nullptr;
    // The ray starts on the building, whose groups are switched off for the cast and must be
    // restored before any return.
    PhysicsSystem::Get()->SetMobileGroupsMask(building, false);
    const bool hitSomething =
        DetectSystem::Get()->RayCast(start, direction, kRayLength, kRayGroups, false, hitPoint, hit);
    PhysicsSystem::Get()->SetMobileGroupsMask(building, true);

    // The width swings between 1.1 and 1.9 once every two seconds.
    const float thickness = 1.5f + 0.4f * std::sin(Ogre::Math::PI * now);
    if (!hitSomething)
    {
        m_beamNode->setScale(thickness, thickness, kRayLength);
        m_endNode->setPosition(start + direction * kRayLength);
        return;
    }
    float length = 0.0f;
    // Whatever mobile the ray meets takes the pulse, not just the target. The ray is drawn to that
    // mobile's position rather than to its surface; on anything else it runs 0.5 past the hit
    // point.
    if (hit)
    {
        if (now - m_lastTargetDamage > kPulseInterval)
        {
            m_lastTargetDamage = now;
            DamageSystem::Get()->ApplyDamage(hit, m_damagePerPulse, DamageType_Energy, building->GetMID(),
                                             building->GetMobileType(), building->GetFaction(), true, hitPoint,
                                             Ogre::ColourValue::Red, nullptr);
        }
        length = start.distance(hit->GetPosition());
    }
    else
        length = start.distance(hitPoint) + 0.5f;
    m_beamNode->setScale(thickness, thickness, length * 1.0025f);
    m_endNode->setPosition(hitPoint);
}

void BuildingDefenseBeam::StopBeam()
{
    m_target = 0;
    m_aim = Ogre::Vector3::ZERO;
    if (m_entity)
        m_entity->setVisible(false);
    if (m_sound)
        SoundSystem::Get()->StopSound3D(m_sound, kFadeSeconds);
    // The next choice time and the last pulse time are left alone, so both waits carry over to the
    // next shot.
    m_startBeam = -1.0f;
    m_sound = 0;
}

void BuildingDefenseBeam::CreateVisuals(Building* building, int number)
{
    if (!building)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    if (m_beamNode)
        return;
    Scene* scene = building->GetScene();
    Ogre::SceneNode* buildingNode = building->GetSceneNode();
    if (!IsActive(scene) || !buildingNode || !scene->GetSceneManager())
    {
        GAME_ASSERT_FAIL();
        return;
    }
    m_beamNode = buildingNode->createChildSceneNode(m_beamOrigin);
    // Ogre wants entity names to be unique within a scene manager; the number tells beams of one
    // building apart.
    const std::string name = "beam " + std::to_string(number) + ", " + building->GetDebugName();
    m_entity = scene->GetSceneManager()->createEntity(name, "RayBeam.mesh");
    m_entity->setRenderQueueGroup(kRenderQueue);
    if (const Faction* faction = FactionOf(building))
        m_entity->setMaterialName(faction->GetBuildingDefenseBeamMaterial());
    else
        GAME_ASSERT_FAIL();
    m_entity->setVisible(false);
    m_beamNode->attachObject(m_entity);
    // The end node hangs from the root because it is given world positions, while the beam node
    // moves with the building.
    m_endNode = scene->GetSceneManager()->getRootSceneNode()->createChildSceneNode(building->GetPosition());
}

void BuildingDefenseBeam::DestroyVisuals(Scene* scene)
{
    if (!IsActive(scene) || !scene->GetSceneManager())
    {
        GAME_ASSERT_FAIL();
        return;
    }
    Ogre::SceneManager* manager = scene->GetSceneManager();
    if (m_entity)
        manager->destroyEntity(m_entity);
    m_entity = nullptr;
    if (m_beamNode)
        manager->destroySceneNode(m_beamNode);
    m_beamNode = nullptr;
    // The sound is stopped before the end node it plays on is destroyed.
    if (m_sound)
        SoundSystem::Get()->StopSound3D(m_sound, kFadeSeconds);
    m_sound = 0;
    if (m_endNode)
        manager->destroySceneNode(m_endNode);
    m_endNode = nullptr;
}

void BuildingDefenseBeam::ForgetVisuals()
{
    m_entity = nullptr;
    m_beamNode = nullptr;
    m_sound = 0;
    m_endNode = nullptr;
}

void BuildingDefenseBeam::SetOffset(const Ogre::Vector3& offset)
{
    m_beamOrigin = offset;
    if (m_beamNode)
        m_beamNode->setPosition(offset);
}
