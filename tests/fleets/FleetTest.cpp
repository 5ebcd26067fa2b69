// Station fleets: what a fleet keeps in the save, fleet ids, membership and
// lead ships, the recall order, the reserve turned into piloted ships on the
// berths of the station and back, the teleport of a new ship, the player's
// retreat and its refusals, the launch with its gathering points, and the
// end of a mission when ships are lost.
#include <functional>
#include <gtest/gtest.h>

#include <climits>

#include <set>
#include <string>
#include <vector>

#include "ai/ActivityData.h"
#include "ai/PilotData.h"
#include "combat/CombatData.h"
#include "core/OptionSystem.h"
#include "core/TextDirectory.h"
#include "core/TimeSystem.h"
#include "fleets/Fleet.h"
#include "fleets/FleetSystem.h"
#include "fleets/FleetWorld.h"
#include "fleets/NewsSystem.h"
#include "fleets/SpaceBattleNewsItem.h"
#include "fleets/SpaceBattleRecord.h"
#include "fleets/StellarCombatBounds.h"
#include "input/InputSystem.h"
#include "items/PossessionData.h"
#include "missions/RankData.h"
#include "missions/RankSystem.h"
#include "objects/Dock.h"
#include "objects/Person.h"
#include "objects/PersonFactory.h"
#include "objects/Planet.h"
#include "objects/Ship.h"
#include "objects/ShipFactory.h"
#include "objects/Wormhole.h"
#include "render/CameraSystem.h"
#include "story/IntroSystem.h"
#include "strategy/Faction.h"
#include "strategy/FactionSystem.h"
#include "travel/DockSystem.h"
#include "world/SceneWorld.h"
#include "world/StationRooms.h"
#include "world/Stellar.h"

using scenetest::Parse;
using scenetest::StationRooms;

namespace scenetest
{
// A null pointer, a mobile that is not a person and a person without activity data all give -1, so
// a test can compare the result with an activity straight away and fail on the value instead of
// crashing.
inline int ActivityOf(const Mobile* person)
{
    const ActivityData* data = person && person->IsMobileType(MobileType_Person)
                                   ? const_cast<Mobile*>(person)->AsPerson()->GetActivityData()
                                   : nullptr;
    return data ? data->GetActivityType() : -1;
}
}

namespace
{
// The same number is written out as text in kStationState, in the save strings of the tests and in
// the log line a test searches for, so changing it here means changing it there as well.
constexpr MID kHome = 900;
constexpr MID kPlanet = 901;

// The news of the last space battle; null when there is none.
const SpaceBattleNewsItem* LastBattleNews()
{
    // The cast relies on the lookup being made by type: only an item filed under
    // NewsType_SpaceBattle can come back. Callers compare the returned pointer to see whether a
    // newer item has appeared.
    return static_cast<const SpaceBattleNewsItem*>(NewsSystem::Get()->FindNewsOfType(NewsType_SpaceBattle));
}

// Every child of the element as "name=text", nested ones in brackets.
std::string Flatten(const XmlElement& e)
{
    // The result keeps the children in their order, so two elements flatten to the same string
    // only if keys, texts and order agree. For the fleet with id 4 and home base 900 it starts
    // "fleet_id=4;home_base=900;".
    std::string out;
    for (const XmlElement& child : e.Children())
    {
        std::string text;
        out += child.GetName();
        // A child is opened in brackets only if it has children and no text of its own. One with
        // neither shows as its bare name, so an empty element still differs from a missing one.
        if (child.CountAllChildren() > 0 && !child.GetText(text))
            out += "[" + Flatten(child) + "]";
        else if (child.GetText(text))
            out += "=" + text;
        out += ";";
    }
    return out;
}

// Names repeat as often as the element repeats, which lets a test count a key as well as compare
// the whole list. Only the first level is read.
std::vector<std::string> ChildNames(const XmlElement& e)
{
    std::vector<std::string> names;
    for (const XmlElement& child : e.Children())
        names.push_back(child.GetName());
    return names;
}

// The fleet system fresh for each test, and fresh again after it.
class FleetRecords : public ::testing::Test
{
protected:
    // The fleet system is a singleton, so fleets and the id allocator would otherwise carry over
    // from test to test. The world member is built before SetUp and destroyed after TearDown, so
    // both resets run while it still stands.
    void SetUp() override { FleetSystem::Get()->ResetState(); }
    void TearDown() override { FleetSystem::Get()->ResetState(); }

    // No test of this fixture puts a ship into a scene, so the world goes without the engine's
    // root that FleetSpace asks for.
    scenetest::SceneWorld world{false};
};
}

// The test works in three stages: the exact key list of an untouched fleet, the keys of a fleet
// with its fields set, and a load whose second save must equal the first.
TEST_F(FleetRecords, AFreshFleetWritesOnlyItsKeysAndAFullOneComesBackWhole)
{
    FleetSystem* fleets = FleetSystem::Get();
    Fleet* fresh = fleets->FindFleet(fleets->CreateFleet(kHome));
    ASSERT_NE(fresh, nullptr);
    // The vectors are compared whole, so both an additional key and a changed order fail here. A
    // field still at its default must therefore stay out of the save.
    EXPECT_EQ(ChildNames(fresh->SaveXML("fleet")),
              (std::vector<std::string>{"fleet_id", "home_base", "lead_ship_mid", "reserves"}));

    // A second home base gives this fleet its own record. The ship ids below belong to no Ship
    // object: the fleet keeps its members by MID alone, so saving and loading need no ships.
    Fleet* full = fleets->FindFleet(fleets->CreateFleet(kHome + 1));
    full->AddShip(1201);
    full->AddShip(1202);
    full->SetLeadShip(1202);
    full->GetReserves().AddUnits(MobileType_Ship, "scout", 3);
    full->SetActivity(FleetActivity_DestroyStation);
    full->SetTimeLastUpdateActivity(12.5f);
    full->SetTarget(1300);
    full->SetTargetDestroyed(1301, true);
    full->SetLaunchTime(10.0f);
    // The route is kept in travel order. Its first entry, 1401, is what GetNextWormhole must still
    // give after the load.
    full->SetWormholeRoute({1401, 1402});
    full->SetProgressionStellar("Ashkar", 310.0f);
    full->SetTimeLastProgressionCheck(11.0f);
    full->ShipsNotPresent().push_back(1202);
    full->SetSentWaitForLaunch();
    full->SetSentLaunchReminder();
    full->SetSentJumpTarget(1300);
    full->SetSentWaitingAtWormholeExit(true);
    full->SetSentHurryPlayer(true);
    full->SetSentTargetDestroyed();
    full->SetSentReturnHome();
    full->SetSentUnexpectedCombat();
    full->SetNextRecallTime(14.0f);
    full->SetAutoBuild(true);
    // The getter returns a reference, so the assignment writes into the fleet itself. 17 is simply
    // a value that differs from the default and can be recognised after the load.
    full->GetPseudoRandomCounter() = 17;
    const XmlElement saved = full->SaveXML("fleet");
    const std::vector<std::string> names = ChildNames(saved);
    // Each of these keys must appear exactly once. The members and the route are lists instead,
    // written as one "ship" or "wormhole_route" element per entry, and are counted separately
    // below.
    for (const char* key : {"fleet_activity",
                            "time_last_update_fleet_activity",
                            "target_mid",
                            "target_destroyed",
                            "fleet_present_for_target_destruction",
                            "killing_blow_mid",
                            "launch_time",
                            "next_fleet_progression_stellar",
                            "time_fleet_progression_timeout",
                            "time_last_fleet_progression_check",
                            "sent_wait_for_fleet_to_exit_msg",
                            "sent_player_launch_reminder_msg",
                            "sent_jump_target_msg",
                            "sent_wait_for_fleet_exit_wormhole_msg",
                            "sent_hurry_pu_player_msg",
                            "sent_target_destroyed_msg",
                            "sent_return_home_msg",
                            "sent_unexpected_combat_msg",
                            "m_tmNextRecall",
                            "auto_build",
                            "m_nPseudoRandomIntCounter"})
        EXPECT_EQ(std::count(names.begin(), names.end(), key), 1) << key;
    EXPECT_EQ(saved.CountChildren("ship"), 2);
    EXPECT_EQ(saved.CountChildren("wormhole_route"), 2);
    // The activity is saved as a word without the enum's prefix, so FleetActivity_DestroyStation
    // becomes "DestroyStation". Renaming that word would make older saves unreadable, which is why
    // the literal is checked.
    std::string activity;
    ASSERT_TRUE(saved.GetChild("fleet_activity").GetText(activity));
    EXPECT_EQ(activity, "DestroyStation");

    // This fleet is created outside the fleet system, so whatever it knows afterwards came from
    // the element alone.
    Fleet loaded;
    loaded.LoadXML(saved);
    // Comparing the second save with the first covers every key that was written, including those
    // with no getter check below. A key that is saved but not read back shows up here.
    EXPECT_EQ(Flatten(loaded.SaveXML("fleet")), Flatten(saved));
    EXPECT_EQ(loaded.GetId(), full->GetId());
    EXPECT_TRUE(loaded.IsLeadShip(1202));
    // The total is members plus reserve: two ships, 1201 and 1202, and three scouts make 5.
    EXPECT_EQ(loaded.GetTotalShips(), 5);
    EXPECT_EQ(loaded.GetNextWormhole(), 1401);
    EXPECT_EQ(loaded.GetPseudoRandomCounter(), 17);
}

// The total adds members to the reserve count. With INT_MAX scouts and one member the plain sum
// would overflow a signed int, so the total has to stop at INT_MAX.
TEST_F(FleetRecords, AReserveOfTheLargestCountWithAShipOutStaysTheLargestTotal)
{
    FleetSystem* fleets = FleetSystem::Get();
    Fleet* fleet = fleets->FindFleet(fleets->CreateFleet(kHome));
    fleet->GetReserves().AddUnits(MobileType_Ship, "scout", INT_MAX);
    EXPECT_EQ(fleet->GetTotalShips(), INT_MAX);
    fleet->AddShip(1201);
    EXPECT_EQ(fleet->GetTotalShips(), INT_MAX);
}

TEST_F(FleetRecords, FleetIdsCountFromOneAndGoOnFromTheSavedAllocator)
{
    // CreateFleet returns the new id and not the fleet. The first id after a reset is 1, which
    // leaves 0 free to mean "in no fleet", the value tests read from a ship that has left.
    FleetSystem* fleets = FleetSystem::Get();
    EXPECT_EQ(fleets->CreateFleet(kHome), 1u);
    EXPECT_EQ(fleets->CreateFleet(kHome + 1), 2u);
    EXPECT_EQ(fleets->FindFleetByHomeBase(kHome + 1, false)->GetId(), 2u);
    fleets->ResetState();
    EXPECT_EQ(fleets->CreateFleet(kHome), 1u);

    fleets->ResetState();
    // The saved allocator, 7, is deliberately further on than the highest saved fleet id, 4. An
    // allocator rebuilt from the fleets would give 5, and that could hand out the id of a fleet
    // that has since been dropped.
    fleets->LoadState(Parse("<FleetSystem><fleet><fleet_id>4</fleet_id><home_base>900</home_base></fleet>"
                            "<m_tmLastPlayerShipInCombatCheck>-1</m_tmLastPlayerShipInCombatCheck>"
                            "<m_bPlayerShipInCombat>false</m_bPlayerShipInCombat>"
                            "<fleet_id_allocator>7</fleet_id_allocator>"
                            "<m_tmLastUpdateSpaceRecords>-1</m_tmLastUpdateSpaceRecords></FleetSystem>"));
    ASSERT_NE(fleets->FindFleet(4), nullptr);
    EXPECT_EQ(fleets->CreateFleet(kHome + 1), 7u);
    // The whole system comes back from its own element.
    const XmlElement saved = fleets->SaveState();
    EXPECT_EQ(saved.GetName(), "FleetSystem");
    // The two fleets are number 4 from the loaded state and number 7 created after it.
    EXPECT_EQ(saved.CountChildren("fleet"), 2);
    fleets->ResetState();
    fleets->LoadState(saved);
    // Comparing the whole flattened state also covers the allocator and the time and combat fields
    // beside the fleets.
    EXPECT_EQ(Flatten(fleets->SaveState()), Flatten(saved));
}

