/*
 * Keeps a list of queued events and carries out those that are due. CheckEvents walks the list at
 * most once per check period; an unfired event has to pass the faction, quiet and trigger tests
 * and wait out its delay before FireEvent runs a handler or the built-in action for its kind.
 * Fired events are only marked, until RemoveFiredEvents drops the kinds that are done with. An
 * action may add to the list during the walk, so the walk goes by index and fires copies.
 * ResetState clears the events and the check time but leaves the handlers set.
 */
#include "story/EventSystem.h"

#include <iomanip>
#include <sstream>

#include "core/EnumMap.h"
#include "core/GameScreens.h"
#include "core/LogSystem.h"
#include "core/TextDirectory.h"
#include "core/TimeSystem.h"
#include "fleets/AlienInvasionSystem.h"
#include "fleets/NewsSystem.h"
#include "missions/Mission.h"
#include "world/UniverseSystem.h"
#include "missions/MissionData.h"
#include "missions/MissionSystem.h"
#include "missions/RankData.h"
#include "missions/RankSystem.h"
#include "objects/Person.h"
#include "sound/SoundSystem.h"
#include "story/IntroSystem.h"
#include "story/StorySystem.h"
#include "story/TutorialSystem.h"
#include "strategy/CommandSystem.h"
#include "strategy/FactionSystem.h"
#include "strategy/StrategySystem.h"
#include "travel/DropShipSystem.h"
#include "travel/JumpSystem.h"
#include "travel/TroopInvasionForce.h"
#include "travel/WormholeSystem.h"
#include "core/UIScreenType.h"
#include "story/StoryWorld.h"

namespace
{
constexpr const char* kEventDialogColour = "ff5493ff";
// The troops a replenished start station's invasion force holds.
constexpr int kReplenishedTroops = 20;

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
    // Without screens there is nothing a dialog could disturb, so only a pause holds the events
    // back.
    if (!screens->HasScreens())
        return true;
    return !screens->IsScreenActive(UIScreen_Dialog) && !screens->IsFading() &&
           !screens->IsScreenActive(UIScreen_Communicate);
}

// An energy fluctuation waits while the player travels a wormhole's tunnel
// (a stellar of stable points).
bool InStablePassage()
{
    const StoryWorld* world = StoryWorld::Get();
    return world && world->IsWormholeTunnel(world->GetCurrentScene());
}

// The kinds that show the dialog screen when they fire.
bool ShowsDialog(int type)
{
    // Narrower than WaitsForQuiet: the finished demo and the faction peace dialog wait for quiet
    // too, but get no input delay from FireEvent.
    return type == EventType_Dialog || type == EventType_RuneDialog || type == EventType_Promotion ||
           type == EventType_FactionDefeated || type == EventType_UnlockComAccessDialog;
}

// The upper bound is the last enumerator. A kind added after it must be taken in here, or it is
// logged as "?" and RemoveFiredEvents reports it and keeps it. EventType_None counts as unknown.
bool IsKnownType(int type)
{
    return type > EventType_None && type <= EventType_DisplayFactionPeaceDialog;
}

const char* TypeName(int type)
{
    return IsKnownType(type) ? EventTypeName[type] : "?";
}

// The kinds that leave the list once fired; the others stay, marked fired.
bool IsRemovedOnceFired(int type)
{
    // Kinds not named here, such as a mission unlock or the alien invasion, stay in the list, so a
    // save still records that they happened.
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

// Either flag is enough, so an abandoned tutorial meets the trigger just like a completed one.
// With no player or no mission data the answer is false and the event goes on waiting.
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
        // Met when the lookup returns nothing, so whatever the reason for the empty result, the
        // mission counts as finished.
        return !MissionSystem::Get()->GetMission(static_cast<int>(event.m_triggerData), true);
    case EventTrigger_AchievedRank:
        return RankSystem::Get()->GetPlayerRank() >= event.m_triggerData;
    case EventTrigger_RankPoints:
        return player && player->GetRankData() && player->GetRankData()->GetRankPoints() >= event.m_triggerData;
    case EventTrigger_GameTime:
        return event.m_gameTime <= TimeSystem::Get()->GetGameTime();
    // EventTrigger_None ends here: the event is met at once, and only its delay and the other
    // tests in CheckEvents hold it back.
    default:
        return true;
    }
}

