// The alien invasion: its start once the player's side has won the war, the
// portals opening in the home galaxy on their schedule with the story flags
// and the news, the fleets forgetting lost fighters, the planet invasions of
// colonies (fallen at once, warned, fought in waves, held or lost on leaving)
// and the invasion in the save game.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/LoadSaveSystem.h"
#include "core/MathUtil.h"
#include "core/OptionSystem.h"
#include "core/TimeSystem.h"
#include "fleets/AlienInvasionSystem.h"
#include "fleets/AlienPlanetInvasionNewsItem.h"
#include "fleets/NewsSystem.h"
#include "missions/Mission.h"
#include "missions/MissionData.h"
#include "missions/MissionSystem.h"
#include "missions/RankData.h"
#include "objects/Person.h"
#include "objects/PersonFactory.h"
#include "objects/Planet.h"
#include "objects/Ship.h"
#include "objects/ShipFactory.h"
#include "objects/UsageData.h"
#include "objects/UsageDirectory.h"
#include "input/InputSystem.h"
#include "story/EventDesc.h"
#include "story/EventSystem.h"
#include "story/IntroSystem.h"
#include "strategy/Colony.h"
#include "strategy/ColonySystem.h"
#include "strategy/Faction.h"
#include "strategy/FactionSystem.h"
#include "strategy/StrategySystem.h"
#include "support/ShipWorld.h"
#include "world/Landscape.h"
#include "world/SceneWorld.h"
#include "world/Station.h"
#include "world/StationRooms.h"
#include "world/Stellar.h"

using scenetest::Parse;

namespace
{
// The same 901 is written out as text in the planet's MID, in LoadRunningInvasion and in the
// stations' mid_orbit_planet, so a change here must be made in those strings too.
constexpr MID kInvadedPlanet = 901;
// With Velmora and Ashkar this makes the twelve star systems of the home galaxy. The portal
// schedule test depends on that sum: one first portal plus eleven intervals fills all twelve.
constexpr int kRimStellars = 10;
// SetUp writes these into the landscape's drop spots and the wave test compares landing places
// with them, so both sides follow a change here. The order matters, because the spots are used in
// turn.
const Ogre::Vector3 kAlienDropSpots[] = {{100.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 100.0f}, {-100.0f, 0.0f, 0.0f}};

// Every element and text below the element, in order.
std::string AlienText(const XmlElement& e)
{
    std::string text;
    e.GetText(text);
    return text;
}

// Walks depth first and puts each child in brackets after its parent's own text, so a fleet
// holding one defender reads "alien_fleet=[m_setShipDefender=1501]". The tests search this string
// for neighbouring elements, which makes element order part of what they check.
std::string AlienFlatten(const XmlElement& e)
{
    std::string out = e.GetName() + "=" + AlienText(e);
    for (const XmlElement& child : e.Children())
        out += "[" + AlienFlatten(child) + "]";
    return out;
}

// The home galaxy of twelve star systems (Velmora with its planet Velmora
// Prime, Ashkar and ten rim systems) and Sable of another galaxy; the game's
// ships; the player, an Ostravine of rank 8, in Ashkar; the strategy runs.
class AlienInvasion : public ::testing::Test
{
protected:
    // Builds the world from the outside in: the universe first, then the ship and person
    // templates, then the planet and the player placed in its star systems. The invasion is reset
    // only after the player is known and the strategy runs, so each test starts from an invasion
    // that has not begun.
    void SetUp() override
    {
        // Sable lies in a different galaxy from the other systems, so a portal opening there would
        // show that the choice of star system ignores the galaxy.
        std::string stellars = "<stellar><name>Velmora</name><galaxy>Virgo</galaxy></stellar>"
                               "<stellar><name>Ashkar</name><galaxy>Virgo</galaxy></stellar>"
                               "<stellar><name>Sable</name><galaxy>Inner Reach</galaxy></stellar>";
        for (int i = 1; i <= kRimStellars; ++i)
            stellars += "<stellar><name>Rim " + std::to_string(i) + "</name><galaxy>Virgo</galaxy></stellar>";
        std::string spots;
        for (const Ogre::Vector3& at : kAlienDropSpots)
            spots += "<drop_spot><enter_position>0 500 0</enter_position><drop_position>" + Text(at) +
                     "</drop_position><depart_heading>0 0 1</depart_heading></drop_spot>";
        world.LoadUniverse("<universe>" + stellars +
                           "<landscape><name>Velmora Prime</name><entrance_position>0 0 0</entrance_position>"
                           "<landing_position>0 0 0</landing_position><resource_planet>false</resource_planet>" +
                           spots +
                           "<colony_center>0 0 -50</colony_center></landscape><station><name>Velmora Station</name>"
                           "<entrance_position>0 1 0</entrance_position></station></universe>");
        shiptest::LoadGameShips();
        // A reading replaces the templates: the marine again, and the legion.
        PersonFactory::Get()->LoadXML(
            Parse("<people><person><template>marine</template><name>marine</name><mesh>Person.mesh</mesh></person>"
                  "<person><template>alienlegion</template><name>Alien Legion</name><mesh>Person.mesh</mesh>"
                  "</person></people>"));
        // The planet in space and the landscape loaded above share the name Velmora Prime. Tests
        // reach the first by MID 901 and the second through Surface().
        auto* planet = new Planet();
        planet->LoadXML(Parse("<planet><MID>901</MID><name>Velmora Prime</name><planet_type>rocky</planet_type>"
                              "<planet_size_type>small planet</planet_size_type><space_material>none"
                              "</space_material><galaxy_view_material>none</galaxy_view_material></planet>"));
        SceneSystem::Get()->EnterScene(planet, System("Velmora"), Ogre::Vector3::ZERO);
        player = PersonFactory::Get()->Instantiate("marine");
        player->SetFaction(Faction_Ostravine);
        player->GetRankData()->SetRank(8);
        // The player stands in Ashkar, not in Velmora or on the planet, so by default he is away
        // when a colony is attacked. The cartographer tests place their officer at z 9010, ten
        // units from him.
        SceneSystem::Get()->EnterScene(player, System("Ashkar"), Ogre::Vector3(0.0f, 0.0f, 9000.0f));
        // Without a player person the strategic updates pause, and no portal would open in any
        // test.
        IntroSystem::Get()->SetPlayerMIDs(player->GetMID(), 0);
        StrategySystem::Get()->SetStrategyEnabled(true);
        invasion()->Reset();
        TimeSystem::Get()->SetGameTime(100.0f);
        // A fixed seed keeps random choices the same from run to run.
        MathUtil::SeedRandom(9);
    }
    // Runs while the member `world` still exists, since the fixture is destroyed only after
    // TearDown. The systems are singletons that outlive a test, so the colony, the invasion, the
    // strategy switch and the player's MIDs are put back by hand.
    void TearDown() override
    {
        SceneSystem::Get()->SetCurrentScene(nullptr);
        // A test may end with the colony standing, fallen or never made, so it is looked up again
        // and not remembered.
        if (Colony* left = ColonySystem::Get()->GetColonyOnPlanet(kInvadedPlanet))
            ColonySystem::Get()->RemoveColony(left);
        invasion()->Reset();
        StrategySystem::Get()->SetStrategyEnabled(false);
        IntroSystem::Get()->SetPlayerMIDs(0, 0);
    }

