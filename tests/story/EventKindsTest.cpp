// What each kind of timed event does when it fires, which kinds stay in the
// list once fired, how the dialogs wait for a quiet screen and refuse
// answers for their first second, and how the kinds' own keys go into the
// save game and come back.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/EnumMap.h"
#include "core/LogSystem.h"
#include "core/TimeSystem.h"
#include "fleets/AlienInvasionSystem.h"
#include "fleets/NewsItem.h"
#include "fleets/NewsSystem.h"
#include "missions/MissionData.h"
#include "objects/Person.h"
#include "screens/UIDialog.h"
#include "story/EventSystem.h"
#include "story/StoryCamSystem.h"
#include "story/TutorialSystem.h"
#include "strategy/CommandSystem.h"
#include "strategy/StrategySystem.h"
#include "support/ItemPlayer.h"
#include "support/ObjectWorld.h"
#include "support/PersonHudWorld.h"
#include "support/TestItems.h"
#include "support/TestSupport.h"
#include "travel/JumpSystem.h"
#include "travel/WormholeSystem.h"
#include "ui/UISystem.h"
#include "world/SceneSystem.h"
#include "world/UniverseSystem.h"

namespace
{
// The RuneDialog row of the test table puts this item's name in m_dialog, so the two spellings
// must stay the same.
const char* const kRuneItems = R"(<items>
  <rune><name>Ghost Rune</name><description>GHOST_RUNE_DESCRIPTION</description><item_type>rune</item_type><cost>1</cost></rune>
</items>)";

// The watched player on a planet surface with the game's screens.
class EventKinds : public ::testing::Test
{
protected:
    // Members are built before this body runs, so the world and the log folder exist by now. The
    // log opens in that folder, which is where Log() reads it back.
    EventKinds()
    {
        LoadTestItems(kRuneItems);
        m_player = AddItemPlayer(m_world, Faction_Ostravine);
        LogSystem::Get()->OpenLog(m_log.Path(), false);
        // The first test of due events is done with: each test queues its
        // events after it.
        Frame(0.0f);
    }

    static float Now() { return TimeSystem::Get()->GetGameTime(); }
    // One step of play: the world first, then the event test, then the removal of what fired. The
    // loops below end on Now(), so they rely on the world's frame to move the game clock. Without
    // the removal, a kind that fires once and goes would still show up in Queued().
    void Frame(float dt) const
    {
        m_world.Frames(1, dt);
        EventSystem::Get()->CheckEvents();
        EventSystem::Get()->RemoveFiredEvents();
    }
    // Frames until the next test of due events has run.
    void NextCheck() const
    {
        // The window is one period plus one frame of 0.05 s, so a test of due events falls inside
        // it wherever in the period the call is made.
        const float from = Now();
        while (Now() < from + EventSystem::kCheckPeriod + 0.05f)
            Frame(0.05f);
    }
    // Frames until every queued event has fired (a period at most).
    void FireAll() const
    {
        // Stopping at the frame in which the last event fires matters for dialogs: the caller goes
        // on to ask IsInputDelayed(), which holds only for a short time after opening. The time
        // limit ends the loop when an event keeps waiting.
        const float from = Now();
        // An event that was removed after firing is simply absent here, and a lasting one reads
        // "true". Both count as fired, and an empty queue ends the wait at once.
        const auto unfired = [] {
            for (const XmlElement& event : Queued())
                if (ChildText(event, "fired") != "true")
                    return true;
            return false;
        };
        while (unfired() && Now() < from + EventSystem::kCheckPeriod + 0.05f)
            Frame(0.05f);
    }
    static std::vector<XmlElement> Queued()
    {
        // The queue is read through the save state, so the tests see an event as a save game would
        // hold it. A rune dialog therefore shows no rune name here even while it is queued.
        const XmlElement saved = EventSystem::Get()->SaveState();
        std::vector<XmlElement> events;
        for (const XmlElement& event : saved.Children("event"))
            events.push_back(event);
        return events;
    }
    static EventDesc Due(int type)
    {
        // Due at the current time, so the next test of due events can take it. Delay and faction
        // keep their defaults, no delay and no faction, and a test that needs others sets them on
        // the returned copy.
        EventDesc event;
        event.m_type = type;
        event.m_trigger = EventTrigger_GameTime;
        event.m_gameTime = Now();
        return event;
    }
    static UIDialog* Dialog() { return UISystem::Get()->GetScreen<UIDialog>(); }
    static bool DialogShows() { return UISystem::Get()->IsScreenActive(UIScreen_Dialog); }

