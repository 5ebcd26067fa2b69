/*
 * Holds what an AI pilot remembers between decisions, and turns his traits into the numbers he
 * fights with. One Fields list drives loading, saving and copying from a template, so a value
 * added there takes part in all three unless its flags say otherwise. The traits live in a sorted
 * vector that the trait methods search and keep in order. The avoidance and hostile checks store
 * their last answer with a time and work it out again only once the game clock has passed it.
 */
#include "ai/PilotData.h"

#include <algorithm>

#include "ai/FlightSystem.h"
#include "ai/FlightWorld.h"
#include "core/EnumMap.h"
#include "core/FieldCopier.h"
#include "core/FieldReader.h"
#include "core/FieldWriter.h"
#include "core/MathUtil.h"
#include "core/TimeSystem.h"

// Indexed by the PilotTrait value, so the order must match the enum: entry 3 is "SharpShooter", as
// is PilotTrait_SharpShooter. Saves hold these names, and a renamed one would be dropped on
// loading.
const char* const PilotTraitName[] = {
    "None",
    "SpeedyGonzales",
    "SlowPokeRodriguez",
    "SharpShooter",
    "TriggerHappy",
    "LightningHands",
    "FatFingered",
    "Kamakazee",
    "Dizzy",
    "Boidy",
    "TightSwooper",
    "FarSwooper",
    "Coward",
    "DeathWish",
    "NoRetreat",
    "HealthConscious",
    "LivinOnTheEdge",
    "",
};

PilotData::PilotData(Mobile* owner) : MobileData(MobileData_Pilot), m_targetQuery(owner)
{
    m_owner = owner;
}

PilotData::PilotData(const PilotData& tmpl, Mobile* owner) : MobileData(MobileData_Pilot), m_targetQuery(owner)
{
    m_owner = owner;
    FieldCopier::Copy(*this, tmpl);
    // The traits are the template's too, so that a save, which leaves out
    // traits equal to the template's, always gets them back.
    m_traits = tmpl.m_traits;
    // These resets must follow the copy, which carries over the template's own timers and swoop
    // flag.
    m_timeNextFire = -1.0f;
    m_timeNextMissile = -1.0f;
    m_timeEngageSwoop = -1.0f;
    m_engagedInSwoop = false;
    m_wormholeRoute.clear();
}

template <class Io>
void PilotData::Fields(Io& io)
{
    io.EnumList("pilot_trait", m_traits, PilotTraitName, NotCopied(kDelta));
    // A copy gets a query of its own.
    if constexpr (Io::kReading || Io::kWriting)
        io.Record("target_query", m_targetQuery, kNotCopied);
    io.Mid("recent_target", m_recentTarget, kDelta);
    io.Field("time_min_switch_target", m_timeMinSwitchTarget, kDelta);
    io.Field("deg_fire_angle", m_fireAngle, kDelta);
    io.Field("sec_reaction_time", m_reactionTime, kDelta);
    io.Field("time_next_fire", m_timeNextFire, kDelta);
    io.Field("time_next_missile", m_timeNextMissile, kDelta);
    io.Field("engaged_in_swoop", m_engagedInSwoop, kDelta);
    io.Field("time_engage_swoop", m_timeEngageSwoop, kDelta);
    io.Field("separation_radius", m_separationRadius, kDelta);
    io.Mid("obstacle", m_obstacle, kDelta);
    io.Field("time_large_obstacle_raycast_clear", m_timeLargeObstacleRaycastClear, kDelta);
    io.Field("percent_slowest_maneuver", m_percentSlowestManeuver, kDelta);
    io.Enum("avoidance_steertype", m_avoidanceSteerType, EnumMap::FlightControl, kDelta);
    io.Field("last_avoidance_update", m_lastAvoidanceUpdate, kDelta);
    io.Enum("avoidance_rolltype", m_avoidanceRollType, EnumMap::FlightControl, kDelta);
    io.Field("last_avoidance_roll_update", m_lastAvoidanceRollUpdate, kDelta);
    io.Field("hostile_detect_radius", m_hostileDetectRadius, kDelta);
    io.Field("hostiles_detected", m_hostilesDetected, kDelta);
    io.Field("time_next_hostile_detect", m_timeNextHostileDetect, kDelta);
    // The strings are the names the values are saved under, so changing one cuts off the data
    // already saved with it.
    io.Field("m_fLatestBattleOdds", m_latestBattleOdds, kDelta);
    io.Field("m_tmNextBattleOddsCalculation", m_timeNextBattleOddsCalculation, kDelta);
    io.Field("m_bDesperateOverride", m_desperateOverride, kDelta);
    io.MidList("wormhole_route", m_wormholeRoute, kNotCopied);
    // -1 means no manoeuvre is under way, and is left out of the save.
    io.Field("m_tmBeginRoll", m_timeBeginRoll, Omit(-1.0f));
    io.Field("m_tmBeginMove", m_timeBeginMove, Omit(-1.0f));
}

void PilotData::LoadXML(const XmlElement& e)
{
    FieldReader::Load(*this, e);
    // A name the table lacks reads as None, which is no trait; the set
    // stays ordered and each trait in it once.
    m_traits.erase(std::remove(m_traits.begin(), m_traits.end(), PilotTrait_None), m_traits.end());
    // Sorting has to come before unique, which drops only neighbouring duplicates: 5, 3, 5 becomes
    // 3, 5, 5 and then 3, 5. HasTrait and AddTrait rely on this order.
    std::sort(m_traits.begin(), m_traits.end());
    m_traits.erase(std::unique(m_traits.begin(), m_traits.end()), m_traits.end());
}

