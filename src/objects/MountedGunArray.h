#pragma once
#include <string>
#include <vector>

#include "objects/MountPoint.h"
#include "objects/ShipComponent.h"

class Ship;
class SpaceTurret;

// Arms a ship with space turrets standing at its mount points. Every empty
// mount gets a turret of the array's template (or of its own override) on the
// ship's next update in a scene; a destroyed turret comes back after the
// regeneration time, never when that is -1, and not while a fleet attacks the
// star system. Battleship turrets hang on the ship's node and move with it.
// The turrets are objects of the scene, linked to the ship by MID; the ship
// saves the mount points with their links and losses.
class MountedGunArray : public ShipComponent
{
public:
    MountedGunArray() : ShipComponent(ShipComponent_MountedGunArray) {}
    // A copy of a template: its mount points, regeneration time and turret
    // template, linked to it.
    MountedGunArray(const MountedGunArray& other);
    // Takes its turrets out of the game.
    ~MountedGunArray() override;

    // The item keys, "tech_level", the "mount_point" children (required),
    // "sec_space_turret_regen" and "space_turret_template" (required).
    void LoadXML(const XmlElement& element) override;
    template <class Io>
    void Fields(Io& io);
    // Builds the turrets that are due.
    void Update(float dt) override;
    void OnExplode() override { RemoveTurrets(); }
    void AddToScene(Scene* scene, Ogre::SceneNode* shipNode) override {}
    // The ship leaves the scene on show (for another scene, or for good): its
    // turrets go with it rather than stay behind without their ship, and are
    // built again where it next updates.
    void RemoveFromScene() override { RemoveTurrets(); }
    void OnSceneCleared() override { RemoveTurrets(); }

    // A turret of this array was destroyed: its mount waits for the
    // regeneration time. Nothing once the ship itself is destroyed.
    void OnTurretDestroyed(MID turret);
    // Queues every standing turret for deletion; the mounts keep their
    // destruction times, so the turrets come back on the next update in a
    // scene. Nothing while the game quits or a saved game waits to load.
    void RemoveTurrets();

    std::vector<MountPoint>& GetMountPoints() { return m_mountPoints; }
    const std::vector<MountPoint>& GetMountPoints() const { return m_mountPoints; }
    float GetRegenerationTime() const { return m_secSpaceTurretRegen; }
    const std::string& GetTurretTemplate() const { return m_spaceTurretTemplate; }
    const MountedGunArray* GetTemplate() const { return m_template; }

    // Where a mount's turret stands in the ship's own frame.
    static Ogre::Vector3 LocalPosition(const MountPoint& mount);

private:
    // Whether the mount is due for a turret now; false while a regeneration
    // waits for the star system's fleet attack to end.
    bool IsDue(const MountPoint& mount, float now) const;
    // Makes the mount's turret and enters it into the ship's scene. This and
    // RemoveTurrets are defined beside the turret (objects/SpaceTurret.cpp).
    void BuildTurret(MountPoint& mount);

    std::vector<MountPoint> m_mountPoints;
    float m_secSpaceTurretRegen = -1.0f;
    std::string m_spaceTurretTemplate;
    const MountedGunArray* m_template = nullptr;
};