    std::string Log() const
    {
        // Flushed first, so that lines still held in memory are in the file before it is read.
        LogSystem::Get()->Flush();
        return ReadLogFile(m_log.Path());
    }

    PersonHudWorld m_world{Scene::KindLandscape};
    Person* m_player = nullptr;
    TempDir m_log;
};
}

TEST_F(EventKinds, EachKindDoesItsWorkAndOnlyTheLastingKindsStayOnceFired)
{
    // One row of the table. prepare may be null; otherwise it fills in the event or sets up the
    // game before the event is queued. done is called once, after firing, and may change the game,
    // as the dialog rows do. staysFired tells whether the event is still listed afterwards.
    struct Case
    {
        int type;
        std::function<void(EventDesc&)> prepare;
        std::function<bool()> done;
        bool staysFired;
    };
    const auto newsOf = [](int type) { return NewsSystem::Get()->FindNewsOfType(type) != nullptr; };
    // Builds the check for a dialog row. The answer is worked out before the dialog is closed, and
    // closing it is part of the job: a dialog left open would make the next dialog row wait and
    // time out.
    const auto dialogShowing = [](int layout) {
        return [layout] {
            const bool shown = DialogShows() && Dialog()->GetLayout() == layout && Dialog()->IsInputDelayed();
            if (DialogShows())
                UISystem::Get()->CloseScreen(UIScreen_Dialog, false);
            return shown;
        };
    };
    // Both counts are taken before any row runs, and the fluctuation row expects exactly one more
    // of each. Another row that caused a fluctuation ahead of it would break that sum.
    const int fluctuations = WormholeSystem::Get()->GetNumEnergyFluctuations();
    const int jumpFluctuations = JumpSystem::Get()->GetNumEnergyFluctuations();
    // The rows share one running game, and only the event queue is reset between them. A row whose
    // result could already hold must set up the opposite first, as the fleet launch row does by
    // closing the gate. FinishedDemo has no result to look at here, so its done is plain true and
    // the row tests just the queue.
    const Case cases[] = {
        {EventType_EnableStrategySystem, nullptr, [] { return StrategySystem::Get()->IsStrategyEnabled(); }, true},
        {EventType_Dialog, [](EventDesc& e) { e.m_dialog = "GAME_PAUSED"; }, dialogShowing(UIDialog::Layout_OK), false},
        {EventType_RuneDialog, [](EventDesc& e) { e.m_dialog = "Ghost Rune"; }, dialogShowing(UIDialog::Layout_Rune),
         false},
        {EventType_Promotion, nullptr, dialogShowing(UIDialog::Layout_Promotion), false},
        {EventType_FactionDefeated, [](EventDesc& e) { e.m_targetFaction = Faction_Zid; },
         dialogShowing(UIDialog::Layout_FactionDefeated), true},
        {EventType_UnlockComAccessDialog, nullptr, dialogShowing(UIDialog::Layout_Image), false},
        {EventType_EnergyFluctuation, nullptr,
         [&] {
             return WormholeSystem::Get()->GetNumEnergyFluctuations() == fluctuations + 1 &&
                    JumpSystem::Get()->GetNumEnergyFluctuations() == jumpFluctuations + 1 &&
                    newsOf(NewsType_EnergyFluctuation);
         },
         false},
        {EventType_NewTech, [](EventDesc& e) { e.m_parameter = TechType_Mech; },
         [&] { return CommandSystem::Get()->IsTechUnlocked(TechType_Mech) && newsOf(NewsType_NewTech); }, true},
        {EventType_UnlockComAccess, nullptr, [] { return CommandSystem::Get()->HasComAccess(); }, true},
        {EventType_UngateFleetLaunch, [](EventDesc&) { StrategySystem::Get()->SetGateFleetLaunch(true); },
         [] { return !StrategySystem::Get()->IsGateFleetLaunch(); }, true},
        {EventType_RevealPyroclast, nullptr,
         [this] { return m_player->GetMissionData()->HasStoryFlag(GetEnum(EnumMap::StoryFlag, "RevealPyroclast")); },
         true},
        {EventType_AlienInvasion, nullptr, [] { return AlienInvasionSystem::Get()->HasInvasionBegun(); }, true},
        {EventType_EngageJumpHint, nullptr, [] { return TutorialSystem::Get()->HasShownEngageJumpHint(); }, false},
        {EventType_DockHint, nullptr, [] { return TutorialSystem::Get()->HasShownDockHint(); }, false},
        {EventType_FinishedDemo, nullptr, [] { return true; }, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(EventTypeName[c.type]);
        EventDesc event = Due(c.type);
        // Runs before AddEvent, so that the event is complete when it is queued.
        if (c.prepare)
            c.prepare(event);
        EventSystem::Get()->AddEvent(event);
        FireAll();
        EXPECT_TRUE(c.done());
        // The event itself, and what it queued in turn: the alien invasion
        // reveals the Pyroclast later, every other kind queues nothing.
        std::vector<XmlElement> left;
        std::vector<std::string> followUps;
        for (const XmlElement& queued : Queued())
        {
            // Sorts the remaining queue by type: the row's own event goes to left, anything else
            // is written as "type trigger fired" for the comparison below.
            if (ChildText(queued, "type") == EventTypeName[c.type])
                left.push_back(queued);
            else
                followUps.push_back(ChildText(queued, "type") + " " + ChildText(queued, "trigger") + " " +
                                    ChildText(queued, "fired"));
        }
        EXPECT_EQ(followUps, c.type == EventType_AlienInvasion
                                 ? std::vector<std::string>{"RevealPyroclast GameTime false"}
                                 : std::vector<std::string>{});
        // An assert rather than an expect, because left[0] is read next and must exist.
        ASSERT_EQ(c.staysFired ? 1u : 0u, left.size());
        if (c.staysFired)
        {
            EXPECT_EQ("true", ChildText(left[0], "fired"));
            // A lasting kind never fires again.
            EventSystem::Get()->ResetState();
            EventSystem::Get()->LoadState(EventSystem::Get()->SaveState());
        }
        // Empties the queue, so that the reveal queued by the invasion row does not appear among
        // the follow-ups of the next row.
        EventSystem::Get()->ResetState();
    }
}

TEST_F(EventKinds, ARuneDialogThatLostItsRuneShowsNothing)
{
    // As a save brings it back: the rune's name is never saved.
    EventSystem::Get()->AddEvent(Due(EventType_RuneDialog));
    NextCheck();
    // The event leaves the queue although no dialog opened, so it is not tried again at later
    // tests.
    EXPECT_TRUE(Queued().empty()) << "it counts as done";
    EXPECT_FALSE(DialogShows());
    EXPECT_NE(std::string::npos, Log().find("rune dialog \"\" has lost its rune and shows nothing"));
}

TEST_F(EventKinds, ADialogWaitsForTheOpenDialogAndTheFadeAndThePauseAndFiresAfterThem)
{
    EventDesc first = Due(EventType_Dialog);
    first.m_dialog = "GAME_PAUSED";
    // A copy, so both dialogs carry the same due time and only the open dialog can hold the second
    // one back.
    EventDesc second = first;
    second.m_dialog = "GAME_SAVED";
    // Two dialogs due together: the first opens, the second waits for it.
    EventSystem::Get()->AddEvent(first);
    EventSystem::Get()->AddEvent(second);
    NextCheck();
    ASSERT_TRUE(DialogShows());
    EXPECT_EQ(1u, Queued().size());
    NextCheck();
    EXPECT_EQ(1u, Queued().size()) << "still waiting behind the open dialog";

    UISystem::Get()->CloseScreen(UIScreen_Dialog, false);
    TimeSystem::Get()->SetPaused(true, false);
    EventSystem::Get()->CheckEvents();
    EventSystem::Get()->RemoveFiredEvents();
    EXPECT_EQ(1u, Queued().size()) << "waits while the game is paused";
    TimeSystem::Get()->SetPaused(false, false);

    NextCheck();
    EXPECT_TRUE(Queued().empty());
    EXPECT_TRUE(DialogShows());
    // Non-dialog events due together both fire, in list order.
    UISystem::Get()->CloseScreen(UIScreen_Dialog, false);
    EventSystem::Get()->AddEvent(Due(EventType_UnlockComAccess));
    EventSystem::Get()->AddEvent(Due(EventType_EnableStrategySystem));
    NextCheck();
    const std::string log = Log();
    const size_t access = log.find("EventSystem::FireEvent: UnlockComAccess");
    const size_t strategy = log.find("EventSystem::FireEvent: EnableStrategySystem");
    // Both positions must be found before they are compared: npos is the largest value of its
    // type, so a missing second line would otherwise pass as coming later.
    ASSERT_NE(std::string::npos, access);
    ASSERT_NE(std::string::npos, strategy);
    EXPECT_LT(access, strategy);
}

TEST_F(EventKinds, ADelayedEventIsTriggeredAtOneCheckAndFiresAtTheFirstCheckMoreThanTheDelayLater)
{
    // The trigger is left at its default, and the first test of due events already triggers the
    // event. From then on only the delay holds it back.
    EventDesc event;
    event.m_type = EventType_UnlockComAccess;
    event.m_delay = 5.0f;
    EventSystem::Get()->AddEvent(event);
    NextCheck();
    const std::vector<XmlElement> queued = Queued();
    ASSERT_EQ(1u, queued.size());
    float triggered = -1.0f;
    ASSERT_TRUE(XML::ReadFloat(queued[0], "time_triggered", triggered, true));
    // The limit of 20 s ends the loop if access never comes; the checks after it then fail instead
    // of the test hanging.
    while (!CommandSystem::Get()->HasComAccess() && Now() < triggered + 20.0f)
        Frame(0.05f);
    EXPECT_GT(Now() - triggered, 5.0f);
    // With tests P seconds apart, the event is looked at P and 2P after it was triggered. Firing
    // at 2P means that P is not yet more than the 5 s delay while 2P is, so a change of
    // kCheckPeriod or of the delay can move this result. The tolerance covers two frames of 0.05
    // s.
    EXPECT_NEAR(2.0f * EventSystem::kCheckPeriod, Now() - triggered, 0.1f);
}

TEST_F(EventKinds, AnEventOfAnotherFactionNeverTriggers)
{
    EventDesc event = Due(EventType_UnlockComAccess);
    // The watched player is of Faction_Ostravine, so this event is due by time but meant for
    // someone else.
    event.m_faction = Faction_Zid;
    EventSystem::Get()->AddEvent(event);
    NextCheck();
    NextCheck();
    ASSERT_EQ(1u, Queued().size());
    // No trigger time was written, so the event was passed over before its delay could even start.
    // It stays queued rather than being dropped.
    EXPECT_EQ("", ChildText(Queued()[0], "time_triggered"));
    EXPECT_FALSE(CommandSystem::Get()->HasComAccess());
}

// An energy fluctuation waits while the player flies a wormhole's tunnel (a
// stellar of stable points); it comes once he is out of it.
TEST_F(EventKinds, AnEnergyFluctuationWaitsUntilThePlayerIsOutOfTheWormholesTunnel)
{
    TempDir media;
    UniverseSystem::Get()->LoadUniverse(
        media.Write("universe.xml", "<universe><stellar><name>Velmora Passage</name><galaxy>Inner Reach</galaxy>"
                                    "<skybox>Sky</skybox><stable_point>0 0 0</stable_point>"
                                    "<stable_point>0 0 -5000</stable_point></stellar></universe>"));
    Scene* tunnel = UniverseSystem::Get()->GetStellar("Velmora Passage", false);
    ASSERT_TRUE(tunnel);
    // Kept so that the player's own scene can be put back before normal frames run again.
    Scene* surface = SceneSystem::Get()->GetCurrentScene();
    const int fluctuations = WormholeSystem::Get()->GetNumEnergyFluctuations();
    EventSystem::Get()->AddEvent(Due(EventType_EnergyFluctuation));
    SceneSystem::Get()->SetCurrentScene(tunnel);
    for (int check = 0; check < 3; ++check)
    {
        // The clock is moved directly instead of through Frame(), which would also run the world's
        // frame while the tunnel is the current scene. Each step is longer than a period, so each
        // of the three passes really tests the due events.
        TimeSystem::Get()->AddGameTime(EventSystem::kCheckPeriod + 0.05f);
        EventSystem::Get()->CheckEvents();
        EventSystem::Get()->RemoveFiredEvents();
    }
    // Put back before the checks, because a failing ASSERT leaves the test at once and would skip
    // a later restore.
    SceneSystem::Get()->SetCurrentScene(surface);
    EXPECT_EQ(fluctuations, WormholeSystem::Get()->GetNumEnergyFluctuations());
    ASSERT_EQ(1u, Queued().size());
    EXPECT_EQ("", ChildText(Queued()[0], "time_triggered")) << "not even triggered in the tunnel";

    NextCheck();
    EXPECT_EQ(fluctuations + 1, WormholeSystem::Get()->GetNumEnergyFluctuations());
    EXPECT_TRUE(Queued().empty());
}

TEST(EventDesc, EachKindSavesItsOwnKeysAndReadsThemBack)
{
    ObjectWorld world;
    struct Case
    {
        // Holds just the keys that belong to the kind; the loop wraps them in an event with its
        // type and a delay of 0.
        const char* xml;
        std::vector<std::string> keys;
    };
    const Case cases[] = {
        {"<mission_id>42</mission_id>", {"mission_id"}},
        {"<dialog>SOME_TEXT</dialog>", {"dialog"}},
        {"<story_cam_sequence>AlienArena</story_cam_sequence>", {"story_cam_sequence"}},
        {"<target_faction>Zid</target_faction>", {"target_faction"}},
        {"<sound_channel>5</sound_channel><sound_volume>0.75</sound_volume><sound>a.ogg</sound>",
         {"sound_channel", "sound_volume", "sound"}},
        {"<new_tech>GiantMech</new_tech>", {"new_tech"}},
    };
    // Matched to cases by position: types[i] names the kind whose keys cases[i] holds. A new row
    // needs an entry in both arrays at the same place.
    const char* const types[] = {"UnlockMission", "Dialog", "StoryCamSequence", "DisplayFactionPeaceDialog",
                                 "SoundEffect",   "NewTech"};
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        SCOPED_TRACE(types[i]);
        const std::string xml =
            std::string("<event><type>") + types[i] + "</type><delay>0</delay>" + cases[i].xml + "</event>";
        // The count before loading serves twice: a complete event must leave it unchanged, and the
        // bare event further down must raise it.
        const int asserts = world.Asserts();
        EventDesc event;
        event.LoadXML(ParseElement(xml));
        EXPECT_EQ(asserts, world.Asserts());
        const XmlElement saved = event.SaveXML("event");
        // Values are compared as text, so a number has to come back written as it was read: a
        // volume of 0.75 must be saved as "0.75".
        for (const std::string& key : cases[i].keys)
            EXPECT_EQ(ChildText(ParseElement(xml), key), ChildText(saved, key)) << key;
        // A missing key of the kind is reported.
        EventDesc bare;
        bare.LoadXML(ParseElement(std::string("<event><type>") + types[i] + "</type><delay>0</delay></event>"));
        EXPECT_GT(world.Asserts(), asserts);
    }
    // The other kinds have no keys of their own.
    EventDesc promotion;
    // The dialog key is given on purpose, although a promotion does not use it: it must be neither
    // kept nor written back.
    promotion.LoadXML(ParseElement("<event><type>Promotion</type><delay>1</delay><dialog>X</dialog></event>"));
    EXPECT_EQ("", ChildText(promotion.SaveXML("event"), "dialog"));
}

