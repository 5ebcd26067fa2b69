/*
 * Keeps a ship's mount points manned. Each update looks for mounts without a turret and builds
 * those that are due, while OnTurretDestroyed empties a mount and notes the time from which its
 * wait is counted.
 */
#include "objects/MountedGunArray.h"

#include "core/FieldCopier.h"
#include "core/FieldReader.h"
#include "core/LogSystem.h"
#include "core/TimeSystem.h"
#include "fleets/FleetSystem.h"
#include "objects/Ship.h"
#include "world/Scene.h"

// Keeps a plain pointer to the source, which must outlive any use of GetTemplate. A copy of a copy
// points to that copy, not to the first template.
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
    // With the flag set, the position is turned as well: (0, 0, 10) with 90 degrees about Y stands
    // at (10, 0, 0).
    return mount.GetApplyRotationToPosition() ? mount.GetOrientation() * mount.GetPosition() : mount.GetPosition();
}

bool MountedGunArray::IsDue(const MountPoint& mount, float now) const
{
    const float destroyed = mount.GetTimeDestroyed();
    // No loss on record: due at once, even during a fleet attack.
    if (destroyed == -1.0f)
        return true;
    // Destroyed at 100 with a regeneration of 60, the mount waits until the clock reads 160.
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

void MountedGunArray::OnTurretDestroyed(MID turret)
{
    // A destroyed ship's mounts keep their links and times unchanged.
    if (!m_ship || m_ship->IsDestroyed())
        return;
    // The MID must not be 0, which would match every empty mount and restart its wait.
    for (MountPoint& mount : m_mountPoints)
        if (mount.GetSpaceTurret() == turret)
        {
            mount.SetSpaceTurret(0);
            mount.SetTimeDestroyed(TimeSystem::Get()->GetGameTime());
        }
}
