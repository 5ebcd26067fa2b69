// The strategy system's turns (1, 2, 3, 4 in rotation, 1.34 s apart), its
// pauses, the switched-off commands, the command history and its saved
// state; peace and betrayal between factions; a faction's time line.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "core/EnumMap.h"
#include "core/TimeSystem.h"
#include "missions/AccomplishmentsSystem.h"
#include "missions/Mission.h"
#include "missions/MissionSystem.h"
#include "objects/Person.h"
#include "objects/Planet.h"
#include "objects/Ship.h"
#include "story/EventDesc.h"
#include "story/EventSystem.h"
#include "story/IntroSystem.h"
#include "strategy/CommandDesc.h"
#include "strategy/CommandSystem.h"
#include "strategy/FactionSystem.h"
#include "strategy/StrategySystem.h"
#include "strategy/StrategyWorld.h"
#include "strategy/TimeLine.h"
#include "support/PersonTestWorld.h"
#include "support/ObjectWorld.h"
#include "support/TestSupport.h"

namespace
{
// Drives the strategy, faction, mission and event singletons through one fixture and checks what
// they report once the clock, an order, a peace or a betrayal has changed something. The fixture
// builds a world, loads the faction sheet into the shared faction system and notes the assertions
// counted so far, so that a test sees just its own. Game time moves by SetGameTime alone, which
// makes turn times and event dates exact. Queued events are read back from the event system's
// saved XML. The time line test stands apart: it uses a log and XML strings in place of the
// fixture.
const std::string kTurnFactions = std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/faction.xml";

class StrategyTurns : public ::testing::Test
{
protected:
    StrategyTurns()
    {
        // The world member is already built here, because members are constructed before the
        // constructor's body runs.
        FactionSystem::Get()->LoadFactions(XML::OpenDocument(kTurnFactions, "factions"));
        // Taken after the load, so an assertion raised by reading the sheet is not counted by
        // NewAsserts.
        m_asserts = world.Asserts();
    }
    static StrategySystem* Strategy() { return StrategySystem::Get(); }
    static FactionSystem* Factions() { return FactionSystem::Get(); }
    // Makes a person of the given faction and names it as the player by handing its MID to the
    // intro system; that second step is what ends the strategy's pause. Callers do not delete the
    // person returned.
    Person* AddPlayer(int faction)
    {
        // Kept in the fixture so that a test can make further persons from it, as the betrayal
        // test does for its victim. It is null until this has run, and another call replaces the
        // earlier template.
        m_playerTemplate = PersonTestWorld::CapsuleTemplate(0.4f, 1.8f);
        Person* player = world.AddPerson(*m_playerTemplate, Ogre::Vector3(0, 1, 0));
        player->SetFaction(faction);
        IntroSystem::Get()->SetPlayerMID(player->GetMID());
        return player;
    }
    // The queued events, as the event system saves them.
    static std::vector<EventDesc> Events()
    {
        std::vector<EventDesc> events;
        const XmlElement saved = EventSystem::Get()->SaveState();
        for (const XmlElement& child : saved.Children("event"))
        {
            // The element is added first and filled in place by LoadXML, so the vector keeps the
            // order of the saved events.
            events.emplace_back();
            events.back().LoadXML(child);
        }
        return events;
    }
    int NewAsserts() const { return world.Asserts() - m_asserts; }

