/*
 * Holds one person's tactic state and carries it to and from XML. A single Fields template serves
 * both directions, LoadXML running it with a reader and SaveXML with a writer, so both share one
 * list of names. Finished, ban and throttle times sit in maps where a missing entry reads as -1.
 * The range counts and nearest-enemy lookups rely on the sighting lists being in ascending order
 * of squared distance. The reset methods each clear one group of fields, so a tactic can begin
 * without leftovers from the one before.
 */
#include "ai/TacticData.h"

#include <algorithm>
#include <cmath>

#include "ai/TacticWorld.h"
#include "ai/TaskType.h"
#include "core/FieldReader.h"
#include "core/FieldWriter.h"
#include "core/LogSystem.h"
#include "core/MathUtil.h"
#include "core/MobileType.h"
#include "core/SceneType.h"
#include "core/TimeSystem.h"

// Kinds are numbers in memory and these names in XML, so the order has to follow the TacticType
// values, and renaming an entry breaks data that uses the old name.
const char* const TacticTypeName[] = {
    "none",
    "MeleeMonster",
    "ChargeTarget",
    "TakeCoverAndAttack",
    "PursueAndAttack",
    "StandAndFire",
    "StandAndMelee",
    "StrafeAndFire",
    "Flee",
    "ShootRocket",
    "ThrowBomb",
    "UseStim",
    "UseShieldGun",
    "ConstructTurret",
    "MechLaunchRocket",
    "FireRing",
    "FireLine",
    "RayBeam",
    "Summon",
    "WatchSummonFight",
    "FighterPilot",
    "BattleShipPilot",
    "",
};

const char* const TacticConditionName[] = {
    "None", "TakingDamage", "ShipInsideHangar", "HasObstacle", "EngagedInSwoop", "HasAttackTarget", "",
};

const char* const CloseTargetReactionName[] = {"None", "Attack", "AttackIfInFront", "FailTaskIfInWay", ""};

namespace
{
// A map saved as pairs in turn (key, value, key, value, ...) in ascending key
// order, keys by name. Reading takes both lists and pairs them up; lists of
// different lengths are reported and only whole pairs are taken.
template <class Io>
void PairFields(Io& io, const std::string& keyName, const std::string& valueName, EnumTable keys,
                std::map<int, float>& map)
{
    if constexpr (Io::kWriting)
    {
        for (auto& [key, value] : map)
        {
            // Map keys are const, so Enum is given a copy it can bind to as a plain int.
            int name = key;
            io.Enum(keyName, name, keys);
            io.Field(valueName, value);
        }
    }
    else if constexpr (Io::kReading)
    {
        std::vector<int> names;
        std::vector<float> values;
        io.EnumList(keyName, names, keys);
        io.List(valueName, values);
        GAME_ASSERT(names.size() == values.size());
        // Three names with two values fill two entries and drop the third name. The map is not
        // emptied first, so loaded pairs overwrite equal keys and leave others alone, and a
        // repeated key keeps its last value.
        for (size_t i = 0; i < std::min(names.size(), values.size()); ++i)
            map[names[i]] = values[i];
    }
}

// Compares squares to avoid a root for each entry. Both ends count: for the range 0 to 5, squared
// distances 4, 25 and 36 give 2.
int SquaredCount(const std::vector<TacticData::Sighting>& list, float min, float max)
{
    const float min2 = min * min;
    const float max2 = max * max;
    int count = 0;
    for (const auto& [mid, squared] : list)
    {
        // Stopping here is right only because the list ascends; in an unsorted list, nearer
        // entries further on would be missed.
        if (squared > max2)
            break;
        if (squared >= min2)
            ++count;
    }
    return count;
}
}

TacticData::TacticData(Mobile* owner) : MobileData(MobileData_Tactic)
{
    m_owner = owner;
}

// Delegating to the owner constructor leaves the running state, times and sightings at their
// defaults; just the settings below come from the template. A new template setting has to be
// copied here too, or each new person gets its default.
TacticData::TacticData(const TacticData& tmpl, Mobile* owner) : TacticData(owner)
{
    m_tacticsDisabled = tmpl.m_tacticsDisabled;
    m_groundTactics = tmpl.m_groundTactics;
    m_pilotTactics = tmpl.m_pilotTactics;
    m_wimpOutHealthPercent = tmpl.m_wimpOutHealthPercent;
    m_meleeWeaponFireType = tmpl.m_meleeWeaponFireType;
    m_bailOutIfFriendlyObstacle = tmpl.m_bailOutIfFriendlyObstacle;
}

