#pragma once
#include "combat/WeaponStats.h"
#include "objects/ShipComponent.h"

// The ship's forward energy gun. Its firing belongs to the combat code; the
// ship and the energy bank read when it last fired.
class Beam : public ShipComponent
{
public:
    Beam() : ShipComponent(ShipComponent_Beam) {}
    Beam(const Beam& other);

    // The item keys and the required "weapon_stats" element, which takes the
    // component's name.
    void LoadXML(const XmlElement& element) override;
    void AddToScene(Scene* scene, Ogre::SceneNode* shipNode) override {}
    void RemoveFromScene() override {}
    void OnSceneCleared() override {}

    const WeaponStats& GetWeaponStats() const { return m_weaponStats; }
    // Game time of the last pair of shots; -1 for never.
    float GetTimeLastShot() const { return m_timeLastShot; }
    void SetTimeLastShot(float time) { m_timeLastShot = time; }
    // Whether the last shot plus the seconds lies after now.
    bool FiredWithin(float seconds) const;

private:
    WeaponStats m_weaponStats;
    float m_timeLastShot = -1.0f;
};
