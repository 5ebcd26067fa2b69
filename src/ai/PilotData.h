#pragma once
#include <vector>

#include "ai/TargetQuery.h"
#include "objects/MobileData.h"

// A pilot's personality: how he flies, aims and fights (saved by these names).
enum PilotTrait
{
    PilotTrait_None = 0,
    PilotTrait_SpeedyGonzales,
    PilotTrait_SlowPokeRodriguez,
    PilotTrait_SharpShooter,
    PilotTrait_TriggerHappy,
    PilotTrait_LightningHands,
    PilotTrait_FatFingered,
    PilotTrait_Kamakazee,
    PilotTrait_Dizzy,
    PilotTrait_Boidy,
    PilotTrait_TightSwooper,
    PilotTrait_FarSwooper,
    PilotTrait_Coward,
    PilotTrait_DeathWish,
    PilotTrait_NoRetreat,
    PilotTrait_HealthConscious,
    PilotTrait_LivinOnTheEdge,
};
extern const char* const PilotTraitName[];

// The commands of a ship's engine (named by EnumMap::FlightControl).
enum FlightCommand
{
    FlightCommand_None = 0,
    FlightCommand_Left,
    FlightCommand_Right,
    FlightCommand_StrafeLeft,
    FlightCommand_StrafeRight,
    FlightCommand_StrafeUp,
    FlightCommand_StrafeDown,
    FlightCommand_Up,
    FlightCommand_Down,
    FlightCommand_Clockwise,
    FlightCommand_CounterClockwise,
    FlightCommand_Forward,
    FlightCommand_Backward,
    FlightCommand_Center,
    FlightCommand_ForwardUp,
};

// How a person flies a ship under AI control: his traits, his target, and
// the timers and flags the flight and the pilot tasks keep: the next shot,
// the swoop under way, the obstacle avoided and the way to dodge it, the
// hostiles near, the last battle odds and the wormholes still to pass.
// Templates read their values from the person spreadsheet; a person saves
// what differs from its template.
class PilotData : public MobileData
{
public:
    explicit PilotData(Mobile* owner);
    // A new person's data: the template's values and traits, a target query
    // of its own, no shot, missile or swoop scheduled and no route.
    PilotData(const PilotData& tmpl, Mobile* owner);

    void LoadXML(const XmlElement& element) override;
    XmlElement SaveXML(const std::string& name) override;
    template <class Io>
    void Fields(Io& io);
    bool OnAddToScene(Scene* scene) override;
    void OnRemoveFromScene() override {}
    void OnSceneCleared() override {}

    bool HasTrait(PilotTrait trait) const;
    void AddTrait(PilotTrait trait);
    void RemoveTrait(PilotTrait trait);
    void ClearTraits() { m_traits.clear(); }
    // In order of their values.
    const std::vector<int>& GetTraits() const { return m_traits; }

    TargetQuery& GetTargetQuery() { return m_targetQuery; }
    MID GetRecentTarget() const { return m_recentTarget; }
    void SetRecentTarget(MID target) { m_recentTarget = target; }
    float GetTimeMinSwitchTarget() const { return m_timeMinSwitchTarget; }
    float GetTimeNextFire() const { return m_timeNextFire; }
    void SetTimeNextFire(float time) { m_timeNextFire = time; }
    float GetTimeNextMissile() const { return m_timeNextMissile; }
    void SetTimeNextMissile(float time) { m_timeNextMissile = time; }
    float GetTimeEngageSwoop() const { return m_timeEngageSwoop; }
    void SetTimeEngageSwoop(float time) { m_timeEngageSwoop = time; }
    bool IsEngagedInSwoop() const { return m_engagedInSwoop; }
    void SetEngagedInSwoop(bool engaged) { m_engagedInSwoop = engaged; }
    float GetTimeLargeObstacleRaycastClear() const { return m_timeLargeObstacleRaycastClear; }
    void SetTimeLargeObstacleRaycastClear(float time) { m_timeLargeObstacleRaycastClear = time; }
    float GetLatestBattleOdds() const { return m_latestBattleOdds; }
    void SetLatestBattleOdds(float odds) { m_latestBattleOdds = odds; }
    float GetTimeNextBattleOddsCalculation() const { return m_timeNextBattleOddsCalculation; }
    void SetTimeNextBattleOddsCalculation(float time) { m_timeNextBattleOddsCalculation = time; }
    float GetSeparationRadius() const { return m_separationRadius; }
    float GetPercentSlowestManeuver() const { return m_percentSlowestManeuver; }
    void SetReactionTime(float seconds) { m_reactionTime = seconds; }

