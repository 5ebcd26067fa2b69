// The factions' turns in the sample galaxy as it ships: a new game from the
// real initial game, with the game's goals and commands. Planets nobody can
// land on are no site for a colony or a station, no station carries a goal
// it has no command for, a station of each main faction makes its whole
// fleet, and a few minutes of turns run without an assertion of the
// strategy. The strategy holds still, and keeps a faction's
// fall to itself, while the player is in a star system of another galaxy.
#include <gtest/gtest.h>
#include <unistd.h>

#include <set>
#include <string>
#include <vector>

#include "app/GameJumpWorld.h"
#include "app/LoadSaveSystem.h"
#include "core/EnumMap.h"
#include "core/OptionSystem.h"
#include "core/TechType.h"
#include "missions/MissionData.h"
#include "core/TimeSystem.h"
#include "fleets/Fleet.h"
#include "fleets/FleetSystem.h"
#include "objects/Ship.h"
#include "objects/DropShipFactory.h"
#include "objects/Person.h"
#include "objects/Planet.h"
#include "story/EventDesc.h"
#include "story/EventSystem.h"
#include "story/IntroSystem.h"
#include "strategy/CommandDirectory.h"
#include "strategy/CommandSystem.h"
#include "strategy/FactionResources.h"
#include "strategy/FactionSystem.h"
#include "strategy/FactionGoalList.h"
#include "strategy/Goal.h"
#include "strategy/GoalDirectory.h"
#include "strategy/StrategySystem.h"
#include "travel/WormholeSystem.h"
#include "support/SampleStartUp.h"
#include "world/SceneSystem.h"
#include "world/SceneWorld.h"
#include "world/Station.h"
#include "world/StationFactory.h"
#include "world/Stellar.h"
#include "world/Landscape.h"
#include "world/UniverseSystem.h"

namespace
{
const int kSampleMainFactions[] = {Faction_DadeRuvizuz, Faction_Ostravine, Faction_Zid, Faction_ZozarOvizo};

class SampleGalaxyStrategy : public ::testing::Test
{
protected:
    SampleGalaxyStrategy()
    {
        EXPECT_TRUE(LinkStagedMedia(world.Folder()));
        const std::string sheets = "../../media/spreadsheet/";
        LoadSampleStartUp(sheets);
        GoalDirectory::Get()->LoadXML(XML::OpenDocument(sheets + "goal.xml", "goal_list"));
        CommandDirectory::Get()->LoadXML(XML::OpenDocument(sheets + "command.xml", "command_list"));
        LoadSampleNewGame(sheets);
    }

    // The strategy's own assertions in the log since the mark.
    std::string StrategyAsserts(size_t mark) const
    {
        const std::string log = world.LogText().substr(mark);
        std::string found;
        for (const char* source : {"src/strategy/StrategySystem.cpp", "src/strategy/CommandSystem.cpp"})
        {
            const size_t at = log.find(std::string("GAME_ASSERT]: ") + source);
            if (at != std::string::npos)
                found += log.substr(at, log.find('\n', at) - at) + "\n";
        }
        return found;
    }

    scenetest::SceneWorld world{true, true};
};
}