    static std::string Text(const Ogre::Vector3& v)
    {
        // Gives the three numbers separated by blanks, the form the universe text uses for
        // positions: the first drop spot becomes "100 0 0".
        std::ostringstream out;
        out << v.x << " " << v.y << " " << v.z;
        return out.str();
    }
    static AlienInvasionSystem* invasion() { return AlienInvasionSystem::Get(); }
    static Stellar* System(const std::string& name) { return UniverseSystem::Get()->GetStellar(name, false); }
    static Landscape* Surface() { return UniverseSystem::Get()->GetLandscape("Velmora Prime", false); }
    // One frame of the invasion at the game time; the play clock moves on
    // by a schedule step first.
    static void StepAt(float time)
    {
        // Adds 45 times 250, 11250 in all, to the play clock, so that work scheduled on that clock
        // is due in this frame even when two calls lie only one second of game time apart.
        for (int frame = 0; frame < 45; ++frame)
            TimeSystem::Get()->Advance(250);
        // Set after the loop, so the frame sees exactly `time` whatever the advances did to the
        // game clock. It also allows a test to go back to an earlier time.
        TimeSystem::Get()->SetGameTime(time);
        invasion()->Update();
    }
    // The strategy's defeated factions.
    static void Defeat(const std::vector<const char*>& factions)
    {
        // Defeats are given as saved state, one element for each faction. The strategy is written
        // as enabled, so a call to Defeat also switches it on.
        std::string state = "<StrategySystem><strategy_enabled>true</strategy_enabled>";
        for (const char* faction : factions)
            state += std::string("<m_setFactionDefeated>") + faction + "</m_setFactionDefeated>";
        // Clears the defeats of an earlier call first, so that a table of cases does not pile them
        // up.
        StrategySystem::Get()->ResetState();
        StrategySystem::Get()->LoadState(Parse(state + "</StrategySystem>"));
    }
    bool PlayerHasFlag(int flag) const { return player->GetMissionData()->HasStoryFlag(flag); }
    static int CountNews(int type)
    {
        int count = 0;
        for (int i = 0; i < NewsSystem::Get()->GetNewsCount(); ++i)
            count += NewsSystem::Get()->GetNewsItem(i)->GetType() == type ? 1 : 0;
        return count;
    }
    static const AlienPlanetInvasionNewsItem* LastPlanetNews()
    {
        // The cast relies on the news type matching the class. A null result stays null through
        // it, so callers check the pointer before reading the item.
        return static_cast<const AlienPlanetInvasionNewsItem*>(
            NewsSystem::Get()->FindNewsOfType(NewsType_AlienPlanetInvasion));
    }
    // The portals of the universe, by the star system they stand in.
    static std::vector<std::string> PortalStellars()
    {
        std::vector<std::string> where;
        for (MID mid : invasion()->GetAlienSpacePortals())
        {
            // A portal that cannot be found, or stands in no scene, gives an empty name and is not
            // skipped. The result therefore keeps the length of the portal list, and two such
            // portals would fail the check for distinct names.
            const Ship* portal = UniverseSystem::Get()->GetShip(mid);
            where.push_back(portal && portal->GetOwnScene() ? portal->GetOwnScene()->GetName() : "");
        }
        return where;
    }
    // Returns null if no colony could be made, which callers assert on. The observatory is one
    // unit of the faction's building template 3 in the colony's reserves; the save game test reads
    // it back as m_bInvadedColonyHasObservatory.
    Colony* MakeColony(int faction, bool observatory) const
    {
        Colony* colony = ColonySystem::Get()->CreateColony(UniverseSystem::Get()->GetMobile(kInvadedPlanet), faction);
        if (colony && observatory)
            colony->GetReserves().AddUnits(MobileType_Building,
                                           FactionSystem::Get()->GetFaction(faction, false)->GetBuildingTemplate(3), 1);
        return colony;
    }
    // A planet invasion of the Ostravine colony running since `elapsed`
    // seconds, its next wave due now, as a save holds it.
    void LoadRunningInvasion(float now, float elapsed) const
    {
        // Loading a state skips the warning time and lands in the middle of a fight. With now 2000
        // and elapsed 210 the invasion began at 1790, while the wave, update and mission times are
        // all 2000. The reset keeps values of an earlier case from surviving where the text names
        // none.
        invasion()->Reset();
        invasion()->LoadState(Parse("<AlienInvasionSystem><m_tmInvasionBegan>10</m_tmInvasionBegan>"
                                    "<m_tmLastUpdateAlienInvasion>" +
                                    std::to_string(now) +
                                    "</m_tmLastUpdateAlienInvasion><m_midInvadedPlanet>901</m_midInvadedPlanet>"
                                    "<m_eInvadedPlanetFaction>Ostravine</m_eInvadedPlanetFaction>"
                                    "<m_tmBeginPlanetInvasion>" +
                                    std::to_string(now - elapsed) + "</m_tmBeginPlanetInvasion><m_tmBeginWave>" +
                                    std::to_string(now) + "</m_tmBeginWave><m_tmCheckMissionThrottle>" +
                                    std::to_string(now) + "</m_tmCheckMissionThrottle></AlienInvasionSystem>"));
    }
    // Returns a copied list of pointers, not the landscape's own container. DeleteLegion needs
    // this, because deleting a legionary takes it out of the container that would otherwise be
    // iterated.
    static std::vector<Mobile*> Legion()
    {
        std::vector<Mobile*> legion;
        // Picks by template name, so the count covers just the legion and not other mobiles on the
        // surface.
        for (const auto& entry : Surface()->GetMobiles())
            if (entry.second->GetTemplateName() == "alienlegion")
                legion.push_back(entry.second);
        return legion;
    }
    static void DeleteLegion()
    {
        // The pointers of an earlier Legion() call dangle after this, so tests ask for a new list.
        for (Mobile* legionary : Legion())
            delete legionary;
    }

