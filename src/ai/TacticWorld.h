#pragma once
#include <cstdint>
#include <utility>
#include <string>
#include <vector>

#include <OgreQuaternion.h>
#include <OgreVector.h>

#include "core/XML.h"

class Mobile;
class Scene;
class TacticData;
class TargetQuery;

// A mobile's health as the tactics read it.
struct TacticHealth
{
    float health = 0.0f;
    float maxHealth = 0.0f;
    // Health over maximum health; 0 without a maximum.
    float fraction = 0.0f;
    // The last hit and who dealt it; -1 and 0 when never hit.
    float timeLastDamage = -1.0f;
    MID lastDamager = 0;
    float timeMostRecentDamage = -1.0f;
    bool canBeDamaged = true;
};

// A fighter's combat settings from its template.
struct TacticCombat
{
    bool isTroop = false;
    bool isMech = false;
    bool targetPlayerOnly = false;
    bool attacksNonPersons = true;
    bool backAwayFromCloseTargets = true;
    float detectRadius = 300.0f;
    float attackDistanceNear = 50.0f;
    float attackDistanceFar = 100.0f;
};

// The weapon a person holds ready, as the fire tasks use it.
struct TacticWeapon
{
    bool present = false;
    int fireType = 0;
    int attackAction = 0;
    int altAttackAction = 0;
    int ammo = 0;
    int maxAmmo = 0;
    // Guns count their shots; other weapons always may strike.
    bool usesAmmo = false;
};

// What the tactics and their tasks read of the persons, ships and scenes
// they fight in, and what they ask of them. The AI sits below the objects, so
// it reaches them through this interface, which the game implements
// (app/GameTacticWorld.h); Get() is that implementation while it exists.
class TacticWorld
{
public:
    static TacticWorld* Get() { return s_current; }

    TacticWorld(const TacticWorld&) = delete;
    TacticWorld& operator=(const TacticWorld&) = delete;

    // --- Persons and their parts ---------------------------------------------
    // Null for anything but a person.
    virtual TacticData* GetTacticData(const Mobile* mobile) const = 0;
    // The combat target of a person; null for anything else.
    virtual TargetQuery* GetCombatTargetQuery(const Mobile* mobile) const = 0;
    virtual bool IsPerson(const Mobile* mobile) const = 0;
    virtual TacticCombat GetCombat(const Mobile* mobile) const = 0;
    bool IsTargetPlayerOnly(const Mobile* mobile) const { return GetCombat(mobile).targetPlayerOnly; }
    virtual TacticHealth GetHealth(const Mobile* mobile) const = 0;
    virtual int GetMobileType(const Mobile* mobile) const = 0;
    virtual std::string GetTemplateName(const Mobile* mobile) const = 0;
    // Exploded, or on its way out of the game.
    virtual bool IsGone(const Mobile* mobile) const = 0;
    // The names of fire types and of person actions, as files store them.
    virtual EnumTable FireTypeNames() const = 0;
    virtual EnumTable ActionTypeNames() const = 0;

    // --- Fire bursts of a person's combat data ---------------------------------
    virtual bool IsFireBurstStarted(const Mobile* person) const = 0;
    virtual bool IsInFireBurst(const Mobile* person, float scale) const = 0;
    virtual bool IsFireDelayOver(const Mobile* person, float scale) const = 0;
    virtual void StartFireBurst(Mobile* person) const = 0;
    virtual void EndFireBurst(Mobile* person) const = 0;

    // --- Actions ----------------------------------------------------------------
    virtual bool IsActionCurrent(const Mobile* person, int action) const = 0;
    // Any attack or weapon action is current.
    virtual bool IsAttacking(const Mobile* person) const = 0;
    virtual bool IsPoweredDown(const Mobile* person) const = 0;

    // --- Scenes and the game around ---------------------------------------------
    // The scene of the object's outermost object; null without one.
    virtual Scene* GetSceneOf(const Mobile* mobile) const = 0;
    // The kind of the scene (a SceneType); 0 for none.
    virtual int GetSceneKind(const Scene* scene) const = 0;
    virtual Scene* GetCurrentScene() const = 0;
    // When the scene of the object (of its outermost object) was activated.
    virtual float GetSceneTimeActivated(const Mobile* mobile) const = 0;
    // The star system the ship flies in has stable points (a wormhole tunnel).
    virtual bool HasStablePoints(const Mobile* ship) const = 0;
    // A holo-room challenge runs.
    virtual bool IsHoloChallengeRunning() const = 0;
    // The player talks to someone on a planet that is not a resource planet.
    virtual bool IsPlayerCommunicatingOnPlanet() const = 0;
    virtual bool IsHostile(const Mobile* a, const Mobile* b) const = 0;
    // Whether a stands 250 or more above b.
    virtual bool IsFarAbove(const Mobile* a, const Mobile* b) const = 0;
    // The physical width and height of the object's body.
    virtual void GetPhysicalSize(Mobile* mobile, float& width, float& height) const = 0;