void EventSystem::CheckEvents()
{
    const float now = TimeSystem::Get()->GetGameTime();
    // A pass at game time 100 puts the next one at 103.06 or later, so events fire no more exactly
    // than that step.
    if (m_nextCheckTime > now)
        return;
    m_nextCheckTime = now + kCheckPeriod;
    // By index: an event fired here may queue more, which this pass visits.
    for (size_t i = 0; i < m_events.size(); ++i)
    {
        // Lasting events stay in the list after they fire; without this test they would fire again
        // on each pass.
        if (m_events[i].m_fired)
            continue;
        // Faction 0 skips this test. An event for another faction is not dropped: it stays queued
        // and can still fire if the player's faction matches on a later pass.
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
        // Tested before the trigger, so a busy screen also keeps the trigger time from being set
        // and the delay from starting. A delay that already runs goes on meanwhile, and the event
        // fires on the first quiet pass after it.
        if (WaitsForQuiet(m_events[i].m_type) && !IsQuiet())
            continue;
        if (m_events[i].m_type == EventType_EnergyFluctuation && InStablePassage())
            continue;
        // -1 means the trigger has not been found met yet. Once the time is set the trigger is not
        // tested again, even if its condition no longer holds.
        if (m_events[i].m_timeTriggered == -1.0f)
        {
            if (!IsTriggerMet(m_events[i]))
                continue;
            m_events[i].m_timeTriggered = now;
            // Without a delay the event fires in this same pass. With a delay of 5 and a trigger
            // time of 100, a pass at 103.06 still waits and one at 106.12 fires, since the sum of
            // 105 must lie strictly below the current time.
            if (m_events[i].m_delay != 0.0f)
                continue;
        }
        else if (!(m_events[i].m_timeTriggered + m_events[i].m_delay < now))
            continue;
        // A copy is carried out: what it does may queue more events, which
        // moves the list under a reference into it.
        EventDesc event = m_events[i];
        FireEvent(event);
        // The index is tested again because a list emptied by the event's own effects would leave
        // nothing to mark. The mark was set on the copy and has to be brought back, or the event
        // would fire again.
        if (i < m_events.size())
            m_events[i].m_fired = event.m_fired;
    }
}

