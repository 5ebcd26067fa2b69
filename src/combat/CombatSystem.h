#pragma once
#include "core/Singleton.h"
#include "core/XML.h"

#include <cstdint>
#include <string>
#include <vector>

#include <OgreVector.h>

class Beam;
class Gun;
class WeaponStats;
namespace particles
{
class ParticleEffect;
}
namespace Ogre
{
class BillboardChain;
class Matrix4;
class SceneNode;
}
class Bullet;
class Scene;
class EMP;
class MissileBay;
class TerrainDecal;
class Mobile;
class ShieldGen;
class Item;
class Person;
class Weapon;
class Ship;

// Weapons use, difficulty and auto-aim.
class CombatSystem : public XML, public Singleton<CombatSystem>
{
public:
    CombatSystem();
    ~CombatSystem() override;

    // Logs the start and reads the player's difficulty settings.
    void Init();
    void Update();
    // The current scene is being deactivated.
    void OnSceneDeactivated();

    // The weapon effects that animation hooks set off, with the acting
    // person. Each asserts and does nothing for a person outside the current
    // scene.
    // One shot of the selected gun: ammunition, origin, aim (the camera's
    // aim for the player, the target for others), inaccuracy, the shot and
    // its recoil and muzzle flash.
    void Fire(Person* person);
    // The selected gun starts charging: its charge-up effect and sound.
    void ChargeGun(Person* person, bool start);
    // The charged shot, with the charge the person's action data recorded.
    void FireChargedGun(Person* person);
    // Fills the selected gun's magazine, with its reload sound.
    void AddAmmoToGun(Person* person);
    // The tendril gun: its tendrils come out and seek prey, or go back in.
    // Starting needs a tendril gun with ammunition selected.
    void StartTendril(Person* person);
    void StopTendril(Person* person);
    // The shield gun: its shield goes up in front of the person (a shield
    // gun with ammunition selected), or down.
    void StartShield(Person* person);
    void StopShield(Person* person);
    // The bomb in the hand of a person holding a bomb gun; shown again and
    // restarted when it is there already.
    void CreateHeldBomb(Person* person);
    void FadeOutHeldBomb(Person* person);
    // The held bomb leaves the hand to fly; null (asserting) without one.
    particles::ParticleEffect* DetachHeldBomb(Person* person);
    // The held bomb comes back with a bomb gun that has ammunition.
    void RestoreHeldBomb(Person* person);
    // Where a bomb thrown at the target lands (the player's fixed aim point
    // for the player).
    Ogre::Vector3 GetBombTarget(Person* person, Mobile* target);
    // The player's aim of a bomb gun on a planet: while its attack plays, a
    // circle on the ground runs out ahead of the person until Fire is let
    // go, then stays where the bomb will land.
    void UpdateBombAim(Person* person);
    // How far ahead the aim circle of the controlled person lies; -1 while
    // not aiming (and an assertion for anyone else).
    float GetBombAimDistance(const Mobile* mobile) const;
    // The aim circle starts this far ahead and runs out this fast.
    static constexpr float kBombAimStart = 10.0f;
    static constexpr float kBombAimGrowth = 50.0f;
    static constexpr const char* kBombAimMaterial = "BombAimCircle";
    void CreateEarthCracks(Person* person);
    // A line of fire running from the person toward its target.
    void FireLine(Person* person);
    void AddFireLine(const Ogre::Vector3& start, const Ogre::Vector3& direction, MID attacker, int faction);
    // Lays the points of the running fire lines that are due (landscapes
    // only) and drops the finished lines.
    void UpdateFireLines();
    void ClearFireLines();
    // The ray: a beam from the person's head at its target (the player's
    // selection for the player), kept up by UpdateRay until it ends.
    void ShootRayStart(Person* person);
    void ShootRayEnd(Person* person);
    void StopRaySound();
    // How fast a ray turns toward a target at that distance, in degrees a
    // second on top of the angle still to turn.
    static float GetRayTurnRate(float distance);
    static constexpr float kRayLength = 250.0f;
    static constexpr float kRayTickSeconds = 0.75f;
    static constexpr float kRayDamage = 30.0f;
    static constexpr float kRayPushDegrees = 40.0f;
    static constexpr float kRayTurnFactor = 2200.0f;
    static constexpr float kRayCloseDistance = 15.0f;
    static constexpr uint32_t kRayGroups = 22503;
    static constexpr const char* kRayStartSound = "weapon/ray/WeaponSciFi 8007_92_1.ogg";
    static constexpr const char* kRayLoopSound = "weapon/ray/Electricity 8003_05.ogg";
    // Tendrils: the first one's reach without prey, the tips' speed, the
    // groups that block a tendril and the stored-effect charge of a drain
    // (the player's, anyone else's, and the factor for every tendril after
    // the first of one pulse).
    static constexpr float kTendrilIdleReach = 15.0f;
    static constexpr float kTendrilSpeed = 20.0f;
    static constexpr uint32_t kTendrilGroups = 1127;
    static constexpr float kTendrilChargePlayer = 0.1f;
    static constexpr float kTendrilChargeOthers = 0.08f;
    static constexpr float kTendrilChargeFollowing = 0.75f;
    static constexpr const char* kShieldStopSound = "weapon/shield/ShieldStop.ogg";
    // A bullet that met a shield gun's shield flies back at its shooter (or
    // back the way it came), as the shield holder's shot, from just in front
    // of the point it met.
    void ReflectBullet(Bullet* bullet, Person* owner, const Ogre::Vector3& hitPoint);
    static constexpr float kReflectStepFactor = 5.0f;
    void Summon(Person* person);
    // A burst of the person's melee weapon on the hostile persons close by.
    void UnleashRage(Person* person);
    // Per-frame upkeep of a person's tendril, shield and ray.
    void UpdateTendrils(Person* person, float dt);
    void UpdateShield(Person* person);
    void UpdateRay(Person* person, float dt);

