#include "objects/MountedGunArray.h"

#include "core/FieldCopier.h"
#include "core/FieldReader.h"
#include "core/GameRun.h"
#include "core/LogSystem.h"
#include "core/SaveGames.h"
#include "core/TimeSystem.h"
#include "world/UniverseSystem.h"
#include "fleets/FleetSystem.h"
#include "objects/Ship.h"
#include "objects/SpaceTurret.h"
#include "objects/SpaceTurretFactory.h"
#include "world/Scene.h"
#include "world/SceneSystem.h"

namespace
{
// The render window closed or a shutdown was asked for.
bool Quitting()
{
    return GameRun::Get()->ShouldQuit();
}
}

MountedGunArray::MountedGunArray(const MountedGunArray& other) : ShipComponent(other), m_template(&other)
{
    FieldCopier::Copy(*this, other);
}

MountedGunArray::~MountedGunArray()
{
    RemoveTurrets();
}

// The array's keys after the component's; read, the mount points replace
// those there were, also with none.
template <class Io>
void MountedGunArray::Fields(Io& io)
{
    if constexpr (Io::kReading)
        m_mountPoints.clear();
    io.Records("mount_point", m_mountPoints);
    io.Field("sec_space_turret_regen", m_secSpaceTurretRegen);
    io.Field("space_turret_template", m_spaceTurretTemplate, kRequired);
}

void MountedGunArray::LoadXML(const XmlElement& e)
{
    ShipComponent::LoadXML(e);
    FieldReader::Load(*this, e);
}

Ogre::Vector3 MountedGunArray::LocalPosition(const MountPoint& mount)
{
    return mount.GetApplyRotationToPosition() ? mount.GetOrientation() * mount.GetPosition() : mount.GetPosition();
}

bool MountedGunArray::IsDue(const MountPoint& mount, float now) const
{
    const float destroyed = mount.GetTimeDestroyed();
    if (destroyed == -1.0f)
        return true;
    if (m_secSpaceTurretRegen == -1.0f || destroyed + m_secSpaceTurretRegen > now)
        return false;
    // A regeneration waits while a fleet attacks the star system.
    Scene* scene = m_ship->GetScene();
    Stellar* stellar = scene && scene->IsStellar() ? scene->AsStellar() : nullptr;
    if (!stellar)
        GAME_ASSERT_FAIL();
    return !FleetSystem::Get()->IsFleetAttackUnderway(stellar);
}

void MountedGunArray::Update(float dt)
{
    Scene* scene = m_ship ? m_ship->GetScene() : nullptr;
    if (!scene)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    const float now = TimeSystem::Get()->GetGameTime();
    for (MountPoint& mount : m_mountPoints)
        if (mount.GetSpaceTurret() == 0 && IsDue(mount, now))
            BuildTurret(mount);
}

void MountedGunArray::BuildTurret(MountPoint& mount)
{
    const std::string& name =
        mount.GetSpaceTurretOverride().empty() ? m_spaceTurretTemplate : mount.GetSpaceTurretOverride();
    SpaceTurret* turret = SpaceTurretFactory::Get()->Instantiate(name);
    if (!turret)
        return;  // the factory asserted; the mount tries again next frame
    turret->SetMountedToShip(m_ship->GetMID());
    mount.SetSpaceTurret(turret->GetMID());
    mount.SetTimeDestroyed(-1.0f);
    turret->SetFaction(m_ship->GetFaction());

    const Ogre::Vector3 local = LocalPosition(mount);
    if (turret->IsBattleshipTurret())
        turret->SetParentAttachment(m_ship->GetMID(), local, mount.GetOrientation());
    const Ogre::Quaternion shipOrientation = m_ship->GetOrientation();
    SceneSystem::Get()->EnterScene(turret, m_ship->GetScene(), m_ship->GetPosition() + shipOrientation * local,
                                   shipOrientation * mount.GetOrientation());
}

void MountedGunArray::OnTurretDestroyed(MID turret)
{
    if (!m_ship || m_ship->IsDestroyed())
        return;
    for (MountPoint& mount : m_mountPoints)
        if (mount.GetSpaceTurret() == turret)
        {
            mount.SetSpaceTurret(0);
            mount.SetTimeDestroyed(TimeSystem::Get()->GetGameTime());
        }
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
        if (!turret->IsDestroyed())
        {
            // Taken away, not lost: the turret need not report its end back
            // here, where the array may be gone by the time it is deleted.
            if (turret->IsMobileType(MobileType_SpaceTurret))
                static_cast<SpaceTurret*>(turret)->SetMountedToShip(0);
            if (!turret->IsDeleteQueued())
                SceneSystem::Get()->QueueDelete(turret, 0.0f);
            mount.SetSpaceTurret(0);
        }
    }
}