    scenetest::SceneWorld world{false, true};
    Person* player = nullptr;
};
}

// The table shows that each other faction must be defeated or allied, that rank 8 suffices where 7
// does not, and that the developer switch holds the start back. The second half shows that the
// condition is looked at again on later steps, so a promotion is enough to start it.
TEST_F(AlienInvasion, BeginsOnceThePlayersSideHasWonTheWarAndThePlayerCommandsHisFaction)
{
    struct Case
    {
        const char* what;
        std::vector<const char*> defeated;
        // Allies the player's faction with Zozar Ovizo, the faction the defeated list of that case
        // leaves out.
        bool allied;
        int rank;
        bool disabled;
        bool begins;
    };
    // Each refused case differs in one respect from a case that begins: the first lacks the
    // alliance of the third, the fourth has rank 7 in place of 8, and the last has the switch on.
    const Case cases[] = {
        {"two factions defeated, one hostile left", {"Zid", "Dade Ruvizuz"}, false, 8, false, false},
        {"three factions defeated", {"Zid", "Dade Ruvizuz", "Zozar Ovizo"}, false, 8, false, true},
        {"the one faction left is an ally", {"Zid", "Dade Ruvizuz"}, true, 8, false, true},
        {"three defeated, but the player cannot command",
         {"Zid", "Dade Ruvizuz", "Zozar Ovizo"},
         false,
         7,
         false,
         false},
        {"switched off for the developer", {"Zid", "Dade Ruvizuz", "Zozar Ovizo"}, false, 8, true, false},
    };
    float now = 1000.0f;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        invasion()->Reset();
        // Repeated for each case, since the defeats differ and must replace those of the case
        // before.
        Defeat(c.defeated);
        if (c.allied)
            FactionSystem::Get()->AddAlliance(Faction_Ostravine, Faction_ZozarOvizo);
        player->GetRankData()->SetRank(c.rank);
        OptionSystem::Get()->m_disableAlienInvasion = c.disabled;
        // Moves on by 10 s for each case, the spacing of the portal steps, so every case gets a
        // step of its own: 1010, 1020 and so on.
        StepAt(now += 10.0f);
        EXPECT_EQ(invasion()->HasInvasionBegun(), c.begins);
        // Undone within the same pass, or the cases after it would run with Zozar Ovizo as an
        // ally.
        if (c.allied)
            FactionSystem::Get()->RemoveAlliance(Faction_Ostravine, Faction_ZozarOvizo);
    }

    // Once the player may command, the next portal step begins it.
    invasion()->Reset();
    Defeat({"Zid", "Dade Ruvizuz", "Zozar Ovizo"});
    // The last case of the table left the switch on.
    OptionSystem::Get()->m_disableAlienInvasion = false;
    player->GetRankData()->SetRank(7);
    // This step is spent while the rank is still 7. The next one is due at 2010, so the promotion
    // has no effect at 2005; at 2010 exactly 10 s have passed, which already counts.
    StepAt(2000.0f);
    EXPECT_FALSE(invasion()->HasInvasionBegun());
    player->GetRankData()->SetRank(8);
    StepAt(2005.0f);
    EXPECT_FALSE(invasion()->HasInvasionBegun()) << "one portal step each 10 s";
    StepAt(2010.0f);
    EXPECT_TRUE(invasion()->HasInvasionBegun());
}

// Follows the start through the event system: the event's handling begins the invasion, sets flag
// 63 and queues a later event, and a second start leaves all of that as it was.
TEST_F(AlienInvasion, TheStoryEventBeginsItOnceWithItsFlagAndThePyroclastsRevealAfter3300s)
{
    // With the switch on, the start can only come from the event and not from the schedule.
    OptionSystem::Get()->m_disableAlienInvasion = true;
    TimeSystem::Get()->SetGameTime(500.0f);
    // Taken before the event fires, so that entries already held by the event system do not count;
    // only the difference has to be one.
    const std::string before = AlienFlatten(EventSystem::Get()->SaveState());
    EventDesc event;
    event.m_type = EventType_AlienInvasion;
    EventSystem::Get()->FireEvent(event);
    OptionSystem::Get()->m_disableAlienInvasion = false;
    ASSERT_TRUE(invasion()->HasInvasionBegun()) << "the event begins it, switched off or not";
    EXPECT_TRUE(PlayerHasFlag(63));
    const std::string after = AlienFlatten(EventSystem::Get()->SaveState());
    EXPECT_EQ(CountOccurrences(after, "RevealPyroclast") - CountOccurrences(before, "RevealPyroclast"), 1);
    // The reveal is due at the start time plus its delay: 500 + 3300 = 3800.
    EXPECT_NE(after.find("3800"), std::string::npos) << after;

    // A second start that was not ignored would write 700 as the begin time, so the saved state
    // must not contain that number at all.
    TimeSystem::Get()->SetGameTime(700.0f);
    invasion()->BeginInvasion();
    EXPECT_EQ(CountOccurrences(AlienFlatten(EventSystem::Get()->SaveState()), "RevealPyroclast"),
              CountOccurrences(after, "RevealPyroclast"))
        << "a second start changes nothing";
    EXPECT_EQ(AlienFlatten(invasion()->SaveState()).find("700"), std::string::npos);

    // The cartographer's bad feeling is only felt before the invasion.
    invasion()->OnAlienInvasionEvent();
    EXPECT_FALSE(PlayerHasFlag(62));
    // Takes back the start, after which the same call does set flag 62. The pair shows that the
    // begun invasion, and not something else, held the flag back.
    invasion()->Reset();
    invasion()->OnAlienInvasionEvent();
    EXPECT_TRUE(PlayerHasFlag(62));
}

