#pragma once
#include <string>

#include "objects/MobileData.h"

// The travel stage of a ship's route (saved by these names).
enum NavigationStage
{
    NavigationStage_None = 0,
    NavigationStage_InitJumpToWormhole,
    NavigationStage_JumpingToWormhole,
    NavigationStage_FlyingToWormhole,
    NavigationStage_NavigatingWormhole,
    NavigationStage_InitJumpToTarget,
    NavigationStage_JumpingToTarget,
    NavigationStage_FlyingToTarget,
    NavigationStage_WaitingForFleet,
};
extern const char* const NavigationStageName[];

// A person's activity: which one it runs (wander, work, fly home...), the
// task it is at and that task's timing, and what the tasks share: the
// destination, the target, the leader, the route's stage and the roars.
// Templates read it from the person spreadsheet; a person saves what differs
// from its template. What every tick reads (the activity, the task and its
// timing, the stage, the target, the roar flag) comes first, on the first
// cache line of the object.
class alignas(64) ActivityData : public MobileData
{
public:
    // Values of EnumMap::ActivityType.
    enum Type
    {
        Activity_None = 0,
        Activity_DestroyStation,
        Activity_ReturnToHomeBase,
        Activity_DefendStation,
        Activity_IdleShip,
        Activity_HomeBaseDestroyed,
        Activity_FlightInstructor,
        Activity_BattleShipGuardStation,
        Activity_DropShipDeliver,
        Activity_Wander,
        Activity_WanderStation,
        Activity_FollowLeader,
        Activity_Worker,
        Activity_LobeFlayerGhostFollow,
        Activity_LobeFlayerGhostStare,
        Activity_AlienFighterInvadeStation,
    };

    explicit ActivityData(Mobile* owner);
    // A new person's data: every value of its template's.
    ActivityData(const ActivityData& tmpl, Mobile* owner);

    void LoadXML(const XmlElement& element) override;
    XmlElement SaveXML(const std::string& name) override;
    template <class Io>
    void Fields(Io& io);
    bool OnAddToScene(Scene* scene) override { return true; }
    void OnRemoveFromScene() override {}
    void OnSceneCleared() override {}

    // Begins the activity at its first task, or ends the running one with 0.
    // The task's state, the destination and the target are cleared; the
    // combat activity, the leader and the roars stay.
    void StartActivity(int type);
    // Back to the first task of the running activity; target and
    // destination stay.
    void RestartActivity();
    // The task at the current index; None without an activity.
    int GetCurrentTask() const;
    // On to the next task, starting now.
    void NextTask();

    int GetActivityType() const { return m_activity; }
    int GetTask() const { return m_task; }
    float GetTaskStartTime() const { return m_timeTaskStart; }
    int GetCombatActivity() const { return m_combatActivity; }
    void ClearCombatActivity() { m_combatActivity = 0; }
    float GetTimeDelayTaskUntil() const { return m_timeDelayTaskUntil; }
    void SetTimeDelayTaskUntil(float time) { m_timeDelayTaskUntil = time; }
    void ClearTimeDelayTaskUntil() { m_timeDelayTaskUntil = -1.0f; }
    bool IsTimeDelayTaskUntilSet() const { return m_timeDelayTaskUntil != -1.0f; }
    int GetNavigationStage() const { return m_navigationStage; }
    void SetNavigationStage(int stage) { m_navigationStage = stage; }
    void ClearNavigationStage() { m_navigationStage = NavigationStage_None; }
    const std::string& GetDestination() const { return m_destination; }
    void SetDestination(const std::string& destination) { m_destination = destination; }
    void ClearDestination() { m_destination.clear(); }
    MID GetEnteringWormhole() const { return m_enteringWormhole; }
    void SetEnteringWormhole(MID wormhole) { m_enteringWormhole = wormhole; }
    void ClearEnteringWormhole() { m_enteringWormhole = 0; }
    MID GetTarget() const { return m_target; }
    void SetTarget(MID target) { m_target = target; }
    void ClearTarget() { m_target = 0; }
    MID GetLeader() const { return m_leader; }
    void SetLeader(MID leader) { m_leader = leader; }

    bool IsBroadcastRoar() const { return m_isBroadcastRoar; }
    float GetTimeLastRoar() const { return m_timeLastRoar; }
    void SetTimeLastRoar(float time) { m_timeLastRoar = time; }
    float GetMinRoarPeriod() const { return m_secMinRoarPeriod; }
    float GetRoarBroadcastRadius() const { return m_distRoarBroadcastRadius; }
    float GetChanceRepeatRoar() const { return m_chanceRepeatRoar; }
    float GetRepeatRoarMinDelay() const { return m_secRepeatRoarMinDelay; }
    float GetRepeatRoarMaxDelay() const { return m_secRepeatRoarMaxDelay; }
    float GetTimeQueuedRoar() const { return m_timeQueuedRoar; }
    void SetTimeQueuedRoar(float time) { m_timeQueuedRoar = time; }
    bool IsTimeQueuedRoarSet() const { return m_timeQueuedRoar != -1.0f; }

private:
    int m_activity = Activity_None;
    int m_task = 0;
    float m_timeTaskStart = -1.0f;
    int m_combatActivity = Activity_None;
    float m_timeDelayTaskUntil = -1.0f;
    int m_navigationStage = NavigationStage_None;
    MID m_enteringWormhole = 0;
    MID m_target = 0;
    bool m_isBroadcastRoar = false;
    float m_timeLastRoar = -1.0f;
    std::string m_destination;
    float m_secMinRoarPeriod = 30.0f;
    float m_distRoarBroadcastRadius = 250.0f;
    float m_chanceRepeatRoar = 0.75f;
    float m_secRepeatRoarMinDelay = 2.0f;
    float m_secRepeatRoarMaxDelay = 4.0f;
    float m_timeQueuedRoar = -1.0f;
    MID m_leader = 0;
};