void EventSystem::FireEvent(EventDesc& queued)
{
    // What an event does may queue more events, and the list they go into
    // may move the one firing: it is marked fired first, and carried out
    // from a copy.
    queued.m_fired = true;
    const EventDesc event = queued;
    LogMsg(std::string("EventSystem::FireEvent: ") + TypeName(event.m_type), 2);
    // A handler takes the place of the whole switch and of the input delay at the end. An empty
    // function counts as no handler, and the event goes on to the switch.
    if (const auto handler = m_handlers.find(event.m_type); handler != m_handlers.end() && handler->second)
    {
        handler->second(event);
        return;
    }
    // May be null: the cases that use it test it first. The event still counts as fired then, so
    // its dialog is not made up for later.
    GameScreens* screens = GameScreens::Get();
    switch (event.m_type)
    {
    case EventType_UnlockMission:
    {
        // Only a mission that exists and is still locked is changed; a second unlock of the same
        // mission ends in the assert.
        Mission* mission = MissionSystem::Get()->GetMission(event.m_parameter);
        if (mission && mission->IsLocked())
            mission->SetLocked(false);
        else
            GAME_ASSERT_FAIL();
        break;
    }
    case EventType_EnableStrategySystem:
        StrategySystem::Get()->SetStrategyEnabled(true);
        break;
    case EventType_ReplenishPlayerTroops:
        ReplenishPlayerTroops(event.m_faction);
        break;
    case EventType_Dialog:
        if (screens)
            screens->ShowOK(TextDirectory::Get()->LookupText(event.m_dialog), kEventDialogColour, "OK");
        break;
    case EventType_RuneDialog:
        // A rune dialog restored from a save has lost its rune: it shows
        // nothing rather than an empty presentation.
        if (event.m_dialog.empty())
            LogMsg("EventSystem: rune dialog \"\" has lost its rune and shows nothing", 2);
        else
        {
            LogMsg("EventSystem: rune dialog \"" + event.m_dialog + "\"", 2);
            if (screens)
                screens->ShowRuneDialog(event.m_dialog);
        }
        break;
    case EventType_PingPlayerShip:
        // The ping needs both the screens and a ship the universe still knows; otherwise it is
        // dropped without a report.
        if (const MID ship = IntroSystem::Get()->GetPlayerShipMID(); screens && UniverseSystem::Get()->GetMobile(ship))
            screens->PingObject(ship);
        break;
    case EventType_StoryCamSequence:
        // Camera sequences are started by the places that play them.
        GAME_ASSERT_FAIL();
        break;
    case EventType_Promotion:
        if (screens)
            screens->ShowPromotionDialog();
        break;
    case EventType_FactionDefeated:
        if (screens)
            screens->ShowFactionDefeatedDialog(event.m_targetFaction);
        break;
    case EventType_SoundEffect:
        SoundSystem::Get()->PlaySound2D(event.m_sound, event.m_parameter, 1.0f, event.m_soundVolume, 0.0f, false);
        break;
    case EventType_EngageJumpHint:
        TutorialSystem::Get()->ShowEngageJumpHint();
        break;
    case EventType_DockHint:
        TutorialSystem::Get()->ShowDockHint();
        break;
    case EventType_AbandonedTutorialCredTransfer:
        TutorialSystem::Get()->TransferAbandonedTutorialCredits();
        break;
    case EventType_EnergyFluctuation:
        WormholeSystem::Get()->AddEnergyFluctuation();
        JumpSystem::Get()->AddEnergyFluctuation();
        NewsSystem::Get()->AddEnergyFluctuationNews();
        break;
    case EventType_CartographerBadFeeling:
        AlienInvasionSystem::Get()->OnAlienInvasionEvent();
        break;
    case EventType_AlienInvasion:
        AlienInvasionSystem::Get()->BeginInvasion();
        break;
    case EventType_RevealPyroclast:
        if (Person* player = UniverseSystem::Get()->GetPlayerPerson())
            if (MissionData* missions = player->GetMissionData())
                missions->AddStoryFlag(GetEnum(EnumMap::StoryFlag, "RevealPyroclast"));
        break;
    case EventType_UngateFleetLaunch:
        StrategySystem::Get()->SetGateFleetLaunch(false);
        break;
    case EventType_PathToAlienStellar:
        StorySystem::Get()->BeginPathToAlienStellar();
        break;
    case EventType_FinishedDemo:
        // Nothing happens beyond the fired mark; the case keeps this kind out of the error below.
        break;
    case EventType_NewTech:
        CommandSystem::Get()->UnlockTech(event.m_parameter);
        NewsSystem::Get()->AddNewTechNews(event.m_parameter);
        break;
    case EventType_UnlockComAccess:
        CommandSystem::Get()->GrantComAccess();
        break;
    case EventType_UnlockComAccessDialog:
        if (screens)
            screens->ShowImageDialog(TextDirectory::Get()->LookupText("COM_ACCESS_DIALOG"), "com_access/com_access",
                                     kEventDialogColour, "OK");
        break;
    case EventType_DisplayFactionPeaceDialog:
        FactionSystem::Get()->ShowPeaceDialog(FactionSystem::Get()->GetPlayerFaction(), event.m_targetFaction);
        break;
    default:
        // A death taunt has no case above, so it ends up here unless a handler has been set for
        // it.
        LogErr(std::string("EventSystem: events of the kind \"") + TypeName(event.m_type) + "\" are not carried out",
               2);
        GAME_ASSERT_FAIL();
        break;
    }
    // A dialog that pops up unasked refuses answers for its first second,
    // so that a key pressed for the game does not close it unread.
    if (screens && ShowsDialog(event.m_type))
        screens->DelayDialogInput();
}

