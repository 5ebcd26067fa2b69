/*
 * Rates, starts and stops a run at the nearest enemy. Score adds closeness to health and divides
 * by a number that grows with the situation; Begin hands its target settings to BeginTargeting,
 * and End pairs that with EndTargeting. Score refuses at the wimp-out health itself while
 * ShouldStop waits until health is below it, so a person exactly at the limit can finish a charge
 * but not begin one.
 */
#include "ai/TacticChargeTarget.h"

#include <algorithm>

#include "ai/ActivityWorld.h"
#include "ai/TacticData.h"
#include "ai/TacticSupport.h"
#include "ai/TacticSystem.h"
#include "ai/TacticWorld.h"
#include "core/LogSystem.h"
#include "core/TimeSystem.h"

using namespace tactic;

float TacticChargeTarget::Score(Mobile* person, Scene*)
{
    const TacticData* data = DataOf(person);
    if (!data)
        return 0.0f;
    const float h = HealthFraction(person);
    if (data->m_counts.enemyFliers > 0 || h <= data->m_wimpOutHealthPercent)
        return 0.0f;
    // Closeness runs from 1 down to a floor of 0.5, reached at 25 units. At distance 10 with
    // health 0.8 the sum is 0.8 + 0.8 = 1.6, and the plain divisor 2 makes the score 0.8.
    float s = std::clamp(1.0f - data->GetNearestEnemyDistance() / 50.0f, 0.5f, 1.0f) + h;
    float r = 2.0f;
    // Enemies around the nearest one, counted only when it is there; when it
    // is not, no crowd is added for it.
    int g = 0;
    if (Mobile* nearest = NearestEnemy(person))
    {
        const TacticData* view = TacticWorld::Get()->GetTacticData(nearest);
        if (!view)
            view = data;
        int f = view->CountFriendsInRange(0.0f, 35.0f);
        g = view->CountEnemiesInRange(0.0f, 35.0f);
        f += g;
        // With 5 around the nearest enemy and g at 3, the divisor becomes 3 and the sum gains 0.6.
        if (f > 3)
        {
            r = 3.0f;
            s += float(g) / float(f);
        }
        if (FactionOf(nearest) == kOstravine)
        {
            r += 1.0f;
            s += 1.0f;
        }
    }
    else
        r = 3.0f;
    if (FactionOf(person) == kZozarOvizo)
    {
        r += 1.0f;
        s += 1.0f;
    }
    int troops = 0;
    const TacticWorld& world = *TacticWorld::Get();
    for (Mobile* other : world.GetSceneMobiles(person))
        if (other != person && world.IsPerson(other) && world.GetCombat(other).isTroop &&
            world.IsHostile(person, other))
            ++troops;
    // The score fades once the crowd passes 28 and reaches 0 at 40: 34 gives 0.85, which halves
    // it.
    const float crowd = float(troops + g) / 40.0f;
    if (crowd > 0.7f)
    {
        s *= std::clamp(1.0f - (crowd - 0.7f) / 0.3f, 0.0f, 1.0f);
        // Scoring has a side effect here: the kind is stamped as finished now although it may not
        // have run.
        DataOf(person)->SetTacticFinishedTime(TacticType_ChargeTarget, GameNow());
    }
    return s / r;
}

bool TacticChargeTarget::ShouldStop(Mobile* person, Scene*, bool& longBan)
{
    longBan = false;
    const TacticData* data = DataOf(person);
    if (!data)
        return false;
    if (HealthFraction(person) < data->m_wimpOutHealthPercent)
        return true;
    Mobile* target = TargetOf(person);
    // Having no target ends the charge, except at the very game time it started, which leaves room
    // for a first choice.
    if (!target)
        return data->GetTimeCurrentTacticStarted() != GameNow();
    const TacticWorld& world = *TacticWorld::Get();
    const ActivityWorld& people = *ActivityWorld::Get();
    if (world.IsPerson(target) && world.IsActionCurrent(target, kRun))
    {
        const Ogre::Vector3 mine = people.GetOrientation(person) * Ogre::Vector3::NEGATIVE_UNIT_Z;
        const Ogre::Vector3 theirs = people.GetOrientation(target) * Ogre::Vector3::NEGATIVE_UNIT_Z;
        // A target running within 15 degrees of the person's own heading is moving away, so the
        // chase is given up.
        if (mine.angleBetween(theirs).valueDegrees() <= 15.0f)
            return true;
    }
    return world.GetMobileType(target) == kBuilding || world.GetCombat(target).isMech;
}

void TacticChargeTarget::Begin(Mobile* person)
{
    Targeting row;
    row.weaponType = Targeting::kMeleeWeapon;
    row.closestThreshold = 150.0f;
    row.chanceMods = {{kTurret, 0.0f}, {kBuilding, 0.0f}};
    row.targetMech = false;
    row.closeReaction = CloseTargetReaction_Attack;
    row.fireBurst = 0;
    row.clearLineOfFire = true;
    const int faction = FactionOf(person);
    if (faction == kOstravine)
    {
        row.obstacleThreshold = 0.66f;
        row.close = 9.5f;
        row.far = 11.5f;
        row.tooFar = 20.0f;
    }
    else if (faction == kDadeRuvizuz || faction == kZid || faction == kZozarOvizo)
    {
        // The bands scale with the person's reach: a melee range of 10 gives far 7 and too far
        // 9.9.
        const float melee = TacticWorld::Get()->GetMeleeRange(person);
        row.far = 0.7f * melee;
        row.tooFar = 0.99f * melee;
    }
    else
    {
        GAME_ASSERT_FAIL();
        row.bands = false;
    }
    BeginTargeting(person, row);
}

void TacticChargeTarget::End(Mobile* person)
{
    EndTargeting(person);
}