TEST_F(EventKinds, TheDebugTextListsEveryEventWithItsTrigger)
{
    // No frame runs in this test, so both events are listed just as they were added, and the one
    // marked fired by hand is not removed.
    EventDesc mission;
    mission.m_type = EventType_UnlockMission;
    mission.m_trigger = EventTrigger_RankPoints;
    mission.m_triggerData = 300;
    mission.m_parameter = 7;
    mission.m_faction = Faction_Zid;
    mission.m_delay = 2.5f;
    EventSystem::Get()->AddEvent(mission);
    EventDesc dialog = Due(EventType_Dialog);
    dialog.m_dialog = "HELLO";
    dialog.m_gameTime = 1234.5678f;
    dialog.m_fired = true;
    EventSystem::Get()->AddEvent(dialog);
    // The parameter is labelled by kind: 7 appears as the mission, HELLO as the dialog. The unset
    // game time prints as -1 and the unset faction as none, while 1234.5678 is cut to six
    // significant digits, 1234.57.
    EXPECT_EQ("Events:"
              "\nEvent: UnlockMission\n - mission: 7\n - trigger: RankPoints\n - trigger data: 300"
              "\n - game time: -1\n - player faction: Zid\n - delay: 2.5"
              "\nEvent: Dialog  (fired)\n - dialog: HELLO\n - trigger: GameTime\n - trigger data: 0"
              "\n - game time: 1234.57\n - player faction: none\n - delay: 0",
              EventSystem::Get()->GetDebugText());
}