// Runs the schedule until the home galaxy is full, then destroys one portal to show that a new one
// takes the freed star system after a waiting time of its own.
TEST_F(AlienInvasion, PortalsOpenOneAfterAnotherInTheHomeGalaxyOnAShorteningScheduleWithTheStoryAndTheNews)
{
    invasion()->BeginInvasion();
    float created = 1000.0f;
    // The begin time is 100 and this is the first frame afterwards. `created` then holds the
    // opening time of the latest portal, from which the next interval is counted.
    StepAt(created);
    ASSERT_EQ(invasion()->GetAlienSpacePortals().size(), 1u) << "the first portal opens at the next step";
    EXPECT_TRUE(PlayerHasFlag(64));
    EXPECT_FALSE(PlayerHasFlag(65));
    EXPECT_EQ(CountNews(NewsType_AlienSpacePortal), 0) << "the first portal makes no news";
    const Ship* first = UniverseSystem::Get()->GetShip(invasion()->GetAlienSpacePortals().front());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetTemplateName(), "AlienSpacePortal");
    EXPECT_EQ(first->GetName(), "Alien Portal");
    EXPECT_TRUE(first->GetPosition().positionEquals(Ogre::Vector3(0.0f, 5000.0f, 0.0f)));

    // 480 s shortened by 5 % for each portal made, never under 288 s.
    const float intervals[] = {456.0f,   433.2f,   411.54f,  390.963f, 371.415f, 352.844f,
                               335.202f, 318.442f, 302.520f, 288.0f,   288.0f};
    // With n portals made, the wait is 480 * 0.95^n seconds: 456 after the first, 433.2 after the
    // second. After the tenth the product would be about 287.4, so the lower bound of 288 takes
    // over.
    for (size_t i = 0; i < std::size(intervals); ++i)
    {
        SCOPED_TRACE(i + 2);
        // The early check lies 10.51 s before the due one. That is more than one portal step, so
        // the check cannot use up the step the portal needs. For the second portal the two frames
        // are at 1445.5 and 1456.01.
        StepAt(created + intervals[i] - 10.5f);
        EXPECT_EQ(invasion()->GetAlienSpacePortals().size(), i + 1) << "not yet";
        // The extra 0.01 s absorbs the rounding of the table to three decimals. It is kept in
        // `created`, because the next interval runs from the frame in which the portal really
        // opened.
        created += intervals[i] + 0.01f;
        StepAt(created);
        EXPECT_EQ(invasion()->GetAlienSpacePortals().size(), i + 2);
        // One less than the number of portals, as the first one opens without news.
        EXPECT_EQ(CountNews(NewsType_AlienSpacePortal), static_cast<int>(i + 1));
    }
    // Flag 64 comes with the first portal, while flag 65 was still unset then and has to appear
    // somewhere in the later openings.
    EXPECT_TRUE(PlayerHasFlag(65));
    std::vector<std::string> where = PortalStellars();
    std::sort(where.begin(), where.end());
    // Needs the sorted order, since std::unique only finds equal neighbours. Without duplicates it
    // moves nothing, so the list stays valid for the checks below.
    EXPECT_EQ(std::unique(where.begin(), where.end()), where.end()) << "one portal to a star system";
    EXPECT_EQ(std::count(where.begin(), where.end(), "Sable"), 0) << "only in the home galaxy";
    EXPECT_EQ(where.size(), 12u);

    // Every star system of the home galaxy holds one: none opens, and the
    // schedule waits for a free one.
    StepAt(created + 300.0f);
    // 300 s is past the 288 s interval, so only the lack of a free star system can hold the portal
    // back.
    EXPECT_EQ(invasion()->GetAlienSpacePortals().size(), 12u);
    const MID gone = invasion()->GetAlienSpacePortals().front();
    // Read before the delete, after which the portal can no longer tell where it stood.
    const std::string freed = UniverseSystem::Get()->GetShip(gone)->GetOwnScene()->GetName();
    // The clock has to be set before the delete, because the loss is stamped with the current game
    // time and the 120 s run from it.
    TimeSystem::Get()->SetGameTime(created + 305.0f);
    delete UniverseSystem::Get()->GetMobile(gone);
    EXPECT_EQ(invasion()->GetAlienFleet(gone, true), nullptr) << "the portal's fleet went with it";
    // 115 s after the loss the wait still holds; the next frame is 10 s later, so it is again a
    // full portal step, now 125 s after the loss. The ordinary interval has long passed in both.
    StepAt(created + 305.0f + 115.0f);
    EXPECT_EQ(invasion()->GetAlienSpacePortals().size(), 11u) << "120 s after a portal's loss";
    StepAt(created + 305.0f + 125.0f);
    ASSERT_EQ(invasion()->GetAlienSpacePortals().size(), 12u);
    where = PortalStellars();
    // The other eleven systems are still taken, so the new portal must stand in the one just
    // freed.
    EXPECT_EQ(std::count(where.begin(), where.end(), freed), 1) << "the freed star system";
}

// Each case stops the strategy after the invasion has begun, checks that a due portal stays away,
// then resumes and expects it at the next step. The portal is thus only delayed and not lost.
TEST_F(AlienInvasion, NoPortalOpensWhileTheStrategyIsOffOrPaused)
{
    const MID playerMID = player->GetMID();
    const struct
    {
        const char* what;
        // Plain function pointers cannot capture, so the player's MID is handed in as an argument.
        // Only the case that sets the player's person back needs it.
        void (*stop)(MID player);
        void (*resume)(MID player);
    } cases[] = {
        {"the strategy off", [](MID) { StrategySystem::Get()->SetStrategyEnabled(false); },
         [](MID) { StrategySystem::Get()->SetStrategyEnabled(true); }},
        // Strategic updates pause while the player has no person.
        {"the strategy paused", [](MID) { IntroSystem::Get()->SetPlayerMIDs(0, 0); },
         [](MID mid) { IntroSystem::Get()->SetPlayerMIDs(mid, 0); }},
    };
    float now = 1000.0f;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        invasion()->Reset();
        invasion()->BeginInvasion();
        c.stop(playerMID);
        StepAt(now);
        EXPECT_TRUE(invasion()->GetAlienSpacePortals().empty());
        c.resume(playerMID);
        StepAt(now + 10.0f);
        EXPECT_EQ(invasion()->GetAlienSpacePortals().size(), 1u);
        for (MID portal : invasion()->GetAlienSpacePortals())
            delete UniverseSystem::Get()->GetMobile(portal);
        // Both cases need the first portal to be due again, so the invasion starts over; the clock
        // moves on by 1000 s and does not repeat times already used.
        invasion()->Reset();
        now += 1000.0f;
    }
}

