// The alien portals of star systems and the alien mother ship with its
// arms, on the game's own ship, device and person templates, in star systems
// of a universe that are entered and left as in the game.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ai/ActivityData.h"
#include "ai/FlightSystem.h"
#include "ai/PilotData.h"
#include "combat/DamageSystem.h"
#include "combat/HealthData.h"
#include "combat/WeaponStats.h"
#include "app/LoadSaveSystem.h"
#include "core/XML.h"
#include "fleets/AlienInvasionSystem.h"
#include "items/ItemFactory.h"
#include "objects/AlienMotherShipCustomScript.h"
#include "objects/AlienSpacePortalCustomScript.h"
#include "objects/Device.h"
#include "objects/DeviceFactory.h"
#include "objects/Person.h"
#include "objects/PersonFactory.h"
#include "physics/Trigger.h"
#include "story/AlienStellarSceneScript.h"
#include "story/IntroSystem.h"
#include "strategy/StrategySystem.h"
#include "support/ShipWorld.h"
#include "world/Landscape.h"
#include "world/SceneSystem.h"
#include "world/SceneWorld.h"
#include "world/Station.h"
#include "world/TriggerDesc.h"

namespace
{
// A quarter is exact in binary floating point, so sums of these steps carry no rounding and the
// interval checks below can count frames exactly.
constexpr float kAlienSpacePortalDt = 0.25f;
const Ogre::Vector3 kSpacePortalAt(0.0f, 5000.0f, 0.0f);

// Two star systems of the home galaxy, one of them the mother ship's, with
// the game's ships, devices and people; the strategy runs.
class AlienSpace : public ::testing::Test
{
protected:
    AlienSpace()
    {
        world.LoadUniverse("<universe>"
                           "<stellar><name>Velmora</name><galaxy>Virgo</galaxy></stellar>"
                           "<stellar><name>Ashkar</name><galaxy>Virgo</galaxy></stellar>"
                           "<stellar><name>Hive</name><galaxy>Virgo</galaxy><scene_script>AlienStellar</scene_script>"
                           "</stellar></universe>");
        shiptest::LoadGameShips();
        const std::string spreadsheets = std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/";
        ItemFactory::Get()->LoadXML(XML::OpenDocument(spreadsheets + "item.xml", "items"));
        PersonFactory::Get()->LoadXML(XML::OpenDocument(spreadsheets + "person.xml", "people"));
        DeviceFactory::Get()->LoadXML(XML::OpenDocument(spreadsheets + "device.xml", "devices"));
        StrategySystem::Get()->SetStrategyEnabled(true);
        world.SetGameTime(100.0f);
        PlacePlayerElsewhere();
    }
    // The player's person, away in Ashkar: without one the strategy holds
    // still.
    void PlacePlayerElsewhere()
    {
        // The wave test calls this again after deleting all mobiles, since the next case needs a
        // player and his new id.
        Person* player = PersonFactory::Get()->Instantiate("marine");
        SceneSystem::Get()->EnterScene(player, System("Ashkar"), Ogre::Vector3(0.0f, 0.0f, 9000.0f));
        IntroSystem::Get()->SetPlayerMID(player->GetMID());
    }
    // The strategy system is reached through a global Get(), so leaving it switched on could carry
    // over into whatever test runs next.
    ~AlienSpace() override { StrategySystem::Get()->SetStrategyEnabled(false); }

    static Stellar* System(const std::string& name) { return UniverseSystem::Get()->GetStellar(name, false); }
    static float Now() { return TimeSystem::Get()->GetGameTime(); }