TEST_F(FleetRecords, BadFleetsAndUnpairedBattleshipsAreReportedAndTheRestLoads)
{
    FleetSystem* fleets = FleetSystem::Get();
    // The count of asserts runs on for as long as the world lives, so tests remember it and
    // compare the difference instead of expecting an absolute number.
    const int asserts = world.Asserts();
    // Two faults are planted. The first fleet has no fleet_id, and there are three battleships for
    // two home bases, so 1503 has nothing to belong to. The second fleet is complete and must
    // survive its neighbour.
    fleets->LoadState(Parse("<FleetSystem>"
                            "<fleet><home_base>901</home_base></fleet>"
                            "<fleet><fleet_id>2</fleet_id><home_base>902</home_base>"
                            "<reserves><entry><type>Ship</type><template>scout</template><number>3</number></entry>"
                            "</reserves></fleet>"
                            "<m_tmLastPlayerShipInCombatCheck>-1</m_tmLastPlayerShipInCombatCheck>"
                            "<m_bPlayerShipInCombat>false</m_bPlayerShipInCombat>"
                            "<fleet_id_allocator>3</fleet_id_allocator>"
                            "<homebase>902</homebase><battleship>1501</battleship>"
                            "<homebase>903</homebase><battleship>1502</battleship><battleship>1503</battleship>"
                            "</FleetSystem>"));
    EXPECT_GT(world.Asserts(), asserts);
    EXPECT_EQ(fleets->GetFleets().size(), 1u);
    ASSERT_NE(fleets->FindFleet(2), nullptr);
    EXPECT_EQ(fleets->FindFleet(2)->GetTotalShips(), 3);
    // Home bases and battleships are matched in the order they stand: 902 with 1501 and 903 with
    // 1502. The surplus 1503 is not kept, so the next save holds two battleships again.
    EXPECT_EQ(fleets->GetHomeBaseBattleship(902), 1501);
    EXPECT_EQ(fleets->GetHomeBaseBattleship(903), 1502);
    EXPECT_EQ(fleets->SaveState().CountChildren("battleship"), 2);
}

// The draw is not random: the counter goes up by one and its remainder over the size of the range
// is added to the low end. The same counter therefore gives the same result after a load.
TEST(FleetCounter, DrawsGoRoundTheCounterPastAThousand)
{
    struct Case
    {
        int counter, lo, hi;
        int drawn, counterAfter;
    };
    const Case cases[] = {
        {1000, 1, 2, 1, 0},  // 1001 is past a thousand: back to 0
        {4, 1, 2, 2, 5},     // 1 + 5 mod 2
        {9, 3, 3, 3, 9},     // nothing to choose: the counter stays
    };
    for (const Case& c : cases)
    {
        // The table is const and the draw moves the counter in place, so each case works on a
        // copy.
        int counter = c.counter;
        // The argument order is high end, counter, low end. For the second case the counter goes
        // from 4 to 5, the range 1 to 2 has two values, and 1 + 5 % 2 gives 2.
        EXPECT_EQ(RankSystem::PickFromCounter(c.hi, counter, c.lo), c.drawn) << c.counter;
        EXPECT_EQ(counter, c.counterAfter) << c.counter;
    }
}

namespace
{
// That many free ship berths, "Berth 1" to "Berth n".
std::string Berths(int n)
{
    // Zero berths give an empty string, which leaves the station without any ship dock spot.
    std::string spots;
    for (int i = 1; i <= n; ++i)
    {
        // Berths stand 6 units apart along x, so "Berth 3" is at "18 1 10". The person's exit uses
        // the same point as the ship, and the launch position is shared by all of them.
        const std::string at = std::to_string(6 * i) + " 1 10";
        spots += "<dock_spot><name>Berth " + std::to_string(i) + "</name><type>Ship</type><ship_position>" + at +
                 "</ship_position><ship_orientation>1 0 0 0</ship_orientation><person_exit_position>" + at +
                 "</person_exit_position><person_exit_orientation>1 0 0 0</person_exit_orientation>"
                 "<launch_position>20 3 0</launch_position><launch_orientation>1 0 0 0</launch_orientation>"
                 "</dock_spot>";
    }
    return spots;
}

// The station belongs to its ship, its faction and the planet it orbits.
const char* const kStationState = "<station><mid_associated_ship>900</mid_associated_ship><faction>Ostravine"
                                  "</faction><mid_orbit_planet>901</mid_orbit_planet></station>";

// Velmora with a station ship and a planet, ships of the fleet in space and
// the player's person and ship.
class FleetSpace : public ::testing::Test
{
protected:
    // The order counts. The universe has to be loaded before the stellar and the station can be
    // looked up, and the station's ship needs its faction before the fleet is created for it.
    void SetUp() override
    {
        // The battles that end make the news.
        if (!NewsSystem::Get())
        {
            NewsSystem::Create();
            ownNews = true;
        }
        FleetSystem::Get()->ResetState();
        // Most tests use only Velmora. Ashkar and Corvel are there as the further stops of a route
        // through wormholes, and Ashkar also as a place for the player to leave to.
        world.LoadUniverse("<universe><stellar><name>Velmora</name><galaxy>Inner Reach</galaxy></stellar>"
                           "<stellar><name>Ashkar</name><galaxy>Inner Reach</galaxy></stellar>"
                           "<stellar><name>Corvel</name><galaxy>Inner Reach</galaxy></stellar>"
                           "<station><name>Velmora Station</name><entrance_position>0 1 0</entrance_position>" +
                           Berths(3) + "</station></universe>");
        velmora = UniverseSystem::Get()->GetStellar("Velmora", false);
        Station* station = UniverseSystem::Get()->GetStation("Velmora Station", false);
        // The state names the station's ship and its planet by MID before either exists; both are
        // made in the lines that follow. That works only because the ids 900 and 901 match.
        station->LoadState(Parse(kStationState));
        auto* planet = new Planet();
        planet->LoadXML(Parse("<planet><MID>901</MID><name>Velmora Prime</name><planet_type>rocky</planet_type>"
                              "<planet_size_type>small planet</planet_size_type><space_material>none"
                              "</space_material><galaxy_view_material>none</galaxy_view_material></planet>"));
        SceneSystem::Get()->EnterScene(planet, velmora, Ogre::Vector3::ZERO);
        Dock* dock = nullptr;
        home = scenetest::MakeCarrier(station, velmora, kHome, Ogre::Vector3(0, 0, 5000), dock);
        home->SetFaction(Faction_Ostravine);
        // After the reset above this is the first fleet, so its id is 1. Tests rely on that in the
        // log lines they search for and in the ids of the fleets they add.
        fleet = FleetSystem::Get()->CreateStationFleet(home);
    }
    void TearDown() override
    {
        // The player's ids are cleared before the world goes, so no later test finds a player
        // whose person and ship are gone.
        IntroSystem::Get()->SetPlayerMIDs(0, 0);
        FleetSystem::Get()->ResetState();
        if (ownNews)
            NewsSystem::Destroy();
    }

    Ship* InSpace(MID mid, const std::string& name, const Ogre::Vector3& at) const
    {
        // Each ship starts as one of Ostravine; a test that wants an enemy changes the faction
        // afterwards. The caller picks the MID and must not repeat one that is still in use.
        Ship* ship = scenetest::MakeNamedShip(mid, name, "Beacon.mesh");
        ship->SetFaction(Faction_Ostravine);
        SceneSystem::Get()->EnterScene(ship, velmora, at);
        return ship;
    }
    // A member ship in space with its pilot aboard.
    Ship* Member(MID mid)
    {
        // The MID doubles as the x coordinate, so 1210 stands at x 1210 and 1230 at x 1230 and no
        // two members share a place.
        Ship* ship = InSpace(mid, "Guard " + std::to_string(mid), Ogre::Vector3(float(mid), 0, 0));
        Person* pilot = PersonFactory::Get()->Instantiate("marine");
        SceneSystem::Get()->EnterScene(pilot, velmora, ship->GetPosition());
        // The link goes both ways: the ship names its pilot and the pilot's possessions name the
        // ship. Recall, launch and messages start from the ship's pilot MID, so a ship with only
        // the second half counts as unmanned.
        ship->SetPilotMID(pilot->GetMID());
        pilot->GetPossessionData()->SetShipMID(mid);
        SceneSystem::Get()->EnterShip(pilot, mid);
        // Binding comes last, when the ship is already in space with its pilot aboard. The order
        // of the Member calls is the order of the fleet's ships, which decides the lead and the
        // recall order.
        FleetSystem::Get()->BindToFleet(fleet, ship);
        return ship;
    }
    // The player flies his own ship in Velmora, at that rank.
    Ship* Player(MID mid, int rank)
    {
        // The ship joins no fleet here. Tests bind it themselves, because whether the player
        // belongs to the fleet, and since when, is often the point being tested.
        Ship* ship = InSpace(mid, "Wren", Ogre::Vector3(0, 0, 100));
        Person* person = PersonFactory::Get()->Instantiate("marine");
        SceneSystem::Get()->EnterScene(person, velmora, ship->GetPosition());
        person->GetPossessionData()->SetShipMID(mid);
        SceneSystem::Get()->EnterShip(person, mid);
        // A person whose template carries no rank data keeps none and the wanted rank is dropped
        // without a word, so a test about ranks depends on the "marine" template having it.
        if (person->GetRankData())
            person->GetRankData()->SetRank(rank);
        // This call makes the two the player: the fleet system recognises his ship by it and
        // GetPlayerPerson returns this person.
        IntroSystem::Get()->SetPlayerMIDs(person->GetMID(), mid);
        return ship;
    }

    // With the engine's root: the battles read the ships' hulls.
    scenetest::SceneWorld world{true};
    Stellar* velmora = nullptr;
    Ship* home = nullptr;
    Fleet* fleet = nullptr;
    // True only between a SetUp that had to create the news system and the TearDown that destroys
    // it.
    bool ownNews = false;
};
}