TEST_F(SampleGalaxyStrategy, PlanetsWithoutASurfaceAreNoSitesAndTurnsRunWithoutAnAssertion)
{
    // The Dade Ruvizuz start founds its station at Velmora Reach. Every
    // planet of the sample has a surface, so a moon of Velmora with ore but
    // without one is added.
    ASSERT_TRUE(IntroSystem::Get()->CreatePlayerAndShip(0, 0));
    ASSERT_NE(UniverseSystem::Get()->GetPlayerPerson(), nullptr);
    auto* bare = new Planet();
    bare->LoadXML(scenetest::Parse(
        "<planet><name>Velmora Cinder</name><MID>90000</MID><planet_type>rocky</planet_type>"
        "<planet_size_type>tiny moon</planet_size_type><space_material>M</space_material>"
        "<galaxy_view_material>G</galaxy_view_material><resource_extraction_rate>8</resource_extraction_rate>"
        "<surface_gravity>1</surface_gravity><surface_temp>20</surface_temp></planet>"));
    SceneSystem::Get()->EnterScene(bare, UniverseSystem::Get()->GetStellar("Velmora", false),
                                   Ogre::Vector3(-120000, 0, -150000));
    ASSERT_EQ(UniverseSystem::Get()->GetLandscape("Velmora Cinder", true), nullptr);
    const Mobile* reach = nullptr;
    for (const auto& [mid, mobile] : UniverseSystem::Get()->GetMobiles())
        if (mobile->IsMobileType(MobileType_Planet) && mobile->GetName() == "Velmora Reach")
            reach = mobile;
    ASSERT_NE(reach, nullptr);
    ASSERT_NE(UniverseSystem::Get()->GetLandscape("Velmora Reach", true), nullptr);

    StrategySystem* strategy = StrategySystem::Get();
    const size_t mark = world.LogText().size();
    for (int faction : kSampleMainFactions)
    {
        SCOPED_TRACE(faction);
        EXPECT_EQ(strategy->ScoreColonizationPlanet(faction, bare), 0);
        EXPECT_EQ(strategy->ScoreStationPlanet(faction, bare), 0);
        // Velmora Reach, free and with a surface, is a site for a colony.
        EXPECT_GT(strategy->ScoreColonizationPlanet(faction, reach), 0);
        const Mobile* colony = strategy->FindPlanetToColonize(faction);
        EXPECT_TRUE(!colony || UniverseSystem::Get()->GetLandscape(colony->GetName(), true));
        const Mobile* station = strategy->FindPlanetForStation(faction);
        EXPECT_TRUE(!station || UniverseSystem::Get()->GetLandscape(station->GetName(), true));
    }
    EXPECT_EQ(StrategyAsserts(mark), "");

    // Every station of the set-up carries its goals, none for drop ships;
    // minutes of turns score and carry them out.
    strategy->SetStrategyEnabled(true);
    float now = TimeSystem::Get()->GetGameTime();
    for (int turn = 0; turn < 200; ++turn)
    {
        now += StrategySystem::kTurnPeriod;
        TimeSystem::Get()->SetGameTime(now);
        strategy->Update();
        SceneSystem::Get()->ProcessSceneRequests();
    }
    int stationGoals = 0;
    for (int faction : kSampleMainFactions)
        for (const Goal& goal : strategy->GetFactionGoalList(faction)->GetGoals())
        {
            EXPECT_NE(goal.GetGoalType(), Goal_StationBuildDropShip);
            if (goal.GetGoalType() == Goal_StationBuildFleet)
                ++stationGoals;
        }
    EXPECT_GT(stationGoals, 0) << "the set-up's stations carry goals";
    EXPECT_EQ(StrategyAsserts(mark), "");
}

namespace
{
// The faction-defeated announcements queued, as the event system saves them.
int QueuedDefeatAnnouncements()
{
    int count = 0;
    for (const XmlElement& child : EventSystem::Get()->SaveState().Children("event"))
    {
        EventDesc event;
        event.LoadXML(child);
        count += event.m_type == EventType_FactionDefeated;
    }
    return count;
}
}