template <class Io>
void TacticData::Fields(Io& io)
{
    // There may be no tactic world yet. The fire and action name tables are then null, and the
    // fields that need them are skipped in both directions.
    const TacticWorld* world = TacticWorld::Get();
    const EnumTable fireTypes = world ? world->FireTypeNames() : nullptr;
    const EnumTable actionTypes = world ? world->ActionTypeNames() : nullptr;
    // Each Omit value in this list equals the member's initialiser in the header, so a field left
    // out of a save still matches a newly built object. Change the two together.
    io.Field("tactics_disabled", m_tacticsDisabled, Omit(false));
    io.EnumList("ground_tactic_sequence", m_groundTactics, TacticTypeName, kReadOnly);
    io.EnumList("pilot_tactic_sequence", m_pilotTactics, TacticTypeName, kReadOnly);
    io.Enum("current_tactic_sequence", m_currentTactic, TacticTypeName, Omit(int(TacticType_None)));
    io.Field("time_current_tactic_started", m_timeCurrentTacticStarted, Omit(-1.0f));
    io.Field("time_current_tactic_timeout", m_timeCurrentTacticTimeout, Omit(-1.0f));
    PairFields(io, "tactic_finished", "time_tactic_finished", TacticTypeName, m_finished);
    PairFields(io, "tactic_ban", "time_tactic_ban", TacticTypeName, m_bans);
    io.Field("time_next_enemy_detect", m_timeNextEnemyDetect, Omit(-1.0f));
    io.Field("wimp_out_health_percent", m_wimpOutHealthPercent, kReadOnly);
    // Throttles belong to tasks rather than tactic kinds, hence the other name table.
    PairFields(io, "tactic_throttle", "tactic_throttle_time", TaskTypeName, m_throttles);
    if (fireTypes)
    {
        io.Enum("melee_weapon_fire_type", m_meleeWeaponFireType, fireTypes, Omit(7));
        io.Enum("current_tactic_weapon_type", m_currentTacticWeaponType, fireTypes, Omit(0));
    }
    io.Field("correct_weapon_equipped", m_correctWeaponEquipped, Omit(false));
    io.Field("has_radar", m_hasRadar, Omit(false));
    io.Field("consider_direction", m_considerDirection, Omit(false));
    io.Field("consider_distance", m_considerDistance, Omit(false));
    io.Field("consider_damage", m_considerDamage, Omit(false));
    io.Field("sticky_target", m_stickyTarget, Omit(false));
    io.Field("dist_pick_closest_target_threshold", m_distPickClosestTargetThreshold, Omit(-1.0f));
    io.Field("no_nearby_friendlies", m_noNearbyFriendlies, Omit(false));
    io.Field("dist_near_cutoff", m_distNearCutoff, Omit(-1.0f));
    io.Field("dist_far_cutoff", m_distFarCutoff, Omit(-1.0f));
    io.Field("sec_update_target", m_secUpdateTarget, Omit(1.0f));
    io.Field("find_target_near_pos", m_findTargetNearPos, Omit(Ogre::Vector3::ZERO));
    io.Field("target_mech", m_targetMech, Omit(true));
    io.Field("no_buildings_if_troops_present", m_noBuildingsIfTroopsPresent, Omit(false));
    PairFields(io, "mobile_type", "chance_mod", MobileTypeName, m_chanceMods);
    io.Enum("close_target_reaction_type", m_closeTargetReactionType, CloseTargetReactionName,
            Omit(int(CloseTargetReaction_None)));
    io.Field("percent_dist_obstacle_threshold", m_percentDistObstacleThreshold, Omit(0.0f));
    io.Field("percent_dist_obstacle", m_percentDistObstacle, Omit(1.0f));
    io.Field("time_dist_obstacle_updated", m_timeDistObstacleUpdated, Omit(-1.0f));
    io.Field("dist_too_close", m_distTooClose, Omit(0.0f));
    io.Field("dist_close", m_distClose, Omit(0.0f));
    io.Field("dist_far", m_distFar, Omit(0.0f));
    // The capital F is part of the stored name; correcting it would stop existing data from
    // matching.
    io.Field("dist_too_Far", m_distTooFar, Omit(0.0f));
    io.Field("cover_position", m_coverPosition, Omit(Ogre::Vector3::ZERO));
    io.Field("time_took_cover", m_timeTookCover, Omit(-1.0f));
    io.Field("time_chose_cover", m_timeChoseCover, Omit(-1.0f));
    io.Field("sec_stay_in_cover", m_secStayInCover, Omit(0.0f));
    if (actionTypes)
        io.Enum("strafe_from_behind_cover_action", m_strafeFromBehindCoverAction, actionTypes, Omit(0));
    io.Field("time_achieved_target_los", m_timeAchievedTargetLos, Omit(-1.0f));
    io.Field("use_fire_burst", m_useFireBurst);
    io.Field("bail_out_if_friendly_obstacle", m_bailOutIfFriendlyObstacle, Omit(false));
    if (actionTypes)
        io.Enum("m_eStrafeAction", m_strafeAction, actionTypes, Omit(0));
    io.Field("m_tmStrafeBegan", m_timeStrafeBegan, Omit(-1.0f));
    io.Field("num_rockets_fired", m_numRocketsFired, Omit(0));
    io.Field("m_tmLastRocketFired", m_timeLastRocketFired, Omit(-1.0f));
    io.Field("clear_fire_position", m_clearFirePosition, Omit(Ogre::Vector3::ZERO));
    io.Mid("clear_fire_MID", m_clearFireMID, Omit(MID(0)));
    io.Field("pos_avg_bullets_fired_from", m_posAvgBulletsFiredFrom, Omit(Ogre::Vector3::ZERO));
    io.Field("time_last_updated_bullets_fired_from", m_timeLastUpdatedBulletsFiredFrom, Omit(-1.0f));
    io.Field("time_last_detected_bullets", m_timeLastDetectedBullets, Omit(-1.0f));
    io.Field("pos_constructed_turret", m_posConstructedTurret, Omit(Ogre::Vector3::ZERO));
    io.Field("arrived_at_construction_spot", m_arrivedAtConstructionSpot, Omit(false));
    io.Field("construction_began", m_constructionBegan, Omit(false));
    io.Field("construction_complete", m_constructionComplete, Omit(false));
    io.Field("m_tmRayReflectDamage", m_timeRayReflectDamage, Omit(-1.0f));
    io.Field("m_nNumExecTacticSummon", m_numExecTacticSummon, Omit(0));
    io.Field("m_nNumCreaturesToSummon", m_numCreaturesToSummon, Omit(0));
    io.Field("m_nNumCreaturesSummoned", m_numCreaturesSummoned, Omit(0));
    io.Field("m_posSummon", m_posSummon, Omit(Ogre::Vector3::ZERO));
    io.Field("m_tmSummonComplete", m_timeSummonComplete, Omit(-1.0f));
    io.Field("m_fHealthPercentSummonComplete", m_healthPercentSummonComplete, Omit(0.0f));
    io.Field("m_tmLastUseShieldGunInterruptCheck", m_timeLastUseShieldGunInterruptCheck, Omit(-1.0f));
    io.Field("m_tmLastStandAndMeleeInterruptCheck", m_timeLastStandAndMeleeInterruptCheck, Omit(-1.0f));
}

