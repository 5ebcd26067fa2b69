/*
 * Takes a gun turret from template copy to shot, and holds the gun array's side of building and
 * removing turrets. A turret built for a mount is given its ship's MID and enters the ship's
 * scene, where it may get an automatic control. Update runs that control, and FireAt turns an aim
 * point into a bullet once the reload time has passed. A dying turret reports to the gun array of
 * the ship it names, so RemoveTurrets clears that MID first.
 */
#include "objects/SpaceTurret.h"

#include <algorithm>

#include <OgreSceneNode.h>

#include "ai/ActivitySystem.h"
#include "ai/FlightSystem.h"
#include "combat/Bullet.h"
#include "combat/BulletSystem.h"
#include "core/FieldCopier.h"
#include "core/FieldReader.h"
#include "core/FieldWriter.h"
#include "core/GameRun.h"
#include "core/LogSystem.h"
#include "core/MathUtil.h"
#include "core/PlayerControl.h"
#include "core/SaveGames.h"
#include "core/TimeSystem.h"
#include "world/UniverseSystem.h"
#include "fleets/FleetSystem.h"
#include "missions/RankSystem.h"
#include "objects/MountedGunArray.h"
#include "objects/SpaceTurretAutoControl.h"
#include "objects/SpaceTurretFactory.h"
#include "objects/Ship.h"
#include "objects/ShipComponent.h"
#include "objects/TurretTargeting.h"
#include "physics/PhysicsFactory.h"
#include "strategy/CommandSystem.h"
#include "strategy/Faction.h"
#include "world/SceneSystem.h"

namespace
{
// The render window closed or a shutdown was asked for.
bool Quitting()
{
    return GameRun::Get()->ShouldQuit();
}

constexpr float kFlashSize = 300.0f;
constexpr float kPoweredDamage = 1.5f;

// Young players face wider spreads.
float RankSpreadFactor(int rank)
{
    if (rank == 1 || rank == 2)
        return 1.5f;
    if (rank == 3)
        return 1.25f;
    // An inaccuracy of 2 degrees becomes 3 at rank 1 or 2 and 2.5 at rank 3, and stays 2 at any
    // other rank.
    return 1.0f;
}
}

SpaceTurret::SpaceTurret() : Mobile(MobileType_SpaceTurret, true) {}

// The copy keeps a pointer to its template and reads the weapon record through it at each shot, so
// the template must outlive the turret.
SpaceTurret::SpaceTurret(const SpaceTurret& tmpl) : Mobile(tmpl), m_template(&tmpl)
{
    FieldCopier::Copy(*this, tmpl);
}

SpaceTurret& SpaceTurret::operator=(const SpaceTurret& tmpl)
{
    if (&tmpl == this)
    {
        GAME_ASSERT_FAIL();
        return *this;
    }
    Mobile::operator=(tmpl);
    FieldCopier::Copy(*this, tmpl);
    m_template = &tmpl;
    // Drops the control made under the old fields. AddToScene makes one only while there is none.
    m_autoControl.reset();
    return *this;
}

// The turret's keys after its Mobile keys: a template must give its turn
// rate, muzzle flash, weapon and fire offset; saved, the template's name,
// the ship it is mounted on and whether it is out of automatic control.
template <class Io>
void SpaceTurret::Fields(Io& io)
{
    bool instance = true;
    if constexpr (Io::kReading)
        instance = static_cast<bool>(io.Element().GetChild("spaceturret_instance"));
    // An element read without spaceturret_instance counts as a template and must give the fields
    // marked with these flags. An instance may leave them out, as it has them from its template.
    const FieldFlags given{!instance, FieldWhen::Never, FieldWhen::Never};
    if constexpr (Io::kWriting)
        io.Field("spaceturret_instance", m_templateName);
    io.Mid("mid_mounted_to_ship", m_params.mountedToShip);
    io.Field("m_bIsBattleShipTurret", m_params.battleshipTurret, kReadOnly);
    io.Field("turn_rate", m_params.turnRate, given);
    io.Field("auto_controlled", m_params.autoControlled, Omit(true));
    io.Field("steering_sound", m_params.steeringSound, kReadOnly);
    io.Field("muzzle_flash_material", m_params.muzzleFlashMaterial, given);
    io.Record("weapon_stats", m_params.weaponStats, given);
    io.Field("no_fire_sound", m_params.noFireSound, kReadOnly);
    io.Field("fire_offset", m_params.fireOffset, given);
    io.Field("fire_axis", m_params.fireAxis, kReadOnly);
    io.Field("deg_max_fire_angle", m_params.maxFireAngle, kReadOnly);
    io.Field("los_ignore_ship_physics", m_params.losIgnoreShipPhysics, kReadOnly);
}