// First an ordinary ship is passed from fleet to fleet, then the player's ship joins and leaves.
// Only for the player's ship are the home base, its planet's name and the time of leaving checked.
TEST_F(FleetSpace, BindingMovesAShipBetweenFleetsAndThePlayerTakesTheHomeBase)
{
    FleetSystem* fleets = FleetSystem::Get();
    // Fleets 3 and 5 of two more stations.
    fleets->CreateFleet(kHome + 10);
    // This pointer is used again after two more fleets have been created, so adding a fleet must
    // not move the existing ones in memory.
    Fleet* three = fleets->FindFleet(fleets->CreateFleet(kHome + 11));
    fleets->CreateFleet(kHome + 12);
    Fleet* five = fleets->FindFleet(fleets->CreateFleet(kHome + 13));
    ASSERT_EQ(three->GetId(), 3u);
    ASSERT_EQ(five->GetId(), 5u);
    Ship* ship = InSpace(1201, "Guard", Ogre::Vector3(10, 0, 0));
    fleets->BindToFleet(three, ship);
    // Nothing removes the ship from fleet 3 first. BindToFleet has to do so itself, or the ship
    // would be listed in two fleets while knowing only one id.
    fleets->BindToFleet(five, ship);
    EXPECT_FALSE(three->ContainsShip(1201));
    EXPECT_TRUE(five->ContainsShip(1201));
    EXPECT_EQ(ship->GetFleetId(), 5u);
    const int asserts = world.Asserts();
    // Binding again to the same fleet changes nothing: the ship is not listed twice and no fault
    // is reported.
    fleets->BindToFleet(five, ship);
    EXPECT_EQ(five->GetShips().size(), 1u);
    EXPECT_EQ(world.Asserts(), asserts);
    EXPECT_EQ(fleets->GetShipFleet(ship), five);

    Ship* player = Player(1300, 5);
    // The time is set before the player joins, so the 42 read at the end can only have been noted
    // when he left.
    world.SetGameTime(42.0f);
    fleets->BindToFleet(fleet, player);
    EXPECT_EQ(player->GetHomeBaseMID(), kHome);
    // The name is reached over several steps: the fleet's home base 900, the station belonging to
    // it, and the planet 901 that station orbits.
    EXPECT_EQ(player->GetHomeBasePlanetName(), "Velmora Prime");
    EXPECT_TRUE(fleets->IsPlayerShipInFleet(fleet->GetId(), true));
    // The player's ship never leads.
    fleets->ChooseLeadShip(fleet->GetId());
    // The player's ship is the only member, so there is nobody to choose and the lead stays 0. For
    // the same reason the count of AI ships is 0 although the fleet is not empty.
    EXPECT_EQ(fleet->GetLeadShip(), 0);
    EXPECT_EQ(fleet->GetNumAIShips(), 0);
    fleets->RemoveShipFromFleet(fleet, player);
    EXPECT_EQ(player->GetHomeBaseMID(), 0);
    EXPECT_EQ(player->GetHomeBasePlanetName(), "");
    EXPECT_FLOAT_EQ(fleets->GetTimePlayerLeftFleet(), 42.0f);
}

TEST_F(FleetSpace, ARecallSendsTheShipsHomeInReverseOrderWithThePlayersLast)
{
    // The player's ship is bound between the two members on purpose. Joined last it would come
    // first in the reversed list, and joined first it would be last without any rule.
    Member(1210);
    Ship* player = Player(1220, 5);
    FleetSystem::Get()->BindToFleet(fleet, player);
    Member(1230);
    EXPECT_TRUE(fleet->BuildRecallList(true));
    // The members joined as 1210, 1220, 1230. Reversed that is 1230, 1220, 1210, and moving the
    // player's 1220 to the end gives the expected list.
    EXPECT_EQ(fleet->GetShipsToRecall(), (std::list<MID>{1230, 1210, 1220}));
    EXPECT_TRUE(fleet->IsRetreating());
    EXPECT_EQ(fleet->PopShipToRecall(), 1230);
    EXPECT_EQ(fleet->PopShipToRecall(), 1210);
    // A time is set before the last ship is taken, so the check for -1 below shows that emptying
    // the list clears it along with the two flags.
    fleet->SetNextRecallTime(3.0f);
    EXPECT_EQ(fleet->PopShipToRecall(), 1220);
    EXPECT_FALSE(fleet->IsRecallUnderway());
    EXPECT_FALSE(fleet->IsRetreating());
    EXPECT_FLOAT_EQ(fleet->GetNextRecallTime(), -1.0f);
    // This memory outlives the recall itself. Only a new launch time clears it, as the next two
    // lines show.
    EXPECT_TRUE(fleet->HasBeenRecalledSinceLastLaunch());
    fleet->SetLaunchTime(5.0f);
    EXPECT_FALSE(fleet->HasBeenRecalledSinceLastLaunch());
}

// The refusals are tested by lifting one obstacle at a time: first the rank, then the missing
// fleet. The first argument of RequestRetreat asks only whether a retreat is possible when true
// and carries it out when false.
TEST_F(FleetSpace, RetreatRequestsAreRefusedInOrderAndTheRealOneSendsTheShipsHomeOneByOne)
{
    // Each refusal gets a short text of its own, so the returned string shows which rule answered.
    // Without these texts the cases could not be told apart.
    world.LoadTexts("<ID>RETREAT_TOO_LOW_RANK</ID><english>rank</english>"
                    "<ID>RETREAT_NOTHING_TO_RETREAT_FROM</ID><english>nothing</english>"
                    "<ID>RETREAT_NOT_IN_FLEET</ID><english>no fleet</english>"
                    "<ID>RECALL_ALREADY_UNDERWAY</ID><english>underway</english>"
                    "<ID>CONFIRM_FLEET_RETREAT</ID><english>confirm</english>");
    FleetSystem* fleets = FleetSystem::Get();
    Ship* player = Player(1300, 4);
    Person* person = UniverseSystem::Get()->GetPlayerPerson();
    std::string text;
    // Rank comes first, even outside any fleet.
    EXPECT_FALSE(fleets->RequestRetreat(true, text));
    EXPECT_EQ(text, "rank");
    // Rank 4 is refused and rank 5 is enough. With the rank out of the way the same request now
    // fails on the fleet, which proves the order of the two checks.
    person->GetRankData()->SetRank(5);
    EXPECT_FALSE(fleets->RequestRetreat(true, text));
    EXPECT_EQ(text, "no fleet");

    Ship* a = Member(1210);
    Ship* b = Member(1230);
    fleets->BindToFleet(fleet, player);
    // The fleet gets a mission so that the difference shows: the question must leave it alone, and
    // the real request must end it.
    fleet->SetActivity(FleetActivity_DestroyStation);
    EXPECT_TRUE(fleets->RequestRetreat(true, text));
    EXPECT_EQ(text, "confirm");
    EXPECT_FALSE(fleet->IsRecallUnderway()) << "a question changes nothing";
    EXPECT_EQ(fleet->GetActivity(), FleetActivity_DestroyStation);

    world.SetGameTime(100.0f);
    EXPECT_TRUE(fleets->RequestRetreat(false, text));
    EXPECT_NE(world.LogText().find("FleetSystem::RequestRetreat fleet:1, home base MID:900"), std::string::npos);
    EXPECT_EQ(fleet->GetActivity(), FleetActivity_None);
    EXPECT_EQ(player->GetFleetId(), 0u) << "the player's own ship leaves the fleet";
    // The player's ship has already left the fleet and still stands on the list, at its end. The
    // list is therefore built before he is removed.
    EXPECT_EQ(fleet->GetShipsToRecall(), (std::list<MID>{1230, 1210, 1300}));
    EXPECT_EQ(scenetest::ActivityOf(UniverseSystem::Get()->GetMobile(a->GetPilotMID())),
              ActivityData::Activity_IdleShip);
    // The player rejoins while ships are still being sent home.
    fleets->BindToFleet(fleet, player);
    EXPECT_FALSE(fleets->RequestRetreat(true, text));
    EXPECT_EQ(text, "underway");
    // He is taken out again so that the steps below run with the same fleet as right after the
    // request.
    fleets->RemoveShipFromFleet(fleet, player);

    // One ship a step, half a second to a second apart, each onto a berth
    // of the home station; the player's own ship stays where it is.
    Station* station = UniverseSystem::Get()->GetStation("Velmora Station", false);
    // No time was set for the first ship, so the first call sends 1230 at once and then fixes the
    // time for the next one.
    fleets->UpdateRecall(fleet);
    EXPECT_EQ(b->GetOwnScene(), station);
    EXPECT_FALSE(b->GetDockSpotName().empty());
    EXPECT_EQ(a->GetOwnScene(), velmora);
    // The interval is drawn, so only its bounds can be checked: half a second to a second after
    // 100. The drawn value is kept to step exactly to it below.
    const float next = fleet->GetNextRecallTime();
    EXPECT_GE(next, 100.5f);
    EXPECT_LE(next, 101.0f);
    fleets->UpdateRecall(fleet);
    EXPECT_EQ(a->GetOwnScene(), velmora) << "not before its time";
    // The clock stands precisely on the stored time, and that already counts as due.
    world.SetGameTime(next);
    fleets->UpdateRecall(fleet);
    EXPECT_EQ(a->GetOwnScene(), station);
    // A second is the longest interval, so the third step is due whatever was drawn. It takes the
    // player's entry off the list, which ends the recall without moving his ship.
    world.SetGameTime(next + 1.0f);
    fleets->UpdateRecall(fleet);
    EXPECT_FALSE(fleet->IsRecallUnderway());
    EXPECT_EQ(player->GetOwnScene(), velmora);

    // Inside a station nothing is retreated from.
    fleets->BindToFleet(fleet, player);
    // His ship is moved into the station while still in the fleet and with the recall finished, so
    // neither the missing fleet nor a running recall can be the reason for the refusal.
    SceneSystem::Get()->EnterScene(player, station, Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY, "Berth 3");
    EXPECT_FALSE(fleets->RequestRetreat(true, text));
    EXPECT_EQ(text, "nothing");
}

// The losses are made by deleting the ships, so what is tested is that a ship's destruction
// reports itself to its fleet. No fleet call is made in between.
TEST_F(FleetSpace, LosingTheLeadChoosesTheNextAndLosingTheLastEndsTheMission)
{
    FleetSystem* fleets = FleetSystem::Get();
    Ship* first = Member(1210);
    Member(1230);
    fleets->ChooseLeadShip(fleet->GetId());
    // With nobody leading, the first AI ship in joining order is chosen, here 1210.
    ASSERT_EQ(fleet->GetLeadShip(), 1210);
    fleet->SetActivity(FleetActivity_DestroyStation);
    // No unit has the MID 5555. The fleet only has to hold on to the number while a ship is left
    // and drop it with the last.
    fleet->SetTarget(5555);
    delete first;
    EXPECT_EQ(fleet->GetLeadShip(), 1230);
    EXPECT_EQ(fleet->GetActivity(), FleetActivity_DestroyStation);
    // With the last member gone and no reserve the total is 0, and the fleet clears its activity,
    // target and lead together. A mission left standing would belong to a fleet that has nobody to
    // fly it.
    delete UniverseSystem::Get()->GetShip(1230);
    EXPECT_EQ(fleet->GetTotalShips(), 0);
    EXPECT_EQ(fleet->GetActivity(), FleetActivity_None);
    EXPECT_EQ(fleet->GetTargetMID(), 0);
    EXPECT_EQ(fleet->GetLeadShip(), 0);
}

