/*
 * Picks a person's next combat target from the hostiles within his detection radius. Those that
 * pass the filters get a weight from TargetScore, and one is drawn by chance in proportion to it;
 * a draw that is far off and without a free line of fire is discarded and the draw repeated. When
 * all are discarded, someone who hurt him serves instead. The candidates live in one list shared
 * by all persons, so a run has to finish before another starts.
 */
#include "ai/TaskChooseTarget.h"

#include <algorithm>
#include <cmath>

#include "ai/ActivityWorld.h"
#include "ai/FlightWorld.h"
#include "ai/PathSystem.h"
#include "ai/TacticData.h"
#include "ai/TacticSupport.h"
#include "ai/TacticSystem.h"
#include "ai/TacticWorld.h"
#include "ai/TargetQuery.h"
#include "core/LogSystem.h"
#include "core/MathUtil.h"
#include "core/TimeSystem.h"
#include "ai/PathData.h"

using namespace tactic;

namespace
{
// The weight of a candidate in the draw: 10, more for what is near, in front,
// hurt the person or is the target already, less or none for what the
// running tactic keeps away from.
int TargetScore(Mobile* person, Mobile* candidate, const TacticData& data)
{
    const TacticWorld& world = *TacticWorld::Get();
    const ActivityWorld& people = *ActivityWorld::Get();
    const int kind = world.GetMobileType(candidate);
    // A weight of 0 takes the candidate out of the draw altogether, whereas 1 leaves it a slim
    // chance.
    if (kind == kPerson && world.GetCombat(candidate).isMech && (world.IsPoweredDown(candidate) || !data.m_targetMech))
        return 0;
    int w = 10;
    const Ogre::Vector3 own = people.GetPosition(person);
    const Ogre::Vector3 at = people.GetPosition(candidate);
    const float d = own.distance(at);
    // Replaces the base weight: 50 away gives 10 + 10 = 20, while under 5 gives 1010, which all
    // but decides the draw. Buildings stay on the formula even when close, and the floor of 0.001
    // avoids dividing by zero.
    if (data.m_considerDistance)
        w = d < 5.0f && kind != kBuilding ? 1010 : 10 + int(500.0f / std::max(d, 0.001f));
    // A cutoff of zero or less is off.
    if ((data.m_distNearCutoff > 0.0f && d < data.m_distNearCutoff) ||
        (data.m_distFarCutoff > 0.0f && d > data.m_distFarCutoff))
        return 0;
    if (data.m_considerDirection)
    {
        // In the person's own frame forward is -Z, so dead ahead adds about 20, 60 degrees off
        // about 10, and beside or behind him nothing.
        const Ogre::Vector3 v = people.GetOrientation(person).Inverse() * (at - own);
        if (v.z < 0.0f)
            w += int(v.normalisedCopy().z / -0.05f);
    }
    // The zero vector stands for no place given. From 100 to 150 the weight is unchanged; beyond
    // that it halves but stays at least 1, so being far from the place does not bar a candidate.
    if (data.m_findTargetNearPos != Ogre::Vector3::ZERO)
    {
        const float h = at.distance(data.m_findTargetNearPos);
        if (h < 25.0f)
            w += 100;
        else if (h < 50.0f)
            w += 50;
        else if (h < 100.0f)
            w += 25;
        else if (h > 150.0f)
            w = std::max(w / 2, 1);
    }
    const float maxHealth = world.GetHealth(person).maxHealth;
    const MID mid = FlightWorld::Get()->GetBody(candidate).mid;
    // Adds the damage the candidate did as a percentage of the person's full health: 30 of 120
    // adds 25.
    if (data.m_considerDamage && maxHealth > 0.0f)
        w += int(FlightWorld::Get()->GetDamageBy(person, mid, -1.0f) * 100.0f / maxHealth);
    const MID current = TargetMIDOf(person);
    if (data.m_stickyTarget && mid == current)
        w += 25;
    if (data.m_considerDistance && current != 0)
        if (Mobile* target = people.GetMobileInSceneOf(person, current))
        {
            // With the present target 20 away, a candidate at 45 is dropped and one at 30 is
            // halved. The target itself has l equal to d and loses nothing.
            const float l = own.distance(people.GetPosition(target));
            if (2.0f * l < d)
                return 0;
            if (l < d)
                w /= 2;
        }
    if (data.m_noNearbyFriendlies)
    {
        const int faction = FactionOf(person);
        // For a neutral person this rule leaves no target at all.
        if (faction == kNeutral)
            return 0;
        for (Mobile* near : people.QueryNearbyMobiles(at, 25.0f))
            if (FlightWorld::Get()->GetRelation(faction, FactionOf(near)) != kRelationHostile)
                return 0;
    }
    const auto mod = data.m_chanceMods.find(kind);
    // Scales everything added above. The result is cut to a whole number, so 10 times 0.05 gives 0
    // and bars the candidate.
    if (mod != data.m_chanceMods.end())
        w = int(mod->second * float(w));
    if (kind == kBuilding && data.m_noBuildingsIfTroopsPresent &&
        data.m_counts.enemyPersons + data.m_counts.enemyMechs > 0)
        return 0;
    // Comes after the bonuses and the factor so that none of them lifts an unreachable target
    // above 1 again. It can still be drawn, above all when it is the only one.
    if (PathData* path = people.GetPathData(person))
        if (path->IsTargetUnreachable(mid, 20.0f))
            w = std::min(w, 1);
    // A time of -1 means no raised shield. One up for more than 3 seconds bars a person as target
    // for bullets and rockets; other weapon types still consider him.
    const float shield = world.GetShieldRaisedTime(candidate);
    if (kind == kPerson && shield != -1.0f && GameNow() - shield > 3.0f &&
        (data.m_currentTacticWeaponType == kFireBullet || data.m_currentTacticWeaponType == kFireRocket))
        return 0;
    return w;
}

// The hostile of the damage record that hit the person in the last 15 s and
// stands close enough; null for none.
Mobile* RecentAttacker(Mobile* person, float radius)
{
    const TacticWorld& world = *TacticWorld::Get();
    const ActivityWorld& people = *ActivityWorld::Get();
    const float now = GameNow();
    // A radius of 50 still gives a reach of 250, one of 100 gives 300. The first match in the
    // record is returned, not the nearest.
    const float reach = std::max(250.0f, 3.0f * radius);
    for (const auto& [damager, time] : world.GetDamageEntries(person))
    {
        if (now - time > 15.0f)
            continue;
        Mobile* attacker = people.GetMobileInSceneOf(person, damager);
        if (attacker && world.IsHostile(person, attacker) &&
            people.GetPosition(attacker).distance(people.GetPosition(person)) < reach)
            return attacker;
    }
    return nullptr;
}

// The scratch list of the draw, kept for the whole game.
std::vector<std::pair<Mobile*, int>> s_candidates;
}