SpaceTurret::~SpaceTurret()
{
    // The gun array regenerates its lost turrets.
    if (!Quitting() && !SaveGames::Get()->IsLoadingSaveGame() && m_params.mountedToShip != 0)
    {
        const Ship* ship = UniverseSystem::Get()->GetShip(m_params.mountedToShip);
        // The ship is looked up by MID because it may be gone before its turret; a missing or
        // destroyed ship gets no report.
        if (ship && !ship->IsDestroyed())
        {
            // A ship without a gun array is reported by the getter.
            if (MountedGunArray* guns = ship->GetMountedGunArray())
                guns->OnTurretDestroyed(GetMID());
        }
    }
    m_autoControl.reset();
}

void SpaceTurret::LoadXML(const XmlElement& e)
{
    // The template's values go in first, so that the keys read from the element afterwards can
    // replace them.
    ReadTemplateAndInstance(*this, e, "spaceturret_instance", *SpaceTurretFactory::Get());
    Mobile::LoadXML(e);
    FieldReader::Load(*this, e);
}

XmlElement SpaceTurret::SaveXML(const std::string& name)
{
    XmlElement e = Mobile::SaveXML(name);
    FieldWriter<SpaceTurret> io(e, nullptr);
    Fields(io);
    return e;
}

Mobile* SpaceTurret::GetDescriptor() const
{
    // The cast only suits the return type: the template is shared, and a change made through this
    // pointer would reach the shots of its existing copies.
    return IsTemplate() ? nullptr : const_cast<SpaceTurret*>(SpaceTurretFactory::Get()->FindTemplate(m_templateName));
}

const WeaponStats& SpaceTurret::GetTemplateWeaponStats() const
{
    // A turret that was not copied from a template has no link and uses its own record.
    return m_template ? m_template->m_params.weaponStats : m_params.weaponStats;
}

void SpaceTurret::Update(float dt)
{
    Mobile::Update(dt);
    if (ActivitySystem::Get()->IsAIDisabled() || IsDestroyed() || IsDeleteQueued())
        return;
    const Ogre::SceneNode* node = GetSceneNode();
    // A node without a parent is detached from the scene graph. Such a turret skips its control
    // while the player's ship is in combat; a turret with no node at all still runs it.
    if (node && !node->getParentSceneNode() && FleetSystem::Get()->IsPlayerShipInCombat())
        return;
    if (m_autoControl)
        m_autoControl->Update();
}

bool SpaceTurret::AddToScene(Scene* scene)
{
    if (!Mobile::AddToScene(scene))
        return false;
    if (!m_params.battleshipTurret)
        // Kinematic: hits and bumps never push an emplacement off its place.
        PhysicsFactory::Get()->CreateMobilePhysics(this, scene, true);
    if (m_params.autoControlled && !m_autoControl)
        m_autoControl = std::make_unique<SpaceTurretAutoControl>(this);
    return true;
}

void SpaceTurret::RemoveFromScene()
{
    Mobile::RemoveFromScene();
    m_autoControl.reset();
}

Ogre::Vector3 SpaceTurret::GetFirePosition() const
{
    return GetPosition() + GetOrientation() * m_params.fireOffset;
}

Ogre::Vector3 SpaceTurret::LeadPoint(const Mobile& target, float jitter) const
{
    const float speed = m_params.weaponStats.m_speed;
    // A target 1000 units away and a shot speed of 500 give 2 seconds, which a jitter of 0.5
    // spreads over 1.5 to 2.5. A speed of 0 counts as no flight time, which avoids the division.
    float t = speed > 0.0f ? GetPosition().distance(target.GetPosition()) / speed : 0.0f;
    // At close range the jitter can exceed the flight time: 0.2 seconds less 0.5 would aim behind
    // the target without this floor.
    t = std::max(t + MathUtil::RangeRandom(-jitter, jitter), 0.0f);
    // The choice hangs on the MID, so a turret leads the player's ship in the same way from shot
    // to shot.
    if (PlayerControl::Get()->GetControlledShip() == &target && GetMID() % 2 == 0)
        return FlightSystem::Get()->PredictPlayerShipPosition(t);
    // A ship's nose points along its local -Z. At 100 units a second and a time of 2 seconds the
    // aim point lies 200 units ahead of it.
    return target.GetPosition() +
           target.GetOrientation() * Ogre::Vector3::NEGATIVE_UNIT_Z * target.Body().GetVelocity() * t;
}

