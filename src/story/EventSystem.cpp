#include "story/EventSystem.h"

#include "core/EnumMap.h"
#include "core/GameScreens.h"
#include "core/LogSystem.h"
#include "core/TimeSystem.h"
#include "world/UniverseSystem.h"
#include "missions/MissionData.h"
#include "missions/MissionSystem.h"
#include "missions/RankData.h"
#include "missions/RankSystem.h"
#include "objects/Person.h"
#include "story/IntroSystem.h"
#include "core/UIScreenType.h"

namespace
{
// Dialog-like events wait while a dialog, the communicate screen, a fade or
// a pause is on.
bool WaitsForQuiet(int type)
{
    switch (type)
    {
    case EventType_Dialog:
    case EventType_RuneDialog:
    case EventType_Promotion:
    case EventType_FactionDefeated:
    case EventType_FinishedDemo:
    case EventType_UnlockComAccessDialog:
    case EventType_DisplayFactionPeaceDialog:
        return true;
    default:
        return false;
    }
}

bool IsQuiet()
{
    if (TimeSystem::Get()->IsPaused())
        return false;
    const GameScreens* screens = GameScreens::Get();
    if (!screens->HasScreens())
        return true;
    return !screens->IsScreenActive(UIScreen_Dialog) && !screens->IsFading() &&
           !screens->IsScreenActive(UIScreen_Communicate);
}

// The kinds that leave the list once fired; the others stay, marked fired.
bool IsRemovedOnceFired(int type)
{
    switch (type)
    {
    case EventType_ReplenishPlayerTroops:
    case EventType_Dialog:
    case EventType_RuneDialog:
    case EventType_PingPlayerShip:
    case EventType_Promotion:
    case EventType_SoundEffect:
    case EventType_EngageJumpHint:
    case EventType_DockHint:
    case EventType_AbandonedTutorialCredTransfer:
    case EventType_EnergyFluctuation:
    case EventType_DeathTaunt:
    case EventType_CartographerBadFeeling:
    case EventType_FinishedDemo:
    case EventType_UnlockComAccessDialog:
    case EventType_DisplayFactionPeaceDialog:
        return true;
    default:
        return false;
    }
}

bool HasFlag(const Person* player, const char* first, const char* second)
{
    const MissionData* missions = player ? player->GetMissionData() : nullptr;
    return missions && (missions->HasStoryFlag(GetEnum(EnumMap::StoryFlag, first)) ||
                        missions->HasStoryFlag(GetEnum(EnumMap::StoryFlag, second)));
}
}

EventSystem::EventSystem() = default;

EventSystem::~EventSystem() = default;

void EventSystem::Init()
{
    LogMsg("EventSystem::Init", 3);
}

void EventSystem::AddEvent(const EventDesc& event)
{
    m_events.push_back(event);
}

bool EventSystem::IsTriggerMet(const EventDesc& event) const
{
    const Person* player = UniverseSystem::Get()->GetPlayerPerson();
    switch (event.m_trigger)
    {
    case EventTrigger_FinishedCombatTutorial:
        return HasFlag(player, "Tutorial_CombatTutorialComplete", "Tutorial_CombatTutorialAbandoned");
    case EventTrigger_FinishedSpaceTutorial:
        return HasFlag(player, "Tutorial_SpaceTutorialComplete", "Tutorial_SpaceTutorialAbandoned");
    case EventTrigger_FinishedMission:
        return !MissionSystem::Get()->GetMission(static_cast<int>(event.m_triggerData), true);
    case EventTrigger_AchievedRank:
        return RankSystem::Get()->GetPlayerRank() >= event.m_triggerData;
    case EventTrigger_RankPoints:
        return player && player->GetRankData() && player->GetRankData()->GetRankPoints() >= event.m_triggerData;
    case EventTrigger_GameTime:
        return event.m_gameTime <= TimeSystem::Get()->GetGameTime();
    default:
        return true;
    }
}

void EventSystem::CheckEvents()
{
    const float now = TimeSystem::Get()->GetGameTime();
    if (m_nextCheckTime > now)
        return;
    m_nextCheckTime = now + kCheckPeriod;
    // By index: an event fired here may queue more, which this pass visits.
    for (size_t i = 0; i < m_events.size(); ++i)
    {
        if (m_events[i].m_fired)
            continue;
        if (m_events[i].m_faction != 0)
        {
            const Mobile* player = UniverseSystem::Get()->GetMobile(IntroSystem::Get()->GetPlayerMID());
            if (!player)
                continue;
            if (!player->IsMobileType(MobileType_Person))
            {
                GAME_ASSERT_FAIL();
                continue;
            }
            if (player->GetFaction() != m_events[i].m_faction)
                continue;
        }
        if (WaitsForQuiet(m_events[i].m_type) && !IsQuiet())
            continue;
        if (m_events[i].m_timeTriggered == -1.0f)
        {
            if (!IsTriggerMet(m_events[i]))
                continue;
            m_events[i].m_timeTriggered = now;
            if (m_events[i].m_delay != 0.0f)
                continue;
        }
        else if (!(m_events[i].m_timeTriggered + m_events[i].m_delay < now))
            continue;
        EventDesc& event = m_events[i];
        FireEvent(event);
    }
}

void EventSystem::FireEvent(EventDesc& event)
{
    const bool known = event.m_type > EventType_None && event.m_type <= EventType_DisplayFactionPeaceDialog;
    LogMsg(std::string("EventSystem::FireEvent: ") + (known ? EventTypeName[event.m_type] : "?"), 2);
    if (const auto handler = m_handlers.find(event.m_type); handler != m_handlers.end() && handler->second)
    {
        handler->second(event);
        event.m_fired = true;
        return;
    }
    switch (event.m_type)
    {
    case EventType_RuneDialog:
        // The dialog screen has no rune layout yet: the rune's dialog is
        // told in the log.
        LogMsg("EventSystem: rune dialog \"" + event.m_dialog + "\"", 2);
        break;
    default:
        LogErr(std::string("EventSystem: events of the kind \"") + (known ? EventTypeName[event.m_type] : "?") +
                   "\" are not carried out",
               2);
        GAME_ASSERT_FAIL();
        break;
    }
    event.m_fired = true;
}

void EventSystem::RemoveFiredEvents()
{
    for (auto it = m_events.begin(); it != m_events.end();)
    {
        if (!it->m_fired)
        {
            ++it;
            continue;
        }
        if (it->m_type <= EventType_None || it->m_type > EventType_DisplayFactionPeaceDialog)
        {
            GAME_ASSERT_FAIL();
            ++it;
            continue;
        }
        it = IsRemovedOnceFired(it->m_type) ? m_events.erase(it) : it + 1;
    }
}

XmlElement EventSystem::SaveState()
{
    XmlElement e = XmlElement::Create("EventSystem");
    for (EventDesc& event : m_events)
    {
        XmlElement child = event.SaveXML("event");
        e.AttachChild(child);
    }
    return e;
}

void EventSystem::LoadState(const XmlElement& element)
{
    if (element.CountChildren("event") == 0)
        return;
    m_events.clear();
    for (const XmlElement& child : element.Children("event"))
    {
        EventDesc event;
        event.LoadXML(child);
        m_events.push_back(event);
    }
}

void EventSystem::ResetState()
{
    m_events.clear();
    m_nextCheckTime = -1.0f;
}