    // Declared before the template, so it is built first and destroyed last: the template is
    // released while the world still stands.
    PersonTestWorld world;
    std::unique_ptr<Person> m_playerTemplate;
    int m_asserts = 0;
};

TEST_F(StrategyTurns, FactionsTakeTheirTurnsInOrderOneAndAThirdSecondApart)
{
    TimeSystem* time = TimeSystem::Get();
    std::vector<int> turns;
    std::vector<int> ticks;
    // The last tick is at 7.0 s. The fifth turn falls at 6.0 s, so a sixth would be due at 7.34 s,
    // past the end of the loop.
    for (int tick = 0; tick <= 70; ++tick)
    {
        time->SetGameTime(static_cast<float>(tick) * 0.1f);
        // Between turns the call gives Faction_None, which the condition takes as false. A call
        // that does give a faction also uses up its turn, so there is a single call per tick.
        if (const int faction = Strategy()->GetNextFactionToUpdate())
        {
            turns.push_back(faction);
            ticks.push_back(tick);
        }
    }
    // Ticks 0.1 s apart: the first tick after the period has passed takes the
    // turn; the first period counts from -1, before any game.
    const std::vector<int> expected = {Faction_DadeRuvizuz, Faction_Ostravine, Faction_Zid, Faction_ZozarOvizo,
                                       Faction_DadeRuvizuz};
    EXPECT_EQ(turns, expected);
    // Due at -1 + 1.34 = 0.34 s, so tick 4 takes the first turn; then 0.4 + 1.34 = 1.74 s gives
    // tick 18, and 1.8 + 1.34 = 3.14 s gives tick 32. Each period counts from the tick that took
    // the turn; counted from the moment it fell due, the second turn would come at 1.68 s, on tick
    // 17.
    EXPECT_EQ(ticks, (std::vector<int>{4, 18, 32, 46, 60}));
    EXPECT_EQ(NewAsserts(), 0);
}

TEST_F(StrategyTurns, TheStrategyHoldsStillWithoutAPlayerPersonAndRunsWithOne)
{
    EXPECT_TRUE(Strategy()->IsStrategyPaused());
    AddPlayer(Faction_Ostravine);
    EXPECT_FALSE(Strategy()->IsStrategyPaused());
    // A player's object that is no person pauses it too, reported.
    IntroSystem::Get()->SetPlayerMID(0);
    // MID 0 leaves no player object at all, so this is the opening state again and the pause comes
    // without an assertion.
    EXPECT_TRUE(Strategy()->IsStrategyPaused());
    EXPECT_EQ(NewAsserts(), 0);
}

TEST_F(StrategyTurns, CommandsAreSwitchedOffByTheGateTheirTechsAndTheObservatoryRank)
{
    // Launching a fleet is allowed until the gate is set, so the change below is the gate's doing.
    EXPECT_FALSE(Strategy()->IsCommandDisabled(Command_Station_LaunchFleet));
    Strategy()->SetGateFleetLaunch(true);
    EXPECT_TRUE(Strategy()->IsCommandDisabled(Command_Station_LaunchFleet));
    const struct
    {
        int command, tech;
    } techs[] = {{Command_Station_BuildBattleShip, TechType_Battleship},
                 {Command_Colony_BuildFlier, TechType_AirSupport},
                 {Command_Colony_BuildAirSupport, TechType_AirSupport},
                 {Command_Colony_BuildMech, TechType_Mech},
                 {Command_Colony_BuildMechFactory, TechType_Mech}};
    // All five are checked before anything is unlocked. Two pairs share a tech, so a single loop
    // that checked and unlocked in turn would find the second command of a pair already open.
    for (const auto& c : techs)
        EXPECT_TRUE(Strategy()->IsCommandDisabled(c.command)) << c.command;
    // TechType_AirSupport and TechType_Mech are each unlocked twice here; the repeat must leave
    // them unlocked.
    for (const auto& c : techs)
        CommandSystem::Get()->UnlockTech(c.tech);
    for (const auto& c : techs)
        EXPECT_FALSE(Strategy()->IsCommandDisabled(c.command)) << c.command;
    // No player: rank 0, below the observatory's 5.
    EXPECT_TRUE(Strategy()->IsCommandDisabled(Command_Colony_BuildObservatory));
    // The counterpart to the checks above: in the same state, without a player, an ordinary
    // command is available.
    EXPECT_FALSE(Strategy()->IsCommandDisabled(Command_Colony_BuildTroop));
}

TEST_F(StrategyTurns, TheHistoryKeepsTheLastFourCommandsAndIsNotSaved)
{
    // The time is set to the order's number, so a kept record can be recognised by its time as
    // well as by its message.
    for (int i = 0; i < 6; ++i)
    {
        TimeSystem::Get()->SetGameTime(static_cast<float>(i));
        Strategy()->RecordCommand(nullptr, Faction_Zid, Command_Colony_BuildTroop, "order " + std::to_string(i));
    }
    const auto& history = Strategy()->GetCommandHistory(Faction_Zid);
    // Orders 0 and 1 have dropped off the front, leaving 2 to 5 with the oldest first. The size is
    // asserted because front() and back() on an empty history would be undefined.
    ASSERT_EQ(history.size(), 4u);
    EXPECT_EQ(history.front().message, "order 2");
    EXPECT_EQ(history.back().time, 5.0f);

    Strategy()->SetStrategyEnabled(true);
    Strategy()->SetPlayerFactionStrategyAutomated(false);
    Strategy()->SetGateFleetLaunch(true);
    Strategy()->DefeatFaction(Faction_Zid);
    Strategy()->SetDebugOverlayVisible(true);
    TimeSystem::Get()->SetGameTime(10.0f);
    // The faction returned is not needed. The call takes the first turn, Dade Ruvizuz's, at 10 s,
    // so that the state saved next holds a turn to go on from.
    Strategy()->GetNextFactionToUpdate();
    const XmlElement saved = Strategy()->SaveState();
    // Clears the live values between saving and loading; without it the checks after LoadState
    // could pass on what was simply left standing.
    Strategy()->ResetState();
    EXPECT_FALSE(Strategy()->IsStrategyEnabled());
    EXPECT_FALSE(Strategy()->IsFactionDefeated(Faction_Zid));
    Strategy()->LoadState(saved);
    EXPECT_TRUE(Strategy()->IsStrategyEnabled());
    EXPECT_FALSE(Strategy()->IsPlayerFactionStrategyAutomated());
    EXPECT_TRUE(Strategy()->IsGateFleetLaunch());
    EXPECT_TRUE(Strategy()->IsFactionDefeated(Faction_Zid));
    EXPECT_TRUE(Strategy()->GetCommandHistory(Faction_Zid).empty());
    // The next turn is Ostravine's, 1.34 s after the saved one.
    TimeSystem::Get()->SetGameTime(11.0f);
    // The next turn is due at 10 + 1.34 = 11.34 s, so 11.0 s is too early and 11.5 s is late
    // enough. Asking too early must not use up the turn.
    EXPECT_EQ(Strategy()->GetNextFactionToUpdate(), Faction_None);
    TimeSystem::Get()->SetGameTime(11.5f);
    EXPECT_EQ(Strategy()->GetNextFactionToUpdate(), Faction_Ostravine);
    EXPECT_EQ(NewAsserts(), 0);
}

TEST_F(StrategyTurns, PeaceEndsTheMissionsAgainstTheFriendListsThePairOnceAndQueuesItsDialogs)
{
    AddPlayer(Faction_DadeRuvizuz);
    // The missions either side had against the other end with the peace;
    // those against a third side stay.
    MissionSystem* missions = MissionSystem::Get();
    // Hands the mission over to the mission system and gives back its id. The id can still be
    // looked up after the peace, when a pointer to an ended mission could not be relied on.
    const auto mission = [missions](int faction, int target) {
        auto made = std::make_unique<Mission>(MissionType_Invasion, faction);
        made->SetTargetFaction(target);
        return missions->RegisterMission(std::move(made))->GetMissionId();
    };
    const int ours = mission(Faction_DadeRuvizuz, Faction_ZozarOvizo);
    const int theirs = mission(Faction_ZozarOvizo, Faction_DadeRuvizuz);
    const int third = mission(Faction_ZozarOvizo, Faction_Zid);
    Factions()->SetRelation(Relation_Friendly, Faction_DadeRuvizuz, Faction_ZozarOvizo);
    EXPECT_EQ(missions->GetMission(ours, true), nullptr);
    EXPECT_EQ(missions->GetMission(theirs, true), nullptr);
    EXPECT_NE(missions->GetMission(third, true), nullptr);
    Factions()->SetRelation(Relation_Friendly, Faction_DadeRuvizuz, Faction_Zid);
    // The same pair with its sides swapped: it counts as already listed, so the list holds two
    // pairs after three calls.
    Factions()->SetRelation(Relation_Friendly, Faction_Zid, Faction_DadeRuvizuz);
    EXPECT_EQ(Factions()->GetAlliances().size(), 2u);
    // Zid and Zozar Ovizo are friends through the player's faction.
    EXPECT_EQ(Factions()->GetRelation(Faction_Zid, Faction_ZozarOvizo), Relation_Friendly);
    const std::vector<EventDesc> events = Events();
    // Three events for the three SetRelation calls, though the list grew by only two pairs. The
    // size is asserted because events[2] is read below.
    ASSERT_EQ(events.size(), 3u);
    for (const EventDesc& event : events)
    {
        EXPECT_EQ(event.m_type, EventType_DisplayFactionPeaceDialog);
        // The clock does not move during this test, so all the dialogs share one date, 3 s from
        // now.
        EXPECT_FLOAT_EQ(event.m_gameTime, TimeSystem::Get()->GetGameTime() + 3.0f);
    }
    EXPECT_EQ(events[0].m_targetFaction, Faction_ZozarOvizo);
    EXPECT_EQ(events[2].m_targetFaction, Faction_Zid);
    EXPECT_NE(world.LogText().find("Awarding accomplishment PeaceBringer"), std::string::npos);
    // Ostravine is the one faction still without peace with the player.
    EXPECT_FALSE(Factions()->AreAllFactionsFriendlyToPlayer());
    Factions()->SetRelation(Relation_Friendly, Faction_DadeRuvizuz, Faction_Ostravine);
    EXPECT_TRUE(Factions()->AreAllFactionsFriendlyToPlayer());
    // The sides are given the other way round from the call that made the peace; the pair is still
    // found and ended.
    Factions()->SetRelation(Relation_Hostile, Faction_Ostravine, Faction_DadeRuvizuz);
    EXPECT_FALSE(Factions()->AreAllFactionsFriendlyToPlayer());
    // A defeated faction need not be a friend.
    Strategy()->DefeatFaction(Faction_Ostravine);
    EXPECT_TRUE(Factions()->AreAllFactionsFriendlyToPlayer());
    EXPECT_EQ(NewAsserts(), 0);

    // Peace with itself, or an unknown relation, only asserts.
    Factions()->SetRelation(Relation_Friendly, Faction_Zid, Faction_Zid);
    Factions()->SetRelation(Relation_Neutral, Faction_Zid, Faction_Ostravine);
    EXPECT_EQ(NewAsserts(), 2);
    // Three pairs stood after the peace with Ostravine and two after the break; neither refused
    // call has added one.
    EXPECT_EQ(Factions()->GetAlliances().size(), 2u);
}

TEST_F(StrategyTurns, AFiftyFirstPairAssertsAndIsListedAnyway)
{
    AddPlayer(Faction_DadeRuvizuz);
    // Fills the list with made-up faction numbers, 100 with 200 up to 149 with 249, so that no
    // pair repeats and none is a real faction's.
    for (int i = 0; i < 50; ++i)
        Factions()->AddAlliance(100 + i, 200 + i);
    Factions()->SetRelation(Relation_Friendly, Faction_DadeRuvizuz, Faction_Zid);
    // One assertion in all, so the fiftieth pair was still within the limit. The assertion only
    // reports the overflow; the peace is concluded regardless.
    EXPECT_EQ(NewAsserts(), 1);
    EXPECT_EQ(Factions()->GetAlliances().size(), 51u);
}

TEST_F(StrategyTurns, ThePeaceDialogShowsBothIconsATenthOfTheWindowHigh)
{
    const std::string text = Factions()->GetPeaceDialogText(Faction_DadeRuvizuz, Faction_Zid, 768);
    // With 0 as its start, rfind can match only at the very beginning, so this checks how the text
    // starts and leaves the rest open. A tenth of 768 is 76.8, cut to 76 for both sides of the
    // icon.
    EXPECT_EQ(text.rfind("[image-width='76'][image-height='76'][colour='FFFFFFFF'][image='icon/free_nations']     "
                         "[image='icon/zid']\n[font='FontNormal'][colour='ff5493ff']",
                         0),
              0u)
        << text;
}

TEST_F(StrategyTurns, ThePlayerBetrayingAnAllyEndsTheAllianceOnce)
{
    Person* player = AddPlayer(Faction_DadeRuvizuz);
    Factions()->SetRelation(Relation_Friendly, Faction_DadeRuvizuz, Faction_Zid);
    // Gives Zid a target, so that the betrayal has something to clear.
    Factions()->SetFactionTarget(Faction_Zid, Faction_Ostravine);
    Person* victim = world.AddPerson(*m_playerTemplate, Ogre::Vector3(3, 1, 0));
    victim->SetFaction(Faction_Zid);
    // Another faction did most of the damage: nothing breaks.
    Factions()->OnAttackOnAlly(player, victim, Faction_Ostravine);
    EXPECT_TRUE(Factions()->AreAllied(Faction_DadeRuvizuz, Faction_Zid));
    // Counted afresh, so that only the betrayal's own assertion is measured.
    const int before = NewAsserts();
    Factions()->OnAttackOnAlly(player, victim, Faction_DadeRuvizuz);
    EXPECT_FALSE(Factions()->AreAllied(Faction_DadeRuvizuz, Faction_Zid));
    EXPECT_TRUE(Factions()->IsPlayerBetrayedFaction(Faction_Zid));
    EXPECT_EQ(Factions()->GetFactionTarget(Faction_Zid), Faction_None);
    // Zid has no leader here: the message is reported and left out.
    EXPECT_EQ(NewAsserts(), before + 1);
    // Serves as a marker: a second attack treated as another betrayal would clear this target
    // again.
    Factions()->SetFactionTarget(Faction_Zid, Faction_Ostravine);
    Factions()->OnAttackOnAlly(player, victim, Faction_DadeRuvizuz);
    EXPECT_EQ(Factions()->GetFactionTarget(Faction_Zid), Faction_Ostravine) << "no longer friends: nothing more";

    // Two computer-run allies part silently.
    Factions()->AddAlliance(Faction_Zid, Faction_Ostravine);
    // The two persons change sides to suit the new pair, so the attacker now belongs to Zid and
    // the victim to Ostravine. The damage is put down to Zid to match.
    victim->SetFaction(Faction_Ostravine);
    player->SetFaction(Faction_Zid);
    Factions()->OnAttackOnAlly(player, victim, Faction_Zid);
    EXPECT_FALSE(Factions()->AreAllied(Faction_Zid, Faction_Ostravine));
    EXPECT_FALSE(Factions()->IsPlayerBetrayedFaction(Faction_Ostravine));
}

TEST(TimeLines, ALineReadsItsEventsInOrderAndDatesThemFromThePresent)
{
    // Counts the assertions for the whole test, so the totals checked below are running ones: 0,
    // then 1, then 3.
    InitialisedLog log;
    TimeLine line;
    line.LoadXML(ParseElement("<time_line><faction>Zid</faction>"
                              "<event><title>T1</title><subtitle>S1</subtitle><date>D1</date><year>2400</year>"
                              "<details>X1</details></event>"
                              "<event><title>T2</title><subtitle>S2</subtitle><date>D2</date><year>2500</year>"
                              "<details>X2</details><planet>Gema</planet></event>"
                              "<troop_summary>ZID_TROOPS</troop_summary></time_line>"));
    EXPECT_EQ(line.GetFaction(), Faction_Zid);
    ASSERT_EQ(line.GetNumEvents(), 2);
    // The planet is optional: without it the event gives an empty name, and no assertion is
    // counted.
    EXPECT_EQ(line.GetEvent(0)->GetPlanet(), "");
    EXPECT_EQ(line.GetEvent(1)->GetPlanet(), "Gema");
    EXPECT_EQ(line.GetTroopSummary(), "ZID_TROOPS");
    std::string date = "$YEAR$, $YEARS_AGO$ years ago";
    line.GetEvent(0)->InsertDateVars(date);
    // The text is changed in place. The present year is therefore 2400 + 127 = 2527.
    EXPECT_EQ(date, "2400, 127 years ago");
    // A date that names only one of them, or neither, is no fault.
    std::string year = "in $YEAR$";
    line.GetEvent(0)->InsertDateVars(year);
    EXPECT_EQ(year, "in 2400");
    std::string plain = "long ago";
    line.GetEvent(0)->InsertDateVars(plain);
    EXPECT_EQ(plain, "long ago");
    EXPECT_EQ(log.Asserts(), 0);

    TimeLine empty;
    empty.LoadXML(ParseElement("<time_line><faction>Ostravine</faction></time_line>"));
    EXPECT_EQ(empty.GetNumEvents(), 0);
    EXPECT_EQ(empty.GetEvent(0), nullptr);
    // Reading a line without events and asking it for one come to a single assertion together.
    EXPECT_EQ(log.Asserts(), 1);

    // An event without its year or description is reported for each, and
    // the rest of it is still read.
    TimeLineEvent partial;
    partial.LoadXML(
        ParseElement("<event><title>T3</title><subtitle>S3</subtitle><date>D3</date><planet>Ruva</planet></event>"));
    // Two more than before: one for the missing year, which then reads as 0, and one for the
    // missing details, which read as empty.
    EXPECT_EQ(log.Asserts(), 3);
    EXPECT_EQ(partial.GetYear(), 0);
    EXPECT_EQ(partial.GetDetails(), "");
    EXPECT_EQ(partial.GetPlanet(), "Ruva");
}

TEST_F(StrategyTurns, TheGalaxysPlanetsAndStationShipsFollowTheRegistryFromOneQuestionToTheNext)
{
    // Both planets are given the same fields, so that they differ only by MID and name.
    const std::string kPlanetFields = "<planet_type>rocky</planet_type><planet_size_type>small "
                                      "planet</planet_size_type><space_material>none</"
                                      "space_material><galaxy_view_material>none</"
                                      "galaxy_view_material><resource_extraction_rate>1</resource_extraction_rate>"
                                      "<surface_gravity>1</surface_gravity><surface_temp>20</surface_temp>";
    // The kind serves as both the XML tag and the choice of class; whatever is not "planet"
    // becomes a Ship. Making and loading an object is enough for it to be listed, and the returned
    // pointer owns it: resetting that pointer takes the object off the lists.
    const auto make = [](const std::string& kind, MID mid, const std::string& extra) {
        std::unique_ptr<Mobile> made;
        if (kind == "planet")
            made = std::make_unique<Planet>();
        else
            made = std::make_unique<Ship>();
        made->LoadXML(ParseElement("<" + kind + "><MID>" + std::to_string(mid) + "</MID><name>Object " +
                                   std::to_string(mid) + "</name>" + extra + "</" + kind + ">"));
        return made;
    };
    // Both vectors are emptied first, so the result does not depend on whether the call appends or
    // replaces.
    const auto lists = [](std::vector<Mobile*>& planets, std::vector<Mobile*>& stations) {
        planets.clear();
        stations.clear();
        StrategyWorld::Get()->GetPlanetsAndStationShips(planets, stations);
    };
    const auto holds = [](const std::vector<Mobile*>& list, const std::unique_ptr<Mobile>& mobile) {
        return std::find(list.begin(), list.end(), mobile.get()) != list.end();
    };
    std::unique_ptr<Mobile> first = make("planet", 7001, kPlanetFields);
    std::unique_ptr<Mobile> station = make("ship", 7002, "<is_station>true</is_station>");
    std::unique_ptr<Mobile> ship = make("ship", 7003, "");
    std::vector<Mobile*> planets;
    std::vector<Mobile*> stations;
    lists(planets, stations);
    EXPECT_TRUE(holds(planets, first));
    EXPECT_TRUE(holds(stations, station));
    EXPECT_FALSE(holds(stations, ship));
    EXPECT_FALSE(holds(planets, station));

    // A ship made a station after the last question counts at the next;
    // a planet registered since is listed (in MID order), a station ship
    // gone is not.
    static_cast<Ship*>(ship.get())->SetStation(true);
    // Made later than the first planet but with a lower MID, so that the order of registration and
    // the order by MID disagree.
    std::unique_ptr<Mobile> second = make("planet", 7000, kPlanetFields);
    station.reset();
    lists(planets, stations);
    ASSERT_TRUE(holds(planets, second));
    EXPECT_TRUE(holds(stations, ship));
    // Searched by MID, since the station pointer has been reset and no longer has an address to
    // compare.
    EXPECT_EQ(
        std::count_if(stations.begin(), stations.end(), [](const Mobile* mobile) { return mobile->GetMID() == 7002; }),
        0);
    EXPECT_LT(std::find(planets.begin(), planets.end(), second.get()),
              std::find(planets.begin(), planets.end(), first.get()));
    EXPECT_TRUE(std::is_sorted(planets.begin(), planets.end(),
                               [](const Mobile* a, const Mobile* b) { return a->GetMID() < b->GetMID(); }));

    // Asked again with nothing changed: the same lists.
    const std::vector<Mobile*> planetsBefore = planets;
    const std::vector<Mobile*> stationsBefore = stations;
    lists(planets, stations);
    EXPECT_EQ(planets, planetsBefore);
    EXPECT_EQ(stations, stationsBefore);
    second.reset();
    lists(planets, stations);
    // The earlier copy still holds the address of the deleted planet, so only its size is used.
    EXPECT_EQ(planets.size() + 1, planetsBefore.size());
    EXPECT_EQ(NewAsserts(), 0);
}
}
