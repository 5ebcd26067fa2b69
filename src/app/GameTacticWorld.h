/*
 * Declares the game's implementation of the TacticWorld interface, through which tactic code asks
 * about persons and ships and gives them orders. Many methods take a const Mobile and answer one
 * question about it; others, such as StartFireBurst, StrafeShip and RequestReload, take a mutable
 * one and act on it. The class has no data members and its overrides are const throughout, so
 * whatever an order changes lies outside this object. Install is the one static method and has to
 * run before the world is reached through the interface.
 */
#pragma once
#include "ai/TacticWorld.h"

// The persons, ships and scenes as the tactics see them.
class GameTacticWorld : public TacticWorld
{
public:
    // Makes the game's tactic world the current one, once.
    static void Install();
    // A colony defends itself from its air support building (BuildingType
    // AirSupport) at the start of a visit, near it.
    static constexpr int kAirSupportBuilding = 6;
    // Two and a half minutes, the length of the visit's start in which the defence counts. The
    // radius below has the same number but is a distance, so the two can be changed apart.
    static constexpr float kColonyDefenceSeconds = 150.0f;
    static constexpr float kColonyDefenceRadius = 150.0f;

    // The mobile is const but the data handed out is not: a caller can write tactic state through
    // this pointer even though it holds the mobile as const. The target query below works the same
    // way.
    TacticData* GetTacticData(const Mobile* mobile) const override;
    TargetQuery* GetCombatTargetQuery(const Mobile* mobile) const override;
    bool IsPerson(const Mobile* mobile) const override;
    TacticCombat GetCombat(const Mobile* mobile) const override;
    TacticHealth GetHealth(const Mobile* mobile) const override;
    int GetMobileType(const Mobile* mobile) const override;
    std::string GetTemplateName(const Mobile* mobile) const override;
    bool IsGone(const Mobile* mobile) const override;
    EnumTable FireTypeNames() const override;
    EnumTable ActionTypeNames() const override;
    bool IsFireBurstStarted(const Mobile* person) const override;
    bool IsInFireBurst(const Mobile* person, float scale) const override;
    bool IsFireDelayOver(const Mobile* person, float scale) const override;
    void StartFireBurst(Mobile* person) const override;
    void EndFireBurst(Mobile* person) const override;
    bool IsActionCurrent(const Mobile* person, int action) const override;
    bool IsAttacking(const Mobile* person) const override;
    bool IsPoweredDown(const Mobile* person) const override;
    Scene* GetSceneOf(const Mobile* mobile) const override;
    int GetSceneKind(const Scene* scene) const override;
    Scene* GetCurrentScene() const override;
    float GetSceneTimeActivated(const Mobile* mobile) const override;
    bool HasStablePoints(const Mobile* ship) const override;
    bool IsHoloChallengeRunning() const override;
    bool IsPlayerCommunicatingOnPlanet() const override;
    bool IsHostile(const Mobile* a, const Mobile* b) const override;
    bool IsFarAbove(const Mobile* a, const Mobile* b) const override;
    // Gives both results through the references, so the caller supplies two variables and passes
    // width before height; swapped floats would still compile.
    void GetPhysicalSize(Mobile* mobile, float& width, float& height) const override;
    void ResetEngineControls(Mobile* ship) const override;
    void SetTurnRateMultiplier(Mobile* ship, float multiplier, float seconds) const override;
    float GetLastStrafeTime(Mobile* ship) const override;
    bool StrafeShip(Mobile* ship, bool right) const override;
    bool HasShieldGen(const Mobile* ship) const override;
    int GetShieldGenCharges(const Mobile* ship) const override;
    bool CanShieldGenFire(const Mobile* ship) const override;
    void FireShieldGen(Mobile* ship) const override;
    bool IsPlayerShipInCombat() const override;
    bool IsShown(const Mobile* mobile) const override;
    float GetRecentDamage(const Mobile* mobile, float seconds) const override;
    MID GetMostRecentDamager(const Mobile* mobile) const override;
    TacticWeapon GetSelectedWeapon(const Mobile* person) const override;
    int GetSelectedWeaponSlot(const Mobile* person) const override;
    int FindWeaponSlot(const Mobile* person, int fireType) const override;
    bool SelectWeaponSlot(Mobile* person, int slot) const override;
    float GetActionCharge(const Mobile* person, int action) const override;
    bool RequestReload(Mobile* person) const override;
    bool IsReloading(const Mobile* person) const override;
    bool HasInventoryItem(const Mobile* person, const std::string& name) const override;
    bool UseInventoryItem(Mobile* person, const std::string& name) const override;
    bool UseHealthStim(Mobile* person) const override;
    bool HasActiveEffect(const Mobile* mobile, int kind) const override;
    bool IsStimBlocked(const Mobile* person) const override;
    bool HasStoredEffect(const Mobile* person) const override;
    void UnleashStoredEffect(Mobile* person, Mobile* target) const override;
    // Two counts come back, one as the return value and one in own. The owner is given by MID, so
    // the caller needs no Mobile pointer to ask.
    int CountConstructedTurrets(MID owner, int& own) const override;
    float GetMeleeRange(Mobile* person) const override;
    void TryMeleeAttack(Mobile* target, Mobile* person) const override;
    Ogre::Vector3 GetBulletOrigin(Mobile* person, bool charged) const override;
    // Takes the starting point from the caller, such as one from GetBulletOrigin, whereas
    // TestLineOfFireFrom below takes just the shooter and leaves the start to the implementation.
    int TestLineOfFire(const Ogre::Vector3& from, Mobile* target, Mobile* shooter,
                       Ogre::Vector3* hitPoint) const override;
    int TestLineOfFireFrom(Mobile* shooter, Mobile* target, Ogre::Vector3* hitPoint) const override;
    // Read the count before the origin: a mean over zero bullets has no meaning.
    int CountIncomingBullets(const Mobile* mobile, Ogre::Vector3& meanOrigin) const override;
    // The vector is the caller's own, but the pointers in it are plain and pass no ownership.
    std::vector<Mobile*> GetSceneMobiles(const Mobile* mobile) const override;
    std::vector<MID> GetTriggerMobiles(const Mobile* person) const override;
    int CountStaticObjectsNear(const Ogre::Vector3& centre, float radius) const override;
    bool IsKitSpotClear(const Ogre::Vector3& spot, Mobile* person, float radius) const override;
    float GetHostileDamage(const Mobile* mobile, float seconds) const override;
    bool IsColonyDefender(const Mobile* person) const override;
    bool HasBump(const Mobile* person) const override;
    bool IsInInvasionForce(const Mobile* person) const override;
    float GetColonyTimeLastBuildingDestroyed(const Mobile* person) const override;
    std::vector<std::pair<MID, float>> GetDamageEntries(const Mobile* mobile) const override;
    float GetShieldRaisedTime(const Mobile* person) const override;
};