// The faction must equal the player's exactly: 0, which CheckEvents takes as no restriction, has
// no such meaning here.
void EventSystem::ReplenishPlayerTroops(int faction)
{
    const Mobile* player = UniverseSystem::Get()->GetMobile(IntroSystem::Get()->GetPlayerMID());
    if (!player)
        return;
    if (!player->IsMobileType(MobileType_Person))
    {
        GAME_ASSERT_FAIL();
        return;
    }
    if (player->GetFaction() != faction)
        return;
    const MID station = IntroSystem::Get()->GetStartStationMID();
    const TroopInvasionForce* force = DropShipSystem::Get()->FindTroopInvasionForceByHomeBase(station, true);
    if (!force)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    CommandSystem* commands = CommandSystem::Get();
    // The count is read once and then goes up with each attempt: a force of 17 gets three tries. A
    // failed build is reported but not repeated, so the loop ends either way.
    for (int troops = force->GetNumTroops(); troops < kReplenishedTroops; ++troops)
    {
        std::string message;
        if (!commands->StationBuildTroop(station, message, false))
            GAME_ASSERT_FAIL();
    }
    // Runs even when the force was already full and nothing was built.
    commands->UpgradeAllTroops();
}

std::string EventSystem::GetDebugText() const
{
    std::ostringstream text;
    // Six significant digits, so a game time of 12345.67 is shown as 12345.7.
    text << std::setprecision(6) << "Events:";
    for (const EventDesc& event : m_events)
    {
        text << "\nEvent: " << TypeName(event.m_type);
        if (event.m_fired)
            text << "  (fired)";
        if (event.m_type == EventType_UnlockMission)
            text << "\n - mission: " << event.m_parameter;
        if (event.m_type == EventType_Dialog)
            text << "\n - dialog: " << event.m_dialog;
        text << "\n - trigger: " << EnumMap::GetEnumName(EventTriggerName, event.m_trigger)
             << "\n - trigger data: " << event.m_triggerData << "\n - game time: " << event.m_gameTime
             << "\n - player faction: " << EnumMap::GetEnumName(EnumMap::Faction, event.m_faction)
             << "\n - delay: " << event.m_delay;
    }
    return text.str();
}

void EventSystem::RemoveFiredEvents()
{
    // The loop head has no increment because erase already returns the event after the removed
    // one; stepping again would skip it.
    for (auto it = m_events.begin(); it != m_events.end();)
    {
        if (!it->m_fired)
        {
            ++it;
            continue;
        }
        if (!IsKnownType(it->m_type))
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
    // Fired events are written as well, with their mark, so that the lasting ones do not fire
    // again after a load.
    for (EventDesc& event : m_events)
    {
        XmlElement child = event.SaveXML("event");
        e.AttachChild(child);
    }
    return e;
}

void EventSystem::LoadState(const XmlElement& element)
{
    LoadEvents(element);
}

void EventSystem::LoadEvents(const XmlElement& element)
{
    // An element that names no events leaves the current list alone; to end up with an empty one,
    // call ResetState.
    if (element.CountChildren("event") == 0)
        return;
    m_events.clear();
    for (const XmlElement& child : element.Children("event"))
    {
        // A fresh object for each child, so a key missing from one event cannot take its value
        // from the event before.
        EventDesc event;
        event.LoadXML(child);
        m_events.push_back(event);
    }
}

void EventSystem::ResetState()
{
    m_events.clear();
    // Lets the next CheckEvents run its pass at once. A time of 5000 left over from a longer game
    // would hold back the events of a new one until its clock got there.
    m_nextCheckTime = -1.0f;
}
