#pragma once
#include <string>
#include <vector>

#include <OgreVector.h>

#include "core/XML.h"

class Mobile;
class TacticData;
struct TacticWeapon;

// Helpers the tactic kinds and the tactic tasks share.
namespace tactic
{
// Object kinds (MobileType values) the target settings name.
constexpr int kBuilding = 2;
constexpr int kDevice = 3;
constexpr int kFlier = 5;
constexpr int kPerson = 6;
constexpr int kShip = 8;
constexpr int kTurret = 10;
// Fire types.
constexpr int kFireNone = 0;
constexpr int kFireBullet = 1;
constexpr int kFireRocket = 2;
constexpr int kFireBomb = 3;
constexpr int kFireShield = 6;
// The effect kind of the fire ring.
constexpr int kFireRingEffect = 17;
// Person actions.
constexpr int kWalk = 1;
constexpr int kRun = 2;
constexpr int kWalkBackward = 3;
constexpr int kTurnLeft = 4;
constexpr int kTurnRight = 5;
constexpr int kStrafeLeft = 8;
constexpr int kStrafeRight = 9;
constexpr int kReload = 20;
constexpr int kReloadAlt = 21;
constexpr int kSpecialAttack1 = 22;
constexpr int kSpecialAttack2 = 23;
constexpr int kSpecialAttack3 = 24;
constexpr int kSpecialAttack4 = 25;
constexpr int kConstruct = 34;
// Factions.
constexpr int kDadeRuvizuz = 1;
constexpr int kOstravine = 2;
constexpr int kZid = 3;
constexpr int kZozarOvizo = 4;
constexpr int kAlien = 7;
constexpr int kNeutral = 8;
// How one faction stands towards another (FactionRelation).
constexpr int kRelationHostile = 4;
// Item and object templates the kinds and tasks look for.
constexpr const char* kTurretKitName = "Turret Kit";
constexpr const char* kSummonedTemplate = "alienlegion";

// The person's tactic data; an assertion and null for anything but a person.
TacticData* DataOf(const Mobile* person);
float HealthFraction(const Mobile* mobile);
float LastDamageTime(const Mobile* mobile);
int FactionOf(const Mobile* mobile);
// The person's combat target when it stands in the person's scene; null
// otherwise.
Mobile* TargetOf(const Mobile* person);
MID TargetMIDOf(const Mobile* person);
// The nearest enemy of the last enemy query, in the person's scene.
Mobile* NearestEnemy(const Mobile* person);
bool IsFireRingActive(const Mobile* person);
// The unit direction from the person to the point in its own frame, flat.
Ogre::Vector3 FlatLocalDirection(const Mobile* person, const Ogre::Vector3& point);
// The cosine between the person's facing and the way to the point, flat.
float FacingCosine(const Mobile* person, const Ogre::Vector3& point);

// A line for the diagnostics while they follow the person.
void Diagnose(const Mobile* person, const std::string& text);
// The person's combat target becomes the object (0: none); a new one first
// drops the person's way to the old one when asked.
void SetCombatTarget(Mobile* person, MID target, bool resetPath);
void ClearCombatTarget(Mobile* person);
// One frame of turning toward the point (keep: no sudden swap of side).
void TurnTowards(Mobile* person, const Ogre::Vector3& point, float dt, bool keep);
// Static objects lie within the person's reach (length plus half width)
// plus the margin.
bool IsStaticNear(Mobile* person, float margin);
// The target is there and neither exploded nor on its way out.
bool IsLiveTarget(const Mobile* target);
// The first steps of the charged gun and the bomb: the target they go for,
// turned toward, with the weapon's statistics; null with the task's answer
// in result when they do not go on (no weapon chosen yet, no target or a
// dead one: running; no weapon at all: failed).
Mobile* PrepareWindUp(Mobile* person, TacticData& data, float dt, TacticWeapon& weapon, int& result);
// The way is not clear: another target with a clear line of fire, chosen at
// once; false when there is none.
bool LookForAnotherTarget(Mobile* person, TacticData& data);

// What a fighting kind sets up for the target choice when it begins. A
// negative weapon type, reaction or obstacle threshold leaves the value as
// it was; kMeleeWeapon takes the person's melee fire type.
struct Targeting
{
    static constexpr int kUntouched = -1;
    static constexpr int kMeleeWeapon = -2;
    int weaponType = kUntouched;
    float closestThreshold = -1.0f;
    float secUpdateTarget = 5.0f;
    bool radar = true;
    bool direction = true;
    bool distance = true;
    bool damage = true;
    bool sticky = false;
    bool noNearbyFriendlies = false;
    float nearCutoff = -1.0f;
    float farCutoff = -1.0f;
    std::vector<std::pair<int, float>> chanceMods;
    bool targetMech = true;
    bool noBuildingsIfTroopsPresent = false;
    int closeReaction = kUntouched;
    float obstacleThreshold = -1.0f;
    // The four band limits; not set when bands is false.
    bool bands = true;
    float tooClose = 0.0f;
    float close = 0.0f;
    float far = 0.0f;
    float tooFar = 0.0f;
    // -1 untouched, 0 off, 1 on.
    int fireBurst = kUntouched;
    bool clearLineOfFire = false;
};
// The target settings reset, then the row applied.
void BeginTargeting(Mobile* person, const Targeting& row);
// The end of a fighting kind: no weapon choice (unless kept), the target
// settings, bands, close reaction and fire bursts back to their defaults.
void EndTargeting(Mobile* person, bool keepWeapon = false);
// The rocket and bomb kinds: whether the person may launch (no enemy flier,
// not just arrived, the faction's last rocket or bomb at least the pause
// ago); their begin (weapon, near cutoff and close band), end, and their
// stop once a shot went (the count is zeroed).
bool MayLaunch(Mobile* person, const TacticData& data, float pause);
void BeginLaunch(Mobile* person, int weapon, float nearCutoff, float close);
void EndLaunch(Mobile* person);
bool LaunchDone(Mobile* person);
// The fire creatures' targets: as far as they attack, without those of the
// chance mods.
void BeginFireTargeting(Mobile* person, std::vector<std::pair<int, float>> chanceMods);
// The chance mods of the common gun fighters: turrets 2, buildings 0.25,
// fliers 10000.
std::vector<std::pair<int, float>> GunnerChanceMods();
}
