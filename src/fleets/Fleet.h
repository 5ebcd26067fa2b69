#pragma once
#include <list>
#include <set>
#include <string>

#include "core/XML.h"
#include "strategy/ReserveData.h"

class Stellar;

// Orders of a fleet (the pilots' activities of the same numbers).
enum FleetActivity
{
    FleetActivity_None = 0,
    FleetActivity_DestroyStation = 1,
    FleetActivity_ReturnToHomeBase = 2
};

// The record of one station's fleet: its member ships in the world and those
// kept in its reserve, its mission (target, wormhole route, the star system it
// gathers in), the messages its lead pilot has already given during this
// launch, the ships still to be sent home during a recall, and the counter
// that makes the upgrades of its new ships reproducible. The fleet system
// drives it; it is saved inside the fleet system's element.
class Fleet : public XML
{
public:
    // A fleet read from a save: id 0 until its "fleet_id" is read.
    Fleet();
    // A new fleet of the station ship, with the given id.
    Fleet(unsigned id, MID homeBase);

    void LoadXML(const XmlElement& element) override;
    XmlElement SaveXML(const std::string& name) override;

    unsigned GetId() const { return m_id; }
    MID GetHomeBase() const { return m_homeBase; }

    // --- Members --------------------------------------------------------------------------------
    const std::set<MID>& GetShips() const { return m_ships; }
    bool ContainsShip(MID ship) const { return m_ships.count(ship) != 0; }
    // A ship already listed (or not listed, when removed) is reported and
    // changes nothing. Removing the lead ship leaves the fleet without one.
    void AddShip(MID ship);
    void RemoveShip(MID ship);
    ReserveData& GetReserves() { return m_reserves; }
    const ReserveData& GetReserves() const { return m_reserves; }
    // The ships in the world and those in reserve.
    int GetTotalShips() const;
    // The ships but the player's own, when it flies with the fleet.
    int GetNumAIShips() const;

    MID GetLeadShip() const { return m_leadShip; }
    void SetLeadShip(MID ship) { m_leadShip = ship; }
    bool IsLeadShip(MID ship) const { return ship != 0 && ship == m_leadShip; }

    // --- Mission --------------------------------------------------------------------------------
    // What the fleet is ordered to do (FleetActivity).
    int GetActivity() const { return m_activity; }
    void SetActivity(int activity) { m_activity = activity; }
    void ClearActivity() { m_activity = FleetActivity_None; }
    float GetTimeLastUpdateActivity() const { return m_timeLastUpdateActivity; }
    void SetTimeLastUpdateActivity(float t) { m_timeLastUpdateActivity = t; }

    MID GetTargetMID() const { return m_targetMID; }
    // A new target, not yet destroyed; ClearTarget is the same with none.
    void SetTarget(MID target);
    void ClearTarget() { SetTarget(0); }
    bool IsTargetDestroyed() const { return m_targetDestroyed; }
    // A ship of the fleet was in the target's star system when it went.
    bool IsPresentForTargetDestruction() const { return m_presentForTargetDestruction; }
    MID GetKillingBlow() const { return m_killingBlow; }
    void SetTargetDestroyed(MID killer, bool present);

    float GetLaunchTime() const { return m_launchTime; }
    bool IsLaunched() const { return m_launchTime != -1.0f; }
    // A launch also allows a new recall.
    void SetLaunchTime(float t);
    void ClearLaunchTime() { m_launchTime = -1.0f; }

    // The wormholes still to pass, in travel order.
    const std::list<MID>& GetWormholeRoute() const { return m_wormholeRoute; }
    void SetWormholeRoute(const std::list<MID>& route);
    void ClearWormholeRoute() { m_wormholeRoute.clear(); }
    bool HasWormholeRoute() const { return !m_wormholeRoute.empty(); }
    MID GetNextWormhole() const { return m_wormholeRoute.empty() ? 0 : m_wormholeRoute.front(); }
    void PopNextWormhole();

    // The star system the fleet gathers in (by name), and until when its
    // ships wait.
    void SetProgressionStellar(const std::string& stellar, float timeout);
    const std::string& GetProgressionStellarName() const { return m_progressionStellar; }
    Stellar* GetProgressionStellar() const;
    bool HasProgressionStellar() const { return !m_progressionStellar.empty(); }
    void ClearProgressionStellar();
    float GetProgressionTimeout() const { return m_progressionTimeout; }
    float GetTimeLastProgressionCheck() const { return m_timeLastProgressionCheck; }
    void SetTimeLastProgressionCheck(float t) { m_timeLastProgressionCheck = t; }
    // The progression stellar, its time-out, the last check and the ships
    // that were missing at it.
    void ClearProgression();
    std::list<MID>& ShipsNotPresent() { return m_shipNotPresent; }