TEST_F(FleetSpace, AFleetLaunchedAtATargetInItsOwnStarSystemGathersThereAndWaitsFiveMinutesAtMost)
{
    FleetSystem* fleets = FleetSystem::Get();
    Ship* a = Member(1210);
    Ship* b = Member(1230);
    // The target is in Velmora like the station. No wormhole lies between, so the route stays
    // empty and the gathering place is the home system itself.
    Ship* target = InSpace(1400, "Raider", Ogre::Vector3(0, 0, -8000));
    target->SetFaction(Faction_Zid);
    world.SetGameTime(10.0f);
    ASSERT_TRUE(fleets->LaunchFleetToAttackTarget(home, target->GetMID()));
    EXPECT_NE(world.LogText().find("FleetSystem::LaunchFleetToAttackTarget fid:1, base=Velmora Station, "
                                   "target=Raider"),
              std::string::npos);
    EXPECT_EQ(fleet->GetActivity(), FleetActivity_DestroyStation);
    EXPECT_EQ(fleet->GetTargetMID(), 1400);
    EXPECT_FALSE(fleet->HasWormholeRoute());
    // Nobody called ChooseLeadShip in this test: the launch picks the lead on its own.
    EXPECT_EQ(fleet->GetLeadShip(), 1210);
    EXPECT_EQ(fleet->GetProgressionStellarName(), "Velmora");
    // The limit is the launch time plus five minutes: 10 + 300 = 310.
    EXPECT_FLOAT_EQ(fleet->GetProgressionTimeout(), 310.0f);
    // The fleet sets out from its hangar: both ships were brought in first.
    Station* station = UniverseSystem::Get()->GetStation("Velmora Station", false);
    EXPECT_EQ(a->GetOwnScene(), station);
    EXPECT_EQ(b->GetOwnScene(), station);
    Mobile* pilot = UniverseSystem::Get()->GetMobile(a->GetPilotMID());
    EXPECT_EQ(scenetest::ActivityOf(pilot), ActivityData::Activity_DestroyStation);

    // Both are out again: the first check after that ends the gathering.
    world.SetGameTime(20.0f);
    // The ships stand in the hangar and not yet in Velmora, so this check writes both down as not
    // present.
    fleets->UpdateFleetProgression(fleet);
    EXPECT_EQ(fleet->ShipsNotPresent().size(), 2u);
    SceneSystem::Get()->EnterScene(a, velmora, Ogre::Vector3(100, 0, 5000));
    SceneSystem::Get()->EnterScene(b, velmora, Ogre::Vector3(200, 0, 5000));
    // Both ships are out by now, and still the pilot is told to wait. At this point the gathering
    // ends only with the next progression check or with the limit at 310.
    EXPECT_TRUE(fleets->IsWaitingForFleetLaunch(pilot));
    world.SetGameTime(310.5f);
    EXPECT_FALSE(fleets->IsWaitingForFleetLaunch(pilot)) << "past five minutes nobody waits";
    // The check finds both ships in the gathering place. It empties the list and clears the place,
    // and as there is no wormhole left to fly to, no new one is set.
    fleets->UpdateFleetProgression(fleet);
    EXPECT_TRUE(fleet->ShipsNotPresent().empty());
    EXPECT_FALSE(fleet->HasProgressionStellar());
}

// The player's mission has no time limit: the fleet he flies with waits for
// his ship past the five minutes, until it has come out to them or five more
// minutes have gone.
TEST_F(FleetSpace, TheFleetThePlayerFliesWithWaitsForHisShipPastFiveMinutesButNotForever)
{
    FleetSystem* fleets = FleetSystem::Get();
    // One AI ship and the player are enough here: the pilot of 1210 is the one who is asked
    // whether he still waits.
    Ship* a = Member(1210);
    Ship* player = Player(1300, 1);
    Ship* target = InSpace(1400, "Raider", Ogre::Vector3(0, 0, -8000));
    target->SetFaction(Faction_Zid);
    world.SetGameTime(10.0f);
    ASSERT_TRUE(fleets->LaunchFleetToAttackTarget(home, target->GetMID()));
    // The player joins only after the launch, so he is not among the ships the launch itself sends
    // out.
    fleets->BindToFleet(fleet, player);
    // His ship still waits in the station's hangar; the fleet's ship is out.
    Station* station = UniverseSystem::Get()->GetStation("Velmora Station", false);
    SceneSystem::Get()->EnterScene(player, station, Ogre::Vector3::ZERO);
    SceneSystem::Get()->EnterScene(a, velmora, Ogre::Vector3(100, 0, 5000));
    Mobile* pilot = UniverseSystem::Get()->GetMobile(a->GetPilotMID());
    world.SetGameTime(310.5f);
    EXPECT_TRUE(fleets->IsWaitingForFleetLaunch(pilot)) << "the fleet went on without the player";
    // The player gets the same five minutes once more, 310 + 300 = 610. At 610 itself the pilot
    // still waits, and half a second later he does not.
    world.SetGameTime(610.0f);
    EXPECT_TRUE(fleets->IsWaitingForFleetLaunch(pilot));
    world.SetGameTime(610.5f);
    EXPECT_FALSE(fleets->IsWaitingForFleetLaunch(pilot)) << "the fleet waits forever for a player who never comes";
    // The clock goes back into the extra five minutes, where the fleet would wait for the player.
    // The answer below can then only come from the changed activity.
    world.SetGameTime(600.0f);
    // Turned home, the fleet keeps its five minutes.
    fleet->SetActivity(FleetActivity_ReturnToHomeBase);
    EXPECT_FALSE(fleets->IsWaitingForFleetLaunch(pilot));
    fleet->SetActivity(FleetActivity_DestroyStation);

    // Out with them, the gathering ends at its next check.
    SceneSystem::Get()->EnterScene(player, velmora, Ogre::Vector3(0, 0, 5100));
    // At 600 the ordinary limit of 310 is long past, and only the missing player kept the fleet.
    // As soon as his ship is in Velmora the answer changes, even before the next progression
    // check.
    EXPECT_FALSE(fleets->IsWaitingForFleetLaunch(pilot));
    fleets->UpdateFleetProgression(fleet);
    EXPECT_TRUE(fleet->ShipsNotPresent().empty());
    EXPECT_FALSE(fleet->HasProgressionStellar());
}

// A gathering place that no longer exists, a route entry that is no
// wormhole and a pilot that is no person are each reported.
TEST_F(FleetSpace, AGatheringOrALaunchItCannotFollowIsReported)
{
    FleetSystem* fleets = FleetSystem::Get();
    Ship* a = Member(1210);
    Ship* target = InSpace(1400, "Raider", Ogre::Vector3(0, 0, -8000));
    // A case first brings one thing into a broken state and then runs the call that meets it. The
    // two are separate so that the asserts can be counted in between.
    struct Case
    {
        const char* what;
        std::function<void()> spoil;
        std::function<void()> run;
    };
    // The lambdas capture by reference and work on the same fleet, so a later case starts from
    // what the earlier ones left. That is why the second sets a valid gathering place again before
    // it spoils the route.
    const Case cases[] = {
        {"a lost gathering place", [&] { fleet->SetProgressionStellar("Nowhere", 900.0f); },
         [&] { fleets->UpdateFleetProgression(fleet); }},
        {"a route entry that is no wormhole",
         [&] {
             fleet->SetProgressionStellar("Velmora", 900.0f);
             // The route holds the MID of the raider, which exists but is a ship. The fault is
             // thus the wrong kind of object, not a missing one.
             fleet->SetWormholeRoute({target->GetMID()});
         },
         [&] { fleets->UpdateFleetProgression(fleet); }},
        {"a pilot that is no person", [&] { a->SetPilotMID(target->GetMID()); },
         [&] { fleets->BeginFleetMission(fleet, target, nullptr); }},
    };
    // The cases run at 15, 20 and 25 seconds, all far below the limit of 900 they set, so no
    // gathering can end by running out of time.
    float now = 10.0f;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        now += 5.0f;
        world.SetGameTime(now);
        c.spoil();
        // The count is taken after the spoiling, so a report made while setting up the case does
        // not pass for the one expected.
        const int asserts = world.Asserts();
        c.run();
        EXPECT_GT(world.Asserts(), asserts);
    }
}

namespace
{
// Velmora Station on screen with that many free berths, its ship out in
// Velmora and its fleet holding three scouts in reserve until it is entered.
class FleetHangar
{
public:
    // The setup depends on its order: factions first, since they name the pilot's template, then
    // the templates for ships and pilots, and the station last, because entering it already turns
    // the reserve into ships with pilots.
    explicit FleetHangar(int berths, int reserve = 3)
    {
        FleetSystem::Get()->ResetState();
        FactionSystem::Get()->LoadFactions(
            XML::OpenDocument(std::string(TALMIREK_STAGE_DIR) + "/media/spreadsheet/faction.xml", "factions"));
        // The factory is created for this hangar and destroyed with it. "scout" is the only ship
        // template loaded, so it is also what a newly built fleet ship turns out to be.
        ShipFactory::Create()->LoadXML(
            Parse("<ships><ship><template>scout</template><name>Scout</name><mesh>ShipFighter.mesh</mesh>"
                  "</ship></ships>"));
        // The name of the pilot's template comes from the faction data. If the person factory does
        // not know it, a bare person of that name is loaded, so the pilots can be made whatever
        // the table says.
        pilotTemplate = FactionSystem::Get()->GetFaction(Faction_Ostravine, false)->GetNewPilotTemplate();
        if (!PersonFactory::Get()->FindTemplate(pilotTemplate))
            PersonFactory::Get()->LoadXML(Parse("<people><person><template>" + pilotTemplate + "</template><name>" +
                                                pilotTemplate + "</name><mesh>Person.mesh</mesh></person></people>"));
        // The callback fills in the station's state, its planet, its ship and the fleet before the
        // station becomes the current scene. Done after Activate, the reserve would come too late
        // to be put on the berths.
        station = rooms.Activate(
            "<room_set><name>test</name>" + std::string(scenetest::kHangarPiece) + "</room_set>",
            scenetest::HangarProps(), Berths(berths),
            "<stellar><name>Velmora</name><galaxy>Inner Reach</galaxy></stellar>", [this, reserve] {
                // The station is looked up by the name the StationRooms helper gives it, and that
                // name is also the one in the log lines the tests search for.
                Station* made = UniverseSystem::Get()->GetStation("Test Station", false);
                made->LoadState(Parse(kStationState));
                Stellar* velmora = UniverseSystem::Get()->GetStellar("Velmora", false);
                auto* planet = new Planet();
                planet->LoadXML(Parse("<planet><MID>901</MID><name>Velmora Prime</name><planet_type>rocky"
                                      "</planet_type><planet_size_type>small planet</planet_size_type>"
                                      "<space_material>none</space_material><galaxy_view_material>none"
                                      "</galaxy_view_material></planet>"));
                SceneSystem::Get()->EnterScene(planet, velmora, Ogre::Vector3::ZERO);
                carrier = scenetest::MakeCarrier(made, velmora, kHome, Ogre::Vector3(0, 0, 5000), dock);
                carrier->SetFaction(Faction_Ostravine);
                fleet = FleetSystem::Get()->CreateStationFleet(carrier);
                // With 0 the reserve stays empty and the station is entered without fleet ships,
                // which suits the tests that build their ships one by one.
                if (reserve > 0)
                    fleet->GetReserves().AddUnits(MobileType_Ship, "scout", reserve);
            });
    }
    ~FleetHangar()
    {
        // A test may already have left the station, so the scene is only closed if there is one.
        // Leaving moves idle ships back to the reserve and so needs the fleet, which is why it
        // comes before the reset.
        if (SceneSystem::Get()->HasCurrentScene())
            SceneSystem::Get()->DeactivateCurrentScene();
        FleetSystem::Get()->ResetState();
        ShipFactory::Destroy();
    }