    // A portal as the invasion opens one: its fleet, then the portal at its
    // place in the scene.
    static Ship* OpenPortal(Scene* scene)
    {
        // The fleet is filed under the portal's id and exists before the portal enters the scene.
        // A portal entered without this step launches nobody, as a later test shows.
        Ship* portal = ShipFactory::Get()->Instantiate("AlienSpacePortal");
        EXPECT_TRUE(portal);
        AlienInvasionSystem::Get()->CreateAlienFleet(portal->GetMID());
        SceneSystem::Get()->EnterScene(portal, scene, kSpacePortalAt);
        EXPECT_TRUE(dynamic_cast<AlienSpacePortalCustomScript*>(portal->GetCustomScript()));
        return portal;
    }
    static Ship* EnterShip(const std::string& templateName, Scene* scene, const Ogre::Vector3& at)
    {
        Ship* ship = ShipFactory::Get()->Instantiate(templateName);
        EXPECT_TRUE(ship) << templateName;
        SceneSystem::Get()->EnterScene(ship, scene, at);
        return ship;
    }
    static AlienFleet* Fleet(const Mobile* portal)
    {
        return AlienInvasionSystem::Get()->GetAlienFleet(portal->GetMID(), true);
    }
    // Game frames of the portal, wherever the player is.
    static void Run(Ship* portal, float seconds)
    {
        for (float t = 0.0f; t < seconds - 1e-3f; t += kAlienSpacePortalDt)
        {
            TimeSystem::Get()->AddGameTime(kAlienSpacePortalDt);
            // Which update runs is decided anew each frame by whether the portal's scene is the
            // current one. Nothing but the portal is updated here, so the fighters it launches
            // stay where they arrived and their positions can be checked later.
            if (SceneSystem::Get()->IsCurrentScene(portal->GetScene()))
                portal->Update(kAlienSpacePortalDt);
            else
                portal->UpdateInactive(kAlienSpacePortalDt);
        }
    }
    static Person* PilotOf(MID ship)
    {
        // The type is checked before AsShip. The result is null when the id names no object or
        // something that is not a ship.
        Mobile* mobile = UniverseSystem::Get()->GetMobile(ship);
        return mobile && mobile->IsMobileType(MobileType_Ship)
                   ? FlightSystem::Get()->GetPilotOfShip(mobile->AsShip(), true)
                   : nullptr;
    }
    static void Delete(Mobile* mobile)
    {
        // Queues the deletion with no delay and flushes at once, so the object is gone by the time
        // this returns; pointers to it must not be used afterwards.
        mobile->QueueDelete(0.0f);
        SceneSystem::Get()->FlushDeleteQueues();
    }

    scenetest::SceneWorld world{true, true};
};
}

TEST_F(AlienSpace, APortalOutsideAStarSystemLaunchesNothing)
{
    std::vector<std::unique_ptr<Scene>> scenes;
    scenes.push_back(std::make_unique<Landscape>());
    scenes.push_back(std::make_unique<Station>());
    for (const auto& scene : scenes)
    {
        SCOPED_TRACE(scene->GetKind());
        scene->SetName("Elsewhere");
        Ship* station = EnterShip("station", scene.get(), Ogre::Vector3(0.0f, 0.0f, -3000.0f));
        Ship* portal = OpenPortal(scene.get());
        // Runs past the wave delay with a station in the scene and the player away, so the kind of
        // scene is what holds the launches back.
        Run(portal, AlienSpacePortalCustomScript::kWaveDelay + 10.0f);
        ASSERT_TRUE(Fleet(portal));
        EXPECT_EQ(Fleet(portal)->GetNumShips(AlienFleet::Role_Defender), 0);
        EXPECT_EQ(Fleet(portal)->GetNumShips(AlienFleet::Role_Attacker), 0);
        EXPECT_EQ(scene->GetMobiles().size(), 2u);
        // Both ships are deleted by hand while their scene is still alive; the vector frees the
        // scenes at the end of the test.
        delete portal;
        delete station;
    }
}