    // --- Messages of the lead pilot, once per launch ---------------------------------------------
    void ResetFleetMessages();
    bool SentWaitForLaunch() const { return m_sentWaitForFleetToExit; }
    void SetSentWaitForLaunch() { m_sentWaitForFleetToExit = true; }
    bool SentLaunchReminder() const { return m_sentPlayerLaunchReminder; }
    void SetSentLaunchReminder() { m_sentPlayerLaunchReminder = true; }
    MID GetSentJumpTarget() const { return m_sentJumpTarget; }
    void SetSentJumpTarget(MID target) { m_sentJumpTarget = target; }
    bool SentWaitingAtWormholeExit() const { return m_sentWaitForFleetExitWormhole; }
    void SetSentWaitingAtWormholeExit(bool sent) { m_sentWaitForFleetExitWormhole = sent; }
    bool SentHurryPlayer() const { return m_sentHurryPlayer; }
    void SetSentHurryPlayer(bool sent) { m_sentHurryPlayer = sent; }
    bool SentTargetDestroyed() const { return m_sentTargetDestroyed; }
    void SetSentTargetDestroyed() { m_sentTargetDestroyed = true; }
    bool SentReturnHome() const { return m_sentReturnHome; }
    void SetSentReturnHome() { m_sentReturnHome = true; }
    bool SentUnexpectedCombat() const { return m_sentUnexpectedCombat; }
    void SetSentUnexpectedCombat() { m_sentUnexpectedCombat = true; }

    // --- Recall ---------------------------------------------------------------------------------
    // Lists the member ships to send home (retreat: a player's or a peace
    // recall, rather than a call to defend): ships that never left their
    // station are taken off its launch queue instead, the player's ship goes
    // last. Once per launch. Returns the retreat flag.
    bool BuildRecallList(bool retreat);
    bool IsRecallUnderway() const { return !m_shipsToRecall.empty(); }
    bool IsRetreating() const { return !m_shipsToRecall.empty() && m_retreat; }
    bool HasBeenRecalledSinceLastLaunch() const { return m_recalledSinceLaunch; }
    // The next ship to send home (0, reported, when none is left).
    MID PopShipToRecall();
    const std::list<MID>& GetShipsToRecall() const { return m_shipsToRecall; }
    // A ship that launched from its station no longer needs sending home.
    void RemoveShipToRecall(MID ship);
    void ClearRecall();
    float GetNextRecallTime() const { return m_nextRecall; }
    void SetNextRecallTime(float t) { m_nextRecall = t; }

    // The station's automatic building, which the faction's strategy runs.
    bool IsAutoBuild() const { return m_autoBuild; }
    void SetAutoBuild(bool autoBuild) { m_autoBuild = autoBuild; }

    // The state of the draws that choose the upgrades of new fleet ships.
    int& GetPseudoRandomCounter() { return m_pseudoRandomCounter; }

    template <class Io>
    void Fields(Io& io);

private:
    unsigned m_id = 0;
    MID m_homeBase = 0;
    MID m_leadShip = 0;
    std::set<MID> m_ships;
    ReserveData m_reserves;
    int m_activity = FleetActivity_None;
    float m_timeLastUpdateActivity = -1.0f;
    MID m_targetMID = 0;
    bool m_targetDestroyed = false;
    bool m_presentForTargetDestruction = false;
    MID m_killingBlow = 0;
    float m_launchTime = -1.0f;
    std::list<MID> m_wormholeRoute;
    std::string m_progressionStellar;
    float m_progressionTimeout = -1.0f;
    float m_timeLastProgressionCheck = -1.0f;
    std::list<MID> m_shipNotPresent;
    float m_timeAIFleetEnteredSpace = -1.0f;
    bool m_sentWaitForFleetToExit = false;
    bool m_sentPlayerLaunchReminder = false;
    MID m_sentJumpTarget = 0;
    bool m_sentWaitForFleetExitWormhole = false;
    bool m_sentHurryPlayer = false;
    bool m_sentTargetDestroyed = false;
    bool m_sentReturnHome = false;
    bool m_sentUnexpectedCombat = false;
    float m_nextRecall = -1.0f;
    std::list<MID> m_shipsToRecall;
    bool m_retreat = false;
    bool m_recalledSinceLaunch = false;
    bool m_autoBuild = false;
    int m_pseudoRandomCounter = 0;
};