    // The fleet's ships standing in the station, with their berths.
    std::vector<Ship*> ShipsInStation() const
    {
        // The result keeps the fleet's own order, so its front is the ship that joined first.
        // Members that no longer exist or are in another scene are skipped.
        std::vector<Ship*> ships;
        for (MID mid : fleet->GetShips())
            if (Ship* ship = UniverseSystem::Get()->GetShip(mid))
                if (ship->GetOwnScene() == station)
                    ships.push_back(ship);
        return ships;
    }

    // This member holds the world that the pointers below lead into. It is destroyed only after
    // the destructor's body has run, so the fleet can still be cleared there.
    StationRooms rooms;
    Station* station = nullptr;
    Ship* carrier = nullptr;
    Dock* dock = nullptr;
    Fleet* fleet = nullptr;
    std::string pilotTemplate;
};
}

TEST(FleetHangarTest, EnteringTheStationPutsTheReserveOnItsBerthsAndLeavingTakesTheIdleShipsBack)
{
    // Three scouts wait in the reserve both times. With three berths all of them appear; with two
    // the third finds no place and does not return to the reserve either.
    for (int berths : {3, 2})
    {
        SCOPED_TRACE(std::to_string(berths) + " berths");
        FleetHangar hangar(berths);
        ASSERT_NE(hangar.station, nullptr);
        ASSERT_NE(hangar.fleet, nullptr);
        EXPECT_NE(hangar.rooms.world.LogText().find("FleetSystem::InstantiateEntireFleet fid:1, Test Station"),
                  std::string::npos);
        const std::vector<Ship*> ships = hangar.ShipsInStation();
        ASSERT_EQ(ships.size(), static_cast<size_t>(berths)) << "a ship without a berth is lost";
        EXPECT_TRUE(hangar.fleet->GetReserves().IsEmpty());
        // The berth names go into a set, so two ships on one berth would make it smaller than the
        // list of ships.
        std::set<std::string> taken;
        for (Ship* ship : ships)
        {
            taken.insert(ship->GetDockSpotName());
            // The name is built from the planet the station orbits and is the same for every
            // scout. Ships must be told apart by MID, not by name.
            EXPECT_EQ(ship->GetName(), "Velmora Prime Guard Mk 1");
            EXPECT_EQ(ship->GetFaction(), Faction_Ostravine);
            EXPECT_EQ(ship->GetHomeBaseMID(), kHome);
            EXPECT_EQ(ship->GetFleetId(), hangar.fleet->GetId());
            Mobile* pilot = UniverseSystem::Get()->GetMobile(ship->GetPilotMID());
            ASSERT_NE(pilot, nullptr);
            EXPECT_EQ(pilot->GetParent(), ship) << "the pilot sits in the ship";
            EXPECT_EQ(pilot->GetName(), "Velmora Prime Guard Mk 1 Pilot");
            EXPECT_EQ(pilot->GetHomeBaseMID(), kHome);
        }
        EXPECT_EQ(taken.size(), ships.size()) << "one ship a berth";
        EXPECT_EQ(hangar.fleet->GetLeadShip(), ships.front()->GetMID());

        // Leaving the station: the idle ships go back as one entry.
        SceneSystem::Get()->DeactivateCurrentScene();
        EXPECT_TRUE(hangar.fleet->GetShips().empty());
        const ReserveUnit* back = hangar.fleet->GetReserves().FindUnit(MobileType_Ship, "scout");
        ASSERT_NE(back, nullptr);
        // What returns is what stood on the berths: 3 with three berths, but 2 with two, because
        // the ship that found no berth is gone for good.
        EXPECT_EQ(back->m_number, berths);
        EXPECT_NE(hangar.rooms.world.LogText().find("FleetSystem::UninstantiateIdleFleetShips fid:1, Test Station"),
                  std::string::npos);
    }
}

// The only difference from the previous test is the activity. A fleet with a mission is not idle,
// so its three ships stay real members and are not turned into a number.
TEST(FleetHangarTest, AFleetOnAMissionKeepsItsShipsWhenTheStationIsLeft)
{
    FleetHangar hangar(3);
    ASSERT_NE(hangar.fleet, nullptr);
    hangar.fleet->SetActivity(FleetActivity_DestroyStation);
    SceneSystem::Get()->DeactivateCurrentScene();
    EXPECT_EQ(hangar.fleet->GetShips().size(), 3u);
    EXPECT_TRUE(hangar.fleet->GetReserves().IsEmpty());
}

TEST(FleetHangarTest, AShipBuiltInTheStationOnScreenArrivesWithTheTeleportElseJoinsTheReserve)
{
    // The reserve is empty, so each ship found here was built by the test itself. Two berths are
    // enough for the two ships built with the station on screen.
    FleetHangar hangar(2, 0);
    ASSERT_NE(hangar.fleet, nullptr);
    // Sound has to run before the ship is built, or the teleport's sound could not be counted
    // below.
    hangar.rooms.StartSound();
    FleetSystem* fleets = FleetSystem::Get();
    fleets->BuildFleetShip(hangar.fleet->GetId());
    const std::vector<Ship*> ships = hangar.ShipsInStation();
    ASSERT_EQ(ships.size(), 1u);
    EXPECT_TRUE(hangar.fleet->GetReserves().IsEmpty());
    EXPECT_EQ(hangar.fleet->GetLeadShip(), ships[0]->GetMID()) << "the first ship leads";
    // The effect's name carries the ship's MID, so each arriving ship gets an effect of its own
    // and the test can ask for exactly this one.
    EXPECT_TRUE(
        hangar.station->Graph().HasParticleSystem("TeleportShipToHangar MID:" + std::to_string(ships[0]->GetMID())));
    EXPECT_EQ(StationRooms::SoundsOf("tutorial/Transporter 8007_86_2.ogg"), 1);
    fleets->BuildFleetShip(hangar.fleet->GetId());
    EXPECT_EQ(hangar.fleet->GetLeadShip(), ships[0]->GetMID()) << "a new ship does not take the lead";

    // Away from the station, a new ship is only counted.
    SceneSystem::Get()->DeactivateCurrentScene();
    fleets->BuildFleetShip(hangar.fleet->GetId());
    const ReserveUnit* unit = hangar.fleet->GetReserves().FindUnit(MobileType_Ship, "scout");
    ASSERT_NE(unit, nullptr);
    // Two idle ships went back into the reserve when the station was left, and the one built
    // afterwards is added to the same entry: 2 + 1 = 3.
    EXPECT_EQ(unit->m_number, 3);
}

TEST_F(FleetSpace, HostileGroupsMeetWithinTheirCombatReach)
{
    struct Case
    {
        const char* what;
        bool station;
        float apart;
        bool meet;
    };
    // The distances enclose the limit from both sides: between 9000 and 12000 for two fighters,
    // between 24000 and 26000 when one of them is a station. A change to the reach within those
    // gaps goes unnoticed here.
    const Case cases[] = {
        {"two fighters 12000 apart", false, 12000.0f, false},
        {"two fighters 9000 apart", false, 9000.0f, true},
        {"a fighter 24000 from a station", true, 24000.0f, true},
        {"a fighter 26000 from a station", true, 26000.0f, false},
    };
    MID mid = 1600;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Ship* a = InSpace(mid++, "A", Ogre::Vector3(0, 0, -60000));
        a->SetStation(c.station);
        Ship* b = InSpace(mid++, "B", Ogre::Vector3(c.apart, 0, -60000));
        b->SetFaction(Faction_Zid);
        // A bounds object stands for the ships of one faction. Each side gets a single ship, so
        // the distance between the two ships alone decides the result.
        StellarCombatBounds ours(Faction_Ostravine);
        StellarCombatBounds theirs(Faction_Zid);
        ours.AddShip(a);
        theirs.AddShip(b);
        // Intersects asks about the other group and Touches about a single ship. As that group is
        // just this ship, both must agree.
        EXPECT_EQ(ours.Intersects(&theirs), c.meet);
        EXPECT_EQ(ours.Touches(b), c.meet);
        EXPECT_TRUE(ours.ContainsShip(a));
        ours.RemoveShip(a);
        EXPECT_FALSE(ours.ContainsShip(a));
        // The ships are deleted after each case, since the next pair is placed at the same spot
        // and the groups built at the end take in every ship left in Velmora.
        delete a;
        delete b;
    }
    // Ships of one faction that touch form one group, far ones another.
    Ship* near = InSpace(1700, "Near", Ogre::Vector3(0, 0, 90000));
    InSpace(1701, "Nearer", Ogre::Vector3(8000, 0, 90000));
    InSpace(1702, "Far", Ogre::Vector3(40000, 0, 90000));
    // A ship in the middle of a jump is in no group.
    Ship* jumping = InSpace(1703, "Jumping", Ogre::Vector3(4000, 0, 90000));
    // The jumping ship stands halfway between the two that belong together, at 4000. If it were
    // not left out, it would be in their group and the count would be 3.
    jumping->SetTimeJumpEngage(1.0f);
    const auto groups = FleetSystem::Get()->BuildCombatGroups(velmora);
    // Starting from 0 makes the check fail as well when no group contains the ship. Near and
    // Nearer are 8000 apart and meet, while Far is another 32000 away, so the expected size is 2.
    int withNear = 0;
    for (const auto& group : groups)
    {
        if (group->ContainsShip(near))
            withNear = static_cast<int>(group->GetShips().size());
        EXPECT_FALSE(group->ContainsShip(jumping));
    }
    EXPECT_EQ(withNear, 2);
}

TEST_F(FleetSpace, OnlyTheLeadPilotSpeaksAndEachWordOnceALaunch)
{
    FleetSystem* fleets = FleetSystem::Get();
    Ship* lead = Member(1210);
    Ship* wing = Member(1230);
    fleets->ChooseLeadShip(fleet->GetId());
    Ship* target = InSpace(1400, "Raider", Ogre::Vector3(0, 0, -8000));
    Mobile* leadPilot = UniverseSystem::Get()->GetMobile(lead->GetPilotMID());
    Mobile* wingPilot = UniverseSystem::Get()->GetMobile(wing->GetPilotMID());
    // The same calls are made by the wing pilot first. He must neither speak nor use up the word,
    // or the lead could not say it afterwards.
    fleets->SendTargetDestroyedMessage(wingPilot);
    fleets->SendEngageJumpMessage(target, wingPilot);
    EXPECT_FALSE(fleet->SentTargetDestroyed()) << "a wing pilot says nothing";
    EXPECT_EQ(fleet->GetSentJumpTarget(), 0);
    // Without the player along the words are spent all the same.
    fleets->SendTargetDestroyedMessage(leadPilot);
    fleets->SendEngageJumpMessage(target, leadPilot);
    fleets->SendGoingHomeMessage(leadPilot, true);
    EXPECT_TRUE(fleet->SentTargetDestroyed());
    // For the jump the fleet remembers the target and not just that something was said, so a word
    // about one target can be told from a word about another.
    EXPECT_EQ(fleet->GetSentJumpTarget(), 1400);
    EXPECT_TRUE(fleet->SentReturnHome());
    // An officer of rank 4 needs no reminder to wait.
    Ship* player = Player(1300, 4);
    fleets->BindToFleet(fleet, player);
    fleets->SendWaitForLaunchMessage(leadPilot);
    EXPECT_TRUE(fleet->SentWaitForLaunch());
    // A new launch says everything again.
    fleets->BeginFleetMission(fleet, target, nullptr);
    EXPECT_FALSE(fleet->SentTargetDestroyed());
    EXPECT_EQ(fleet->GetSentJumpTarget(), 0);
    EXPECT_FALSE(fleet->SentWaitForLaunch());
}