    // The AI's melee blow at its target: within reach and facing it (the
    // band of its tactic's distances, within about 26 degrees), it requests a
    // slow or a fast attack (and a jump at a target well above). Weighed at
    // most once a second; in between the answer is whether an attack runs.
    bool TryMeleeAttack(Person* attacker, Mobile* target);

    // The person's selected gun, or null when the selected slot holds no gun.
    Gun* GetSelectedGunItem(const Person* person) const;
    // The person's selected melee weapon, or null when the selected slot
    // holds none.
    Weapon* GetSelectedWeaponItem(const Person* person) const;
    // The statistics of a gun or a melee weapon; null for anything else.
    // GetWeaponStats asserts for a missing item or one that is no weapon
    // unless told to be quiet; FindWeaponStats never asserts.
    static const WeaponStats* GetWeaponStats(const Item* item, bool quiet);
    static const WeaponStats* FindWeaponStats(const Item* item) { return GetWeaponStats(item, true); }
    // The statistics of whatever the person holds in its selected weapon
    // slot (asserting when it is no weapon); null with the slot empty.
    const WeaponStats* GetSelectedWeaponStats(const Person* person) const;
    // The shot stats of a shield gun the person holds in a weapon slot; null
    // without one. A shot its shield sent back is credited to it.
    const WeaponStats* GetEquippedShieldGunStats(const Person* person) const;
    // The statistics a gun's shots fly with: its template's.
    static const WeaponStats& GetShotStats(const Gun& gun);
    // Where a shot of the weapon leaves the person, in the world; zero
    // (asserting) without a scene node.
    Ogre::Vector3 GetBulletOrigin(Person* person, const WeaponStats& stats, bool keepIndex, bool charged);
    // The camera's aim: a ray from the camera along its view for reach,
    // while the person camera looks straight over the person's shoulder.
    bool AimFromCamera(Person* person, float reach, Ogre::Vector3& hitPoint, Mobile*& hitMobile) const;
    // The direction turned up or down by the camera's pitch.
    Ogre::Vector3 ApplyCameraPitch(const Person* person, const Ogre::Vector3& direction) const;
    // A shot aimed at a point far off the facing turns at most this far
    // toward it (the rest is shared out in proportion).
    static constexpr float kMaxAimTurnDegrees = 15.0f;
    static Ogre::Vector3 BlendAim(const Ogre::Vector3& facing, const Ogre::Vector3& wanted);
    // The direction turned away by the angle, about an axis across it at a
    // random roll.
    static Ogre::Vector3 Deviate(const Ogre::Vector3& direction, float degrees);
    // The shot turned by a random angle up to the weapon's inaccuracy
    // (halved for the player, and divided by the modifier of the person's
    // accuracy skill).
    Ogre::Vector3 ApplyInaccuracy(const Person* person, const Ogre::Vector3& direction, const WeaponStats& stats) const;
    static constexpr const char* kAccuracySkill = "Accuracy";
    // What the person's inaccuracy is divided by: the accuracy skill's
    // modifier when it has learned that skill, else 1.
    float GetAccuracyDivisor(const Person* person) const;
    // Where a shot at the target should go: a flier is led by the time the
    // shot needs to reach the aim point (give or take a random amount of up to
    // 1.5 s, 0.75 s for an Alien shooter) at its velocity; anything else, and
    // any target of a weapon without a shot speed, at the aim point itself.
    Ogre::Vector3 GetLeadAimPoint(const Person* person, const Mobile& target, const Ogre::Vector3& aimPoint,
                                  const WeaponStats& stats) const;
    static constexpr float kLeadSpread = 1.5f;
    static constexpr float kAlienLeadSpread = 0.75f;
    // The kick of a shot on the view of the player who fired it.
    void ApplyRecoil(Person* person, const WeaponStats& stats);
    // Below this much charge a gun that needs full charge does not fire.
    static constexpr float kFullCharge = 0.97f;

