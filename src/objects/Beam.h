#pragma once
#include "combat/WeaponStats.h"
#include "objects/ShipComponent.h"

// The ship's forward energy gun. While its trigger is held it fires a pair of
// bolts every fire delay, paying twice the energy cost from the ship's energy
// bank for each pair; the bolts themselves come from the combat system. The
// watched ship's beam plays a charge-up sound while the trigger is held.
class Beam : public ShipComponent
{
public:
    Beam() : ShipComponent(ShipComponent_Beam) {}
    // A copy of a template: its stats, linked to the template, idle.
    Beam(const Beam& other);

    // The item keys and the required "weapon_stats" element, which takes the
    // component's name.
    void LoadXML(const XmlElement& element) override;
    template <class Io>
    void Fields(Io& io);
    // Fires while charging; after a release fades the charge-up sound.
    void Update(float dt) override;
    void OnExplode() override;
    void AddToScene(Scene* scene, Ogre::SceneNode* shipNode) override {}
    void RemoveFromScene() override;
    void OnSceneCleared() override { m_charging = false; }

    // The trigger was pressed (true) or released.
    void SetCharging(bool charging);
    bool IsCharging() const { return m_charging; }

    // This beam's own record (its ammunition) and the template's, which
    // describes the bolts.
    const WeaponStats& GetWeaponStats() const { return m_weaponStats; }
    WeaponStats& GetWeaponStats() { return m_weaponStats; }
    const Beam* GetTemplate() const { return m_template; }
    // Game time of the last pair of shots; -1 for never.
    float GetLastShotTime() const { return m_timeLastShot; }
    void SetTimeLastShot(float time) { m_timeLastShot = time; }
    float GetChargeStartTime() const { return m_timeChargeStart; }
    // -1 while the trigger is held.
    float GetChargeStopTime() const { return m_timeChargeStop; }
    // Whether the last shot plus the seconds lies after now.
    bool FiredWithin(float seconds) const;
    // The delay between pairs of shots, shorter with the beam accelerator.
    float GetFireDelay() const;

    static constexpr const char* kChargeUpSound = "weapon/chargeup/ForceField 8006_57_1.ogg";
    // The charge-up sound fades this long after a release.
    static constexpr float kChargeSoundGrace = 0.35f;
    static constexpr float kChargeSoundFade = 0.5f;
    static constexpr float kAcceleratorFactor = 1.35f;

private:
    void FadeChargeSound();
    bool IsWatched() const;

    bool m_charging = false;
    float m_timeLastShot = -1.0f;
    float m_timeChargeStart = -1.0f;
    float m_timeChargeStop = -1.0f;
    bool m_chargeSoundStopped = true;
    WeaponStats m_weaponStats;
    const Beam* m_template = nullptr;
};