// Ships leave a fleet by two ways, being killed and being deleted, and each is tried on a
// different role. The portal's own end is tried last, as it must not count as the loss of a
// fighter.
TEST_F(AlienInvasion, AFleetForgetsItsLostFightersByTheirHomeBaseAndAPortalsLossIsStamped)
{
    ASSERT_TRUE(invasion()->CreateAlienSpacePortal());
    const MID portal = invasion()->GetAlienSpacePortals().front();
    AlienFleet* fleet = invasion()->GetAlienFleet(portal, false);
    ASSERT_NE(fleet, nullptr);
    std::vector<Ship*> fighters;
    for (int i = 0; i < 3; ++i)
    {
        Ship* fighter = ShipFactory::Get()->Instantiate("AlienFighter");
        ASSERT_NE(fighter, nullptr);
        // The home base is what leads from a lost fighter back to its fleet, so it is set before
        // the fighter can be lost.
        fighter->SetHomeBaseMID(portal);
        SceneSystem::Get()->EnterScene(fighter, System("Ashkar"), Ogre::Vector3(float(i) * 100.0f, 0.0f, 0.0f));
        // The first fighter becomes the attacker and the other two defenders, so one defender is
        // left after the losses below.
        fleet->AddShip(fighter->GetMID(), i == 0 ? AlienFleet::Role_Attacker : AlienFleet::Role_Defender);
        fighters.push_back(fighter);
    }
    // The MIDs are kept because the second fighter is deleted before its membership is checked.
    const MID attacker = fighters[0]->GetMID();
    const MID defender = fighters[1]->GetMID();
    fighters[0]->OnKilled(0, 0, 0);
    delete fighters[1];
    EXPECT_FALSE(fleet->HasShip(attacker, AlienFleet::Role_Attacker)) << "killed";
    EXPECT_FALSE(fleet->HasShip(defender, AlienFleet::Role_Defender)) << "destroyed";
    EXPECT_EQ(fleet->GetNumShips(AlienFleet::Role_Defender), 1);

    TimeSystem::Get()->SetGameTime(777.0f);
    // OnKilled stamps the loss but leaves the fleet in place, so `fleet` may still be read
    // afterwards. Deleting the portal does remove the fleet, as the schedule test shows.
    UniverseSystem::Get()->GetShip(portal)->OnKilled(0, 0, 0);
    EXPECT_EQ(fleet->GetNumShips(AlienFleet::Role_Defender), 1) << "the portal's own loss leaves its fleet";
    EXPECT_NE(AlienFlatten(invasion()->SaveState()).find("m_tmLastAlienSpacePortalDestroyed=777"), std::string::npos);
}

// With the player away and the colony not his side's, no invasion is fought: within one frame the
// colony is removed, the loss is noted on the landscape, the news is made and the invaded planet
// is 0 again.
TEST_F(AlienInvasion, AnotherFactionsColonyFallsAtOnceWithThePlayerAwayAndTheNextWaitsItsCooldown)
{
    ASSERT_NE(MakeColony(Faction_Zid, true), nullptr);
    invasion()->BeginInvasion();
    StepAt(598.0f);
    EXPECT_EQ(invasion()->GetInvadedPlanetMID(), 0u) << "the first planet invasion waits until 599";
    // Only one second after the frame before, which works because StepAt moves the play clock on
    // each time.
    StepAt(599.0f);
    EXPECT_EQ(ColonySystem::Get()->GetColonyOnPlanet(kInvadedPlanet), nullptr) << "the colony fell";
    EXPECT_EQ(invasion()->GetInvadedPlanetMID(), 0u);
    // The landscape keeps who destroyed the colony, whose it was and when, since the colony itself
    // no longer exists to be asked.
    EXPECT_EQ(Surface()->GetColonyDestroyedBy(), Faction_Alien);
    EXPECT_EQ(Surface()->GetDestroyedColonyOwnedBy(), Faction_Zid);
    EXPECT_FLOAT_EQ(Surface()->GetTimeColonyDestroyed(), 599.0f);
    const AlienPlanetInvasionNewsItem* news = LastPlanetNews();
    ASSERT_NE(news, nullptr);
    EXPECT_TRUE(news->IsColonyDestroyed());
    EXPECT_EQ(news->GetColonyPlanetMID(), kInvadedPlanet);
    EXPECT_EQ(news->GetFaction(), Faction_Zid);

    // Another faction's loss: 150 s until the next.
    ASSERT_NE(MakeColony(Faction_Zid, false), nullptr);
    // The wait runs from the fall at 599, so it ends at 749: at 748 the new colony stands, at
    // 749.5 it is gone. This colony has no observatory and falls just the same.
    StepAt(748.0f);
    EXPECT_NE(ColonySystem::Get()->GetColonyOnPlanet(kInvadedPlanet), nullptr);
    StepAt(749.5f);
    EXPECT_EQ(ColonySystem::Get()->GetColonyOnPlanet(kInvadedPlanet), nullptr);
    EXPECT_EQ(CountNews(NewsType_AlienPlanetInvasion), 2);
}

// A colony of the player's faction gets a begin time in the future where another faction's would
// fall at once. The invaded planet is therefore set long before IsPlanetInvaded becomes true.
TEST_F(AlienInvasion, APlayerColonyIsWarned600sAheadAndStartsEarlyOnceThePlayerIsOnItsSurface)
{
    ASSERT_NE(MakeColony(Faction_Ostravine, true), nullptr);
    invasion()->BeginInvasion();
    StepAt(600.0f);
    ASSERT_EQ(invasion()->GetInvadedPlanetMID(), kInvadedPlanet);
    // The frame at 600 chooses the planet and adds the 600 s of warning.
    EXPECT_FLOAT_EQ(invasion()->GetPlanetInvasionBeginTime(), 1200.0f);
    EXPECT_FALSE(invasion()->IsPlanetInvaded(kInvadedPlanet)) << "not before its time";
    StepAt(1100.0f);
    EXPECT_NE(ColonySystem::Get()->GetColonyOnPlanet(kInvadedPlanet), nullptr) << "still warned";

    // The player arrives: 25 s after the surface became current it begins.
    SceneSystem::Get()->SetCurrentScene(Surface());
    // Pins the moment of arrival, so the 25 s can be counted exactly: at 1125 they are just
    // reached and nothing happens, at 1125.5 they are exceeded.
    Surface()->SetTimeActivated(1100.0f);
    StepAt(1125.0f);
    EXPECT_TRUE(Legion().empty());
    StepAt(1125.5f);
    EXPECT_TRUE(invasion()->IsPlanetInvaded(kInvadedPlanet));
    // The early start replaces the announced 1200, so the length of the fight is measured from the
    // real beginning.
    EXPECT_FLOAT_EQ(invasion()->GetPlanetInvasionBeginTime(), 1125.5f);
    EXPECT_EQ(Legion().size(), 1u) << "the first alien legion at once";
}