    // Fire lines: their points, spacing and running time.
    static constexpr int kFireLinePoints = 60;
    static constexpr float kFireLineSpacing = 1.5f;
    static constexpr float kFireLineSeconds = 4.5f;
    static constexpr const char* kFireLineSound = "weapon/special/FireLineMove.ogg";
    static constexpr float kRageRadius = 10.0f;

    // --- Ship weapons -----------------------------------------------------
    // A pair of bolts from two muzzles given in the ship's own frame, with
    // their muzzle flashes.
    void FireBeam(Beam* beam, const Ogre::Vector3& leftOffset, const Ogre::Vector3& rightOffset);
    // What a ship shoots at: the player's selection for the player's ship,
    // else its pilot's target (none without a pilot).
    Mobile* GetShipTarget(const Ship* ship) const;
    static constexpr const char* kShipMuzzleFlash = "bullet/muzzle_flash_ship";
    // One homing missile from a point in the ship's own frame at the object
    // of that MID (0: none) in the current scene; uses a missile.
    void FireMissileBay(MissileBay* bay, const Ogre::Vector3& launchOffset, MID targetMID);
    // How hard the ship's missiles turn toward their targets: the player's
    // by the space difficulty, everyone else's 1.
    float GetMissileSteeringFactor(const Ship* ship) const;
    // One pulse: uses a charge and destroys the missiles homing on the ship
    // within its range; with the disruptor it also shuts down the shield
    // generators of hostile ships near it.
    void FireEMP(EMP* emp);
    // One shield burst of the generator: uses a charge and shows the burst
    // (for its reset time less 0.35 s) where the camera can see the ship.
    void ActivateShieldGen(ShieldGen* generator);
    static constexpr const char* kShieldGenBurst = "ShieldGen";
    static constexpr const char* kShieldGenBurstNonPlayer = "ShieldGenNonPlayer";
    static constexpr const char* kDisruptorBurst = "pu_ShieldGenDisruptor";
    // The disruptor's sparks on a hit ship last as long as its disruption,
    // less the fade.
    static constexpr float kDisruptorBurstSeconds = 14.65f;
    // The pulse's picture disturbance on the watched ship's screen.
    static constexpr float kEMPScreenSeconds = 4.0f;
    // The ship's ability components refuse a use: the player's ship tells
    // the player with the text of that id for so long, and the error sound;
    // other ships are refused silently.
    static void RefuseShipAbility(const Ship* ship, const char* textId, float seconds);
    // Whether the ship's ability components may act this frame: not while
    // its jump is engaged, outside a scene or in a wormhole passage.
    static bool ShipAbilityMayRun(const Ship* ship);
    static constexpr float kDisruptorRange = 250.0f;
    static constexpr float kDisruptionSeconds = 15.0f;
    static constexpr const char* kEMPSounds[] = {"weapon/emp/EMP_EnergyBolt 8006_44_1.ogg",
                                                 "weapon/emp/EMP_EnergyBolt 8006_44_2.ogg",
                                                 "weapon/emp/EMP_EnergyBolt 8006_45_1.ogg"};
    static constexpr const char* kShieldGenSound = "shield/HitElectronic 8006_80_3.ogg";

    // Whether the item in the selected weapon slot may still fire: true
    // unless it holds a gun whose magazine is empty.
    bool HasAmmoInSelectedWeapon(const Mobile* mobile) const;
    // Whether b is an enemy of a: their factions are hostile.
    bool IsHostile(const Mobile* a, const Mobile* b) const;
    // While on, the controlled object is never hostile to anyone.
    void SetNoAggression(bool on) { m_noAggression = on; }
    bool IsNoAggression() const { return m_noAggression; }
    // Whether a stands 250 or more above b (a lower a never is): too high
    // up for b to fight.
    bool IsFarAbove(const Mobile* a, const Mobile* b) const;

