/*
 * Holds the changing state of one person's activity, with its loading, copying and saving. The
 * activity is kept as a type number and the task as an index into that type's task list; the list
 * itself stays in ActivityDirectory and is looked up on demand. Fields lists the saved members,
 * and SaveXML hands the writer the template's data to compare them with.
 */
#include "ai/ActivityData.h"

#include "ai/Activity.h"
#include "ai/ActivityDirectory.h"
#include "ai/ActivityWorld.h"
#include "core/EnumMap.h"
#include "core/FieldCopier.h"
#include "core/FieldReader.h"
#include "core/FieldWriter.h"
#include "core/LogSystem.h"
#include "core/TimeSystem.h"

const char* const NavigationStageName[] = {
    "None",
    "InitJumpToWormhole",
    "JumpingToWormhole",
    "FlyingToWormhole",
    "NavigatingWormhole",
    "InitJumpToTarget",
    "JumpingToTarget",
    "FlyingToTarget",
    "WaitingForFleet",
    "",
};

ActivityData::ActivityData(Mobile* owner) : MobileData(MobileData_Activity)
{
    m_owner = owner;
}

// The delegated constructor sets the owner, which is not among the members in Fields.
ActivityData::ActivityData(const ActivityData& tmpl, Mobile* owner) : ActivityData(owner)
{
    FieldCopier::Copy(*this, tmpl);
}

template <class Io>
void ActivityData::Fields(Io& io)
{
    // Has to come before the task, timing, stage, destination, wormhole and target, because
    // StartActivity resets all of these. A saved task of 2 is first set to 0 here and then read as
    // 2; the other way round it would be lost.
    io.Enum("activity", m_activity, EnumMap::ActivityType, kDelta);
    // A loaded activity starts over unless the save says where it was.
    if constexpr (Io::kReading)
        StartActivity(m_activity);
    io.Field("task", m_task, kDelta);
    io.Field("time_task_start", m_timeTaskStart, kDelta);
    io.Field("time_delay_task_until", m_timeDelayTaskUntil, kDelta);
    io.Enum("combat_activity", m_combatActivity, EnumMap::ActivityType, kDelta);
    io.Enum("navigation_stage", m_navigationStage, NavigationStageName, kDelta);
    io.Field("destination", m_destination, kDelta);
    io.Mid("entering_wormhole", m_enteringWormhole, kDelta);
    io.Mid("target", m_target, kDelta);
    io.Field("is_broadcast_roar", m_isBroadcastRoar, kDelta);
    io.Field("time_last_roar", m_timeLastRoar, kDelta);
    io.Field("sec_min_roar_period", m_secMinRoarPeriod, kDelta);
    io.Field("dist_roar_broadcast_radius", m_distRoarBroadcastRadius, kDelta);
    io.Field("chance_repeat_roar", m_chanceRepeatRoar, kDelta);
    io.Field("sec_repeat_roar_min_delay", m_secRepeatRoarMinDelay, kDelta);
    io.Field("sec_repeat_roar_max_delay", m_secRepeatRoarMaxDelay, kDelta);
    io.Field("time_queued_roar", m_timeQueuedRoar, kDelta);
    // Whom a person follows is always written: followers are made by
    // effects, never by their templates.
    io.Mid("leader", m_leader, Omit(MID(0)));
}

void ActivityData::LoadXML(const XmlElement& e)
{
    FieldReader::Load(*this, e);
}

XmlElement ActivityData::SaveXML(const std::string& name)
{
    const ActivityWorld* world = ActivityWorld::Get();
    const ActivityData* tmpl = world ? world->GetTemplateActivityData(m_owner) : nullptr;
    if (!tmpl)
    {
        GAME_ASSERT_FAIL();
        return XmlElement::Create(name);
    }
    return FieldWriter<ActivityData>::Save(*this, name, tmpl);
}

void ActivityData::StartActivity(int type)
{
    // Exactly -1 marks the delay as unset, since IsTimeDelayTaskUntilSet compares for equality.
    m_timeDelayTaskUntil = -1.0f;
    m_task = 0;
    m_navigationStage = NavigationStage_None;
    m_destination.clear();
    m_enteringWormhole = 0;
    m_target = 0;
    m_activity = type;
    m_timeTaskStart = GameNow();
}

void ActivityData::RestartActivity()
{
    GAME_ASSERT(m_activity != Activity_None);
    m_task = 0;
    m_timeTaskStart = GameNow();
    m_navigationStage = NavigationStage_None;
    m_enteringWormhole = 0;
    m_timeDelayTaskUntil = -1.0f;
}

int ActivityData::GetCurrentTask() const
{
    if (m_activity == Activity_None)
        return 0;
    const Activity* activity = ActivityDirectory::Get()->FindActivity(m_activity);
    return activity ? activity->GetTaskType(m_task) : 0;
}

// Does not check the end of the list, so the caller asks Activity::IsLastTask first. A delay or
// navigation stage left by the finished task carries over to the next one.
void ActivityData::NextTask()
{
    ++m_task;
    m_timeTaskStart = GameNow();
}
