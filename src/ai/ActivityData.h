#pragma once
#include "objects/MobileData.h"

// A person's activity: what it does when it does not fight (wander, work,
// follow a leader...), one task at a time. The tasks themselves come with
// the AI; until then a person only holds which activity it was given.
class ActivityData : public EmptyMobileData
{
public:
    // Values of EnumMap::ActivityType that the game starts.
    enum Type
    {
        Activity_None = 0,
        Activity_IdleShip = 4,
        Activity_HomeBaseDestroyed = 5,
        Activity_AlienFighterInvadeStation = 15
    };

    explicit ActivityData(Mobile* owner) : EmptyMobileData(MobileData_Activity, owner) {}
    ActivityData(const ActivityData& tmpl, Mobile* owner) : ActivityData(owner) {}

    // Switches to the activity at its first task, with the task's state
    // cleared and its start time now.
    void StartActivity(int type, MID target);
    int GetActivityType() const { return m_activityType; }
    MID GetActivityTarget() const { return m_activityTarget; }
    int GetTask() const { return m_task; }
    float GetTaskStartTime() const { return m_taskStartTime; }

private:
    int m_activityType = Activity_None;
    MID m_activityTarget = 0;
    int m_task = 0;
    float m_taskStartTime = -1.0f;
};