// Loads an invasion that has already run for the given time, lets one whole wave land, then clears
// it and looks for the wave after the pause. The wave size grows with the time the invasion has
// run.
TEST_F(AlienInvasion, WavesOf15To18LegionComeDownTheDropSpotsInTurnFacingTheColony)
{
    ASSERT_NE(MakeColony(Faction_Ostravine, false), nullptr);
    // The surface must be the current scene for the invasion to be fought there.
    SceneSystem::Get()->SetCurrentScene(Surface());
    struct Case
    {
        float elapsed;
        size_t wave;
    };
    for (const Case c : {Case{0.0f, 15}, Case{100.0f, 16}, Case{210.0f, 17}, Case{320.0f, 18}})
    {
        SCOPED_TRACE(c.elapsed);
        const float start = 2000.0f;
        LoadRunningInvasion(start, c.elapsed);
        // Thirty steps are more than the largest wave needs, so the count also shows that landing
        // stops at the wave size. In the last case the elapsed time passes 330 s during the wave,
        // which is still completed.
        for (int s = 0; s < 30; ++s)
            StepAt(start + float(s));
        const std::vector<Mobile*> legion = Legion();
        EXPECT_EQ(legion.size(), c.wave) << "one a second, then a pause of 60 s";
        if (c.elapsed == 0.0f)
            for (size_t i = 0; i < 4 && i < legion.size(); ++i)
            {
                // Spots 0, 1, 2, 0: 3 above the spot, turned to the colony's centre.
                const Ogre::Vector3& spot = kAlienDropSpots[i % 3];
                EXPECT_TRUE(legion[i]->GetPosition().positionEquals(spot + Ogre::Vector3(0.0f, 3.0f, 0.0f), 0.01f))
                    << i;
                // Height is left out so that the legionary turns but does not tilt. From the first
                // spot the direction is (-100, 0, -50), or about (-0.894, 0, -0.447) when
                // normalised, and a model faces along its negative z axis.
                Ogre::Vector3 toCentre = Ogre::Vector3(0.0f, 0.0f, -50.0f) - spot;
                toCentre.y = 0.0f;
                toCentre.normalise();
                EXPECT_TRUE(
                    (legion[i]->GetOrientation() * Ogre::Vector3::NEGATIVE_UNIT_Z).positionEquals(toCentre, 0.001f))
                    << i;
            }
        DeleteLegion();
        // Inside the pause for every case. The largest wave lands its 18th legionary at 17 s, so
        // 60 s later is 77 s and the frame at 80 s is past the pause for each wave size.
        StepAt(start + 59.0f);
        EXPECT_TRUE(Legion().empty());
        StepAt(start + 80.0f);
        // Only the case that starts at 320 s reaches the end, with 400 s. The one at 210 s stands
        // at 290 s and still gets a new wave.
        EXPECT_EQ(Legion().size(), c.elapsed + 80.0f >= 330.0f ? 0u : 1u) << "the next wave";
        DeleteLegion();
    }
}

// The end needs both conditions, the time and an empty field. At 3330 the 330 s are reached but
// the legion stands, so the invasion goes on; one second after the legion is gone it is over.
TEST_F(AlienInvasion, AFoughtInvasionIsHeldWhenNoLegionIsLeftAfter330s)
{
    ASSERT_NE(MakeColony(Faction_Ostravine, true), nullptr);
    SceneSystem::Get()->SetCurrentScene(Surface());
    LoadRunningInvasion(3000.0f, 0.0f);
    // Lands the first wave in full, one legionary for each of the seconds 3000 to 3014.
    for (int s = 0; s < 15; ++s)
        StepAt(3000.0f + float(s));
    ASSERT_EQ(Legion().size(), 15u);
    StepAt(3330.0f);
    EXPECT_EQ(invasion()->GetInvadedPlanetMID(), kInvadedPlanet) << "legion still stand";
    DeleteLegion();
    StepAt(3331.0f);
    EXPECT_EQ(invasion()->GetInvadedPlanetMID(), 0u) << "held";
    EXPECT_NE(ColonySystem::Get()->GetColonyOnPlanet(kInvadedPlanet), nullptr);
    const AlienPlanetInvasionNewsItem* news = LastPlanetNews();
    ASSERT_NE(news, nullptr);
    EXPECT_FALSE(news->IsColonyDestroyed());
    // The player's own colony: the next one waits 600 s.
    StepAt(3331.0f + 590.0f);
    EXPECT_EQ(invasion()->GetInvadedPlanetMID(), 0u);
    StepAt(3331.0f + 601.0f);
    EXPECT_EQ(invasion()->GetInvadedPlanetMID(), kInvadedPlanet);
}

// The same call is made twice, once with the invasion only announced and once with it running.
// Only the second may cost the colony.
TEST_F(AlienInvasion, LeavingThePlanetWhileItsInvasionRunsLosesItButNotBeforeItsTime)
{
    ASSERT_NE(MakeColony(Faction_Ostravine, true), nullptr);
    invasion()->BeginInvasion();
    // Announced for 5000 while the clock stands at 4000, so the fight has not begun when the
    // surface is left.
    invasion()->BeginPlanetInvasion(kInvadedPlanet, 5000.0f);
    TimeSystem::Get()->SetGameTime(4000.0f);
    invasion()->OnLandscapeDeactivated(Surface());
    EXPECT_NE(ColonySystem::Get()->GetColonyOnPlanet(kInvadedPlanet), nullptr) << "scheduled, not begun";

    SceneSystem::Get()->SetCurrentScene(Surface());
    LoadRunningInvasion(4100.0f, 50.0f);
    // One frame of the running invasion brings a legionary down, which proves that the fight is on
    // before the player leaves.
    StepAt(4100.0f);
    ASSERT_EQ(Legion().size(), 1u);
    // The leaving is played by hand: the scene is asked to go, then the invasion is told. No frame
    // runs in between, so the colony is lost in the call itself.
    SceneSystem::Get()->RequestDeactivateCurrentScene();
    invasion()->OnLandscapeDeactivated(Surface());
    EXPECT_EQ(ColonySystem::Get()->GetColonyOnPlanet(kInvadedPlanet), nullptr) << "lost";
    EXPECT_EQ(Surface()->GetColonyDestroyedBy(), Faction_Alien);
    ASSERT_NE(LastPlanetNews(), nullptr);
    EXPECT_TRUE(LastPlanetNews()->IsColonyDestroyed());
    EXPECT_EQ(invasion()->GetInvadedPlanetMID(), 0u);
}