    // --- Ships --------------------------------------------------------------------
    // The engine's commands and speed back to rest.
    virtual void ResetEngineControls(Mobile* ship) const = 0;
    // The engine's turn rate is multiplied for the seconds (0: for good).
    virtual void SetTurnRateMultiplier(Mobile* ship, float multiplier, float seconds) const = 0;
    // The later of the engine's last strafes to either side; -1 never.
    virtual float GetLastStrafeTime(Mobile* ship) const = 0;
    // A side strafe of the ship; false when the engine refuses it.
    virtual bool StrafeShip(Mobile* ship, bool right) const = 0;
    // The shield generator: whether the ship has one, its charges, whether it
    // can fire now, and pressing its fire control.
    virtual bool HasShieldGen(const Mobile* ship) const = 0;
    virtual int GetShieldGenCharges(const Mobile* ship) const = 0;
    virtual bool CanShieldGenFire(const Mobile* ship) const = 0;
    virtual void FireShieldGen(Mobile* ship) const = 0;
    // The player's ship is in a fight (the fleets tell).
    virtual bool IsPlayerShipInCombat() const = 0;
    // Shown: in the active scene with its node in the scene graph.
    virtual bool IsShown(const Mobile* mobile) const = 0;
    // The damage taken in the last seconds from anyone.
    virtual float GetRecentDamage(const Mobile* mobile, float seconds) const = 0;
    // The dealer of the most recent hit; 0 without one.
    virtual MID GetMostRecentDamager(const Mobile* mobile) const = 0;

    // --- Weapons, items and effects ------------------------------------------------
    // The weapon in the selected slot; not present without one.
    virtual TacticWeapon GetSelectedWeapon(const Mobile* person) const = 0;
    virtual int GetSelectedWeaponSlot(const Mobile* person) const = 0;
    // The first of weapon slots 1 to 3 whose weapon has the fire type; 0 for none.
    virtual int FindWeaponSlot(const Mobile* person, int fireType) const = 0;
    // Selects weapon slot 1 to 3; false when the person cannot.
    virtual bool SelectWeaponSlot(Mobile* person, int slot) const = 0;
    // The charge of the weapon action, 0 to 1.
    virtual float GetActionCharge(const Mobile* person, int action) const = 0;
    virtual bool RequestReload(Mobile* person) const = 0;
    virtual bool IsReloading(const Mobile* person) const = 0;
    // An item of that name in the person's inventory slots.
    virtual bool HasInventoryItem(const Mobile* person, const std::string& name) const = 0;
    // Uses the inventory item of that name; false when it is refused.
    virtual bool UseInventoryItem(Mobile* person, const std::string& name) const = 0;
    // Uses the first healing stim of belt slots 5 to 12; false without one.
    virtual bool UseHealthStim(Mobile* person) const = 0;
    // An active effect of that kind (an EffectKind) on the mobile.
    virtual bool HasActiveEffect(const Mobile* mobile, int kind) const = 0;
    // Whether an active effect holds back stims.
    virtual bool IsStimBlocked(const Mobile* person) const = 0;
    virtual bool HasStoredEffect(const Mobile* person) const = 0;
    virtual void UnleashStoredEffect(Mobile* person, Mobile* target) const = 0;
    // The turrets built from kits in the current scene; own counts those
    // the owner built.
    virtual int CountConstructedTurrets(MID owner, int& own) const = 0;
    // How far the person's blow reaches.
    virtual float GetMeleeRange(Mobile* person) const = 0;
    virtual void TryMeleeAttack(Mobile* target, Mobile* person) const = 0;
    // Where a shot of the person's weapon leaves it (charged: a charged shot).
    virtual Ogre::Vector3 GetBulletOrigin(Mobile* person, bool charged) const = 0;
    // What a shot from the point toward the target meets first, for a
    // shooter of the person's faction; the point met goes to hitPoint.
    virtual int TestLineOfFire(const Ogre::Vector3& from, Mobile* target, Mobile* shooter,
                               Ogre::Vector3* hitPoint) const = 0;
    // From the shooter's body toward the target.
    virtual int TestLineOfFireFrom(Mobile* shooter, Mobile* target, Ogre::Vector3* hitPoint) const = 0;
    // Live bullets aimed at the mobile, with their mean origin.
    virtual int CountIncomingBullets(const Mobile* mobile, Ogre::Vector3& meanOrigin) const = 0;

    // --- What is around ------------------------------------------------------------
    // The objects of the mobile's scene.
    virtual std::vector<Mobile*> GetSceneMobiles(const Mobile* mobile) const = 0;
    // The MIDs inside the person's proximity trigger.
    virtual std::vector<MID> GetTriggerMobiles(const Mobile* person) const = 0;
    // The static objects that a sphere overlaps.
    virtual int CountStaticObjectsNear(const Ogre::Vector3& centre, float radius) const = 0;
    // Whether a spot is free for the kit's build: nothing static and no
    // mobile but the person within the radius (the kit's own size at 0).
    virtual bool IsKitSpotClear(const Ogre::Vector3& spot, Mobile* person, float radius) const = 0;
    // The damage of the last seconds from factions hostile to the mobile's.
    virtual float GetHostileDamage(const Mobile* mobile, float seconds) const = 0;
    // A colony's defender at the start of a visit: the person belongs to a
    // colony of its faction with fliers and an air support building, the
    // scene became active less than 150 s ago, the person has not been hurt
    // since and no player of another faction is within 150.
    virtual bool IsColonyDefender(const Mobile* person) const = 0;
    // The person bumped into something that is still there.
    virtual bool HasBump(const Mobile* person) const = 0;
    // The person marches with a troop invasion force.
    virtual bool IsInInvasionForce(const Mobile* person) const = 0;
    // When the colony of the landscape the person stands on last lost a
    // building; -1 without a colony or a loss.
    virtual float GetColonyTimeLastBuildingDestroyed(const Mobile* person) const = 0;
    // The hits of the mobile's damage record: (damager, time), newest first.
    virtual std::vector<std::pair<MID, float>> GetDamageEntries(const Mobile* mobile) const = 0;
    // Since when the person's shield gun holds its shield up; -1 when down.
    virtual float GetShieldRaisedTime(const Mobile* person) const = 0;

protected:
    TacticWorld();
    virtual ~TacticWorld();

private:
    static TacticWorld* s_current;
};