// This reminder differs from the fleet's other words: while the camera is elsewhere it is put off
// and not spent, so the fleet can ask again.
TEST_F(FleetSpace, TheLaunchReminderWaitsUntilTheCameraWatchesThePlayerAboard)
{
    FleetSystem* fleets = FleetSystem::Get();
    Ship* lead = Member(1210);
    fleets->ChooseLeadShip(fleet->GetId());
    Mobile* leadPilot = UniverseSystem::Get()->GetMobile(lead->GetPilotMID());
    Ship* player = Player(1300, 5);
    fleets->BindToFleet(fleet, player);
    // The velmora scene and the controlled ship are set so that the watched MID is the only
    // condition still open, and the two calls differ in nothing else.
    SceneSystem::Get()->SetCurrentScene(velmora);
    InputSystem::Get()->SetControlledMID(player->GetMID());

    CameraSystem::Get()->SetWatchedMID(0);
    fleets->SendHurryToLaunchMessage(leadPilot);
    EXPECT_FALSE(fleet->SentLaunchReminder()) << "asked again once the camera watches him";
    CameraSystem::Get()->SetWatchedMID(player->GetMID());
    fleets->SendHurryToLaunchMessage(leadPilot);
    EXPECT_TRUE(fleet->SentLaunchReminder()) << "said to the player flying his ship";

    // Camera, input and current scene are shared by all tests and the fixture's TearDown does not
    // touch them, so they are put back here.
    CameraSystem::Get()->SetWatchedMID(0);
    InputSystem::Get()->SetControlledMID(0);
    SceneSystem::Get()->SetCurrentScene(nullptr);
}

TEST(FleetHangarTest, OnlyTheFleetsOwnShipsGoIntoItsReserveAndAShipNobodyCanFlyIsNotKept)
{
    // Four berths leave one over after the battleship, the visitor and the first scout. The second
    // scout can therefore not fail for want of a berth.
    FleetHangar hangar(4, 0);
    ASSERT_NE(hangar.fleet, nullptr);
    // The station's battleship and a visitor stand on berths of their own.
    Ship* battleship = scenetest::MakeNamedShip(1500, "Bulwark", "ShipFighter.mesh");
    battleship->SetBattleship(true);
    // Both strangers are of the template "scout" like the fleet's ships, so the template alone
    // must not decide what goes into the reserve.
    battleship->SetTemplateName("scout");
    SceneSystem::Get()->EnterScene(battleship, hangar.station, Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY,
                                   "Berth 1");
    Ship* visitor = scenetest::MakeNamedShip(1501, "Visitor", "ShipFighter.mesh");
    visitor->SetTemplateName("scout");
    SceneSystem::Get()->EnterScene(visitor, hangar.station, Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY, "Berth 2");
    // A ship whose pilot's template is unknown is not made at all.
    const size_t before = UniverseSystem::Get()->GetMobiles().size();
    EXPECT_NE(FleetSystem::Get()->InstantiateFleetShip(Faction_Ostravine, hangar.fleet, hangar.station, "scout"),
              nullptr);
    // Loading this list leaves the factory without the template of Ostravine's pilots, so the next
    // ship cannot get one.
    PersonFactory::Get()->LoadXML(
        Parse("<people><person><template>someone else</template><name>x</name><mesh>Person.mesh</mesh></person>"
              "</people>"));
    EXPECT_EQ(FleetSystem::Get()->InstantiateFleetShip(Faction_Ostravine, hangar.fleet, hangar.station, "scout"),
              nullptr);
    // The first call adds two mobiles, the ship and its pilot. If the failed second call left its
    // ship behind, there would be three.
    EXPECT_EQ(UniverseSystem::Get()->GetMobiles().size(), before + 2) << "only the first ship and its pilot stay";

    SceneSystem::Get()->DeactivateCurrentScene();
    const ReserveUnit* back = hangar.fleet->GetReserves().FindUnit(MobileType_Ship, "scout");
    ASSERT_NE(back, nullptr);
    // Of the three scouts standing in the station only the one that belongs to the fleet is
    // counted. The other two remain as objects under their own MIDs.
    EXPECT_EQ(back->m_number, 1) << "the battleship and the visitor stay what they are";
    EXPECT_EQ(UniverseSystem::Get()->GetShip(1500), battleship);
    EXPECT_EQ(UniverseSystem::Get()->GetShip(1501), visitor);
    EXPECT_EQ(visitor->GetFleetId(), 0u);
}

TEST(FleetHangarTest, TheLeadWarnsOfAFightWithHostilesThatAreNotTheTargetsOwn)
{
    FleetHangar hangar(4, 1);
    ASSERT_NE(hangar.fleet, nullptr);
    hangar.rooms.world.LoadTexts("<ID>FLEET_UNEXPECTED_COMBAT</ID><english>Contact: $ENEMY_FACTION$</english>");
    // The hostility comes from the loaded faction table. If that table changed, no warning could
    // appear, and this line would show the reason.
    ASSERT_TRUE(FactionSystem::Get()->AreFactionsHostile(Faction_Ostravine, Faction_Zid));
    FleetSystem* fleets = FleetSystem::Get();
    ASSERT_EQ(hangar.ShipsInStation().size(), 1u);
    Ship* lead = hangar.ShipsInStation().front();
    // The player sits in his own ship on the next berth.
    Ship* player = scenetest::MakeNamedShip(1300, "Wren", "ShipFighter.mesh");
    SceneSystem::Get()->EnterScene(player, hangar.station, Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY, "Berth 2");
    Person* person = PersonFactory::Get()->Instantiate(hangar.pilotTemplate);
    SceneSystem::Get()->EnterScene(person, hangar.station, Ogre::Vector3(5, 1, 0));
    person->GetPossessionData()->SetShipMID(1300);
    SceneSystem::Get()->EnterShip(person, 1300);
    IntroSystem::Get()->SetPlayerMIDs(person->GetMID(), 1300);
    fleets->BindToFleet(hangar.fleet, player);
    // The warning is addressed to the player, so the test makes sure first that his ship really
    // counts as part of the fleet.
    ASSERT_TRUE(fleets->IsPlayerShipInFleet(hangar.fleet->GetId(), true));
    // No unit of MID 1400 is made. The number serves to compare with an enemy's home base: an
    // enemy from there defends the target and is expected.
    hangar.fleet->SetTarget(1400);
    Person* pilot = UniverseSystem::Get()->GetMobile(lead->GetPilotMID())->AsPerson();
    // The pilot has to be in combat and have a target; the target follows in the loop, since it is
    // a new enemy each time.
    pilot->GetCombatData()->SetInCombat(true);
    struct Case
    {
        const char* what;
        MID enemyHome;
        bool warned;
    };
    // The case that warns must come last. The mark is not cleared between the cases, so any case
    // after it would find the warning already sent.
    const Case cases[] = {
        {"a ship of the target's own station", 1400, false},
        {"a ship of no station", 0, false},
        {"a ship of another station", 777, true},
    };
    MID mid = 1500;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Ship* enemy = scenetest::MakeNamedShip(mid++, "Raider", "ShipFighter.mesh");
        enemy->SetFaction(Faction_Zid);
        enemy->SetHomeBaseMID(c.enemyHome);
        SceneSystem::Get()->EnterScene(enemy, hangar.station, Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY,
                                       "Berth 3");
        pilot->GetPilotData()->GetTargetQuery().SetTarget(enemy->GetMID());
        ASSERT_EQ(pilot->GetPilotData()->GetTargetQuery().GetTargetMID(), enemy->GetMID());
        fleets->CheckUnexpectedCombat(hangar.fleet);
        EXPECT_EQ(hangar.fleet->SentUnexpectedCombat(), c.warned);
        // The enemy is removed at once by working through the queue, so "Berth 3" is free again
        // for the next one.
        SceneSystem::Get()->QueueDelete(enemy, 0.0f);
        hangar.station->ProcessDeleteQueue(0.0f, true);
    }
    // This test has no fixture that clears the player's ids, and the hangar does not do it either.
    IntroSystem::Get()->SetPlayerMIDs(0, 0);
}

TEST_F(FleetSpace, AFleetLaunchedTwoWormholesAwayGathersBehindEachInTurn)
{
    // Velmora - Ashkar - Corvel, a pair of gates between each two.
    UniverseSystem* universe = UniverseSystem::Get();
    Stellar* ashkar = universe->GetStellar("Ashkar", false);
    Stellar* corvel = universe->GetStellar("Corvel", false);
    // Gates are numbered as they are made: the first pair gets 1800 and 1801, the second 1802 and
    // 1803.
    MID gates = 1800;
    auto gate = [&gates] {
        auto* made = new Wormhole();
        made->LoadXML(Parse("<wormhole><MID>" + std::to_string(gates++) +
                            "</MID><name>Gate</name><mesh>WormholeRing.mesh</mesh><stability>Stable</stability>"
                            "</wormhole>"));
        return made;
    };
    // The returned MID is that of the gate on the near side, the one a ship flies into. A route is
    // a list of such gates, so this one is 1800, 1802.
    auto link = [&gate](Stellar* from, Stellar* to) {
        Wormhole* out = gate();
        Wormhole* in = gate();
        SceneSystem::Get()->EnterScene(out, from, Ogre::Vector3(0, 0, -90000));
        SceneSystem::Get()->EnterScene(in, to, Ogre::Vector3(0, 0, 90000));
        // Both ends are linked, so the way is open in either direction.
        out->SetLinkedWormholeMID(in->GetMID());
        in->SetLinkedWormholeMID(out->GetMID());
        return out->GetMID();
    };
    const MID toAshkar = link(velmora, ashkar);
    const MID toCorvel = link(ashkar, corvel);
    FleetSystem* fleets = FleetSystem::Get();
    Ship* a = Member(1210);
    Ship* b = Member(1230);
    Ship* target = scenetest::MakeNamedShip(1400, "Raider", "Beacon.mesh");
    target->SetFaction(Faction_Zid);
    SceneSystem::Get()->EnterScene(target, corvel, Ogre::Vector3::ZERO);

    world.SetGameTime(10.0f);
    ASSERT_TRUE(fleets->LaunchFleetToAttackTarget(home, target->GetMID()));
    EXPECT_EQ(std::vector<MID>(fleet->GetWormholeRoute().begin(), fleet->GetWormholeRoute().end()),
              (std::vector<MID>{toAshkar, toCorvel}));
    Person* pilot = universe->GetMobile(a->GetPilotMID())->AsPerson();
    // The lead's pilot has the full route too. The fleet's copy shrinks as the gathering moves on,
    // as the steps below show.
    EXPECT_EQ(pilot->GetPilotData()->GetWormholeRoute(), (std::vector<MID>{toAshkar, toCorvel}));

    struct Step
    {
        Stellar* shipsIn;
        float now;
        const char* gathersIn;
        float timeout;
        size_t wormholesLeft;
    };
    // When all ships have met, the next gate leaves the route and the system behind it becomes the
    // gathering place, with the limit set to now plus 300: 20 gives 320, 40 gives 340. The second
    // step changes nothing, as nobody has reached Ashkar. Once all are in Corvel the place is
    // empty and the limit -1.
    const Step steps[] = {
        {velmora, 20.0f, "Ashkar", 320.0f, 1},
        {velmora, 21.0f, "Ashkar", 320.0f, 1},
        {ashkar, 40.0f, "Corvel", 340.0f, 0},
        {corvel, 60.0f, "", -1.0f, 0},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.now);
        // Both ships are moved by hand; the test follows only the fleet's bookkeeping and does not
        // fly them through the gates.
        SceneSystem::Get()->EnterScene(a, step.shipsIn, Ogre::Vector3(100, 0, 0));
        SceneSystem::Get()->EnterScene(b, step.shipsIn, Ogre::Vector3(200, 0, 0));
        world.SetGameTime(step.now);
        fleets->UpdateFleetProgression(fleet);
        EXPECT_EQ(fleet->GetProgressionStellarName(), step.gathersIn);
        EXPECT_FLOAT_EQ(fleet->GetProgressionTimeout(), step.timeout);
        EXPECT_EQ(fleet->GetWormholeRoute().size(), step.wormholesLeft);
    }
}

