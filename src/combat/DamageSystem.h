#pragma once
#include <map>
#include <set>

#include "core/Singleton.h"
#include "core/XML.h"

#include <OgreColourValue.h>
#include <OgreVector.h>

class Bullet;
class Mobile;
class Person;
class Scene;
class WeaponStats;

// The single damage entry: every harm to an object goes through
// ApplyDamage, which decides whether and how much of it counts.
class DamageSystem : public XML, public Singleton<DamageSystem>
{
public:
    // The damage recorded for a refused friendly hit inside a station.
    static constexpr float kFriendlyFireDamage = 0.1f;
    // Least time between two friendly-fire voice lines.
    static constexpr float kFriendlyFireVoiceInterval = 2.0f;

    DamageSystem();
    ~DamageSystem() override;

    void Init();
    // Hands the damage, scaled by the difficulty and the rules of balance,
    // to the target's damage operation and records the hit; refused hits
    // (destroyed, dying, immune or invulnerable targets) change nothing. A
    // friendly hit inside a station only records 0.1 and makes a person
    // flinch. The weapon (none for collisions and scripts) gives the fire
    // type.
    void ApplyDamage(Mobile* target, float amount, int damageType, MID attackerMID, int attackerKind,
                     int attackerFaction, bool showHitEffects, const Ogre::Vector3& hitPoint,
                     const Ogre::ColourValue& colour, const WeaponStats* weapon);

    // The area damage of an explosive shot that went off at the point: every
    // object in its radius takes the shot's blast damage at its distance,
    // unless a raised shield faces the blast; fliers spare their own side.
    void ApplyBlastDamage(const Bullet* bullet, const Ogre::Vector3& hitPosition);
    // One melee swing of the person: every hostile object in front of it
    // inside the swing's sphere (its reach ahead, scaled by the weapon)
    // takes the weapon's damage; buildings and turrets half of it. A
    // computer-run attacker that is no mech strikes only its combat target.
    // A weapon that stores an effect charges it up on a hit.
    void ApplyMeleeAttack(Person* attacker);
    // The reach of a melee swing: bounding radius x 1.6 + 0.75.
    static float GetMeleeRange(Mobile* mobile);
    // Per-frame health regeneration: the whole bar fills in the object's
    // regeneration time, half as fast for objects the player does not
    // control; Wild creatures never regenerate.
    void UpdateRegeneration(Mobile* mobile, float dt);
    // The maximum health from the base health and the faction bonus; the
    // health keeps its part of the maximum.
    void UpdateMaxHealth(Mobile* mobile);
    // Health back to the maximum; at a maximum of 0 or less the health is 0
    // and the mobile explodes.
    void RestoreFullHealth(Mobile* mobile);
    // Tints the mobile's entity with the colour of its latest hit, fading
    // out over half a second after it (white without a hit).
    void UpdateDamageShader(Mobile* mobile);

    // The "base_health" of the faction's new-troop template; 1 (with an
    // assertion) without the faction's record or its template.
    float GetFactionTroopBaseHealth(int faction) const;
    // How strong the mobile's side's troops are next to Ostravine's: the
    // troop base health of its faction over Ostravine's, for Dade Ruvizuz,
    // Zid and Zozar Ovizo; 1 for every other side.
    float GetFactionHealthRatio(const Mobile* mobile) const;
    // The killer's death taunt, said when its taunt event comes due: one of
    // its taunt lines on its scene node while it is in the current scene.
    void PlayKillVoiceOver(MID killerMID);
    // The jolt of a hit on the watched person: its camera pitches and its
    // body turns by up to 7 degrees (a tenth of that at least), each way
    // chosen at random, by the hit's part of its maximum health.
    void ApplyHitKick(Mobile* target, float actual);

    // The factor of a hit by the attacker on the target at the current
    // difficulty (the player takes less, and deals more, on easier levels).
    float GetDifficultyMultiplier(const Mobile* target, MID attackerMID) const;
    // 0.75 between computer-run ships in a star system (none of them Alien).
    float GetShipDamageMultiplier(const Scene* scene, MID attackerMID, const Mobile* target, int attackerFaction) const;
    // 0.93 for Zozar Ovizo on the ground, else 1.
    static float GetGroundFactionMultiplier(int attackerFaction);
    // A killing blow by the watched object: "FRIENDLY_FIRE" on its own side,
    // a kill sound for ships.
    void AnnounceKill(const Mobile* target, MID attackerMID) const;
    // Whether the candidate stands in front of the attacker (or level with
    // it): melee swings never reach behind.
    static bool IsInFront(const Mobile* attacker, const Mobile* candidate);
    // Whether the controlled Wild attacker has an Alien among the candidates
    // (the Wild around it are then spared).
    static bool HasAlienAmongTargets(const Mobile* attacker, const std::set<Mobile*>& candidates);
    // Whether a person's raised shield faces the blast point (under 90°).
    static bool IsBlastBlockedByShield(const Mobile* candidate, const Ogre::Vector3& hitPosition);

    // Leaving a scene: the damage sounds and friendly-fire lines of the next
    // start unthrottled.
    void OnSceneDeactivated();

private:
    bool IsPlayer(MID mid) const;
    // The station friendly-fire refusal; true when the hit was refused.
    bool RefuseFriendlyFire(Mobile* target, MID attackerMID, int attackerFaction, const Ogre::ColourValue& colour,
                            int fireType);
    // What a kill sets off: the kill notice, skill points, broken
    // alliances, the victim's story flag, ship kills, accomplishments and
    // the killer's taunt. Also run without a killer in the scene.
    void OnKilled(Mobile* target, Mobile* killer, MID attackerMID);

    float m_lastDamageSoundTime = -1.0f;
    float m_lastPlayerDamageSoundTime = -1.0f;
    // The troop base health of Zozar Ovizo, Dade Ruvizuz, Ostravine and Zid
    // (read once the faction and person records are loaded).
    std::map<int, float> m_troopBaseHealth;
};
