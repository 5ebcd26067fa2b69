#pragma once
#include "combat/WeaponStats.h"
#include "objects/ShipComponent.h"

// Launches homing missiles, limited by its ammunition. Firing belongs to the
// combat code; the ship saves and restores the missile count.
class MissileBay : public ShipComponent
{
public:
    MissileBay() : ShipComponent(ShipComponent_MissileBay) {}
    MissileBay(const MissileBay& other);

    // The item keys and the required "weapon_stats" element.
    void LoadXML(const XmlElement& element) override;
    void AddToScene(Scene* scene, Ogre::SceneNode* shipNode) override {}
    void RemoveFromScene() override {}
    void OnSceneCleared() override {}

    const WeaponStats& GetWeaponStats() const { return m_weaponStats; }
    int GetMaxMissiles() const { return m_weaponStats.GetMaxAmmo(); }
    int GetNumMissiles() const { return m_weaponStats.GetAmmo(); }
    void SetNumMissiles(int count) { m_weaponStats.SetAmmo(count); }

private:
    WeaponStats m_weaponStats;
};