TEST_F(AlienSpace, DefendersComeEveryThreeSecondsUpToTwentyFiveThenEveryThirtyFive)
{
    // Making the system current stands for the player being there: Run then calls Update, and no
    // wave goes out.
    SceneSystem::Get()->ActivateScene(System("Velmora"));
    Ship* portal = OpenPortal(System("Velmora"));
    AlienFleet* fleet = Fleet(portal);
    ASSERT_TRUE(fleet);

    // When each defender came.
    std::vector<float> arrivals;
    const float start = Now();
    // Goes frame by frame to time each arrival. At three seconds a gap, 24 gaps take 72 s, so in
    // 80 s a twenty-sixth defender would have had time to come if nothing held the number at 25.
    for (float t = 0.0f; t < 80.0f; t += kAlienSpacePortalDt)
    {
        const int before = fleet->GetNumShips(AlienFleet::Role_Defender);
        Run(portal, kAlienSpacePortalDt);
        if (fleet->GetNumShips(AlienFleet::Role_Defender) > before)
            arrivals.push_back(Now() - start);
    }
    ASSERT_EQ(arrivals.size(), 25u);
    // Compares neighbours, so the first arrival has no gap to check. An arrival is seen at the end
    // of its frame, hence the tolerance of one frame.
    for (size_t i = 1; i < arrivals.size(); ++i)
        EXPECT_NEAR(arrivals[i] - arrivals[i - 1], 3.0f, kAlienSpacePortalDt) << i;

    // Each came by a jump on the portal's upper side, flown by an alien
    // pilot who idles about it.
    for (MID mid : fleet->GetShips(AlienFleet::Role_Defender))
    {
        Mobile* ship = UniverseSystem::Get()->GetMobile(mid);
        ASSERT_TRUE(ship);
        EXPECT_EQ(ship->GetTemplateName(), "AlienFighter");
        EXPECT_EQ(ship->GetScene(), System("Velmora"));
        EXPECT_NEAR(ship->GetPosition().distance(kSpacePortalAt), AlienSpacePortalCustomScript::kSpawnDistance, 1.0f);
        EXPECT_GE(ship->GetPosition().y, kSpacePortalAt.y - 1.0f);
        Person* pilot = PilotOf(mid);
        ASSERT_TRUE(pilot);
        EXPECT_EQ(pilot->GetTemplateName(), "alien pilot");
        EXPECT_EQ(pilot->GetActivityData()->GetActivityType(), ActivityData::Activity_IdleShip);
        EXPECT_FLOAT_EQ(pilot->GetPilotData()->GetReactionTime(), 0.5f) << "a guard reacts quickly";
    }

    // Twenty-five alive: no more. One lost long after the last came: the
    // next comes at once; another lost then waits thirty-five seconds.
    Run(portal, 40.0f);
    EXPECT_EQ(fleet->GetNumShips(AlienFleet::Role_Defender), 25);
    // Forty seconds outlast the late interval. The wait is counted from the last arrival and not
    // from the loss, so it is already over when this place falls free.
    Delete(UniverseSystem::Get()->GetMobile(*fleet->GetShips(AlienFleet::Role_Defender).begin()));
    EXPECT_EQ(fleet->GetNumShips(AlienFleet::Role_Defender), 24);
    Run(portal, kAlienSpacePortalDt);
    EXPECT_EQ(fleet->GetNumShips(AlienFleet::Role_Defender), 25);
    Delete(UniverseSystem::Get()->GetMobile(*fleet->GetShips(AlienFleet::Role_Defender).begin()));
    // The replacement arrived on the frame just run, and deleting takes no game time. These frames
    // end 34.5 s after it, and the two that follow reach 35.
    Run(portal, AlienSpacePortalCustomScript::kDefenderLateInterval - 2.0f * kAlienSpacePortalDt);
    EXPECT_EQ(fleet->GetNumShips(AlienFleet::Role_Defender), 24);
    Run(portal, 2.0f * kAlienSpacePortalDt);
    EXPECT_EQ(fleet->GetNumShips(AlienFleet::Role_Defender), 25);
    EXPECT_EQ(fleet->GetTotalDefendersSpawned(), 27);
}

TEST_F(AlienSpace, AWaveOfTwentySixGoesForAStationOnlyOnceThePlayerHasBeenAwayFourHundredSeconds)
{
    struct Case
    {
        const char* what;
        bool playerThere;
        bool strategy;
        int wave;
    };
    const Case cases[] = {
        {"the player is in the system", true, true, 0},
        {"the strategy is off", false, false, 0},
        {"the player is away", false, true, AlienSpacePortalCustomScript::kWaveSize},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        StrategySystem::Get()->SetStrategyEnabled(c.strategy);
        if (c.playerThere)
            SceneSystem::Get()->ActivateScene(System("Velmora"));
        Ship* station = EnterShip("station", System("Velmora"), Ogre::Vector3(0.0f, 0.0f, -3000.0f));
        Ship* portal = OpenPortal(System("Velmora"));
        AlienFleet* fleet = Fleet(portal);
        ASSERT_TRUE(fleet);

        // Stops a second short of the delay, and the next run ends a second past it, so a wave
        // that comes early or late is caught.
        Run(portal, AlienSpacePortalCustomScript::kWaveDelay - 1.0f);
        EXPECT_EQ(fleet->GetNumShips(AlienFleet::Role_Attacker), 0);
        Run(portal, 2.0f);
        ASSERT_EQ(fleet->GetNumShips(AlienFleet::Role_Attacker), c.wave);
        EXPECT_EQ(fleet->GetTarget(), c.wave ? station->GetMID() : 0);
        for (MID mid : fleet->GetShips(AlienFleet::Role_Attacker))
        {
            Person* pilot = PilotOf(mid);
            ASSERT_TRUE(pilot);
            EXPECT_EQ(pilot->GetActivityData()->GetActivityType(), ActivityData::Activity_AlienFighterInvadeStation);
            EXPECT_EQ(pilot->GetActivityData()->GetTarget(), station->GetMID());
            // The template's own value is read instead of a fixed number, so the check follows the
            // person sheet. Defenders differ: theirs is 0.5.
            EXPECT_FLOAT_EQ(pilot->GetPilotData()->GetReactionTime(),
                            PersonFactory::Get()->FindTemplate("alien pilot")->GetPilotData()->GetReactionTime())
                << "a wave's pilot reacts as his kind does";
        }
        // While the wave lives no other goes.
        if (c.wave)
        {
            // A further whole delay passes, so time alone would allow a second wave; with the
            // first at full strength the count must stay at 26.
            Run(portal, AlienSpacePortalCustomScript::kWaveDelay + 1.0f);
            EXPECT_EQ(fleet->GetNumShips(AlienFleet::Role_Attacker), c.wave);
        }

        // The scene is left before its objects are deleted. Deleting all of them takes the
        // player's person too, so he is made again for the next case.
        if (c.playerThere)
            SceneSystem::Get()->DeactivateCurrentScene();
        LoadSaveSystem::Get()->DeleteAllMobiles();
        PlacePlayerElsewhere();
    }
}

