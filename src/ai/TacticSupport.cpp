/*
 * Gives the tactic kinds their common lookups and their shared setup and cleanup. A kind fills a
 * Targeting row, BeginTargeting copies it into the person's TacticData, and EndTargeting resets it
 * when the kind ends. The launch and fire helpers wrap that pair for rocket and fire kinds, while
 * PrepareWindUp and LookForAnotherTarget work on the combat target between the two.
 */
#include "ai/TacticSupport.h"

#include "ai/ActivityWorld.h"
#include "ai/FlightWorld.h"
#include "ai/PathData.h"
#include "ai/PathSystem.h"
#include "ai/TacticData.h"
#include "ai/TacticWorld.h"
#include "ai/TargetQuery.h"
#include "ai/TacticSystem.h"
#include "ai/Task.h"
#include "ai/TaskDirectory.h"
#include "core/LogSystem.h"
#include "core/TimeSystem.h"

namespace tactic
{
// Asserts when there is no data but still returns null, so callers test the result.
TacticData* DataOf(const Mobile* person)
{
    TacticData* data = person ? TacticWorld::Get()->GetTacticData(person) : nullptr;
    GAME_ASSERT(data);
    return data;
}

float HealthFraction(const Mobile* mobile)
{
    return TacticWorld::Get()->GetHealth(mobile).fraction;
}

float LastDamageTime(const Mobile* mobile)
{
    return TacticWorld::Get()->GetHealth(mobile).timeLastDamage;
}

int FactionOf(const Mobile* mobile)
{
    return ActivityWorld::Get()->GetFaction(mobile);
}

MID TargetMIDOf(const Mobile* person)
{
    const TargetQuery* query = TacticWorld::Get()->GetCombatTargetQuery(person);
    return query ? query->GetTargetMID() : 0;
}

// Null has two meanings here: no target is set, or its id finds no mobile in the person's scene.
// Use TargetMIDOf to tell them apart.
Mobile* TargetOf(const Mobile* person)
{
    const MID target = TargetMIDOf(person);
    return target ? ActivityWorld::Get()->GetMobileInSceneOf(person, target) : nullptr;
}

Mobile* NearestEnemy(const Mobile* person)
{
    const TacticData* data = TacticWorld::Get()->GetTacticData(person);
    const MID nearest = data ? data->GetNearestEnemy() : 0;
    return nearest ? ActivityWorld::Get()->GetMobileInSceneOf(person, nearest) : nullptr;
}

bool IsFireRingActive(const Mobile* person)
{
    return TacticWorld::Get()->HasActiveEffect(person, kFireRingEffect);
}

Ogre::Vector3 FlatLocalDirection(const Mobile* person, const Ogre::Vector3& point)
{
    const ActivityWorld& world = *ActivityWorld::Get();
    // The inverse orientation turns the world offset into the person's own axes; dropping y then
    // leaves only the heading.
    Ogre::Vector3 local = world.GetOrientation(person).Inverse() * (point - world.GetPosition(person));
    local.y = 0.0f;
    return local.normalisedCopy();
}

// Forward is negative z, so 1 is straight ahead, 0 to the side and -1 behind. A point at the
// person's own position has no direction and gives 0.
float FacingCosine(const Mobile* person, const Ogre::Vector3& point)
{
    return FlatLocalDirection(person, point).dotProduct(Ogre::Vector3::NEGATIVE_UNIT_Z);
}

void Diagnose(const Mobile* person, const std::string& text)
{
    const ActivityWorld& world = *ActivityWorld::Get();
    if (world.IsDiagnosed(person))
        world.AddDiagnosis(text);
}

void SetCombatTarget(Mobile* person, MID target, bool resetPath)
{
    TargetQuery* query = TacticWorld::Get()->GetCombatTargetQuery(person);
    if (!query)
        return;
    // The comparison must come before SetTarget, or the ids would always match and the old path
    // would be kept. Setting the same target again leaves the movement alone.
    if (resetPath && query->GetTargetMID() != target)
        if (PathData* path = ActivityWorld::Get()->GetPathData(person))
            path->ResetMovement();
    query->SetTarget(target);
}

void ClearCombatTarget(Mobile* person)
{
    if (TargetQuery* query = TacticWorld::Get()->GetCombatTargetQuery(person))
        query->Clear();
}

void TurnTowards(Mobile* person, const Ogre::Vector3& point, float dt, bool keep)
{
    PathSystem::Get()->TurnTowards(person, point, dt, keep);
}

bool IsStaticNear(Mobile* person, float margin)
{
    const ActivityWorld& people = *ActivityWorld::Get();
    const float reach = people.GetLengthPlusHalfWidth(person) + margin;
    return TacticWorld::Get()->CountStaticObjectsNear(people.GetPosition(person), reach) > 0;
}

bool IsLiveTarget(const Mobile* target)
{
    return target && !TacticWorld::Get()->IsGone(target);
}

// Returns the target only when the person can go on. Null with an ongoing result means wait and
// ask again; null with a failed result means the selected weapon is missing. The weapon is filled
// in only after the target checks, so use it only with a target returned.
Mobile* PrepareWindUp(Mobile* person, TacticData& data, float dt, TacticWeapon& weapon, int& result)
{
    result = TaskResult_Ongoing;
    if (!data.m_correctWeaponEquipped)
        return nullptr;
    // Only a person with no target id gets the throttle cleared; one whose target is gone or out
    // of the scene just waits.
    if (TargetMIDOf(person) == 0)
    {
        data.ClearChooseTargetThrottle();
        return nullptr;
    }
    Mobile* target = TargetOf(person);
    if (!IsLiveTarget(target))
        return nullptr;
    // Turning comes before the weapon check, so the person is already facing round while the
    // wind-up is prepared.
    TurnTowards(person, ActivityWorld::Get()->GetPosition(target), dt, false);
    weapon = TacticWorld::Get()->GetSelectedWeapon(person);
    if (!weapon.present)
    {
        GAME_ASSERT_FAIL();
        result = TaskResult_Failed;
        return nullptr;
    }
    return target;
}

// Runs the ordinary target choice at once and reports whether it found a different target with a
// clear shot. The new choice stays in place even when the answer is false.
bool LookForAnotherTarget(Mobile* person, TacticData& data)
{
    // The stored firing position belongs to the old target, so it is dropped before a new one is
    // picked.
    data.m_clearFirePosition = Ogre::Vector3::ZERO;
    data.m_clearFireMID = 0;
    // Read before the task runs, because the run may replace the target.
    const MID before = TargetMIDOf(person);
    Task* choose = TaskDirectory::Get()->GetTask(TaskType_ChooseTarget);
    if (!choose || choose->Run(person, 0.0f) == TaskResult_Failed)
        return false;
    Mobile* after = TargetOf(person);
    return after && TargetMIDOf(person) != before &&
           TacticWorld::Get()->TestLineOfFireFrom(person, after, nullptr) == 1;
}

// Copies a row into the person's data. Some row values are optional: a negative reaction, obstacle
// threshold or burst, or bands switched off, leaves the present setting as it is.
void BeginTargeting(Mobile* person, const Targeting& row)
{
    TacticData* data = DataOf(person);
    if (!data)
        return;
    // Must come first, as it would wipe the row's values if it ran later. Kinds of target the row
    // does not list keep what this reset leaves.
    data->ResetTargetSettings();
    // The melee marker stands for the person's own melee fire type, so it is resolved here for
    // each person.
    if (row.weaponType == Targeting::kMeleeWeapon)
        data->m_currentTacticWeaponType = data->m_meleeWeaponFireType;
    else if (row.weaponType >= 0)
        data->m_currentTacticWeaponType = row.weaponType;
    // Makes the weapon step equip again, even if the type is unchanged; PrepareWindUp waits until
    // the flag is set.
    if (row.weaponType != Targeting::kUntouched)
        data->m_correctWeaponEquipped = false;
    data->m_distPickClosestTargetThreshold = row.closestThreshold;
    data->m_secUpdateTarget = row.secUpdateTarget;
    data->m_hasRadar = row.radar;
    data->m_considerDirection = row.direction;
    data->m_considerDistance = row.distance;
    data->m_considerDamage = row.damage;
    data->m_stickyTarget = row.sticky;
    data->m_noNearbyFriendlies = row.noNearbyFriendlies;
    data->m_distNearCutoff = row.nearCutoff;
    data->m_distFarCutoff = row.farCutoff;
    // Later entries win for the same kind, so a caller can push an override onto a ready-made
    // list.
    for (const auto& [kind, mod] : row.chanceMods)
        data->m_chanceMods[kind] = mod;
    data->m_targetMech = row.targetMech;
    data->m_noBuildingsIfTroopsPresent = row.noBuildingsIfTroopsPresent;
    if (row.closeReaction >= 0)
        data->m_closeTargetReactionType = row.closeReaction;
    if (row.obstacleThreshold >= 0.0f)
        data->m_percentDistObstacleThreshold = row.obstacleThreshold;
    if (row.bands)
    {
        data->m_distTooClose = row.tooClose;
        data->m_distClose = row.close;
        data->m_distFar = row.far;
        data->m_distTooFar = row.tooFar;
    }
    // Three cases: 1 turns bursts on, another value from 0 up turns them off, and a negative one
    // changes nothing.
    if (row.fireBurst >= 0)
        data->m_useFireBurst = row.fireBurst == 1;
    if (row.clearLineOfFire)
        data->m_lastLineOfFire = 0;
}

// Undoes BeginTargeting. Kinds started through BeginFireTargeting pass true for keepWeapon, so
// their weapon choice outlives the run.
void EndTargeting(Mobile* person, bool keepWeapon)
{
    TacticData* data = DataOf(person);
    if (!data)
        return;
    if (!keepWeapon)
        data->ResetWeaponChoice();
    data->ResetTargetSettings();
    data->ResetDistanceBands();
    data->m_closeTargetReactionType = CloseTargetReaction_None;
    data->m_useFireBurst = false;
}

// Returned by value, so a kind may add its own entries without changing those of others.
std::vector<std::pair<int, float>> GunnerChanceMods()
{
    return {{kTurret, 2.0f}, {kBuilding, 0.25f}, {kFlier, 10000.0f}};
}

// Neither an enemy flier nor a fresh arrival, and the faction's last rocket
// or bomb at least the pause ago.
bool MayLaunch(Mobile* person, const TacticData& data, float pause)
{
    const float now = GameNow();
    if (data.m_counts.enemyFliers > 0 || now - ActivityWorld::Get()->GetTimeEnteredScene(person) < 5.0f)
        return false;
    // The pause is shared by the faction: if one member began a launch 3 s ago, a pause of 4 s
    // still refuses the others.
    return now - TacticSystem::Get()->GetLastRocketTime(FactionOf(person)) >= pause;
}

void BeginLaunch(Mobile* person, int weapon, float nearCutoff, float close)
{
    Targeting row;
    row.weaponType = weapon;
    row.secUpdateTarget = 3.0f;
    row.direction = false;
    row.distance = false;
    row.noNearbyFriendlies = true;
    row.nearCutoff = nearCutoff;
    // The far cutoff of 150 applies to rockets only; other weapons pass -1.
    row.farCutoff = weapon == kFireRocket ? 150.0f : -1.0f;
    row.chanceMods = {{kTurret, 4.0f}, {kBuilding, 0.25f}};
    row.obstacleThreshold = 0.5f;
    row.tooClose = 10.0f;
    row.close = close;
    row.far = 150.0f;
    row.tooFar = 200.0f;
    BeginTargeting(person, row);
    DataOf(person)->ResetRocketState();
    // Recorded when the launch begins, not when the rocket leaves, so others in the faction hold
    // back during the wind-up too.
    TacticSystem::Get()->SetLastRocketTime(FactionOf(person));
}

void EndLaunch(Mobile* person)
{
    EndTargeting(person);
    if (TacticData* data = DataOf(person))
    {
        data->ResetObstacleState();
        data->ResetRocketState();
    }
}

// True once per launch: it clears the count as it answers, so a second call returns false until
// another rocket is fired.
bool LaunchDone(Mobile* person)
{
    TacticData* data = DataOf(person);
    if (!data || data->m_numRocketsFired <= 0)
        return false;
    data->m_numRocketsFired = 0;
    return true;
}

// The creature's fire reaches as far as it attacks.
void BeginFireTargeting(Mobile* person, std::vector<std::pair<int, float>> chanceMods)
{
    const float far = TacticWorld::Get()->GetCombat(person).attackDistanceFar;
    Targeting row;
    row.radar = false;
    row.chanceMods = std::move(chanceMods);
    row.closeReaction = CloseTargetReaction_Attack;
    row.far = far;
    // Far and too far share one value, which leaves no band between them: a target beyond the
    // creature's reach is at once too far.
    row.tooFar = far;
    BeginTargeting(person, row);
}
}
