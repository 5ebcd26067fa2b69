/*
 * Keeps the record of one station's fleet and moves it to and from XML. Fields names each saved
 * value once; reading and writing share it, and the steps that differ are chosen at compile time.
 * The small setters keep linked values in step: a new target wipes the result of the old one, a
 * launch time opens the way for a recall, and an emptied recall list drops its flag and timer. A
 * recall runs in order: BuildRecallList fills the list, PopShipToRecall takes one ship per call,
 * and the last one closes it. Times use -1 for unset, MIDs use 0 for none.
 */
#include "fleets/Fleet.h"

#include <vector>

#include "core/Numbers.h"
#include "core/EnumMap.h"
#include "core/FieldReader.h"
#include "core/FieldWriter.h"
#include "core/LogSystem.h"
#include "fleets/FleetSystem.h"
#include "objects/Mobile.h"
#include "objects/Ship.h"
#include "world/UniverseSystem.h"

Fleet::Fleet() = default;

Fleet::Fleet(unsigned id, MID homeBase) : m_id(id), m_homeBase(homeBase) {}

template <class Io>
void Fleet::Fields(Io& io)
{
    io.Field("fleet_id", m_id, kRequired);
    io.Mid("home_base", m_homeBase, kRequired);
    io.Mid("lead_ship_mid", m_leadShip);
    // MidList works on vectors, so the set and the lists pass through temporaries. When reading
    // they are copied back into the members; when writing they are only a source.
    std::vector<MID> ships(m_ships.begin(), m_ships.end());
    io.MidList("ship", ships);
    if constexpr (Io::kWriting)
    {
        // The reserve is written even when it is empty.
        XmlElement reserves = m_reserves.SaveXML("reserves");
        io.Element().AttachChild(reserves);
    }
    else if constexpr (Io::kReading)
    {
        m_ships = std::set<MID>(ships.begin(), ships.end());
        m_reserves.ReadChild("reserves", io.Element());
    }
    io.Enum("fleet_activity", m_activity, EnumMap::ActivityType, Omit(0));
    io.Field("time_last_update_fleet_activity", m_timeLastUpdateActivity, Omit(-1.0f));
    io.Mid("target_mid", m_targetMID, Omit(MID(0)));
    io.Field("target_destroyed", m_targetDestroyed, Omit(false));
    io.Field("fleet_present_for_target_destruction", m_presentForTargetDestruction, Omit(false));
    io.Mid("killing_blow_mid", m_killingBlow, Omit(MID(0)));
    io.Field("launch_time", m_launchTime, Omit(-1.0f));
    std::vector<MID> route(m_wormholeRoute.begin(), m_wormholeRoute.end());
    io.MidList("wormhole_route", route);
    io.Field("next_fleet_progression_stellar", m_progressionStellar, Omit(std::string()));
    io.Field("time_fleet_progression_timeout", m_progressionTimeout, Omit(-1.0f));
    io.Field("time_last_fleet_progression_check", m_timeLastProgressionCheck, Omit(-1.0f));
    std::vector<MID> missing(m_shipNotPresent.begin(), m_shipNotPresent.end());
    io.MidList("ship_not_present", missing);
    io.Field("time_ai_fleet_entered_space", m_timeAIFleetEnteredSpace, Omit(-1.0f));
    io.Field("sent_wait_for_fleet_to_exit_msg", m_sentWaitForFleetToExit, Omit(false));
    io.Field("sent_player_launch_reminder_msg", m_sentPlayerLaunchReminder, Omit(false));
    io.Mid("sent_jump_target_msg", m_sentJumpTarget, Omit(MID(0)));
    io.Field("sent_wait_for_fleet_exit_wormhole_msg", m_sentWaitForFleetExitWormhole, Omit(false));
    io.Field("sent_hurry_pu_player_msg", m_sentHurryPlayer, Omit(false));
    io.Field("sent_target_destroyed_msg", m_sentTargetDestroyed, Omit(false));
    io.Field("sent_return_home_msg", m_sentReturnHome, Omit(false));
    io.Field("sent_unexpected_combat_msg", m_sentUnexpectedCombat, Omit(false));
    io.Field("m_tmNextRecall", m_nextRecall, Omit(-1.0f));
    std::vector<MID> recall(m_shipsToRecall.begin(), m_shipsToRecall.end());
    io.MidList("m_listShipToRecall", recall);
    io.Field("m_bRetreat", m_retreat, Omit(false));
    io.Field("m_bHasBeenRecalledSinceLastLaunch", m_recalledSinceLaunch, Omit(false));
    io.Field("auto_build", m_autoBuild, Omit(false));
    io.Field("m_nPseudoRandomIntCounter", m_pseudoRandomCounter, Omit(0));
    if constexpr (Io::kReading)
    {
        m_wormholeRoute = std::list<MID>(route.begin(), route.end());
        m_shipNotPresent = std::list<MID>(missing.begin(), missing.end());
        m_shipsToRecall = std::list<MID>(recall.begin(), recall.end());
    }
}

void Fleet::LoadXML(const XmlElement& element)
{
    FieldReader::Load(*this, element);
}

XmlElement Fleet::SaveXML(const std::string& name)
{
    return FieldWriter<Fleet>::Save(*this, name);
}

// --- Members ------------------------------------------------------------------------------------

void Fleet::AddShip(MID ship)
{
    // std::set ignores a second insert, so a duplicate changes nothing beyond the report.
    GAME_ASSERT(m_ships.count(ship) == 0);
    m_ships.insert(ship);
}