int SpaceTurret::FireAt(Mobile* target, const Ogre::Vector3& aimPoint)
{
    if (!target)
    {
        GAME_ASSERT_FAIL();
        return 0;
    }
    const float now = TimeSystem::Get()->GetGameTime();
    // After a shot at 10 seconds with a delay of 0.5, calls before 10.5 answer 0.
    if (now < m_timeLastFire + m_params.weaponStats.GetFireDelay())
        return 0;
    // The reload starts before the bullet is made, so a null from FireBullet still costs the delay
    // and the call still answers 1.
    m_timeLastFire = now;

    Ogre::Vector3 start = GetFirePosition();
    Ogre::Vector3 direction = (aimPoint - start).normalisedCopy();
    // Moves the start out of the turret's own bounds. As it moves along the aim line, the
    // direction stays right; the spread is applied afterwards.
    start += direction * GetBoundingRadius();
    const WeaponStats& shotStats = GetTemplateWeaponStats();
    const float spread = shotStats.GetDegreesInaccuracy() * RankSpreadFactor(RankSystem::Get()->GetPlayerRank());
    direction = DeviateShot(direction, spread, Ogre::Vector3::ZERO);

    BulletSystem* bullets = BulletSystem::Get();
    Bullet* bullet = bullets->FireBullet(this, start, direction, target, shotStats, 1.0f, !m_params.battleshipTurret,
                                         m_params.noFireSound);
    if (bullet)
    {
        // The shot starts close to the ship that carries the turret, so that ship is named as the
        // one to ignore.
        bullet->SetIgnoredMID(m_params.mountedToShip);
        // The bonus is set on this bullet alone, since the weapon record is shared by the
        // template's copies.
        if (CommandSystem::Get()->IsTechUnlocked(TechType_SpaceTurretPower) && GetFaction() != Faction_Alien)
            bullet->m_damageMultiplier = kPoweredDamage;
    }
    if (!m_params.muzzleFlashMaterial.empty())
        bullets->CreateMuzzleFlash(m_params.muzzleFlashMaterial, start, nullptr, Ogre::ColourValue::White, kFlashSize);
    return 1;
}

// --- On a ship's gun array ---------------------------------------------------
// The gun array builds its turrets and takes them away here, beside the
// turret, so that the array itself needs no turret.

void MountedGunArray::BuildTurret(MountPoint& mount)
{
    const std::string& name =
        mount.GetSpaceTurretOverride().empty() ? m_spaceTurretTemplate : mount.GetSpaceTurretOverride();
    SpaceTurret* turret = SpaceTurretFactory::Get()->Instantiate(name);
    if (!turret)
        return;  // the factory asserted; the mount tries again next frame
    // The link runs both ways: the turret names the ship to report its end, and the mount names
    // the turret so that RemoveTurrets can find it.
    turret->SetMountedToShip(m_ship->GetMID());
    mount.SetSpaceTurret(turret->GetMID());
    mount.SetTimeDestroyed(-1.0f);
    turret->SetFaction(m_ship->GetFaction());
    // The turret belongs to the ship it stands on.
    turret->SetHomeBaseMID(m_ship->GetMID());

    const Ogre::Vector3 local = LocalPosition(mount);
    if (turret->IsBattleshipTurret())
        turret->SetParentAttachment(m_ship->GetMID(), local, mount.GetOrientation());
    const Ogre::Quaternion shipOrientation = m_ship->GetOrientation();
    // EnterScene gets a world pose, while the attachment above keeps a local one. For a ship at
    // (100, 0, 0) turned 180 degrees about Y, a local (10, 0, 0) becomes (90, 0, 0).
    SceneSystem::Get()->EnterScene(turret, m_ship->GetScene(), m_ship->GetPosition() + shipOrientation * local,
                                   shipOrientation * mount.GetOrientation());
}

void MountedGunArray::RemoveTurrets()
{
    const SaveGames* saves = SaveGames::Get();
    if (Quitting() || saves->IsLoadPending() || saves->IsLoadingSaveGame())
        return;
    UniverseSystem* universe = UniverseSystem::Get();
    for (MountPoint& mount : m_mountPoints)
    {
        if (mount.GetSpaceTurret() == 0)
            continue;
        Mobile* turret = universe->GetMobile(mount.GetSpaceTurret());
        if (!turret)
        {
            GAME_ASSERT_FAIL();
            continue;
        }
        // A turret already destroyed keeps its ship's MID, and its mount keeps the turret's, so
        // its destructor can still report the loss.
        if (!turret->IsDestroyed())
        {
            // Taken away, not lost: the turret need not report its end back
            // here, where the array may be gone by the time it is deleted.
            if (turret->IsMobileType(MobileType_SpaceTurret))
                static_cast<SpaceTurret*>(turret)->SetMountedToShip(0);
            // A turret that waits for deletion is not queued again, but its link is cleared above
            // all the same, so its end goes unreported too.
            if (!turret->IsDeleteQueued())
                SceneSystem::Get()->QueueDelete(turret, 0.0f);
            mount.SetSpaceTurret(0);
        }
    }
}