    // The player's difficulties in space and on planets and in stations.
    enum Difficulty
    {
        DifficultyNone = 0,
        DifficultyEasy = 1,
        DifficultyMedium = 2,
        DifficultyHard = 3
    };
    static const char* const DifficultyName[];
    // The user's "difficulty.xml" in the Settings folder. Loading keeps the
    // current value of every key the file lacks, and every value when the
    // file is missing or damaged; saving writes all four, and a failed write
    // is logged and keeps the values.
    void LoadDifficultySettings();
    void SaveDifficultySettings();
    // The keys of that file, read and written by the same list (the system
    // saves no other record of its own).
    template <class Io>
    void Fields(Io& io);
    std::string GetDifficultySettingsPath() const;
    int GetSpaceDifficulty() const { return m_spaceDifficulty; }
    void SetSpaceDifficulty(int difficulty) { m_spaceDifficulty = difficulty; }
    int GetPlanetDifficulty() const { return m_planetDifficulty; }
    void SetPlanetDifficulty(int difficulty) { m_planetDifficulty = difficulty; }
    // Whether the player's shots bend toward their targets, in space and on
    // planets and in stations.
    bool IsSpaceAutoAim() const { return m_spaceAutoAim; }
    void SetSpaceAutoAim(bool on) { m_spaceAutoAim = on; }
    bool IsPlanetAutoAim() const { return m_planetAutoAim; }
    void SetPlanetAutoAim(bool on) { m_planetAutoAim = on; }

private:
    // A ray met an object (or, off a shield, its own shooter): the shared
    // damage tick, the push of its target and the shake of the player's view.
    void RayHit(Person* shooter, Mobile* hit, const Mobile* target, const Ogre::Vector3& hitPoint,
                const Ogre::Vector3& direction, float angle);
    // The tendrils' prey: the nearest hostile objects in the cone, kept by
    // the tendrils that hold them, the first tendril never idle while
    // another holds prey.
    void AssignTendrils(Person* person, Scene* scene, const WeaponStats& stats);
    // A tip moves toward its prey and its chain is laid; a blocked chain lets
    // go, a tip on its prey latches.
    void MoveTendril(Person* person, Scene* scene, const WeaponStats& stats, int index, float dt,
                     const Ogre::Matrix4& toWorld);
    // True when something else than the wielder and its prey blocks the way.
    bool BuildTendrilChain(Person* person, const Mobile* target, Ogre::BillboardChain* chain, int index,
                           const Ogre::Vector3& tip, const Ogre::Matrix4& toWorld);
    // The pulse of the latched tendrils: damage and stored-effect charge.
    void DrainTendrils(Person* person, Gun& gun, const WeaponStats& stats);

    // The EMP disruptor: hostile ships near the ship lose their shield
    // generators for a while.
    void DisruptShieldGens(const Ship* ship);
    // A burst from the surface of the ship's mesh: the effect of that name
    // is reused, else made from the template on the ship's node; it emits
    // for the seconds, then its particles die out. False (reported) when the
    // template's first emitter does not emit from a mesh surface.
    bool StartSurfaceBurst(Ship* ship, const std::string& name, const std::string& templateName, float seconds);

    // Bursts that are still emitting, by effect name, and when they stop.
    struct RunningBurst
    {
        std::string name;
        float stopTime;
    };
    std::vector<RunningBurst> m_bursts;

    // A running fire line: where it starts and runs, since when, how many
    // of its points are laid, whose it is, and the node of its sound.
    struct FireLineRecord
    {
        Ogre::Vector3 start;
        Ogre::Vector3 direction;
        float startTime;
        int pointsDone;
        MID attacker;
        int faction;
        Ogre::SceneNode* soundNode;
    };
    std::vector<FireLineRecord> m_fireLines;
    float m_lastRayDamageTime = -1.0f;
    // The player's bomb aim: since when, the fixed landing point (zero while
    // still aiming), the circle on the ground and its distance.
    void ResetBombAim();
    float m_bombAimStart = -1.0f;
    Ogre::Vector3 m_bombAimTarget = Ogre::Vector3::ZERO;
    TerrainDecal* m_bombAimDecal = nullptr;
    float m_bombAimDistance = -1.0f;
    // The held bombs of the whole game are numbered by one counter.
    int m_heldBombCounter = 0;

    int m_spaceDifficulty = DifficultyMedium;
    int m_planetDifficulty = DifficultyMedium;
    bool m_spaceAutoAim = true;
    bool m_planetAutoAim = false;
    bool m_noAggression = false;
};