namespace
{
// The Zid station far out in Velmora that the raiders come from.
constexpr MID kZidHome = 1900;
}

TEST_F(FleetSpace, EachLossInSpaceCountsForTheBattleAroundItOrOpensOne)
{
    FleetSystem* fleets = FleetSystem::Get();
    const FleetWorld& names = *FleetWorld::Get();
    // The guard is the killer in most of the bookings. Its fleet is what gives the Ostravine side
    // its home base name.
    Ship* guard = Member(1210);
    // The raiders' station stands so far out that no fight below happens near it. Otherwise it
    // could be taken for the station being defended.
    Ship* zidHome = InSpace(kZidHome, "Ashkar Gate", Ogre::Vector3(0, 0, -400000));
    zidHome->SetFaction(Faction_Zid);
    zidHome->SetStation(true);
    MID next = 1500;
    // Victims are numbered from 1500 in the order of the bookings. The killer 1501 of the fourth
    // booking is thus the ship booked as lost in the second, which still exists because the
    // bookings delete nothing.
    auto ship = [&](int faction, const Ogre::Vector3& at) {
        Ship* made = InSpace(next, "Ship " + std::to_string(next), at);
        ++next;
        made->SetFaction(faction);
        made->SetHomeBaseMID(faction == Faction_Ostravine ? kHome : kZidHome);
        return made;
    };
    world.SetGameTime(50.0f);
    // After each loss the test knows how many records there must be, which one took the loss, and
    // how many losses the victim's side has in it by then.
    struct Booking
    {
        const char* what;
        float now;
        int victimFaction;
        Ogre::Vector3 at;
        MID killer;
        int killerFaction;
        size_t records;
        size_t intoRecord;
        size_t lossesOfThatSide;
    };
    // A loss joins a battle of the same two factions if it lies in its box or falls at the very
    // instant of its last kill. So the third joins at time 50 although it is 192000 away, while
    // the fifth, at 52 and far off, opens a new one. The sixth is close by but has another
    // faction.
    const Booking bookings[] = {
        {"a ship killed by its own side", 50.0f, Faction_Ostravine, {0, 0, -8000}, 1210, Faction_Ostravine, 0, 0, 0},
        {"the first Zid loss near the station", 50.0f, Faction_Zid, {0, 0, -8000}, 1210, Faction_Ostravine, 1, 0, 1},
        {"a Zid loss far off, same instant", 50.0f, Faction_Zid, {0, 0, -200000}, 1210, Faction_Ostravine, 1, 0, 2},
        {"an Ostravine loss in the box", 51.0f, Faction_Ostravine, {0, 0, 20000}, 1501, Faction_Zid, 1, 0, 1},
        {"a Zid loss far off later", 52.0f, Faction_Zid, {0, 0, -250000}, 1210, Faction_Ostravine, 2, 1, 1},
        {"a third faction's loss", 53.0f, Faction_DadeRuvizuz, {0, 0, -9000}, 1210, Faction_Ostravine, 3, 2, 1},
    };
    for (const Booking& b : bookings)
    {
        SCOPED_TRACE(b.what);
        world.SetGameTime(b.now);
        Ship* victim = ship(b.victimFaction, b.at);
        fleets->OnShipDestroyed(victim, b.killer, b.killerFaction);
        // The list is fetched anew after every loss, because a new record may move the earlier
        // ones in memory.
        const std::vector<SpaceBattleRecord>& records = fleets->GetSpaceBattleRecords();
        ASSERT_EQ(records.size(), b.records);
        if (b.records == 0)
            continue;
        const SpaceBattleRecord& record = records[b.intoRecord];
        // The first loss decides which faction is side 1 of a record, so the victim's side has to
        // be looked up before its losses are counted.
        const bool firstSide = b.victimFaction == record.GetFaction1();
        EXPECT_EQ((firstSide ? record.GetDestroyed1() : record.GetDestroyed2()).size(), b.lossesOfThatSide);
        EXPECT_EQ(record.GetStellarName(), "Velmora");
    }
    const SpaceBattleRecord& first = fleets->GetSpaceBattleRecords().front();
    EXPECT_EQ(first.GetFaction1(), Faction_Zid);
    EXPECT_EQ(first.GetFaction2(), Faction_Ostravine);
    EXPECT_EQ(first.GetHomeBaseName1(), names.GetDisplayName(zidHome));
    EXPECT_EQ(first.GetHomeBaseName2(), names.GetDisplayName(home)) << "the killer's fleet names his side";
    EXPECT_EQ(first.GetDestroyed1(), (std::vector<int>{UnitKind_FighterShip, UnitKind_FighterShip}));
    EXPECT_FLOAT_EQ(first.GetTimeBegan(), 50.0f);
    // The last kill is the Ostravine loss at 51. The later ones at 52 and 53 went into other
    // records and must not push this time on.
    EXPECT_FLOAT_EQ(first.GetTimeLastKill(), 51.0f);
    // The home station at z 5000 is 13000 from the first kill. The second record began at z
    // -250000, which is far from both stations, so it has none.
    EXPECT_EQ(first.GetDefendedStation(), kHome);
    EXPECT_EQ(first.GetDefendedStationFaction(), Faction_Ostravine);
    EXPECT_EQ(first.GetDefendedStationOrbitPlanet(), "Velmora Prime");
    EXPECT_EQ(fleets->GetSpaceBattleRecords()[1].GetDefendedStation(), MID(0)) << "no station out there";

    // The battles go into the save and come back whole.
    const std::string saved = Flatten(fleets->SaveState());
    EXPECT_NE(saved.find("space_battle_record[m_strBattleStellar=Velmora;"), std::string::npos);
    XmlElement state = fleets->SaveState();
    fleets->ResetState();
    EXPECT_TRUE(fleets->GetSpaceBattleRecords().empty());
    const int asserts = world.Asserts();
    // The load must also pass without a reported fault, since an unknown or missing key could go
    // unnoticed if the flattened texts happened to agree.
    fleets->LoadState(state);
    EXPECT_EQ(world.Asserts(), asserts);
    EXPECT_EQ(Flatten(fleets->SaveState()), saved);
    (void)guard;
}

// The test first lets a battle of a given size arise, then removes the ships of one side, both or
// none, and lets the system update once.
TEST_F(FleetSpace, ABattleEndsWhenASideIsGoneFromItsBoxAndBigOrStationBattlesMakeTheNews)
{
    FleetSystem* fleets = FleetSystem::Get();
    Ship* zidHome = InSpace(kZidHome, "Ashkar Gate", Ogre::Vector3(0, 0, -400000));
    zidHome->SetFaction(Faction_Zid);
    zidHome->SetStation(true);
    struct Case
    {
        const char* what;
        int loser;
        int winner;
        int losses;
        bool atStation;
        bool killerStays;
        bool loserStays;
        bool over;
        bool news;
    };
    // Four losses away from a station are too few for the news and five are enough, while at a
    // station one will do. A battle with pirates on either side ends without news, and so does one
    // that has no side left to be the winner.
    const Case cases[] = {
        {"four losses over no station", Faction_Zid, Faction_Ostravine, 4, false, true, false, true, false},
        {"five losses over no station", Faction_Zid, Faction_Ostravine, 5, false, true, false, true, true},
        {"one loss at a station", Faction_Zid, Faction_Ostravine, 1, true, true, false, true, true},
        {"pirates lose", Faction_Pirate, Faction_Ostravine, 6, false, true, false, true, false},
        {"pirates win", Faction_Zid, Faction_Pirate, 6, false, true, false, true, false},
        {"both sides gone", Faction_Zid, Faction_Ostravine, 6, false, false, false, true, false},
        {"both sides still there", Faction_Zid, Faction_Ostravine, 6, false, true, true, false, false},
    };
    MID next = 2000;
    float now = 100.0f;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The reset clears the battles but not the news, so an item from an earlier case is still
        // there. That is why the newest item is compared before and after.
        fleets->ResetState();
        // Far from every station, but the home station for the station case.
        const Ogre::Vector3 at = c.atStation ? Ogre::Vector3(0, 0, -8000) : Ogre::Vector3(300000, 0, 0);
        Ship* killer = InSpace(next++, "Killer", at + Ogre::Vector3(0, 0, 1000));
        killer->SetFaction(c.winner);
        world.SetGameTime(now);
        std::vector<Ship*> gone;
        // All kills fall at the same game time and within a few hundred units, so they make a
        // single record however many there are.
        for (int i = 0; i < c.losses; ++i)
        {
            Ship* victim = InSpace(next++, "Victim", at + Ogre::Vector3(float(i * 100), 0, 0));
            victim->SetFaction(c.loser);
            victim->SetHomeBaseMID(kZidHome);
            fleets->RecordSpaceBattleKill(victim, killer->GetMID(), c.winner);
            gone.push_back(victim);
        }
        ASSERT_EQ(fleets->GetSpaceBattleRecords().size(), 1u);
        // If the loser's side is to remain, the first victim is kept alive and stays in the box.
        // The rest are deleted, as a booked loss alone does not take the ship out of space.
        for (size_t i = c.loserStays ? 1 : 0; i < gone.size(); ++i)
            delete gone[i];
        if (!c.killerStays)
            delete killer;
        const SpaceBattleNewsItem* before = LastBattleNews();
        now += 2.0f;
        world.SetGameTime(now);
        fleets->Update();
        EXPECT_EQ(fleets->GetSpaceBattleRecords().empty(), c.over);
        const SpaceBattleNewsItem* news = LastBattleNews();
        // A new item is a new object, so the pointers differ exactly when news was made. With no
        // news before and after, both are null and equal.
        EXPECT_EQ(news != before, c.news);
        if (c.news && news != before)
        {
            EXPECT_EQ(news->GetWinner(), c.winner);
            EXPECT_EQ(news->GetLoser(), c.loser);
            EXPECT_EQ(news->GetLoserLosses().size(), static_cast<size_t>(c.losses));
            EXPECT_EQ(news->GetStellarName(), "Velmora");
            EXPECT_EQ(news->GetDefendedStationOrbitPlanet(), c.atStation ? "Velmora Prime" : "");
        }
        // Survivors are cleared away, since the cases without a station are all fought at the same
        // spot and a leftover ship would keep a side present.
        if (c.killerStays)
            delete killer;
        if (c.loserStays)
            delete gone.front();
    }
}