int TaskChooseTarget::Run(Mobile* person, float)
{
    TacticData* data = DataOf(person);
    const TacticWorld& world = *TacticWorld::Get();
    const ActivityWorld& people = *ActivityWorld::Get();
    if (!data)
        return TaskResult_Failed;
    if (people.GetParent(person))
    {
        GAME_ASSERT_FAIL();
        return TaskResult_Complete;
    }
    // An attack in progress on a target is not disturbed by a new choice.
    if (TargetMIDOf(person) != 0 && world.IsAttacking(person))
        return TaskResult_Ongoing;
    const TacticCombat combat = world.GetCombat(person);
    const float radius = combat.detectRadius;
    const Ogre::Vector3 own = people.GetPosition(person);
    s_candidates.clear();
    int total = 0;
    bool buildingHeldBack = false;
    Mobile* nearest = nullptr;
    float nearestSquared = -1.0f, secondSquared = -1.0f;
    Mobile* player = people.GetPlayerPerson();
    for (Mobile* candidate : people.QueryNearbyMobiles(own, radius))
    {
        if (candidate == person || !world.IsHostile(person, candidate) || world.IsGone(candidate))
            continue;
        const Ogre::Vector3 at = people.GetPosition(candidate);
        if (world.IsFarAbove(candidate, person) || !world.GetHealth(candidate).canBeDamaged)
            continue;
        const int kind = world.GetMobileType(candidate);
        if ((combat.targetPlayerOnly && candidate != player) ||
            (!combat.attacksNonPersons && kind != kPerson && kind != kDevice))
            continue;
        // Keeps an invasion force together: a building is passed over while another troop of the
        // same faction in the scene has a different target, and for 10 seconds after the colony
        // lost a building.
        if (kind == kBuilding && world.IsInInvasionForce(person))
        {
            bool another = false;
            for (Mobile* other : world.GetSceneMobiles(person))
            {
                if (other == person || !world.IsPerson(other) || FactionOf(other) != FactionOf(person) ||
                    !world.GetCombat(other).isTroop)
                    continue;
                Mobile* theirs = TargetOf(other);
                if (theirs && theirs != candidate)
                    another = true;
            }
            if (another)
                continue;
            const float lost = world.GetColonyTimeLastBuildingDestroyed(person);
            if (lost != -1.0f && GameNow() - lost < 10.0f)
            {
                // Remembered so that the run can end Ongoing instead of Failed when no other
                // target is found during the pause.
                buildingHeldBack = true;
                continue;
            }
        }
        const int w = TargetScore(person, candidate, *data);
        if (w <= 0)
            continue;
        s_candidates.push_back({candidate, w});
        total += w;
        const float squared = own.squaredDistance(at);
        if (!nearest || squared < nearestSquared)
        {
            // The one it replaces does not become the second nearest.
            nearest = candidate;
            nearestSquared = squared;
        }
        else if (secondSquared < 0.0f || squared < secondSquared)
            secondSquared = squared;
    }
    // A threshold of -1 turns this shortcut off. At 35, with the nearest at 10 and the second at
    // 40, the nearest is taken without a draw or a line of fire test; a nearest that the player
    // controls goes to the draw.
    if (data->m_distPickClosestTargetThreshold != -1.0f && secondSquared >= 0.0f && nearest &&
        !people.IsPlayerControlled(nearest) && std::sqrt(secondSquared) > data->m_distPickClosestTargetThreshold)
    {
        SetCombatTarget(person, FlightWorld::Get()->GetBody(nearest).mid, true);
        return TaskResult_Complete;
    }
    Mobile* taken = nullptr;
    Mobile* fallback = nullptr;
    // Each pass takes a candidate or removes one, so the loop ends. The total must stay the sum of
    // the weights left in the list, or the search below can run past its end.
    while (!s_candidates.empty() && !taken)
    {
        if (total < 1)
        {
            GAME_ASSERT_FAIL();
            return TaskResult_Failed;
        }
        // The draw runs from 1 to total. For weights 20, 10 and 30 a draw of 25 passes the first
        // sum, 20, and stops at the second, 30, so that candidate has 10 chances in 60.
        const int r = total == 1 ? 1 : MathUtil::Rand() % total + 1;
        int sum = 0;
        auto drawn = s_candidates.end();
        for (auto it = s_candidates.begin(); it != s_candidates.end(); ++it)
        {
            sum += it->second;
            if (sum >= r)
            {
                drawn = it;
                break;
            }
        }
        if (drawn == s_candidates.end())
        {
            GAME_ASSERT_FAIL();
            return TaskResult_Failed;
        }
        Mobile* candidate = drawn->first;
        // Within half the radius no free line is asked for; the 1 is LineOfFire_HitTarget.
        if (own.distance(people.GetPosition(candidate)) < radius / 2.0f ||
            world.TestLineOfFireFrom(person, candidate, nullptr) == 1)
            taken = candidate;
        else
        {
            // If several discarded candidates have hurt the person, the last one drawn is kept.
            if (FlightWorld::Get()->GetDamageBy(person, FlightWorld::Get()->GetBody(candidate).mid, -1.0f) > 0.0f)
                fallback = candidate;
            // The weight is read before the erase, which invalidates the iterator.
            total -= drawn->second;
            s_candidates.erase(drawn);
        }
    }
    if (!taken)
        taken = fallback ? fallback : RecentAttacker(person, radius);
    if (!taken)
    {
        ClearCombatTarget(person);
        return buildingHeldBack ? TaskResult_Ongoing : TaskResult_Failed;
    }
    SetCombatTarget(person, FlightWorld::Get()->GetBody(taken).mid, true);
    return TaskResult_Complete;
}