TEST_F(SampleGalaxyStrategy, TheStrategyHoldsStillWhileThePlayerIsOutsideTheHomeGalaxy)
{
    GameJumpWorld::Install();
    ASSERT_TRUE(IntroSystem::Get()->CreatePlayerAndShip(0, 0));
    Person* player = UniverseSystem::Get()->GetPlayerPerson();
    ASSERT_NE(player, nullptr);
    const WormholeSystem* wormholes = WormholeSystem::Get();
    StrategySystem* strategy = StrategySystem::Get();
    const size_t mark = world.LogText().size();
    // Where the new game puts him: at home.
    EXPECT_FALSE(wormholes->IsPlayerInDistantGalaxy());
    EXPECT_FALSE(strategy->IsStrategyPaused());

    const struct
    {
        const char* stellar;
        bool distant;
    } places[] = {
        {"Meridian", true},                 // a star system of Orion
        {"Velmora", false},                 // back home
        {"Velmora Ashkar Passage", false},  // a tunnel belongs to no galaxy
        {"Umbra", true},                    // Orion again
    };
    for (const auto& place : places)
    {
        SCOPED_TRACE(place.stellar);
        Stellar* stellar = UniverseSystem::Get()->GetStellar(place.stellar, false);
        ASSERT_NE(stellar, nullptr);
        SceneSystem::Get()->EnterScene(player, stellar, Ogre::Vector3(0, 0, 5000));
        ASSERT_EQ(player->GetScene(), stellar);
        EXPECT_EQ(wormholes->IsPlayerInDistantGalaxy(), place.distant);
        EXPECT_EQ(strategy->IsStrategyPaused(), place.distant);
    }

    // On a planet of the home galaxy he is at home again.
    Landscape* prime = UniverseSystem::Get()->GetLandscape("Velmora Prime", false);
    ASSERT_NE(prime, nullptr);
    SceneSystem::Get()->EnterScene(player, prime, Ogre::Vector3(0, 0, 0));
    EXPECT_FALSE(wormholes->IsPlayerInDistantGalaxy());

    // A faction that falls while he is away is not announced to him; one
    // that falls while he is at home is.
    SceneSystem::Get()->EnterScene(player, UniverseSystem::Get()->GetStellar("Meridian", false), Ogre::Vector3::ZERO);
    const int announced = QueuedDefeatAnnouncements();
    strategy->DefeatFaction(Faction_Zid);
    EXPECT_EQ(QueuedDefeatAnnouncements(), announced);
    SceneSystem::Get()->EnterScene(player, UniverseSystem::Get()->GetStellar("Velmora", false), Ogre::Vector3::ZERO);
    strategy->DefeatFaction(Faction_ZozarOvizo);
    EXPECT_EQ(QueuedDefeatAnnouncements(), announced + 1);

    // The one-way trip to the final battle leads away for good, whatever
    // the galaxy of the star system it passes.
    WormholeSystem::Get()->SetPlayerOnPathToFinalBattle(true);
    EXPECT_TRUE(wormholes->IsPlayerInDistantGalaxy());
    EXPECT_TRUE(strategy->IsStrategyPaused());
    WormholeSystem::Get()->SetPlayerOnPathToFinalBattle(false);
    EXPECT_EQ(StrategyAsserts(mark), "");
}

