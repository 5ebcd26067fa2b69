#pragma once
#include <string>
#include <vector>

#include "objects/MountPoint.h"
#include "objects/ShipComponent.h"

// Arms a ship with space turrets standing at its mount points. Placing and
// regenerating the turrets belongs to the turret code; the ship saves the
// mount points.
class MountedGunArray : public ShipComponent
{
public:
    MountedGunArray() : ShipComponent(ShipComponent_MountedGunArray) {}
    MountedGunArray(const MountedGunArray& other) = default;

    // The "mount_point" children, "sec_space_turret_regen" and
    // "space_turret_template" (required).
    void LoadXML(const XmlElement& element) override;
    void AddToScene(Scene* scene, Ogre::SceneNode* shipNode) override {}
    void RemoveFromScene() override {}
    void OnSceneCleared() override {}

    std::vector<MountPoint>& GetMountPoints() { return m_mountPoints; }
    const std::vector<MountPoint>& GetMountPoints() const { return m_mountPoints; }
    float GetTurretRegenSeconds() const { return m_secSpaceTurretRegen; }
    const std::string& GetSpaceTurretTemplate() const { return m_spaceTurretTemplate; }

private:
    std::vector<MountPoint> m_mountPoints;
    float m_secSpaceTurretRegen = -1.0f;
    std::string m_spaceTurretTemplate;
};
