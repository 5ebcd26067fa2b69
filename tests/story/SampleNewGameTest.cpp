// The characters of the game's own intro.xml start new games in the sample
// galaxy as it ships: the real initial game, universe, star systems,
// Velmora Station's rooms and the templates they name. Each start puts the
// player where its kind says without an assertion of the set-up (an engine
// without a window has its own about skies and materials), and the station
// start leaves him standing in the hangar next to his ship.
#include <gtest/gtest.h>
#include <unistd.h>

#include <set>
#include <string>

#include "app/LoadSaveSystem.h"
#include "core/OptionSystem.h"
#include "fleets/AlienInvasionSystem.h"
#include "world/UniverseSystem.h"
#include "input/InputSystem.h"
#include "objects/Person.h"
#include "objects/Ship.h"
#include "objects/Wormhole.h"
#include "story/IntroSystem.h"
#include "strategy/FactionSystem.h"
#include "support/SampleStartUp.h"
#include "world/SceneSystem.h"
#include "world/SceneWorld.h"
#include "world/Station.h"

namespace
{
class SampleNewGame : public ::testing::Test
{
protected:
    SampleNewGame()
    {
        // The game tree's media is the staged one, generated meshes and all.
        EXPECT_TRUE(LinkStagedMedia(world.Folder()));
        const std::string sheets = "../../media/spreadsheet/";
        LoadSampleStartUp(sheets);
        LoadSampleNewGame(sheets);
    }