// A station of each main faction, of the sample's own interior, orders a
// whole fleet; when the fleet comes out every one of its scouts is made, of
// the faction's own ship, flown by a pilot of the faction's own template.
TEST_F(SampleGalaxyStrategy, AStationOfEachMainFactionMakesItsWholeFleetOfScouts)
{
    const std::string sheets = "../../media/spreadsheet/";
    StationFactory::Get()->LoadDescriptors(XML::OpenDocument(sheets + "station.xml", "station_descriptors"));
    DropShipFactory::Get()->LoadXML(XML::OpenDocument(sheets + "drop_ship.xml", "drop_ships"));
    const char* const sites[] = {"Velmora Reach", "Jalakar", "Alaydro", "Vevudav"};
    for (size_t i = 0; i < 4; ++i)
    {
        const int faction = kSampleMainFactions[i];
        SCOPED_TRACE(faction);
        Landscape* surface = UniverseSystem::Get()->GetLandscape(sites[i], false);
        ASSERT_NE(surface, nullptr);
        ASSERT_NE(surface->GetPlanet(), nullptr);
        const Ship* stationShip = CommandSystem::Get()->CreateStationAtPlanet(surface->GetPlanet(), faction);
        ASSERT_NE(stationShip, nullptr);
        Station* station = UniverseSystem::Get()->GetStation(stationShip->GetName(), false);
        ASSERT_NE(station, nullptr);
        const Fleet* fleet = FleetSystem::Get()->FindFleetByHomeBase(stationShip->GetMID(), false);
        ASSERT_NE(fleet, nullptr);
        FactionSystem::Get()->GetFactionResources(faction)->AddResources(9999);
        std::string message;
        for (int ship = 0; ship < 20; ++ship)
            EXPECT_TRUE(CommandSystem::Get()->ExecuteCommand(faction, stationShip->GetMID(), Command_Station_BuildShip,
                                                             message, false))
                << message;
        EXPECT_EQ(fleet->GetNumAIShips(), 20);

        const size_t mark = world.LogText().size();
        FleetSystem::Get()->InstantiateEntireFleet(station);
        EXPECT_EQ(world.LogText().find("could not be made", mark), std::string::npos) << world.LogText().substr(mark);
        const Faction* record = FactionSystem::Get()->GetFaction(faction);
        int scouts = 0;
        for (const auto& [mid, mobile] : station->GetMobiles())
        {
            if (!mobile->IsMobileType(MobileType_Ship) || !mobile->AsShip()->IsFleetShip())
                continue;
            const Ship* scout = mobile->AsShip();
            EXPECT_EQ(scout->GetFleetId(), fleet->GetId());
            EXPECT_EQ(scout->GetTemplateName(), record->GetNewShipTemplate());
            EXPECT_EQ(scout->GetFaction(), faction);
            const Mobile* pilot = UniverseSystem::Get()->GetMobile(scout->GetPilotMID());
            ASSERT_NE(pilot, nullptr) << scout->GetName();
            EXPECT_EQ(pilot->GetTemplateName(), record->GetNewPilotTemplate());
            ++scouts;
        }
        EXPECT_EQ(scouts, 20);
        EXPECT_TRUE(fleet->GetReserves().IsEmpty());
    }
}

// Every technology of the game comes to the factions through the new
// game's own events, each with a step of the player's career; the end of
// the combat tutorial brings the colonies' defense beams with a word from
// the engineers.
TEST_F(SampleGalaxyStrategy, EveryTechnologyComesWithTheCareerTheCombatTutorialsEndBringingTheDefenseBeam)
{
    std::set<std::string> unlocked;
    const XmlElement events = EventSystem::Get()->SaveState();
    for (const XmlElement event : events.Children("event"))
        if (std::string(event.GetChild("type").Text()) == "NewTech")
            unlocked.insert(event.GetChild("new_tech").Text());
    for (int tech = TechType_None + 1; tech <= TechType_GiantMech; ++tech)
        EXPECT_EQ(unlocked.count(TechTypeNames[tech]), 1u) << TechTypeNames[tech];

    ASSERT_TRUE(IntroSystem::Get()->CreatePlayerAndShip(0, 0));
    Person* player = UniverseSystem::Get()->GetPlayerPerson();
    ASSERT_NE(player, nullptr);
    EventSystem::Get()->CheckEvents();
    EXPECT_FALSE(CommandSystem::Get()->IsTechUnlocked(TechType_BuildingDefenseBeam));
    player->GetMissionData()->AddStoryFlag(GetEnum(EnumMap::StoryFlag, "Tutorial_CombatTutorialComplete"));
    TimeSystem::Get()->AddGameTime(EventSystem::kCheckPeriod + 0.1f);
    EventSystem::Get()->CheckEvents();
    EXPECT_TRUE(CommandSystem::Get()->IsTechUnlocked(TechType_BuildingDefenseBeam));
    EXPECT_FALSE(CommandSystem::Get()->IsTechUnlocked(TechType_GiantMech)) << "only with the last promotions";
}