void Fleet::RemoveShip(MID ship)
{
    GAME_ASSERT(m_ships.count(ship) != 0);
    m_ships.erase(ship);
    // A stale lead MID would keep IsLeadShip true for a ship that is no longer a member. No
    // successor is picked here; FleetSystem::ChooseLeadShip does that.
    if (ship == m_leadShip)
        m_leadShip = 0;
}

int Fleet::GetTotalShips() const
{
    // A saved reserve may hold up to the largest count.
    return AddSaturated(static_cast<int>(m_ships.size()), m_reserves.CountOfType(MobileType_Ship));
}

int Fleet::GetNumAIShips() const
{
    // Passing false counts the player's ship even when nobody sits in it. With 3 ships in the
    // world, one of them his, and 2 in reserve this gives 5 - 1 = 4.
    return GetTotalShips() - (FleetSystem::Get()->IsPlayerShipInFleet(m_id, false) ? 1 : 0);
}

// --- Mission ------------------------------------------------------------------------------------

void Fleet::SetTarget(MID target)
{
    m_targetMID = target;
    m_targetDestroyed = false;
    m_presentForTargetDestruction = false;
    m_killingBlow = 0;
}

void Fleet::SetTargetDestroyed(MID killer, bool present)
{
    m_targetDestroyed = true;
    m_presentForTargetDestruction = present;
    m_killingBlow = killer;
}

void Fleet::SetLaunchTime(float t)
{
    m_launchTime = t;
    m_recalledSinceLaunch = false;
}

void Fleet::SetWormholeRoute(const std::list<MID>& route)
{
    if (&route != &m_wormholeRoute)
        m_wormholeRoute = route;
}

void Fleet::PopNextWormhole()
{
    if (!m_wormholeRoute.empty())
        m_wormholeRoute.pop_front();
}

void Fleet::SetProgressionStellar(const std::string& stellar, float timeout)
{
    if (stellar.empty())
    {
        GAME_ASSERT_FAIL();
        return;
    }
    m_progressionStellar = stellar;
    m_progressionTimeout = timeout;
}

Stellar* Fleet::GetProgressionStellar() const
{
    return m_progressionStellar.empty() ? nullptr : UniverseSystem::Get()->GetStellar(m_progressionStellar, false);
}

void Fleet::ClearProgressionStellar()
{
    m_progressionStellar.clear();
    m_progressionTimeout = -1.0f;
}

void Fleet::ClearProgression()
{
    // With the last check back at -1, FleetSystem::UpdateFleetProgression looks at the next
    // gathering at once instead of waiting out its interval.
    ClearProgressionStellar();
    m_timeLastProgressionCheck = -1.0f;
    m_shipNotPresent.clear();
}

void Fleet::ResetFleetMessages()
{
    m_timeAIFleetEnteredSpace = -1.0f;
    m_sentWaitForFleetToExit = false;
    m_sentPlayerLaunchReminder = false;
    m_sentJumpTarget = 0;
    m_sentWaitForFleetExitWormhole = false;
    m_sentHurryPlayer = false;
    m_sentTargetDestroyed = false;
    m_sentReturnHome = false;
    m_sentUnexpectedCombat = false;
}

// --- Recall -------------------------------------------------------------------------------------

bool Fleet::BuildRecallList(bool retreat)
{
    // A list still being worked off is left alone, so ships already waiting are not listed twice.
    if (!m_shipsToRecall.empty())
    {
        GAME_ASSERT_FAIL();
        return retreat;
    }
    GAME_ASSERT(!m_recalledSinceLaunch);
    UniverseSystem* universe = UniverseSystem::Get();
    FleetSystem* fleets = FleetSystem::Get();
    const Ship* player = universe->GetPlayerShip();
    for (MID mid : m_ships)
    {
        Mobile* mobile = universe->GetMobile(mid);
        if (!mobile || !mobile->IsMobileType(MobileType_Ship))
        {
            GAME_ASSERT_FAIL();
            continue;
        }
        Ship* ship = mobile->AsShip();
        // This call also takes a parked ship off the launch queue, so it has to run for each
        // member and is more than a test.
        if (fleets->StaysInStationOnRecall(ship))
            continue;
        // Pushing to the front keeps the others ahead of the player wherever he stands in the set.
        // Members 3, 5 and 9 with the player in 5 give (3), then (3, 5), then (9, 3, 5).
        if (ship == player)
            m_shipsToRecall.push_back(mid);
        else
            m_shipsToRecall.push_front(mid);
    }
    m_retreat = retreat;
    m_recalledSinceLaunch = true;
    return retreat;
}

MID Fleet::PopShipToRecall()
{
    if (m_shipsToRecall.empty())
    {
        GAME_ASSERT_FAIL();
        return 0;
    }
    const MID next = m_shipsToRecall.front();
    m_shipsToRecall.pop_front();
    // Taking the last ship ends the recall, so flag and timer go back to their idle values. A
    // caller that sets the next recall time must do it before this call, or the finished recall
    // would keep a time.
    if (m_shipsToRecall.empty())
    {
        m_retreat = false;
        m_nextRecall = -1.0f;
    }
    return next;
}

void Fleet::RemoveShipToRecall(MID ship)
{
    for (auto it = m_shipsToRecall.begin(); it != m_shipsToRecall.end(); ++it)
        if (*it == ship)
        {
            // The iterator is dead after the erase, so the loop must end here. A MID is listed at
            // most once, because the list is built from a set.
            m_shipsToRecall.erase(it);
            return;
        }
}

void Fleet::ClearRecall()
{
    m_shipsToRecall.clear();
    m_nextRecall = -1.0f;
    m_retreat = false;
}