XmlElement PilotData::SaveXML(const std::string& name)
{
    // A person made without a template is saved against a fresh pilot, so
    // that whatever he learnt is kept.
    const PilotData* tmpl = FlightWorld::Get()->GetTemplatePilotData(m_owner);
    const PilotData fresh(nullptr);
    return FieldWriter<PilotData>::Save(*this, name, tmpl ? tmpl : &fresh);
}

bool PilotData::OnAddToScene(Scene*)
{
    m_timeNextMissile = -1.0f;
    return true;
}

bool PilotData::HasTrait(PilotTrait trait) const
{
    return std::binary_search(m_traits.begin(), m_traits.end(), static_cast<int>(trait));
}

void PilotData::AddTrait(PilotTrait trait)
{
    // Finds the first trait not below the new one, so inserting there keeps the order: 4 goes
    // between 3 and 5. If that trait is already the new one, nothing is added.
    const auto at = std::lower_bound(m_traits.begin(), m_traits.end(), static_cast<int>(trait));
    if (at == m_traits.end() || *at != trait)
        m_traits.insert(at, trait);
}

void PilotData::RemoveTrait(PilotTrait trait)
{
    m_traits.erase(std::remove(m_traits.begin(), m_traits.end(), static_cast<int>(trait)), m_traits.end());
}

float PilotData::GetFireAngle() const
{
    // SharpShooter is tested first and wins if the pilot has both traits. The default angle of 3.0
    // becomes 2.1 for him and 4.8 for TriggerHappy; the stored value stays as it is.
    if (HasTrait(PilotTrait_SharpShooter))
        return m_fireAngle * 0.7f;
    if (HasTrait(PilotTrait_TriggerHappy))
        return m_fireAngle * 1.6f;
    return m_fireAngle;
}

float PilotData::GetReactionTime() const
{
    // The default of 1.5 seconds becomes 0.75 with LightningHands, which goes first, or 3.0 with
    // FatFingered.
    if (HasTrait(PilotTrait_LightningHands))
        return m_reactionTime * 0.5f;
    if (HasTrait(PilotTrait_FatFingered))
        return m_reactionTime * 2.0f;
    return m_reactionTime;
}

void PilotData::SetObstacle(MID obstacle)
{
    // Going straight from one obstacle to another keeps the target remembered at the first, since
    // the query may hold something else by then.
    if (m_obstacle == 0)
        m_recentTarget = m_targetQuery.GetTargetMID();
    m_obstacle = obstacle;
}

void PilotData::ClearObstacle()
{
    if (m_obstacle == 0)
        return;
    m_obstacle = 0;
    m_targetQuery.Clear();
    // The remembered target may have gone in the meantime; the query then stays empty.
    if (m_recentTarget != 0 && FlightWorld::Get()->GetMobile(m_recentTarget))
        m_targetQuery.SetTarget(m_recentTarget);
}

FlightCommand PilotData::GetAvoidanceSteerType()
{
    const float now = GameNow();
    // A direction drawn at 10.0 holds until the clock passes 12.0, so the ship does not change its
    // dodge on every call.
    if (now > m_lastAvoidanceUpdate + 2.0f)
    {
        static const FlightCommand kDraw[] = {FlightCommand_Up, FlightCommand_Down, FlightCommand_Right,
                                              FlightCommand_Left};
        m_avoidanceSteerType = kDraw[MathUtil::Rand() % 4];
        m_lastAvoidanceUpdate = now;
    }
    return static_cast<FlightCommand>(m_avoidanceSteerType);
}

FlightCommand PilotData::GetAvoidanceRollType()
{
    const float now = GameNow();
    if (now > m_lastAvoidanceRollUpdate + 1.25f)
    {
        // None fills two of the four places, so about half the draws give no roll.
        static const FlightCommand kDraw[] = {FlightCommand_Clockwise, FlightCommand_CounterClockwise,
                                              FlightCommand_None, FlightCommand_None};
        m_avoidanceRollType = kDraw[MathUtil::Rand() % 4];
        m_lastAvoidanceRollUpdate = now;
    }
    return static_cast<FlightCommand>(m_avoidanceRollType);
}

bool PilotData::AreHostilesDetected()
{
    const float now = GameNow();
    // Until the next search is due, the last answer is returned without looking at the world.
    if (now < m_timeNextHostileDetect)
        return m_hostilesDetected;
    Mobile* ship = m_owner ? FlightSystem::Get()->GetShipOfPilot(m_owner, true) : nullptr;
    // Without a ship the stored answer and the timer stay untouched, so the next call tries again.
    if (!ship)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    m_hostilesDetected = FlightWorld::Get()->IsEnemyNear(m_owner, ship, m_hostileDetectRadius);
    m_timeNextHostileDetect = now + MathUtil::RangeRandom(3.0f, 4.0f);
    return m_hostilesDetected;
}

void PilotData::SetWormholeRoute(const std::vector<MID>& route)
{
    // GetWormholeRoute hands out this very vector, so a caller may pass it back; there is nothing
    // to copy then.
    if (&route != &m_wormholeRoute)
        m_wormholeRoute = route;
}

Mobile* PilotData::GetFirstRouteWormhole() const
{
    // front() is undefined on an empty vector, hence the test first.
    return m_wormholeRoute.empty() ? nullptr : FlightWorld::Get()->GetMobile(m_wormholeRoute.front());
}

void PilotData::PopFirstRouteWormhole()
{
    if (!m_wormholeRoute.empty())
        m_wormholeRoute.erase(m_wormholeRoute.begin());
}

void PilotData::BeginRoll()
{
    m_timeBeginRoll = GameNow();
    // Clearing the other start time keeps IsRolling and IsMoving from both being true after either
    // Begin call.
    m_timeBeginMove = -1.0f;
}

void PilotData::BeginMove()
{
    m_timeBeginMove = GameNow();
    m_timeBeginRoll = -1.0f;
}
