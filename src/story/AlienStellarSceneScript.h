#pragma once
#include <vector>

#include "story/SceneScript.h"

// The star system of the alien mother ship: builds the ship and its arms on
// the first visit, wakes it when the player comes near or hurts it, then
// cycles its attack (a charged volley from its turrets, a flight of fighters,
// a rest), offers scans of its parts, and opens the way to the wormhole once
// every arm is gone.
class AlienStellarSceneScript : public SceneScript
{
public:
    // The attack cycle's stages, saved by name.
    enum AttackStage
    {
        Stage_None,
        Stage_InitialDelay,
        Stage_ActivateFire,
        Stage_SpawnFighters,
        Stage_Idle,
    };

    using SceneScript::SceneScript;

    void OnSceneActivated() override;
    void OnSceneDeactivated() override;
    void Update(float dt) override;
    void OnTriggerEnter(Mobile* mobile, Trigger* trigger) override;

    // The mother ship and its three arms enter the star system; the ship
    // then waits to be provoked.
    void CreateAlienMotherShip();
    // The player's ship flying into the opened wormhole comes down on the
    // alien home world.
    void OnEnterAlienMotherShipWormhole(Mobile* mobile);

    void LoadState(const XmlElement& element) override;
    XmlElement SaveState(const std::string& name) override;
    template <class Io>
    void Fields(Io& io);
    void Reset() override;
    // A space turret of the mother ship shot down hurts its nearest arm.
    void OnMobileKilled(Mobile* mobile, int sourceA, MID killer, int sourceB) override;

    MID GetMotherShip() const { return m_motherShip; }
    // The arm entry at the index (0 once that arm is destroyed); 0 with an
    // assertion for an index out of range.
    MID GetMotherShipArm(int index) const;
    // False without a mother ship, else whether every arm is gone.
    bool AreMotherShipArmsDestroyed() const;
    // The arm died: its entry becomes 0, and once every arm is gone the
    // mother ship's script opens the wormhole.
    void OnMotherShipArmDestroyed(MID arm);

    // One frame of the shield's fade: the shield's glow falls and the
    // wormhole's rises, half a step a second; true once both are through (a
    // missing material counts as through).
    bool LowerShieldStep(float dt);
    // The wormhole shows from now on (the time is saved; -1 while the
    // shield stands).
    void SetWormholeExposed();
    // The shield lit and the wormhole dark while the wormhole is hidden, the
    // other way round once it is exposed.
    void ShowShieldOrWormhole();

    AttackStage GetAttackStage() const { return m_stage; }
    float GetWormholeExposedTime() const { return m_wormholeExposed; }

    static constexpr const char* kMotherShipTemplate = "AlienMotherShip";
    static constexpr const char* kArmTemplate = "AlienMotherShipArm";
    static constexpr const char* kFighterTemplate = "AlienFighter";
    static constexpr const char* kScannedTurretTemplate = "AlienGlandSpaceTurret_07";
    static constexpr const char* kChargeSound = "ship/AlienMotherShipActivate.ogg";
    static constexpr const char* kVolleySound = "ship/AlienMotherShipFire.ogg";
    static constexpr const char* kHomeWorld = "Alien Homeworld";
    // The charge lasts this long before the first volley; the fighters
    // launch once the volleys have gone on to this time into the stage.
    static constexpr float kChargeSeconds = 13.0f;
    static constexpr float kFireStageSeconds = 35.0f;

private:
    void SetAttackStage(AttackStage stage);
    void SetGlowPulse(bool on) const;
    void UpdateAttackCycle();
    void FireVolley() const;
    void UpdateScanPrompts();
    void UpdateWormholeHint() const;

    MID m_motherShip = 0;
    // In creation order; a destroyed arm's entry is 0.
    std::vector<MID> m_arms;
    float m_wormholeExposed = -1.0f;
    bool m_coreScanOffered = false;
    bool m_armScanOffered = false;
    bool m_turretScanOffered = false;
    AttackStage m_stage = Stage_None;
    float m_stageBegan = -1.0f;
    float m_lastVolley = -1.0f;
    float m_lastLaunch = -1.0f;
    int m_launchedThisCycle = 0;
};