    scenetest::SceneWorld world{true, true};
};

TEST_F(SampleNewGame, EveryCharacterStartsInItsPlace)
{
    struct Case
    {
        const char* ship;
        const char* place;
        bool flying;
        const char* shipPlace;
    };
    const Case cases[] = {{"Emberwake", "Ashkar", true, "Ashkar"},
                          {"Lantern Moth", "Velmora Station", false, "Velmora Station"},
                          {"Quiet Thorn", "Ashkar", true, "Ashkar"},
                          {"Drift Lattice", "Ashkar", true, "Ashkar"}};
    ASSERT_EQ(IntroSystem::Get()->GetCharacterOptionCount(), 4);
    for (int option = 0; option < 4; ++option)
    {
        SCOPED_TRACE(cases[option].ship);
        const size_t logBefore = world.LogText().size();
        ASSERT_TRUE(IntroSystem::Get()->CreatePlayerAndShip(option, 0));
        const Person* player = UniverseSystem::Get()->GetPlayerPerson();
        const Ship* ship = UniverseSystem::Get()->GetPlayerShip();
        ASSERT_TRUE(player && ship);
        EXPECT_EQ(ship->GetName(), cases[option].ship);
        ASSERT_NE(player->GetScene(), nullptr);
        EXPECT_EQ(player->GetScene()->GetName(), cases[option].place);
        EXPECT_EQ(SceneSystem::Get()->GetCurrentScene(), player->GetScene());
        EXPECT_EQ(InputSystem::Get()->GetControlledMID(), cases[option].flying ? ship->GetMID() : player->GetMID());
        ASSERT_NE(ship->GetScene(), nullptr);
        EXPECT_EQ(ship->GetScene()->GetName(), cases[option].shipPlace);
        // A pilot who starts in flight is not within sight of a station
        // hostile to him: its guards would launch and shoot him down before
        // he has touched a key.
        if (cases[option].flying)
            for (const auto& [mid, mobile] : ship->GetScene()->GetMobiles())
            {
                const Ship* other = dynamic_cast<const Ship*>(mobile);
                if (other && other->IsStation() &&
                    FactionSystem::Get()->AreFactionsHostile(other->GetFaction(), ship->GetFaction()))
                {
                    EXPECT_GT(other->GetPosition().distance(ship->GetPosition()), Ship::kHostileCheckRadius)
                        << other->GetName();
                }
            }
        const std::string log = world.LogText().substr(logBefore);
        for (const char* source : {"src/story/IntroSystem.cpp", "src/travel/DockSystem.cpp"})
            EXPECT_EQ(log.find(std::string("GAME_ASSERT]: ") + source), std::string::npos) << source;
        // The next character starts a new game of its own.
        SceneSystem::Get()->DeactivateCurrentScene();
        OptionSystem::Get()->m_skipCharGen = true;
        LoadSaveSystem::Get()->LoadGame(OptionSystem::Get()->m_initialGameSavefilePath, false);
        OptionSystem::Get()->m_skipCharGen = false;
    }
}

TEST_F(SampleNewGame, TheStationCharacterStandsInTheHangarNextToHisShipAndTheStationIsSaved)
{
    ASSERT_TRUE(IntroSystem::Get()->CreatePlayerAndShip(1, 0));
    const Person* player = UniverseSystem::Get()->GetPlayerPerson();
    const Ship* ship = UniverseSystem::Get()->GetPlayerShip();
    Station* station = UniverseSystem::Get()->GetStation("Velmora Station", false);
    ASSERT_TRUE(player && ship && station);
    EXPECT_EQ(player->GetOwnScene(), station);
    EXPECT_EQ(ship->GetOwnScene(), station);
    // A few steps apart, at the berth kept for him.
    const Ogre::Vector3 apart = ship->GetPosition() - player->GetPosition();
    EXPECT_LT(Ogre::Vector2(apart.x, apart.z).length(), 20.0f);
    EXPECT_EQ(station->GetDockSpotOccupant(ship->GetDockSpotName()), ship->GetMID());
    const MID stationShip = station->GetAssociatedShipMID();
    ASSERT_NE(stationShip, 0);
    EXPECT_EQ(IntroSystem::Get()->GetStartStationMID(), stationShip);

    ASSERT_EQ(LoadSaveSystem::Get()->SaveGame("hangar"), 0);
    LoadSaveSystem::Get()->LoadGame("hangar", false);
    SceneSystem::Get()->ProcessSceneRequests();
    EXPECT_EQ(IntroSystem::Get()->GetStartStationMID(), stationShip);
    ASSERT_NE(UniverseSystem::Get()->GetPlayerShip(), nullptr);
    // The load built the station anew from its description.
    EXPECT_EQ(UniverseSystem::Get()->GetPlayerShip()->GetOwnScene(),
              UniverseSystem::Get()->GetStation("Velmora Station", false));
}

TEST_F(SampleNewGame, TheStarSystemsAreLinkedByGatesBothWays)
{
    std::set<std::string> linked;
    for (const auto& entry : UniverseSystem::Get()->GetMobiles())
    {
        if (!entry.second->IsMobileType(MobileType_Wormhole))
            continue;
        const Wormhole* gate = UniverseSystem::Get()->GetWormhole(entry.first);
        const Wormhole* other = UniverseSystem::Get()->GetWormhole(gate->GetLinkedWormholeMID());
        ASSERT_NE(other, nullptr) << gate->GetName();
        EXPECT_EQ(other->GetLinkedWormholeMID(), gate->GetMID()) << gate->GetName();
        ASSERT_TRUE(gate->GetScene() && other->GetScene());
        EXPECT_NE(gate->GetScene(), other->GetScene()) << gate->GetName();
        linked.insert(gate->GetScene()->GetName());
    }
    EXPECT_EQ(linked, (std::set<std::string>{"Velmora", "Ashkar", "Virgo"}));
}

// Every alien portal in space holds its fleet from the start: the first
// mission's target defends itself, and its destruction sends its pilots home.
TEST_F(SampleNewGame, EveryAlienPortalInSpaceHasItsFleet)
{
    int portals = 0;
    for (const auto& entry : UniverseSystem::Get()->GetMobiles())
    {
        const Ship* ship = dynamic_cast<const Ship*>(entry.second);
        if (!ship || ship->GetTemplateName() != "AlienSpacePortal")
            continue;
        ++portals;
        EXPECT_NE(AlienInvasionSystem::Get()->GetAlienFleet(entry.first, true), nullptr) << ship->GetName();
    }
    EXPECT_GT(portals, 0);
}
}
