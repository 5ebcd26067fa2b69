#pragma once
#include "combat/WeaponStats.h"
#include "objects/ShipComponent.h"

// Launches homing missiles at the ship's target, one a press, limited by its
// ammunition. The missiles leave from the hull's beam hooks in turn; the shot
// itself comes from the combat system. The ship saves the missile count.
class MissileBay : public ShipComponent
{
public:
    MissileBay() : ShipComponent(ShipComponent_MissileBay) {}
    // A copy of a template: its stats and launch point, linked to it, idle.
    MissileBay(const MissileBay& other);

    // The item keys and the required "weapon_stats" element.
    void LoadXML(const XmlElement& element) override;
    template <class Io>
    void Fields(Io& io);
    // Launches one missile once a press is due.
    void Update(float dt) override;
    void OnExplode() override { m_firing = false; }
    void AddToScene(Scene* scene, Ogre::SceneNode* shipNode) override {}
    void RemoveFromScene() override { m_firing = false; }
    void OnSceneCleared() override { m_firing = false; }

    // The fire control pressed (true) or released. A press is refused, with
    // a message for the player, when the magazine is empty or the player's
    // selected target is off screen.
    void SetFiring(bool pressed);
    bool IsFiring() const { return m_firing; }
    // The last launch lies at least the fire delay back.
    bool IsReady() const;
    bool IsFull() const { return m_weaponStats.GetAmmo() == m_weaponStats.GetMaxAmmo(); }

    // This bay's own record (its ammunition) and the template's, which
    // describes the missiles.
    const WeaponStats& GetWeaponStats() const { return m_weaponStats; }
    WeaponStats& GetWeaponStats() { return m_weaponStats; }
    const MissileBay* GetTemplate() const { return m_template; }
    int GetMaxMissiles() const { return m_weaponStats.GetMaxAmmo(); }
    int GetNumMissiles() const { return m_weaponStats.GetAmmo(); }
    void SetNumMissiles(int count) { m_weaponStats.SetAmmo(count); }
    float GetLastLaunchTime() const { return m_timeLastLaunch; }

    // The player's missile never leaves sooner than this after the press.
    static constexpr float kPlayerLaunchDelay = 0.15f;
    static constexpr const char* kLoadSound = "ship/MissileLoad.ogg";

private:
    // Where the next missile leaves, in the ship's own frame.
    Ogre::Vector3 NextLaunchPoint();

    bool m_firing = false;
    float m_timeLastLaunch = -1.0f;
    float m_timeFirePress = -1.0f;
    int m_launchPointIndex = 0;
    WeaponStats m_weaponStats;
    const MissileBay* m_template = nullptr;
};