// Fills the invasion with distinct values, checks the saved text for order and for omitted start
// values, then goes through a real save file and compares both single values and the whole text.
TEST_F(AlienInvasion, TheSaveGameHoldsThePortalsInOrderWithTheirFleetsAndThePlanetInvasion)
{
    ASSERT_NE(MakeColony(Faction_Ostravine, true), nullptr);
    invasion()->BeginInvasion();
    StepAt(1000.0f);
    // The second portal is due 456 s after the first, so it has opened by this frame.
    StepAt(1480.1f);
    ASSERT_EQ(invasion()->GetAlienSpacePortals().size(), 2u);
    const MID low = invasion()->GetAlienSpacePortals()[0];
    const MID high = invasion()->GetAlienSpacePortals()[1];
    AlienFleet* fleet = invasion()->GetAlienFleet(high, false);
    // Added out of order on purpose of the later comparison: the save must list 4000 before 4001,
    // and defenders before attackers. No ships with these MIDs are made, as a fleet holds only the
    // numbers.
    fleet->AddShip(4001, AlienFleet::Role_Defender);
    fleet->AddShip(4000, AlienFleet::Role_Defender);
    fleet->AddShip(4002, AlienFleet::Role_Attacker);
    fleet->SetLastSpawnTime(AlienFleet::Role_Attacker, 1470.0f);
    fleet->IncrementTotalDefendersSpawned();
    fleet->SetTarget(900);
    // Sets the begin time that the loaded game has to show again.
    invasion()->BeginPlanetInvasion(kInvadedPlanet, 2080.0f);

    const XmlElement saved = invasion()->SaveState();
    const std::string text = AlienFlatten(saved);
    std::vector<std::string> order;
    // Takes only the portals and fleets, leaving out the single values between which they stand. A
    // fleet has no text of its own, only children, so it appears as "alien_fleet=".
    for (const XmlElement& child : saved.Children())
        if (child.GetName() == "alien_space_portal" || child.GetName() == "alien_fleet")
            order.push_back(child.GetName() + "=" + AlienText(child));
    // Portals and fleets alternate, each fleet directly after its portal, in the order of the
    // portal list.
    const std::vector<std::string> expected = {"alien_space_portal=" + std::to_string(low),
                                               "alien_fleet=", "alien_space_portal=" + std::to_string(high),
                                               "alien_fleet="};
    EXPECT_EQ(order, expected);
    EXPECT_NE(text.find("[m_setShipDefender=4000][m_setShipDefender=4001][m_setShipAttacker=4002]"), std::string::npos)
        << text;
    EXPECT_NE(text.find("m_eInvadedPlanetFaction=Ostravine"), std::string::npos);
    EXPECT_NE(text.find("m_bInvadedColonyHasObservatory=true"), std::string::npos);
    EXPECT_EQ(text.find("m_ePrevInvadedPlanetFaction"), std::string::npos) << "start values are left out";

    // Through the save game and back.
    ASSERT_EQ(LoadSaveSystem::Get()->SaveGame("invasion"), 0);
    // Clears the state in memory, so whatever is found afterwards can only come from the save
    // game.
    invasion()->Reset();
    LoadSaveSystem::Get()->LoadGame("invasion", false);
    EXPECT_TRUE(invasion()->HasInvasionBegun());
    EXPECT_EQ(invasion()->GetInvadedPlanetMID(), kInvadedPlanet);
    EXPECT_FLOAT_EQ(invasion()->GetPlanetInvasionBeginTime(), 2080.0f);
    EXPECT_EQ(invasion()->GetNumAlienSpacePortalCreated(), 2);
    // Found under the same MID as before, so the saved portal and its fleet still belong together.
    const AlienFleet* loaded = invasion()->GetAlienFleet(high, true);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetShips(AlienFleet::Role_Defender), (std::set<MID>{4000, 4001}));
    EXPECT_TRUE(loaded->HasShip(4002, AlienFleet::Role_Attacker));
    EXPECT_FLOAT_EQ(loaded->GetLastSpawnTime(AlienFleet::Role_Attacker), 1470.0f);
    EXPECT_EQ(loaded->GetTotalDefendersSpawned(), 1);
    EXPECT_EQ(loaded->GetTarget(), 900u);
    EXPECT_EQ(loaded->GetAlienSpacePortal(), high);
    // Saving the loaded state again must give the same text, which also covers values not checked
    // one by one above.
    EXPECT_EQ(AlienFlatten(invasion()->SaveState()), text);
}

// Two portals stand against one fleet. The mismatch is reported, the pair that fits is kept, the
// portal 1600 without a fleet is dropped, and the elements after the lists are still read.
TEST_F(AlienInvasion, UnequalPortalAndFleetListsAreReportedAndTheRestLoads)
{
    // The count so far, since only an increase caused by this load matters.
    const int asserts = world.Asserts();
    invasion()->LoadState(Parse("<AlienInvasionSystem><m_tmInvasionBegan>42</m_tmInvasionBegan>"
                                "<alien_space_portal>1500</alien_space_portal><alien_space_portal>1600"
                                "</alien_space_portal><alien_fleet><m_setShipDefender>1501</m_setShipDefender>"
                                "<m_midAlienSpacePortal>1500</m_midAlienSpacePortal></alien_fleet>"
                                "<m_midInvadedPlanet>901</m_midInvadedPlanet></AlienInvasionSystem>"));
    EXPECT_GT(world.Asserts(), asserts);
    EXPECT_NE(world.LogText().find("AlienInvasionSystem::LoadState: 2 portals but 1 fleets"), std::string::npos);
    EXPECT_TRUE(invasion()->HasInvasionBegun());
    EXPECT_EQ(invasion()->GetAlienSpacePortals(), std::vector<MID>{1500});
    EXPECT_TRUE(invasion()->GetAlienFleet(1500, false)->HasShip(1501, AlienFleet::Role_Defender));
    EXPECT_EQ(invasion()->GetInvadedPlanetMID(), kInvadedPlanet);
}