TEST_F(AlienSpace, ItsPilotsGoHomeWhenThePortalIsDestroyedButNotWhenASaveIsLoaded)
{
    Ship* station = EnterShip("station", System("Ashkar"), Ogre::Vector3(0.0f, 0.0f, -3000.0f));
    ASSERT_TRUE(station);
    Ship* portal = OpenPortal(System("Ashkar"));
    // Past the wave delay both roles are filled: 25 defenders and a wave of 26 make the 51 counted
    // below.
    Run(portal, AlienSpacePortalCustomScript::kWaveDelay + 1.0f);
    const AlienFleet* fleet = Fleet(portal);
    ASSERT_TRUE(fleet);
    // The ids are copied now because the fleet is gone once the portal is deleted, and the fleet
    // pointer must not be used after that.
    std::vector<MID> fighters;
    for (int role : {AlienFleet::Role_Defender, AlienFleet::Role_Attacker})
        for (MID mid : fleet->GetShips(role))
            fighters.push_back(mid);
    ASSERT_EQ(fighters.size(), 51u);

    const MID portalMID = portal->GetMID();
    // Moves the clock on from the launches, so a task start time equal to Now() below has to come
    // from the portal's destruction.
    Run(portal, 1.0f);
    Delete(portal);
    EXPECT_FALSE(AlienInvasionSystem::Get()->GetAlienFleet(portalMID, true));
    for (MID mid : fighters)
    {
        Person* pilot = PilotOf(mid);
        ASSERT_TRUE(pilot);
        EXPECT_EQ(pilot->GetActivityData()->GetActivityType(), ActivityData::Activity_HomeBaseDestroyed);
        EXPECT_EQ(pilot->GetActivityData()->GetTask(), 0);
        EXPECT_FLOAT_EQ(pilot->GetActivityData()->GetTaskStartTime(), Now());
    }

    // A save replaces the world: the portal and its fighters go without a
    // word, and the portal takes no fleet along, not even the save's fleet
    // of the same id.
    portal = OpenPortal(System("Ashkar"));
    Run(portal, 7.0f);
    // Three in seven seconds: with gaps of three seconds, the first must have come within the
    // first second.
    ASSERT_EQ(Fleet(portal)->GetNumShips(AlienFleet::Role_Defender), 3);
    const MID reopened = portal->GetMID();
    const std::string mid = std::to_string(reopened);
    // The save names the live portal's id both as a portal and as the owner of a fleet. If the old
    // portal took a fleet down by that id after the save's was read, the last check would find
    // none.
    world.Write("home/Documents/Ostravine Talmirek/Saved Games/empty.xml",
                "<savegame><file_version>102</file_version><stellar><name>Ashkar</name></stellar>"
                "<AlienInvasionSystem><alien_space_portal>" +
                    mid + "</alien_space_portal><alien_fleet><m_midAlienSpacePortal>" + mid +
                    "</m_midAlienSpacePortal></alien_fleet></AlienInvasionSystem></savegame>");
    LoadSaveSystem::Get()->LoadGame("empty", false);
    EXPECT_EQ(UniverseSystem::Get()->GetMobile(reopened), nullptr) << "the load replaced the world";
    EXPECT_TRUE(AlienInvasionSystem::Get()->GetAlienFleet(reopened, true));
}