void TacticData::LoadXML(const XmlElement& e)
{
    FieldReader::Load(*this, e);
}

XmlElement TacticData::SaveXML(const std::string& name)
{
    return FieldWriter<TacticData>::Save(*this, name);
}

// Space scenes use the pilot list and landscapes the ground list. An unknown scene kind is
// reported and counts as having none.
bool TacticData::HasTacticSequences(int sceneKind) const
{
    switch (sceneKind)
    {
    case SceneType_Stellar:
        return !m_pilotTactics.empty();
    case SceneType_Landscape:
        return !m_groundTactics.empty();
    case SceneType_Station:
        // Aboard a station, ground kinds count only for a person whose sole target is the player.
        return !m_groundTactics.empty() && TacticWorld::Get()->IsTargetPlayerOnly(m_owner);
    default:
        GAME_ASSERT_FAIL();
        return false;
    }
}

void TacticData::SetCurrentTactic(TacticType type)
{
    // Clearing first stamps the finished time of the old kind, even when the same kind is being
    // started again. Passing none therefore simply stops whatever runs.
    ClearCurrentTactic();
    if (type == TacticType_None)
        return;
    m_currentTactic = type;
    m_timeCurrentTacticStarted = GameNow();
    m_timeCurrentTacticTimeout = -1.0f;
}

void TacticData::ClearCurrentTactic()
{
    // The stamp must come before the reset below, because the running kind is its key. With
    // nothing running no stamp is made, so repeated calls do not move an earlier finished time.
    if (m_currentTactic != TacticType_None)
        m_finished[m_currentTactic] = GameNow();
    m_currentTactic = TacticType_None;
    m_timeCurrentTacticStarted = -1.0f;
    m_timeCurrentTacticTimeout = -1.0f;
}

float TacticData::GetTacticFinishedTime(TacticType type) const
{
    // Looking up with find keeps a mere question from adding an entry, which would then be saved
    // as if the kind had finished.
    const auto it = m_finished.find(type);
    return it == m_finished.end() ? -1.0f : it->second;
}

float TacticData::GetTacticBanTime(TacticType type) const
{
    // As with finished times, -1 stands for a kind that has no ban recorded.
    const auto it = m_bans.find(type);
    return it == m_bans.end() ? -1.0f : it->second;
}

float TacticData::GetTaskThrottleTime(int task) const
{
    const auto it = m_throttles.find(task);
    return it == m_throttles.end() ? -1.0f : it->second;
}