TEST_F(FleetSpace, WordsThePlayerIsNotThereToHearAreSpentAndTheInstructionsComeOnceAGame)
{
    FleetSystem* fleets = FleetSystem::Get();
    Ship* lead = Member(1210);
    Ship* wing = Member(1230);
    fleets->ChooseLeadShip(fleet->GetId());
    Mobile* leadPilot = UniverseSystem::Get()->GetMobile(lead->GetPilotMID());
    Mobile* wingPilot = UniverseSystem::Get()->GetMobile(wing->GetPilotMID());
    // The marks for the two instructions are read from the save text. With only the name as the
    // key the lambda asks whether the mark is written at all, and with "=true" whether it is set.
    auto saved = [fleets](const char* key) { return Flatten(fleets->SaveState()).find(key) != std::string::npos; };

    // A wing pilot says nothing, and spends nothing.
    fleets->SendWaitingForWormholeExitMessage(wingPilot);
    fleets->SendHurryPlayerMessage(wingPilot);
    fleets->SendWormholeInstructions(wingPilot);
    fleets->SendDockingInstructions(wingPilot);
    EXPECT_FALSE(fleet->SentWaitingAtWormholeExit());
    EXPECT_FALSE(fleet->SentHurryPlayer());
    // An instruction not yet spent leaves no trace in the save, so it is enough that the name does
    // not occur.
    EXPECT_FALSE(saved("sent_one_time_wormhole_instruction_msg"));
    EXPECT_FALSE(saved("sent_one_time_docking_instruction_msg"));

    // The lead's words with the player elsewhere are spent all the same,
    // and out of tunnel space the two waiting words can be said again.
    fleets->SendWaitingForWormholeExitMessage(leadPilot);
    fleets->SendHurryPlayerMessage(leadPilot);
    EXPECT_TRUE(fleet->SentWaitingAtWormholeExit());
    EXPECT_TRUE(fleet->SentHurryPlayer());
    // These two words belong to a single passage through a wormhole and may be needed again at the
    // next, so they have a reset of their own and need not wait for a new launch.
    fleets->ResetWaitingForWormholeExitMessage(leadPilot);
    fleets->ResetHurryPlayerMessage(leadPilot);
    EXPECT_FALSE(fleet->SentWaitingAtWormholeExit());
    EXPECT_FALSE(fleet->SentHurryPlayer());

    // The instructions missed once are never given, not even on a later
    // launch with the player aboard.
    fleets->SendWormholeInstructions(leadPilot);
    fleets->SendDockingInstructions(leadPilot);
    EXPECT_TRUE(saved("sent_one_time_wormhole_instruction_msg=true"));
    EXPECT_TRUE(saved("sent_one_time_docking_instruction_msg=true"));
    Ship* player = Player(1300, 5);
    fleets->BindToFleet(fleet, player);
    // A mission may begin without a target. It clears the marks that hold for one launch, and the
    // instructions must not be among them.
    fleets->BeginFleetMission(fleet, nullptr, nullptr);
    EXPECT_TRUE(saved("sent_one_time_wormhole_instruction_msg=true")) << "once a game, not once a launch";
}

// The reward is recognised by the line the mission system writes to the log. The player has two
// ways to earn it: a kill of his own, or being inside the box of the battle.
TEST_F(FleetSpace, ThePlayerWhoFoughtForHisFactionsStationIsRewardedWhenTheBattleEnds)
{
    FleetSystem* fleets = FleetSystem::Get();
    Ship* zidHome = InSpace(kZidHome, "Ashkar Gate", Ogre::Vector3(0, 0, -400000));
    zidHome->SetFaction(Faction_Zid);
    zidHome->SetStation(true);
    Ship* player = Player(1300, 5);
    Person* person = UniverseSystem::Get()->GetPlayerPerson();
    ASSERT_NE(person, nullptr);
    person->SetFaction(Faction_Ostravine);
    player->SetFaction(Faction_Ostravine);
    // The reward depends on the station's faction being the player's. The faction is set on the
    // person and the ship, and this makes sure it has taken effect.
    ASSERT_EQ(FactionSystem::Get()->GetPlayerFaction(), Faction_Ostravine);
    struct Case
    {
        const char* what;
        bool playerKills;
        Ogre::Vector3 playerAt;
        bool rewarded;
    };
    // The fight is at z -8000 and the station at 5000. At 100 the player is between them and in
    // the box, at 300000 far outside it; in the first case his kill counts all the same.
    const Case cases[] = {
        {"he destroyed a raider, wherever he is now", true, {0, 0, 300000}, true},
        {"he stayed in the fight's box", false, {0, 0, 100}, true},
        {"he stayed out of it", false, {0, 0, 300000}, false},
    };
    MID next = 2100;
    float now = 100.0f;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        fleets->ResetState();
        world.SetGameTime(now);
        // He comes back to Velmora at that point.
        SceneSystem::Get()->EnterScene(player, UniverseSystem::Get()->GetStellar("Ashkar", false), c.playerAt);
        SceneSystem::Get()->EnterScene(player, velmora, c.playerAt);
        ASSERT_EQ(player->GetPosition(), c.playerAt);
        Ship* raider = InSpace(next++, "Raider", Ogre::Vector3(0, 0, -8000));
        raider->SetFaction(Faction_Zid);
        raider->SetHomeBaseMID(kZidHome);
        // If the player is not the killer, the station's own ship is. The battle is then the same
        // for the records and only the player's part in it differs.
        fleets->RecordSpaceBattleKill(raider, c.playerKills ? player->GetMID() : home->GetMID(), Faction_Ostravine);
        ASSERT_EQ(fleets->GetSpaceBattleRecords().size(), 1u);
        EXPECT_EQ(fleets->GetSpaceBattleRecords().front().GetPlayerKills(), c.playerKills ? 1 : 0);
        delete raider;
        // The log grows over all cases. Searching from this point on keeps the line of an earlier
        // case from being found again.
        const size_t logged = world.LogText().size();
        now += 2.0f;
        world.SetGameTime(now);
        fleets->UpdateSpaceBattleRecords();
        EXPECT_TRUE(fleets->GetSpaceBattleRecords().empty());
        EXPECT_EQ(world.LogText().find("MissionSystem::OnPlayerStationDefense:", logged) != std::string::npos,
                  c.rewarded);
    }
}

// Peace calls the fleets home: the player's faction's fleet that attacks a
// unit of the new friend is recalled, one that attacks anyone else keeps on.
TEST_F(FleetSpace, PeaceRecallsTheFleetsAttackingTheNewFriendOnly)
{
    // The player stays outside the fleet. He is needed because the recall concerns the fleets of
    // the player's faction, which is read from his person.
    Player(1300, 4);
    UniverseSystem::Get()->GetPlayerPerson()->SetFaction(Faction_Ostravine);
    Member(1210);
    Member(1230);
    Ship* zid = InSpace(1400, "Zid raider", Ogre::Vector3(0, 0, -900));
    zid->SetFaction(Faction_Zid);
    Ship* pirate = InSpace(1410, "Pirate raider", Ogre::Vector3(0, 0, -950));
    pirate->SetFaction(Faction_Pirate);

    fleet->SetTarget(pirate->GetMID());
    FactionSystem::Get()->SetRelation(Relation_Friendly, Faction_Ostravine, Faction_Zid);
    EXPECT_FALSE(fleet->IsRecallUnderway()) << "the pirates are still at war";
    fleet->SetTarget(zid->GetMID());
    // The factions are named in the other order this time, so the recall must not depend on which
    // of them comes first. The relation is already friendly, and setting it once more still has
    // the targets checked.
    FactionSystem::Get()->SetRelation(Relation_Friendly, Faction_Zid, Faction_Ostravine);
    EXPECT_TRUE(fleet->IsRecallUnderway());
    EXPECT_EQ(fleet->GetShipsToRecall().size(), 2u);
}

TEST_F(FleetSpace, TheMissionCheckWaitsItsIntervalFromTheStartAndFaultsAreReported)
{
    FleetSystem* fleets = FleetSystem::Get();
    Member(1210);
    fleet->SetActivity(FleetActivity_DestroyStation);
    // The target does not exist, which is a fault the check reports. The count of asserts thereby
    // shows whether the check has run.
    fleet->SetTarget(5555);
    // A new fleet's first check comes 3.13 s after its never-checked time of -1.
    world.SetGameTime(2.0f);
    int asserts = world.Asserts();
    fleets->UpdateFleetActivity(fleet);
    EXPECT_FLOAT_EQ(fleet->GetTimeLastUpdateActivity(), -1.0f) << "checked before 2.13 s";
    EXPECT_EQ(world.Asserts(), asserts) << "the missing target is not looked at yet";
    // From -1 the interval of 3.13 s ends at 2.13, so the check is not due at 2.0 but is at 2.2.
    // The time is then noted, and the missing target is reported once.
    world.SetGameTime(2.2f);
    fleets->UpdateFleetActivity(fleet);
    EXPECT_FLOAT_EQ(fleet->GetTimeLastUpdateActivity(), 2.2f);
    EXPECT_EQ(world.Asserts(), asserts + 1) << "the target is gone";

    // Looking up a fleet that is not there is a fault, id 0 included.
    asserts = world.Asserts();
    EXPECT_EQ(fleets->FindFleet(0), nullptr);
    EXPECT_EQ(fleets->FindFleet(77), nullptr);
    EXPECT_EQ(world.Asserts(), asserts + 2);
}

TEST_F(FleetSpace, AMemberNobodyFliesKeepsTheFleetFromBeingReadyInItsHangar)
{
    Station* station = UniverseSystem::Get()->GetStation("Velmora Station", false);
    ASSERT_NE(station, nullptr);
    // The ship is made without a pilot and put straight into the hangar. Its place is right, so
    // only the missing pilot can keep the fleet from being ready.
    Ship* hulk = scenetest::MakeNamedShip(1250, "Hulk", "Beacon.mesh");
    hulk->SetFaction(Faction_Ostravine);
    SceneSystem::Get()->EnterScene(hulk, station, Ogre::Vector3::ZERO);
    FleetSystem::Get()->BindToFleet(fleet, hulk);
    // A ship without a pilot is an ordinary state and must give a plain no. The count is taken
    // after the binding, so only the question itself is measured.
    const int asserts = world.Asserts();
    EXPECT_FALSE(FleetSystem::Get()->AreAllFleetShipsInHangar(home));
    EXPECT_EQ(world.Asserts(), asserts) << "no pilot is no pilot elsewhere";
}