// A portal without a fleet launches nobody; destroying it is reported.
TEST_F(AlienSpace, APortalWithoutAFleetLaunchesNobodyAndItsDestructionIsReported)
{
    Ship* portal = ShipFactory::Get()->Instantiate("AlienSpacePortal");
    ASSERT_TRUE(portal);
    SceneSystem::Get()->EnterScene(portal, System("Ashkar"), kSpacePortalAt);
    const size_t before = System("Ashkar")->GetMobiles().size();
    const int asserts = world.Asserts();
    Run(portal, AlienSpacePortalCustomScript::kWaveDelay + 10.0f);
    EXPECT_EQ(System("Ashkar")->GetMobiles().size(), before);
    Delete(portal);
    // The report is an assert that the world counts, so the test can watch the total rise instead
    // of failing on it.
    EXPECT_GT(world.Asserts(), asserts);
}

TEST_F(AlienSpace, TheMotherShipsDeathBringsDownItsFirstThreeArms)
{
    struct Case
    {
        const char* what;
        int arms;
        bool hiveCurrent;
        bool wormholeOpens;
    };
    // Away from the player the mother ship's death is no story: its script
    // finds no story of the current scene and says so.
    const Case cases[] = {
        {"three arms", 3, true, true}, {"four arms", 4, true, false}, {"the player elsewhere", 3, false, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Stellar* hive = System("Hive");
        Ship* mother = EnterShip("AlienMotherShip", hive, Ogre::Vector3(0.0f, -4000.0f, -35000.0f));
        std::vector<Device*> arms;
        // The script learns of the ship and its arms by loading a written state. The arms are
        // written in order, so GetMotherShipArm(i) below is matched with arms[i].
        XmlElement state = XmlElement::Create("scene_script");
        XML::WriteMID(state, "m_midAlienMotherShip", mother->GetMID());
        for (int i = 0; i < c.arms; ++i)
        {
            Device* arm = DeviceFactory::Get()->Instantiate("AlienMotherShipArm");
            ASSERT_TRUE(arm);
            SceneSystem::Get()->EnterScene(
                arm, hive, mother->GetPosition() + Ogre::Vector3(3000.0f * static_cast<float>(i), 0.0f, 2000.0f));
            arms.push_back(arm);
            XML::WriteMID(state, "m_vecArmMID", arm->GetMID());
        }
        auto* script = dynamic_cast<AlienStellarSceneScript*>(hive->GetSceneScript());
        ASSERT_TRUE(script);
        script->LoadState(state);
        SceneSystem::Get()->ActivateScene(c.hiveCurrent ? hive : System("Velmora"));
        const int assertsBefore = LogSystem::Get()->GetCountedAssertTotal();
        const auto wormholes = [hive] {
            int found = 0;
            for (const auto& entry : hive->GetTriggers())
                if (entry.second->GetFunction() == TriggerFunction_AlienMotherShipWormhole)
                    ++found;
            return found;
        };
        EXPECT_EQ(wormholes(), 0);

        // Blows repeat until the ship is dead, with a limit of twenty so that a ship which does
        // not die fails the assertion after the loop instead of hanging the test.
        for (int blow = 0; blow < 20 && !mother->GetHealthData()->IsDead(); ++blow)
            DamageSystem::Get()->ApplyDamage(mother, 1e7f, DamageType_Energy, 0, 0, Faction_Ostravine, false,
                                             mother->GetPosition(), Ogre::ColourValue::White, nullptr);
        ASSERT_TRUE(mother->GetHealthData()->IsDead());
        for (int i = 0; i < c.arms; ++i)
        {
            SCOPED_TRACE(i);
            // With the player in Hive, arms 0 to 2 fall. In the case of four, arm 3 lives on and
            // keeps its id in the script, while a fallen arm's entry reads 0.
            const bool hit = c.hiveCurrent && i < AlienMotherShipCustomScript::kArmsBroughtDown;
            EXPECT_EQ(arms[i]->GetHealthData()->IsDead(), hit);
            EXPECT_EQ(script->GetMotherShipArm(i), hit ? 0 : arms[i]->GetMID());
        }
        // The wormhole needs all the arms destroyed: three of three open it, three of four do not,
        // and with the player elsewhere no arm falls.
        EXPECT_EQ(script->AreMotherShipArmsDestroyed(), c.wormholeOpens);
        EXPECT_EQ(wormholes(), c.wormholeOpens ? 1 : 0);
        if (!c.hiveCurrent)
        {
            EXPECT_GT(LogSystem::Get()->GetCountedAssertTotal(), assertsBefore);
        }

        // Hive and its script last beyond the case, so the script is reset along with the objects;
        // otherwise it could keep the ids of a ship and arms that are gone.
        SceneSystem::Get()->DeactivateCurrentScene();
        LoadSaveSystem::Get()->DeleteAllMobiles();
        script->Reset();
    }
}