void TacticData::ThrottleTask(int task, float seconds)
{
    // Returning here leaves the map untouched, so a throttle set earlier for this task stays in
    // force.
    if (seconds == -1.0f)
        return;
    // The spread keeps people who end a task together from all repeating it at the same moment. A
    // throttle of 4 seconds set at time 100 ends between 103 and 105.
    m_throttles[task] = GameNow() + seconds + MathUtil::RangeRandom(-0.25f, 0.25f) * seconds;
}

void TacticData::SetChooseTargetThrottle(float seconds)
{
    // Uses the same map as the other tasks but without the random spread, so the choice comes due
    // exactly when asked. A later call replaces the earlier time, even with a sooner one.
    m_throttles[TaskType_ChooseTarget] = GameNow() + seconds;
}

void TacticData::ClearChooseTargetThrottle()
{
    // With the entry gone, GetTaskThrottleTime gives -1 for this task again.
    m_throttles.erase(TaskType_ChooseTarget);
}

MID TacticData::GetNearestEnemy() const
{
    // The front entry is the nearest because of the list's order; 0 means no enemy is known.
    return m_enemies.empty() ? 0 : m_enemies.front().first;
}

float TacticData::GetNearestEnemyDistance() const
{
    // Sightings store squares, so 2500 comes back as 50. An empty list gives 0, the same as an
    // enemy on the spot, so callers that care must check for an enemy separately.
    return m_enemies.empty() ? 0.0f : std::sqrt(m_enemies.front().second);
}

int TacticData::CountEnemiesInRange(float min, float max) const
{
    return SquaredCount(m_enemies, min, max);
}

int TacticData::CountFriendsInRange(float min, float max) const
{
    return SquaredCount(m_friends, min, max);
}

// Returns target selection to the header defaults. Weapon choice, distance bands and obstacle
// state are left alone, as each has its own reset.
void TacticData::ResetTargetSettings()
{
    m_hasRadar = false;
    m_considerDirection = false;
    m_considerDistance = false;
    m_considerDamage = false;
    m_stickyTarget = false;
    m_noNearbyFriendlies = false;
    m_noBuildingsIfTroopsPresent = false;
    m_distPickClosestTargetThreshold = -1.0f;
    m_distNearCutoff = -1.0f;
    m_distFarCutoff = -1.0f;
    m_secUpdateTarget = 1.0f;
    m_findTargetNearPos = Ogre::Vector3::ZERO;
    // Factors left from the previous tactic would go on weighting kinds of target the new one
    // never mentioned.
    m_chanceMods.clear();
    m_targetMech = true;
}

void TacticData::ResetObstacleState()
{
    // These are the reverse of the values a new object starts with, 0 and 1. A reset object
    // therefore differs from the Omit defaults, and both numbers go into a save.
    m_percentDistObstacleThreshold = 1.0f;
    m_percentDistObstacle = 0.0f;
    m_timeDistObstacleUpdated = -1.0f;
}

void TacticData::ResetWeaponChoice()
{
    // Type and flag go together: a flag left true would claim that the next weapon type is already
    // in hand.
    m_currentTacticWeaponType = 0;
    m_correctWeaponEquipped = false;
}

void TacticData::ResetDistanceBands()
{
    m_distTooClose = 0.0f;
    m_distClose = 0.0f;
    m_distFar = 0.0f;
    m_distTooFar = 0.0f;
}

void TacticData::ResetCover()
{
    // Zero marks no cover, so this gives up the claimed place along with its clocks.
    m_coverPosition = Ogre::Vector3::ZERO;
    m_timeTookCover = -1.0f;
    m_timeChoseCover = -1.0f;
    m_secStayInCover = 0.0f;
    m_strafeFromBehindCoverAction = 0;
    m_timeAchievedTargetLos = -1.0f;
}

void TacticData::ResetRocketState()
{
    // The time of the last rocket is deliberately absent from this group, so it outlives the reset
    // and still tells how long ago one was fired.
    m_numRocketsFired = 0;
    m_clearFirePosition = Ogre::Vector3::ZERO;
    m_clearFireMID = 0;
}

void TacticData::ResetBulletsFiredState()
{
    m_posAvgBulletsFiredFrom = Ogre::Vector3::ZERO;
    // Both clocks go back to -1 with the position, so the old average is not left with a time that
    // makes it look current.
    m_timeLastUpdatedBulletsFiredFrom = -1.0f;
    m_timeLastDetectedBullets = -1.0f;
}

void TacticData::ResetConstructionState()
{
    m_posConstructedTurret = Ogre::Vector3::ZERO;
    m_arrivedAtConstructionSpot = false;
    m_constructionBegan = false;
    // TacticConstructTurret::ShouldStop tests this flag, so it has to be false before a new build
    // begins.
    m_constructionComplete = false;
}