    // The angle within which the pilot opens fire, and how long he takes to
    // shoot once he can: by his traits.
    float GetFireAngle() const;
    float GetReactionTime() const;

    // The object the pilot steers clear of; the target he had when he met
    // the first one comes back once it is passed.
    MID GetObstacle() const { return m_obstacle; }
    bool HasObstacle() const { return m_obstacle != 0; }
    void SetObstacle(MID obstacle);
    void ClearObstacle();

    // The way the pilot dodges and rolls: drawn again at most every 2 and
    // 1.25 seconds.
    FlightCommand GetAvoidanceSteerType();
    FlightCommand GetAvoidanceRollType();
    // Whether enemies are near the pilot's ship; looked for every 3 to 4
    // seconds.
    bool AreHostilesDetected();

    // A desperate pilot sees the battle as lost whatever the odds.
    void SetDesperateOverride() { m_desperateOverride = true; }
    bool IsDesperateOverride() const { return m_desperateOverride; }

    // The wormholes still to pass, in order.
    const std::vector<MID>& GetWormholeRoute() const { return m_wormholeRoute; }
    void SetWormholeRoute(const std::vector<MID>& route);
    void ClearWormholeRoute() { m_wormholeRoute.clear(); }
    bool HasWormholeRoute() const { return !m_wormholeRoute.empty(); }
    // The object the route's first entry names; null with an empty route.
    Mobile* GetFirstRouteWormhole() const;
    void PopFirstRouteWormhole();

    // A roll or a move manoeuvre under way (one at a time).
    bool IsRolling() const { return m_timeBeginRoll != -1.0f; }
    bool IsMoving() const { return m_timeBeginMove != -1.0f; }
    void BeginRoll();
    void BeginMove();
    // Neither manoeuvre under way: a battleship starts its pattern afresh.
    void ClearManoeuvre()
    {
        m_timeBeginRoll = -1.0f;
        m_timeBeginMove = -1.0f;
    }
    float GetTimeBeginRoll() const { return m_timeBeginRoll; }
    float GetTimeBeginMove() const { return m_timeBeginMove; }

private:
    std::vector<int> m_traits;
    TargetQuery m_targetQuery;
    MID m_recentTarget = 0;
    float m_timeMinSwitchTarget = 10.0f;
    float m_fireAngle = 3.0f;
    float m_reactionTime = 1.5f;
    float m_timeNextFire = -1.0f;
    float m_timeNextMissile = -1.0f;
    bool m_engagedInSwoop = false;
    float m_timeEngageSwoop = -1.0f;
    float m_separationRadius = 150.0f;
    MID m_obstacle = 0;
    float m_timeLargeObstacleRaycastClear = -1.0f;
    float m_percentSlowestManeuver = 10.0f;
    int m_avoidanceSteerType = FlightCommand_Left;
    float m_lastAvoidanceUpdate = -1.0f;
    int m_avoidanceRollType = FlightCommand_Left;
    float m_lastAvoidanceRollUpdate = -1.0f;
    float m_hostileDetectRadius = 20000.0f;
    bool m_hostilesDetected = false;
    float m_timeNextHostileDetect = -1.0f;
    float m_latestBattleOdds = 1.0f;
    float m_timeNextBattleOddsCalculation = -1.0f;
    bool m_desperateOverride = false;
    std::vector<MID> m_wormholeRoute;
    float m_timeBeginRoll = -1.0f;
    float m_timeBeginMove = -1.0f;
};