// Changes one condition at a time, the waiting news, the strategy and the scene, and checks after
// each frame whether the cartographer asks for the player's attention.
TEST_F(AlienInvasion, TheCartographerHailsThePlayerIdleInSpaceWhileHisStoryNewsWaits)
{
    // The player's start station and its cartographer beside him in Ashkar.
    UsageDirectory::Get()->LoadXML(
        XML::OpenDocument(std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/usage.xml", "usage"));
    Person* cartographer = PersonFactory::Get()->Instantiate("marine");
    cartographer->SetFaction(Faction_Ostravine);
    // Ten units from the player, so distance does not stand in the way of the hail.
    SceneSystem::Get()->EnterScene(cartographer, System("Ashkar"), Ogre::Vector3(0.0f, 0.0f, 9010.0f));
    Ship* carrier = scenetest::MakeNamedShip(960, "Velmora Station");
    SceneSystem::Get()->EnterScene(carrier, System("Ashkar"), Ogre::Vector3(0.0f, 0.0f, 20000.0f));
    UniverseSystem::Get()
        ->GetStation("Velmora Station", false)
        ->LoadState(Parse("<station><mid_associated_ship>960</mid_associated_ship><faction>Ostravine</faction>"
                          "<mid_orbit_planet>901</mid_orbit_planet><cartographer>" +
                          std::to_string(cartographer->GetMID()) +
                          "</cartographer><communications_officer>0</communications_officer><mission_officer>0"
                          "</mission_officer></station>"));
    // Makes this carrier's station the player's start station, whose cartographer is the one that
    // hails.
    IntroSystem::Get()->SetStartStationMID(960);
    SceneSystem::Get()->SetCurrentScene(System("Ashkar"));
    InputSystem::Get()->SetControlledMID(player->GetMID());
    // The hail shows as usage 4 on the player, offered by the cartographer. It captures by
    // reference and is asked again after each frame.
    const auto hailed = [&] { return player->GetUsageData()->HasUsage(4, cartographer->GetMID()); };

    // One defeated faction is not enough to begin the invasion, so the frames at 1000 and 1010
    // stay before its start.
    Defeat({"Zid"});
    StepAt(1000.0f);
    EXPECT_FALSE(hailed()) << "no story news waits";
    invasion()->OnAlienInvasionEvent();
    ASSERT_TRUE(PlayerHasFlag(62));
    StepAt(1010.0f);
    EXPECT_TRUE(hailed()) << "the bad feeling, before the invasion";
    // Taken away by hand, so that the next check sees only what the next frame adds.
    player->GetUsageData()->RemoveUsage(4, cartographer->GetMID());

    // After the invasion began, only while the strategy runs.
    invasion()->BeginInvasion();
    // Flag 62 is still set, so the strategy switch alone decides between this frame and the one at
    // 1030.
    StrategySystem::Get()->SetStrategyEnabled(false);
    StepAt(1020.0f);
    EXPECT_FALSE(hailed());
    StrategySystem::Get()->SetStrategyEnabled(true);
    StepAt(1030.0f);
    EXPECT_TRUE(hailed());
    player->GetUsageData()->RemoveUsage(4, cartographer->GetMID());

    // Not on a planet surface.
    SceneSystem::Get()->SetCurrentScene(Surface());
    StepAt(1040.0f);
    EXPECT_FALSE(hailed());
    // TearDown does not reset the controlled person, so the test does it. The other cartographer
    // test ends the same way.
    InputSystem::Get()->SetControlledMID(0);
}

// The player's colony with an observatory is warned: its cartographer offers
// the defence as a mission, prompting the player idle in space beside him for
// 10 s while at least 180 s are left; later the mission stays, unoffered.
TEST_F(AlienInvasion, AWarnedPlayerColonysMissionIsOfferedByItsCartographerWhileTimeIsLeft)
{
    UsageDirectory::Get()->LoadXML(
        XML::OpenDocument(std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/usage.xml", "usage"));
    Person* cartographer = PersonFactory::Get()->Instantiate("marine");
    cartographer->SetFaction(Faction_Ostravine);
    SceneSystem::Get()->EnterScene(cartographer, System("Ashkar"), Ogre::Vector3(0.0f, 0.0f, 9010.0f));
    Ship* carrier = scenetest::MakeNamedShip(960, "Velmora Station");
    // The carrier belongs to the player's faction as well, like the station and its cartographer.
    carrier->SetFaction(Faction_Ostravine);
    SceneSystem::Get()->EnterScene(carrier, System("Ashkar"), Ogre::Vector3(0.0f, 0.0f, 20000.0f));
    UniverseSystem::Get()
        ->GetStation("Velmora Station", false)
        ->LoadState(Parse("<station><mid_associated_ship>960</mid_associated_ship><faction>Ostravine</faction>"
                          "<mid_orbit_planet>901</mid_orbit_planet><cartographer>" +
                          std::to_string(cartographer->GetMID()) +
                          "</cartographer><communications_officer>0</communications_officer><mission_officer>0"
                          "</mission_officer></station>"));
    SceneSystem::Get()->SetCurrentScene(System("Ashkar"));
    InputSystem::Get()->SetControlledMID(player->GetMID());
    // The mission prompt is usage 6, apart from usage 4 of the story hail.
    const auto offered = [&] { return player->GetUsageData()->HasUsage(6, cartographer->GetMID()); };

    // Made after the station is set up, so its cartographer is already in place when the warning
    // looks for a contact.
    ASSERT_NE(MakeColony(Faction_Ostravine, true), nullptr);
    invasion()->BeginInvasion();
    // The invasion is announced for 1200, which leaves the full 600 s and so more than the 180 s
    // the offer needs.
    StepAt(600.0f);
    ASSERT_EQ(invasion()->GetInvadedPlanetMID(), kInvadedPlanet);
    const Mission* mission = MissionSystem::Get()->FindPlayerMissionOfType(MissionType_AlienPlanetInvasion);
    ASSERT_NE(mission, nullptr) << "the warning comes with a mission";
    EXPECT_EQ(mission->GetTargetPlanetMID(), kInvadedPlanet);
    EXPECT_EQ(mission->GetContact(), cartographer->GetMID());
    EXPECT_TRUE(offered()) << "600 s left";
    // Removed so that the check at 1030 would notice a new prompt; with 1200 - 1030 = 170 s left,
    // none may come.
    player->GetUsageData()->RemoveUsage(6, cartographer->GetMID());

    StepAt(1030.0f);
    EXPECT_FALSE(offered()) << "170 s left";
    EXPECT_NE(MissionSystem::Get()->FindPlayerMissionOfType(MissionType_AlienPlanetInvasion), nullptr)
        << "the mission stays";
    // Missions outlive the test's own objects and TearDown does not clear them, so they are
    // deleted here.
    MissionSystem::Get()->DeleteAllMissions();
    InputSystem::Get()->SetControlledMID(0);
}
