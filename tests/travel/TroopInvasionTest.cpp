// A station's troop invasion force: what it keeps in the save, membership
// held by the force and the unit alike, the losses a ground battle counts,
// reserves that stand in the station while it is visited and become counts
// again after, the drop ships loaded six troops each, the help the player's
// outnumbered side gets, and the retreat from a planet with its countdown.
#include <gtest/gtest.h>

#include <CEGUI/CEGUI.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "ai/KnowledgeSystem.h"
#include "app/GameInvasionWorld.h"
#include "core/TextDirectory.h"
#include "fleets/BattleSimSystem.h"
#include "fleets/NewsSystem.h"
#include "fleets/PlanetBattleNewsItem.h"
#include "input/InputSystem.h"
#include "items/EquipmentData.h"
#include "items/EquipmentSystem.h"
#include "items/Item.h"
#include "items/ItemFactory.h"
#include "objects/Device.h"
#include "support/TestSystems.h"
#include "support/UITestWorld.h"
#include "ui/UISystem.h"
#include "missions/MissionData.h"
#include "missions/MissionSystem.h"
#include "missions/RankData.h"
#include "objects/Building.h"
#include "objects/Ship.h"
#include "physics/PhysicsFactory.h"
#include <OgreRoot.h>
#include <OgreSceneManager.h>
#include "objects/BuildingFactory.h"
#include "objects/DropShip.h"
#include "objects/DropShipFactory.h"
#include "objects/ObjectNames.h"
#include "objects/Person.h"
#include "objects/PersonFactory.h"
#include "objects/Planet.h"
#include "screens/UITextMessage.h"
#include "strategy/ColonySystem.h"
#include "strategy/CommandSystem.h"
#include "missions/Mission.h"
#include "core/TimeSystem.h"
#include "strategy/Faction.h"
#include "strategy/FactionSystem.h"
#include "story/IntroSystem.h"
#include "story/TutorialSystem.h"
#include "ui/UIHint.h"
#include "support/HudWorld.h"
#include "support/PersonTestWorld.h"
#include "support/SceneSupport.h"
#include "support/ShipWorld.h"
#include "travel/DropShipSystem.h"
#include "travel/TroopInvasionForce.h"
#include "world/Landscape.h"
#include "world/StationRooms.h"

using scenetest::Parse;

namespace
{
// The tests drive DropShipSystem and its TroopInvasionForce objects through worlds of growing
// size: bare registry and save work, a scene for casualties, a visited station, and a planet's
// surface with the player on it. Units move between three states, which the checks follow: counts
// in a force's reserves, mobiles in the station or aboard a drop ship, and a landed force with a
// target and a disembark time. A force is found by the MID of its home ship, so a carrier and its
// force must be given the same one. The systems are singletons that outlive a test, so fixtures
// and tests reset them to keep forces, missions and player MIDs from reaching the next one.
constexpr MID kHomeBase = 900;

// The flags decide how a person is counted: the two troop templates carry is_troop, the clanker
// is_mech, and the walker and the pilot neither. The name "ostravine troop" has to stay as it is,
// since a station of that faction builds its recruits from it.
const char* const kInvasionPeople = "<people>"
                                    "<person><template>trooper</template><name>Trooper</name><mesh>Person.mesh</mesh>"
                                    "<combat_data><is_troop>true</is_troop></combat_data></person>"
                                    "<person><template>ostravine troop</template><name>Trooper</name>"
                                    "<mesh>Person.mesh</mesh><combat_data><is_troop>true</is_troop></combat_data>"
                                    "</person>"
                                    "<person><template>ostravine pilot</template><name>Pilot</name>"
                                    "<mesh>Person.mesh</mesh></person>"
                                    "<person><template>walker</template><name>Walker</name><mesh>Person.mesh</mesh>"
                                    "</person>"
                                    "<person><template>clanker</template><name>Clanker</name><mesh>Person.mesh</mesh>"
                                    "<combat_data><is_mech>true</is_mech></combat_data></person>"
                                    "</people>";

// Barracks::Visit and the Retreat tests ask for this template by its name "drop ship", so the two
// must change together.
const char* const kInvasionDropShips =
    "<drop_ships><drop_ship><template>drop ship</template><name>Drop Ship</name><mesh>Beacon.mesh</mesh>"
    "</drop_ship></drop_ships>";

// Registry, save and tallies need no scene.
class Forces : public ::testing::Test
{
protected:
    // The reset comes first because the drop ship system is a singleton and may still hold forces
    // and an id counter from elsewhere in the same run.
    void SetUp() override
    {
        m_drops = DropShipSystem::Get();
        m_drops->ResetState();
        PersonFactory::Get()->LoadXML(Parse(kInvasionPeople));
    }
    void TearDown() override { m_drops->ResetState(); }

    // The person belongs to the fixture and is put in no scene: membership is kept by MID and
    // force id, so these tests need nothing more. The returned pointer stays good until the
    // fixture is destroyed.
    Person* MakePerson(const std::string& templateName, int faction)
    {
        m_people.push_back(std::unique_ptr<Person>(PersonFactory::Get()->Instantiate(templateName)));
        m_people.back()->SetFaction(faction);
        return m_people.back().get();
    }

    scenetest::SceneWorld world{false};
    DropShipSystem* m_drops = nullptr;
    // Declared after the world, so the people are destroyed before it. TearDown has run by then,
    // which means the forces are gone while their members still exist.
    std::vector<std::unique_ptr<Person>> m_people;
};
}

TEST_F(Forces, AForceIsSavedWithOnlyItsCountedLossesAndReadBackWhole)
{
    // CreateTroopInvasionForce hands back an id, not a force; the pointer is looked up from it.
    TroopInvasionForce* force = m_drops->GetTroopInvasionForce(m_drops->CreateTroopInvasionForce(kHomeBase, 2));
    // No objects with these MIDs exist. A force's own AddTroop and AddDropShip take bare numbers,
    // unlike AddTroopToForce, which also marks the person.
    force->AddTroop(1201);
    force->AddTroop(1202);
    force->AddDropShip(1301);
    force->GetReserves().AddUnits(MobileType_Person, "trooper", 4);
    force->SetTarget(600, 4);
    force->SetDisembarkTime(12.5f);
    force->CountEnemyTroopDestroyed();
    force->CountEnemyTroopDestroyed();
    force->CountFriendlyTroopDestroyed();
    // A second force with no target, landing or losses shows what is left out of a save. It also
    // takes the id after the first, so the next force made after loading must get the first id
    // plus 2.
    m_drops->CreateTroopInvasionForce(kHomeBase + 1, 3);

    const XmlElement saved = m_drops->SaveState();
    EXPECT_EQ(saved.GetName(), "DropShipSystem");
    EXPECT_EQ(saved.CountChildren("troop_invasion_force"), 2);
    // Without an index GetChild gives the first element of that name, and index 1 gives the
    // second, so these checks rely on the forces being saved in the order they were made.
    const XmlElement first = saved.GetChild("troop_invasion_force");
    EXPECT_EQ(first.CountChildren("troop"), 2);
    EXPECT_TRUE(first.GetChild("enemy_troop_destroyed"));
    EXPECT_FALSE(first.GetChild("enemy_building_destroyed")) << "a loss of 0 is not written";
    EXPECT_FALSE(saved.GetChild("troop_invasion_force", 1).GetChild("disembark_time"));
    EXPECT_TRUE(saved.GetChild("troop_invasion_force_id_allocator"));

    // The reset between saving and loading matters: without it the old forces would still be there
    // and the checks below could pass without anything having been read.
    m_drops->ResetState();
    m_drops->LoadState(saved);
    TroopInvasionForce* back = m_drops->FindTroopInvasionForceByHomeBase(kHomeBase, false);
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->HasTroop(1202));
    EXPECT_TRUE(back->HasDropShip(1301));
    // The total adds both kinds of troop: MIDs 1201 and 1202 as members, plus the 4 held as a
    // count in the reserves, makes 6.
    EXPECT_EQ(back->GetNumTroops(), 6) << "two in the world, four in reserve";
    EXPECT_EQ(back->GetTargetPlanetMID(), 600u);
    EXPECT_EQ(back->GetTargetFaction(), 4);
    EXPECT_FLOAT_EQ(back->GetDisembarkTime(), 12.5f);
    EXPECT_EQ(back->GetEnemyTroopDestroyed(), 2);
    EXPECT_EQ(back->GetFriendlyTroopDestroyed(), 1);
    EXPECT_EQ(back->GetEnemyBuildingDestroyed(), 0);
    // Ids go on after the loaded ones.
    EXPECT_EQ(m_drops->CreateTroopInvasionForce(kHomeBase + 2, 2), back->GetId() + 2);
}

TEST_F(Forces, AForceWithoutItsIdIsLeftOutWithAClearLineAndTheOthersLoad)
{
    // The first force lacks its tid, the second has id 4, and the counter stands at 5. One bad
    // entry must not take its neighbour or the counter down with it.
    const char* text = "<DropShipSystem>"
                       "<troop_invasion_force><home_base>900</home_base><faction>Ostravine</faction>"
                       "</troop_invasion_force>"
                       "<troop_invasion_force><tid>4</tid><home_base>901</home_base><faction>Zid</faction>"
                       "</troop_invasion_force>"
                       "<troop_invasion_force_id_allocator>5</troop_invasion_force_id_allocator></DropShipSystem>";
    m_drops->LoadState(Parse(text));
    EXPECT_EQ(m_drops->GetForces().size(), 1u);
    EXPECT_NE(m_drops->FindTroopInvasionForceByHomeBase(901, true), nullptr);
    EXPECT_EQ(m_drops->FindTroopInvasionForceByHomeBase(900, true), nullptr);
    EXPECT_NE(world.LogText().find("without a \"tid\""), std::string::npos);
    // The saved counter is the next id to hand out, not the last one used: 5 is read and 5 is
    // returned, just past the loaded force's 4.
    EXPECT_EQ(m_drops->CreateTroopInvasionForce(902, 2), 5);
}

TEST_F(Forces, MembershipIsHeldByBothSidesAndDeletingAForceFreesItsUnits)
{
    // The two forces need different home bases, because the home base is the key a force is looked
    // up by.
    TroopInvasionForce* first = m_drops->GetTroopInvasionForce(m_drops->CreateTroopInvasionForce(kHomeBase, 2));
    TroopInvasionForce* second = m_drops->GetTroopInvasionForce(m_drops->CreateTroopInvasionForce(kHomeBase + 1, 2));
    Person* troop = MakePerson("trooper", 2);
    m_drops->AddTroopToForce(troop, first);
    EXPECT_TRUE(first->HasTroop(troop->GetMID()));
    // The person stores the id unsigned while the force's is an int, hence the cast. On the
    // person's side 0 stands for belonging to no force, as the check after the deletion shows.
    EXPECT_EQ(troop->GetTroopInvasionForceId(), static_cast<uint32_t>(first->GetId()));

    // Joining another force leaves the first.
    m_drops->AddTroopToForce(troop, second);
    EXPECT_FALSE(first->HasTroop(troop->GetMID()));
    EXPECT_TRUE(second->HasTroop(troop->GetMID()));
    EXPECT_EQ(troop->GetTroopInvasionForceId(), static_cast<uint32_t>(second->GetId()));

    // The id is copied before the deletion, since the force behind the pointer must not be read
    // once it has been deleted. The copy then serves for the second, refused deletion.
    const int secondId = second->GetId();
    EXPECT_TRUE(m_drops->DeleteTroopInvasionForce(secondId));
    EXPECT_EQ(troop->GetTroopInvasionForceId(), 0u);
    EXPECT_FALSE(m_drops->DeleteTroopInvasionForce(secondId)) << "gone already";

    // A troop leaving the world leaves its force.
    Person* other = MakePerson("trooper", 2);
    m_drops->AddTroopToForce(other, first);
    // The call names no force, so the person is enough to find the membership that has to be
    // undone.
    m_drops->RemoveFromTroopInvasionForce(other);
    EXPECT_FALSE(first->HasTroop(other->GetMID()));
}

TEST_F(Forces, ADestroyedStationTakesItsForceWithItAndAnyOtherShipLeavesTheForcesAlone)
{
    struct Case
    {
        // A row gives the ship's kind, whether it has a force, how many forces remain and how many
        // new asserts are raised. The force of another station is present in all three rows, so
        // one force left means that just the bystander survived.
        const char* what;
        bool station;
        bool withForce;
        size_t forcesLeft;
        int asserts;
    };
    // The last two rows differ in the station flag alone: a station is expected to have a force
    // and its absence raises one assert, while a fighter without one is normal and stays quiet.
    const Case cases[] = {
        {"a station with its troops", true, true, 1, 0},
        {"a station without troops", true, false, 1, 1},
        {"a fighter", false, false, 1, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        m_drops->ResetState();
        m_drops->CreateTroopInvasionForce(kHomeBase + 1, 2);
        if (c.withForce)
            m_drops->CreateTroopInvasionForce(kHomeBase, 2);
        Ship ship;
        // The MID is what ties this ship to the force made above; without it the station's loss
        // could not be matched to its troops.
        ship.LoadXML(ParseElement("<ship><MID>" + std::to_string(kHomeBase) +
                                  "</MID><name>Home</name><mesh>Beacon.mesh</mesh></ship>"));
        ship.SetStation(c.station);
        // The world's assert counter keeps running through all rows, so the difference from this
        // reading is compared and not the total.
        const int asserts = world.Asserts();
        m_drops->OnStationDestroyed(&ship);
        EXPECT_EQ(world.Asserts() - asserts, c.asserts);
        EXPECT_EQ(m_drops->GetForces().size(), c.forcesLeft);
        EXPECT_EQ(m_drops->FindTroopInvasionForceByHomeBase(kHomeBase, true), nullptr);
        // The neighbour's force has to survive in all rows. A look-up by the wrong key would show
        // up here even if the number of forces came out right.
        EXPECT_NE(m_drops->FindTroopInvasionForceByHomeBase(kHomeBase + 1, true), nullptr);
    }
}

TEST(ForceLosses, ALandedForceCountsTheTroopsAndMechsThatFallWhereItFightsButNeverTheWild)
{
    PersonTestWorld ground{Scene::KindLandscape};
    PersonFactory::Get()->LoadXML(Parse(kInvasionPeople));
    DropShipSystem* drops = DropShipSystem::Get();
    drops->ResetState();
    std::vector<std::unique_ptr<Person>> people;
    // The planet carries MID 600, which the force targets, and is kept alive for the whole test.
    // It is not entered into any scene.
    auto planet = std::make_unique<Planet>();
    planet->LoadXML(Parse("<planet><name>test scene</name><MID>600</MID><planet_type>rocky</planet_type></planet>"));
    TroopInvasionForce* force = drops->GetTroopInvasionForce(drops->CreateTroopInvasionForce(kHomeBase, 2));
    force->SetTarget(600, 4);
    // A disembark time is what makes a force count as landed; a target by itself is not enough, as
    // the next test asserts.
    force->SetDisembarkTime(5.0f);
    struct Case
    {
        // The three numbers are the force's tallies expected after this one casualty, counted from
        // 0.
        const char* what;
        const char* templateName;
        int faction;
        int friendly, enemyTroops, enemyMechs;
    };
    // The force is of faction 2 and its target is faction 4, so losses of 2 are friendly and
    // losses of 4 are the enemy's, split into troops and mechs by the template's flags. Faction 3,
    // the wild and a person with neither flag add to no tally.
    const Case cases[] = {
        {"a troop of the force's own side", "trooper", 2, 1, 0, 0},
        {"a troop of the defenders", "trooper", 4, 0, 1, 0},
        {"a mech of the defenders", "clanker", 4, 0, 0, 1},
        {"a wild troop", "trooper", Faction_Wild, 0, 0, 0},
        {"a troop of a third faction", "trooper", 3, 0, 0, 0},
        {"a defender that is no troop", "walker", 4, 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // One force serves all rows, so its target is cleared and set again to bring the tallies
        // back to 0. The second row, for example, expects 0 friendly losses although the first row
        // left 1.
        force->ClearTarget();
        force->SetTarget(600, 4);
        people.push_back(std::unique_ptr<Person>(PersonFactory::Get()->Instantiate(c.templateName)));
        Person* fallen = people.back().get();
        fallen->SetFaction(c.faction);
        SceneSystem::Get()->EnterScene(fallen, &ground.GetScene(), Ogre::Vector3(0, 1, 0));
        drops->CountInvasionCasualty(fallen);
        EXPECT_EQ(force->GetFriendlyTroopDestroyed(), c.friendly);
        EXPECT_EQ(force->GetEnemyTroopDestroyed(), c.enemyTroops);
        EXPECT_EQ(force->GetEnemyMechDestroyed(), c.enemyMechs);
        // The fallen leaves the scene before the next row. The people vector is declared after the
        // ground and so is destroyed first; a person still listed in the scene would leave it with
        // a pointer to freed memory.
        fallen->RemoveFromScene();
        TakeFromScene(ground.GetScene(), fallen);
    }
    drops->ResetState();
}

// A troop of a force that has not landed anywhere, fallen in its station,
// counts against the force its force id names.
TEST(ForceLosses, ATroopFallenInItsStationCountsForItsForceBeforeAnyForceHasLanded)
{
    PersonTestWorld station{Scene::KindStation};
    PersonFactory::Get()->LoadXML(Parse(kInvasionPeople));
    DropShipSystem* drops = DropShipSystem::Get();
    drops->ResetState();
    TroopInvasionForce* force = drops->GetTroopInvasionForce(drops->CreateTroopInvasionForce(kHomeBase, 2));
    force->SetTarget(600, 4);
    // The force has a target but no disembark time. The casualty below therefore cannot be matched
    // to a landed force by where it fell, and has to be counted through its own force id.
    ASSERT_FALSE(drops->IsAnyForceLanded(0));
    std::unique_ptr<Person> fallen(PersonFactory::Get()->Instantiate("trooper"));
    fallen->SetFaction(2);
    SceneSystem::Get()->EnterScene(fallen.get(), &station.GetScene(), Ogre::Vector3(0, 1, 0));
    // This call writes the force's id into the person, and the count that follows depends on it.
    drops->AddTroopToForce(fallen.get(), force);
    drops->CountInvasionCasualty(fallen.get());
    EXPECT_EQ(force->GetFriendlyTroopDestroyed(), 1);
    // The person leaves the force and then the scene while still alive. The unique_ptr frees him
    // before the station world goes, since he was declared later.
    drops->RemoveFromTroopInvasionForce(fallen.get());
    fallen->RemoveFromScene();
    TakeFromScene(station.GetScene(), fallen.get());
    drops->ResetState();
}

namespace
{
// Two pads mirrored at z 5 and z -5, each with its exit position 3 further out. They are of type
// DropShip, and the tests accept either one, so their order is not part of what is tested.
const std::string kDropShipBerths =
    "<dock_spot><name>pad 1</name><type>DropShip</type><ship_position>10 1 5</ship_position>"
    "<ship_orientation>1 0 0 0</ship_orientation><person_exit_position>10 1 8</person_exit_position>"
    "<person_exit_orientation>1 0 0 0</person_exit_orientation><launch_position>20 3 0</launch_position>"
    "<launch_orientation>1 0 0 0</launch_orientation></dock_spot>"
    "<dock_spot><name>pad 2</name><type>DropShip</type><ship_position>10 1 -5</ship_position>"
    "<ship_orientation>1 0 0 0</ship_orientation><person_exit_position>10 1 -8</person_exit_position>"
    "<person_exit_orientation>1 0 0 0</person_exit_orientation><launch_position>20 3 0</launch_position>"
    "<launch_orientation>1 0 0 0</launch_orientation></dock_spot>";

// The argument is the position as text, "x y z". The result is a fragment to be strung together
// with other spots, not a document of its own.
std::string Destination(const std::string& at)
{
    return "<path_destination><position>" + at +
           "</position><sec_pause_min>1</sec_pause_min><sec_pause_max>2</sec_pause_max></path_destination>";
}

// The surface of Kesh, a planet of Velmora some tests give a colony.
const char* const kKeshSurface = "<landscape><name>Kesh</name><entrance_position>0 0 0</entrance_position>"
                                 "<landing_position>0 0 0</landing_position>"
                                 "<resource_planet>false</resource_planet></landscape>";

// A visited station of the Ostravine with two drop ship pads and four
// walking destinations, its ship out in Velmora, orbiting planet 600.
class Barracks
{
public:
    // Builds the station first, then the things outside it, then the force, because each step uses
    // the one before. A constructor cannot hold gtest's ASSERT macros, so a failed activation just
    // returns early and the tests check the station pointer themselves.
    Barracks()
    {
        station = rooms.Activate(
            "<room_set><name>test</name>" + std::string(scenetest::kHangarPiece) + "</room_set>",
            scenetest::HangarProps(),
            kDropShipBerths + Destination("2 1 2") + Destination("4 1 2") + Destination("6 1 2") + Destination("8 1 2"),
            "<stellar><name>Velmora</name><galaxy>Inner Reach</galaxy></stellar>" + std::string(kKeshSurface), [this] {
                FactionSystem::Get()->LoadXML(
                    XML::OpenDocument(std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/faction.xml", "factions"));
                PersonFactory::Get()->LoadXML(Parse(kInvasionPeople));
                ItemFactory::Get()->LoadXML(
                    XML::OpenDocument(std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/item.xml", "items"));
                DropShipFactory::Get()->LoadXML(Parse(kInvasionDropShips));
                // The planet already exists when this callback runs: members with initialisers are
                // built before the constructor's body, although this one is declared further down.
                planet->LoadXML(
                    Parse("<planet><name>Velmora Prime</name><MID>600</MID><planet_type>rocky</planet_type></planet>"));
            });
        if (!station)
            return;
        // What a save gives a station: the planet it orbits.
        station->SetOrbitPlanet(600);
        // Velmora comes from the universe text given to Activate above, so it can be looked up
        // only after the activation.
        Stellar* velmora = UniverseSystem::Get()->GetStellar("Velmora", false);
        // The planet lies in Velmora, as every planet lies in its star system.
        SceneSystem::Get()->EnterScene(planet.get(), velmora, Ogre::Vector3(0, 0, -200000));
        Dock* dock = nullptr;
        // The carrier is given kHomeBase as its MID, the same number the force is created with
        // below. Changing one without the other would leave the station without its troops.
        carrier = scenetest::MakeCarrier(station, velmora, kHomeBase, Ogre::Vector3(1000, 0, 0), dock);
        carrier->SetFaction(Faction_Ostravine);
        drops = DropShipSystem::Get();
        // The reset has to come before the force is created, because it throws away the forces the
        // system holds and would leave the pointer below dangling.
        drops->ResetState();
        force = drops->GetTroopInvasionForce(drops->CreateTroopInvasionForce(kHomeBase, Faction_Ostravine));
    }
    // The body of a destructor runs before the members are destroyed, so the forces are dropped
    // while the station, the carrier and the planet still stand.
    ~Barracks() { DropShipSystem::Get()->ResetState(); }

    // The force holds so many troops and drop ships in reserve, and the
    // player's visit makes them stand in the station.
    void Visit(int troops, int dropShips) const
    {
        // Units are first added as counts and then turned into mobiles, the same route a real
        // visit takes. Zero is allowed for either, as in Visit(0, 1), and the names must match the
        // templates loaded in the constructor.
        force->GetReserves().AddUnits(MobileType_Person, "ostravine troop", troops);
        force->GetReserves().AddUnits(MobileType_DropShip, "drop ship", dropShips);
        drops->InstantiateEntireTroopInvasionForce(station);
    }

    // The force's troops standing in the station.
    int Standing() const
    {
        // Adds 1 for a person who is a member of the force and 0 otherwise. Troops aboard a drop
        // ship are members too but are not in the station's own list, so with 23 troops and 6 of
        // them aboard this gives 17.
        int standing = 0;
        for (Mobile* person : Of(MobileType_Person))
            standing += force->HasTroop(person->GetMID());
        return standing;
    }

    // Returns a copy of the list, so a caller may go on to load, launch or return units without
    // walking through a container that changes under it. The pointers inside are no longer good
    // once those units have been made into counts again.
    std::vector<Mobile*> Of(int kind) const
    {
        std::vector<Mobile*> found;
        for (const auto& entry : station->GetMobiles())
            if (entry.second->GetMobileType() == kind)
                found.push_back(entry.second);
        return found;
    }

    scenetest::StationRooms rooms;
    // The troops' supplies come from the item templates.
    TestSystems items{{"ItemFactory", "NewsSystem", "BattleSimSystem"}};
    std::unique_ptr<Planet> planet = std::make_unique<Planet>();
    // These four are borrowed, not owned, and stay null when the activation fails.
    Station* station = nullptr;
    Ship* carrier = nullptr;
    DropShipSystem* drops = nullptr;
    TroopInvasionForce* force = nullptr;
};
}

TEST(Reserves, TheFirstTroopsStandOnTheDestinationsTheRestOnTheSpawnCircleAndAllGoBackAfterTheVisit)
{
    Barracks barracks;
    ASSERT_NE(barracks.station, nullptr);
    TroopInvasionForce* force = barracks.force;
    barracks.Visit(6, 1);

    // Instantiating moves units rather than copying them: whatever now stands in the station must
    // be gone from the reserves, or the force would be counted twice.
    EXPECT_TRUE(force->GetReserves().IsEmpty());
    std::vector<Mobile*> troops;
    // The filter by membership keeps other persons in the station out of the count.
    for (Mobile* person : barracks.Of(MobileType_Person))
        if (force->HasTroop(person->GetMID()))
            troops.push_back(person);
    ASSERT_EQ(troops.size(), 6u);
    int onDestinations = 0;
    int onCircle = 0;
    for (Mobile* troop : troops)
    {
        const Ogre::Vector3 at = troop->GetPosition();
        // The destinations are given at height 1 and the troops stand at height 3, so the expected
        // height is 2 more. The comparison adds 1 when it holds, and as the destinations are 2
        // apart, a troop can match one at most.
        for (float x : {2.0f, 4.0f, 6.0f, 8.0f})
            onDestinations += at.positionEquals(Ogre::Vector3(x, 3, 2), 0.01f);
        // The height is set to 1 on both sides so that just the distance along the floor counts.
        // The destinations lie about 2.8, 4.5, 6.3 and 8.2 from the spawn point, none within 0.01
        // of 5, so no troop is counted in both sums.
        const float fromSpawn = Ogre::Vector3(at.x, 1, at.z).distance(Ogre::Vector3(0, 1, 0));
        onCircle += std::fabs(fromSpawn - 5.0f) < 0.01f;
        EXPECT_EQ(troop->GetFaction(), Faction_Ostravine);
    }
    // Six troops and four destinations: four are placed on them and the remaining two fall back to
    // the circle.
    EXPECT_EQ(onDestinations, 4);
    EXPECT_EQ(onCircle, 2);

    const std::vector<Mobile*> dropShips = barracks.Of(MobileType_DropShip);
    ASSERT_EQ(dropShips.size(), 1u);
    EXPECT_TRUE(force->HasDropShip(dropShips[0]->GetMID()));
    EXPECT_EQ(dropShips[0]->GetPassengers().size(), 1u) << "its pilot is aboard";
    EXPECT_TRUE(barracks.station->IsDockSpotAssigned("pad 1") || barracks.station->IsDockSpotAssigned("pad 2"));

    // The visit ends: every unit is a count again.
    barracks.drops->ReturnUnitsToReserves(barracks.station);
    EXPECT_TRUE(barracks.Of(MobileType_DropShip).empty());
    // The membership set has to be emptied along with the mobiles. MIDs left in it would be added
    // to the reserves, and the six troops would show up as twelve.
    EXPECT_EQ(force->GetTroopSet().size(), 0u);
    EXPECT_EQ(force->GetReserves().CountOfType(MobileType_Person), 6);
    EXPECT_EQ(force->GetReserves().CountOfType(MobileType_DropShip), 1);

    // A troop built while nobody visits is one more count.
    SceneSystem::Get()->DeactivateCurrentScene();
    barracks.drops->StationBuildTroop(force->GetId());
    EXPECT_EQ(force->GetReserves().CountOfType(MobileType_Person), 7);
}

TEST(Reserves, OnceSixteenTroopsStandInTheStationTheNextBoardADropShipUntilItIsFull)
{
    Barracks barracks;
    ASSERT_NE(barracks.station, nullptr);
    // The number covers all three outcomes: 16 who stand, 6 who fill the drop ship, and 1 left
    // over, who has to stand after all.
    barracks.Visit(23, 1);

    const std::vector<Mobile*> dropShips = barracks.Of(MobileType_DropShip);
    ASSERT_EQ(dropShips.size(), 1u);
    DropShip* dropShip = static_cast<DropShip*>(dropShips[0]);
    // Sixteen standing crowd the station: the next six board, and with the
    // drop ship full the last one stands too.
    EXPECT_EQ(dropShip->CountTroops(), 6);
    EXPECT_EQ(barracks.Standing(), 17);
    EXPECT_EQ(barracks.force->GetTroopSet().size(), 23u) << "the troops aboard belong to the force too";
    // Seventeen stand here. The limit is a matter of where the next troop goes, not a cap, since
    // the last one was still let in.
    EXPECT_TRUE(barracks.drops->IsStationCrowded(barracks.station));

    // The visit ends: the troops aboard go back to the reserves with their
    // drop ship, its pilot with it.
    barracks.drops->ReturnUnitsToReserves(barracks.station);
    // The 17 standing and the 6 aboard make 23. The pilot is not a troop of the force, so counting
    // him in would give 24.
    EXPECT_EQ(barracks.force->GetReserves().CountOfType(MobileType_Person), 23);
    EXPECT_EQ(barracks.force->GetReserves().CountOfType(MobileType_DropShip), 1);
    EXPECT_TRUE(barracks.force->GetTroopSet().empty());
    // Both sets are checked as well as the station's own list, since a unit can be gone from the
    // scene and still be held by its MID in the force.
    EXPECT_TRUE(barracks.force->GetDropShips().empty());
    EXPECT_TRUE(barracks.Of(MobileType_Person).empty());
}

TEST(Reserves, ATroopBuiltDuringAVisitStandsThereAtOnceAsAWanderingRecruitOfTheFirstRank)
{
    Barracks barracks;
    ASSERT_NE(barracks.station, nullptr);
    // The empty visit leaves the force without a single unit, so whatever is found afterwards was
    // made by the build order.
    barracks.Visit(0, 0);
    barracks.drops->StationBuildTroop(barracks.force->GetId());
    // With the station visited, the new troop must not pass into the counts as well. Compare the
    // build after the scene is deactivated, where the reserves grow by one instead.
    EXPECT_TRUE(barracks.force->GetReserves().IsEmpty());
    const std::vector<Mobile*> troops = barracks.Of(MobileType_Person);
    ASSERT_EQ(troops.size(), 1u);
    Person* troop = troops[0]->AsPerson();
    EXPECT_TRUE(barracks.force->HasTroop(troop->GetMID()));
    EXPECT_EQ(troop->GetTemplateName(), "ostravine troop") << "the faction's new troop";
    EXPECT_EQ(troop->GetFaction(), Faction_Ostravine);
    // The template's own name is "Trooper"; a recruit is renamed to his faction's title for rank
    // 1.
    EXPECT_EQ(troop->GetName(), CommandSystem::FormatRankTitle(FactionSystem::Get()->GetFaction(Faction_Ostravine), 1));
    EXPECT_EQ(troop->GetActivityData()->GetActivityType(), ActivityData::Activity_WanderStation);
    // On the spawn circle, as no place was given.
    const Ogre::Vector3 at = troop->GetPosition();
    EXPECT_NEAR(Ogre::Vector3(at.x, 1, at.z).distance(Ogre::Vector3(0, 1, 0)), 5.0f, 0.01f);
}

TEST(Reserves, SevenTroopsAndOneDropShipSeatSixAndTheLaunchGoesOn)
{
    Barracks barracks;
    ASSERT_NE(barracks.station, nullptr);
    // Seven are fewer than sixteen, so they all stand when the visit begins and none has boarded
    // yet. Boarding is left to the call under test.
    barracks.Visit(7, 1);
    const int asserts = barracks.rooms.world.Asserts();
    // The result stays true although one troop finds no seat: running out of seats raises an
    // assert but does not stop the launch. The call takes the station's ship, not the station.
    EXPECT_TRUE(barracks.drops->LoadTroopsIntoDropShips(barracks.carrier));
    EXPECT_EQ(barracks.rooms.world.Asserts(), asserts + 1) << "the seventh has no seat";
    const std::vector<Mobile*> dropShips = barracks.Of(MobileType_DropShip);
    ASSERT_EQ(dropShips.size(), 1u);
    EXPECT_EQ(static_cast<DropShip*>(dropShips[0])->CountTroops(), 6);
    EXPECT_EQ(barracks.Standing(), 1);
}

namespace
{
// The player on foot on Velmora Prime (the current scene), with the HUD.
class Retreat : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PersonFactory::Get()->LoadXML(Parse(kInvasionPeople));
        m_drops = DropShipSystem::Get();
        m_drops->ResetState();
        MissionSystem::Get()->ResetState();
        // Two surfaces are made so that the player's ship can begin on the one where he is not.
        // The first is the current scene.
        m_landscape = m_world.MakeScene<Landscape>("Velmora Prime", true);
        m_elsewhere = m_world.MakeScene<Landscape>("Ashkar Prime", false);
        // The planet and the surface share the name Velmora Prime, while the planet alone carries
        // the MID 600 that the mission below names as its target.
        m_planet->LoadXML(
            Parse("<planet><name>Velmora Prime</name><MID>600</MID><planet_type>rocky</planet_type></planet>"));
        m_player = PersonFactory::Get()->Instantiate("walker");
        m_player->SetFaction(Faction_Ostravine);
        m_player->SetStoredPosition(Ogre::Vector3(0, 1, 0));
        PutInScene(*m_landscape, m_player);
        // The ship starts on the other surface, so the first request is refused until a test
        // brings it here.
        m_ship = m_world.MakeShip("scout", m_elsewhere);
        // The player and his ship are made known by MID. TearDown sets both back to 0, or a later
        // test would look for objects that no longer exist.
        IntroSystem::Get()->SetPlayerMIDs(m_player->GetMID(), m_ship->GetMID());
    }
    void TearDown() override
    {
        m_drops->ResetState();
        MissionSystem::Get()->ResetState();
        IntroSystem::Get()->SetPlayerMIDs(0, 0);
    }

    // RequestRetreat returns whether the retreat is allowed and writes its answer into the text
    // either way. With checkOnly false it also starts the countdown, so a test calls it that way
    // just when it wants one. The granted pointer may be left out.
    std::string Answer(bool checkOnly, bool* granted = nullptr)
    {
        std::string text;
        const bool result = m_drops->RequestRetreat(checkOnly, text);
        if (granted)
            *granted = result;
        return text;
    }
    // Expected answers are looked up by id, so rewording a text in the game does not break these
    // tests.
    static std::string Text(const char* id) { return TextDirectory::Get()->LookupText(id); }
    std::string Notice() const
    {
        // A message that has run out may still hold its old words, so the text counts only while
        // the screen is active.
        const auto* message = m_world.GetScreen<UITextMessage>();
        return message->IsActive() ? message->GetText() : "";
    }
    // The player's invasion of Velmora Prime, under way.
    void InvadeWithPlayer()
    {
        // Creates the force and adds the player to it, then loads a mission assigned to him and
        // under way against planet 600. Both halves matter to the answers: membership makes it an
        // invasion's retreat, and the mission decides whether there is one to retreat from.
        TroopInvasionForce* force =
            m_drops->GetTroopInvasionForce(m_drops->CreateTroopInvasionForce(kHomeBase, Faction_Ostravine));
        m_drops->AddTroopToForce(m_player, force);
        FactionSystem::Get()->LoadXML(
            XML::OpenDocument(std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/faction.xml", "factions"));
        MissionSystem::Get()->LoadState(
            Parse("<MissionSystem><mission><mission_id>7</mission_id><title>Take Velmora Prime</title>"
                  "<mission_type>Invasion</mission_type><faction>Ostravine</faction><contact_mid>0</contact_mid>"
                  "<assigned_to>" +
                  std::to_string(m_player->GetMID()) +
                  "</assigned_to><priority>1</priority><expiry>-1</expiry>"
                  "<target_planet_mid>600</target_planet_mid><stage>Assigned_Underway</stage></mission>"
                  "<mission_id_allocator>8</mission_id_allocator></MissionSystem>"));
    }

    HudWorld m_world;
    DropShipSystem* m_drops = nullptr;
    Landscape* m_landscape = nullptr;
    Landscape* m_elsewhere = nullptr;
    std::unique_ptr<Planet> m_planet = std::make_unique<Planet>();
    Person* m_player = nullptr;
    Ship* m_ship = nullptr;
};
}

TEST_F(Retreat, AVisitorGoesBackToHisShipOnlyWhenItStandsHereAfterCountingDownFromTen)
{
    // Starts as true, so the check for a refusal cannot pass on an untouched value.
    bool granted = true;
    EXPECT_EQ(Answer(true, &granted), Text("RETREAT_SHIP_NOT_HERE"));
    EXPECT_FALSE(granted);

    // Bringing the ship to the player's surface lifts the first refusal, which lets the next one,
    // about the rune, be seen.
    SceneSystem::Get()->EnterScene(m_ship, m_landscape, Ogre::Vector3(30, 5, 0));
    // A rune still lying on the ground keeps him here until he picks it up.
    ItemFactory::Get()->LoadXML(
        XML::OpenDocument(std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/item.xml", "items"));
    Device* rune = new Device();
    rune->LoadXML(Parse("<device><name>Rune of the Sun</name></device>"));
    SceneSystem::Get()->EnterScene(rune, m_landscape, Ogre::Vector3(10, 1, 0));
    EXPECT_EQ(Answer(true, &granted), Text("RETREAT_PICK_UP_RUNE_FIRST"));
    EXPECT_FALSE(granted);
    // QueueDelete merely marks the rune. The queue is worked off by hand right after, because the
    // test runs no frames that would do it. The rune pointer must not be used from here on.
    SceneSystem::Get()->QueueDelete(rune, 0.0f);
    m_landscape->ProcessDeleteQueue(0.0f, true);
    EXPECT_EQ(Answer(true, &granted), Text("CONFIRM_SHIP_RETREAT"));
    EXPECT_TRUE(granted);
    // A request time of -1 means that no countdown is running. The end of the countdown brings it
    // back to this value.
    EXPECT_EQ(m_drops->GetRetreatRequestTime(), -1.0f) << "asking only starts nothing";

    EXPECT_EQ(Answer(false, &granted), Text("CONFIRM_SHIP_RETREAT"));
    // The countdown is measured from the game time of the request, which has not moved since, so
    // the first update shows the full 10 seconds.
    const float start = m_world.GameTime();
    m_drops->UpdateRetreatCountdown();
    std::string ten = Text("RETREAT_COUNTDOWN_NON_MISSION");
    TextDirectory::InsertVar(ten, "$SECONDS$", "10");
    EXPECT_EQ(Notice(), ten);
    // Half a second is left and the notice says 1: the remaining time is rounded up, so the player
    // never reads 0 while he is still waiting.
    m_world.SetGameTime(start + 9.5f);
    m_drops->UpdateRetreatCountdown();
    std::string one = Text("RETREAT_COUNTDOWN_NON_MISSION");
    TextDirectory::InsertVar(one, "$SECONDS$", "1");
    EXPECT_EQ(Notice(), one);
    // No parent means that he is still on foot. He must not be put aboard before the ten seconds
    // are up.
    EXPECT_EQ(m_player->GetParent(), nullptr);

    m_world.SetGameTime(start + 10.0f);
    m_drops->UpdateRetreatCountdown();
    EXPECT_EQ(m_player->GetParent(), m_ship) << "aboard his ship";
    EXPECT_EQ(m_drops->GetRetreatRequestTime(), -1.0f);
}

TEST_F(Retreat, APlayerKilledDuringTheCountdownIsRefusedAtItsEnd)
{
    SceneSystem::Get()->EnterScene(m_ship, m_landscape, Ogre::Vector3(30, 5, 0));
    // The answer is of no interest here; the call is made to start the countdown.
    Answer(false);
    // Marks the player as waiting for deletion, without running the fight that would kill him. The
    // request was granted while he lived, so this shows that his state is looked at again at the
    // end.
    m_player->SetDeleteQueued(true);
    m_world.SetGameTime(m_world.GameTime() + 10.0f);
    m_drops->UpdateRetreatCountdown();
    EXPECT_EQ(Notice(), Text("RETREAT_FAILED_DEAD"));
    EXPECT_EQ(m_player->GetParent(), nullptr);
    m_player->SetDeleteQueued(false);
}

TEST_F(Retreat, AnInvasionsRetreatWantsAnOfficerAndNoDropShipsOnTheGround)
{
    InvadeWithPlayer();
    ASSERT_NE(m_player->GetRankData(), nullptr);
    // Ranks 4 and 5 sit on either side of the limit: 4 is refused and 5 is the lowest that may
    // order the retreat.
    m_player->GetRankData()->SetRank(4);
    bool granted = true;
    EXPECT_EQ(Answer(true, &granted), Text("RETREAT_TOO_LOW_RANK"));
    EXPECT_FALSE(granted);

    m_player->GetRankData()->SetRank(5);
    EXPECT_EQ(Answer(true, &granted), Text("CONFIRM_MISSION_RETREAT"));
    EXPECT_TRUE(granted);

    DropShip* lander = DropShipFactory::Get()->InstantiateNamed("drop ship", "Lander");
    // InstantiateNamed gives null for a template that is not loaded, and this fixture loads no
    // drop ships of its own. The templates are then loaded and the call repeated.
    if (!lander)
    {
        DropShipFactory::Get()->LoadXML(Parse(kInvasionDropShips));
        lander = DropShipFactory::Get()->InstantiateNamed("drop ship", "Lander");
    }
    ASSERT_NE(lander, nullptr);
    // The lander gets neither a faction nor a force, so its mere presence on the surface is enough
    // for the refusal.
    PutInScene(*m_landscape, lander);
    EXPECT_EQ(Answer(true, &granted), Text("RETREAT_NOT_WHILE_DROPSHIPS"));
    EXPECT_FALSE(granted);
    // The lander is taken out of the scene before it is deleted, or the surface would be left with
    // a pointer to freed memory.
    TakeFromScene(*m_landscape, lander);
    delete lander;

    // The mission no longer under way: no retreat from it.
    MissionSystem::Get()->ResetState();
    // The ship is still on the other surface, yet the answer is about the mission: as a member of
    // a force the player is still treated as an invader, not as a visitor.
    EXPECT_EQ(Answer(true, &granted), Text("RETREAT_MISSION_NOT_UNDERWAY"));
}

TEST(Invasions, AForceWithNoTroopsLeftIsReportedLostAndRecalledAtTheNextUpdate)
{
    Barracks barracks;
    ASSERT_NE(barracks.station, nullptr);
    TroopInvasionForce* force = barracks.force;
    // No visit was made and nothing was added to the reserves, so the force has 0 troops from the
    // start. Once it is landed, that is a lost battle.
    force->SetTarget(600, Faction_Zid);
    TimeSystem::Get()->SetGameTime(50.0f);
    // The clock stands at 50 and the landing was at 40, so the force has been on the ground for
    // ten seconds when the update comes.
    force->SetDisembarkTime(40.0f);
    // The tallies differ, 1 building and 2 turrets, so that a mix-up of the two in the news would
    // be noticed.
    force->CountEnemyBuildingDestroyed();
    force->CountEnemyTurretDestroyed();
    force->CountEnemyTurretDestroyed();
    // A station named by its faction's words for it, as the news tells it.
    barracks.carrier->SetAutogeneratedName(true);
    // The shown name must differ from the stored one, which the assertion below makes sure of. If
    // they were equal, the later check on the news could not tell which of them was used.
    const std::string shown = GetMobileName(barracks.carrier);
    ASSERT_NE(shown, barracks.carrier->GetName());
    barracks.drops->UpdateInvasionForces();

    const NewsItem* news = NewsSystem::Get()->FindNewsOfType(NewsType_PlanetBattle);
    ASSERT_NE(news, nullptr) << "the battle is in the news";
    // The cast is sound because the item was looked up by the type of a planet battle.
    const auto* battle = static_cast<const PlanetBattleNewsItem*>(news);
    EXPECT_EQ(battle->GetWinner(), Faction_Zid) << "the defenders held";
    EXPECT_EQ(battle->GetAttacker(), Faction_Ostravine);
    EXPECT_EQ(battle->GetColonyPlanetMID(), 600u);
    EXPECT_EQ(battle->GetAttackerHomeBase(), shown);
    EXPECT_EQ(battle->GetEnemyBuildingDestroyed(), 1);
    EXPECT_EQ(battle->GetEnemyTurretDestroyed(), 2);
    EXPECT_EQ(battle->GetEnemyTroopDestroyed(), 0);
    EXPECT_FALSE(force->IsLanded()) << "recalled";
    EXPECT_EQ(force->GetTargetPlanetMID(), 0u);
    // The recall sets the tallies back to 0, while the news above still holds 1 and 2. The report
    // therefore has to be written before the target is cleared.
    EXPECT_EQ(force->GetEnemyBuildingDestroyed(), 0);
    EXPECT_EQ(BattleSimSystem::Get()->GetPlanetBattlesFought(), 1);
}

TEST(Invasions, NoForceLaunchesAgainstAPlanetWhereAnotherHasLanded)
{
    Barracks barracks;
    ASSERT_NE(barracks.station, nullptr);
    // The other force sits on planet 600 with a disembark time, which makes it landed. Its home
    // base belongs to no ship here, and none is needed to hold the planet.
    TroopInvasionForce* other =
        barracks.drops->GetTroopInvasionForce(barracks.drops->CreateTroopInvasionForce(kHomeBase + 5, Faction_Zid));
    other->SetTarget(600, Faction_Ostravine);
    other->SetDisembarkTime(1.0f);
    const int asserts = barracks.rooms.world.Asserts();
    EXPECT_FALSE(barracks.drops->LaunchInvasionForce(barracks.carrier, 600, false));
    EXPECT_GT(barracks.rooms.world.Asserts(), asserts);
    // A refused launch must leave the force as it was. A target set before the refusal would make
    // it look like a force on its way.
    EXPECT_EQ(barracks.force->GetTargetPlanetMID(), 0u) << "the force has no target";
    EXPECT_FALSE(barracks.force->IsLanded());
}

TEST(Invasions, AnInvasionMissionNobodyTookSendsTheStationsTroopsAgainstTheHostileColonyWithoutThePlayer)
{
    Barracks barracks;
    ASSERT_NE(barracks.station, nullptr);
    Planet* kesh = new Planet();
    kesh->LoadXML(Parse("<planet><name>Kesh</name><MID>610</MID><planet_type>rocky</planet_type></planet>"));
    SceneSystem::Get()->EnterScene(kesh, UniverseSystem::Get()->GetStellar("Velmora", false),
                                   Ogre::Vector3(0, 0, 5000));
    // The colony makes the planet a target and supplies the defenders: the force's target faction,
    // checked at the end, is the colony's owner.
    ColonySystem::Get()->CreateColony(kesh, Faction_Zid);
    CommandSystem* commands = CommandSystem::Get();
    std::string message;

    // Without troops, against no planet, or while another force holds
    // the planet, nothing is launched.
    EXPECT_FALSE(commands->StationInvadePlanet(kHomeBase, 610, false, message, false));
    // Troops held as counts are enough for an invasion; nobody has to stand in the station. Adding
    // them here removes the first reason for refusal, so the next calls fail for their own
    // reasons.
    barracks.force->GetReserves().AddUnits(MobileType_Person, "ostravine troop", 6);
    // No planet has the MID 611.
    EXPECT_FALSE(commands->StationInvadePlanet(kHomeBase, 611, false, message, false));
    TroopInvasionForce* other =
        barracks.drops->GetTroopInvasionForce(barracks.drops->CreateTroopInvasionForce(kHomeBase + 5, Faction_Zid));
    other->SetTarget(610, Faction_Ostravine);
    other->SetDisembarkTime(1.0f);
    EXPECT_FALSE(commands->StationInvadePlanet(kHomeBase, 610, false, message, false));
    EXPECT_EQ(barracks.force->GetTargetPlanetMID(), 0u);
    EXPECT_EQ(other->GetTargetFaction(), Faction_Ostravine) << "the force on the ground keeps fighting";
    // With the other force gone the planet is free again. The same call that was refused above can
    // now succeed.
    barracks.drops->DeleteTroopInvasionForce(other->GetId());
    // The last argument asks for a check alone: the answer is true, and the force still has no
    // target afterwards.
    EXPECT_TRUE(commands->StationInvadePlanet(kHomeBase, 610, false, message, true));
    EXPECT_EQ(barracks.force->GetTargetPlanetMID(), 0u) << "a check launches nothing";

    // The station's invasion mission expires: its troops go by themselves.
    auto mission = std::make_unique<Mission>(MissionType_Invasion, Faction_Ostravine);
    // The mission names the station's ship by its MID, which leads to the force that has to go. It
    // is assigned to nobody, unlike the one made by EnterInvaderOfKesh.
    mission->SetHome(600, "Velmora Prime", kHomeBase, "Test Station");
    mission->SetTargetPlanet(610, "Kesh");
    // Registering takes over the mission, so the local pointer is empty afterwards. The id is read
    // from the mission that the call returns.
    const int id = MissionSystem::Get()->RegisterMission(std::move(mission))->GetMissionId();
    TimeSystem::Get()->SetGameTime(30.0f);
    commands->LaunchMissionFleet(id);
    EXPECT_EQ(barracks.force->GetTargetPlanetMID(), 610u);
    EXPECT_EQ(barracks.force->GetTargetFaction(), Faction_Zid);
    EXPECT_TRUE(barracks.force->IsLanded());
    // The troops are landed in the same call, without a flight to wait for: the clock reads 30 and
    // so does the disembark time.
    EXPECT_FLOAT_EQ(barracks.force->GetDisembarkTime(), 30.0f);
    MissionSystem::Get()->ResetState();
    ColonySystem::Get()->ResetState();
}

namespace
{
// The player on foot in the station's hangar, holding its invasion of Kesh
// (given back in mission when asked).
Person* EnterInvaderOfKesh(Station* station, Mission** mission = nullptr)
{
    // The player is made from a troop template, so he is counted among the troops aboard a drop
    // ship. Callers must clear the player's MIDs and the missions when they are done.
    Person* player = PersonFactory::Get()->Instantiate("ostravine troop");
    player->SetFaction(Faction_Ostravine);
    SceneSystem::Get()->EnterScene(player, station, Ogre::Vector3(5, 1, 0));
    IntroSystem::Get()->SetPlayerMIDs(player->GetMID(), 0);
    auto made = std::make_unique<Mission>(MissionType_Invasion, Faction_Ostravine);
    made->SetTitle("Invade Planet Kesh");
    made->SetHome(600, "Velmora Prime", kHomeBase, "Test Station");
    made->SetTargetPlanet(610, "Kesh");
    made->SetAssignedTo(player->GetMID());
    made->SetStage(MissionStage_AssignedUnderway);
    Mission* invasion = MissionSystem::Get()->RegisterMission(std::move(made));
    // The link is kept on both sides: the mission holds the player's MID, and his own mission data
    // holds the mission. The registry stays the owner, so the pointer handed back is good until
    // the missions are reset.
    player->GetMissionData()->AddMission(invasion);
    if (mission)
        *mission = invasion;
    return player;
}
}

TEST(Invasions, ThePlayerArmedForHisInvasionBoardsADropShipAndGoesDownWithTheStationsTroops)
{
    Barracks barracks;
    ASSERT_NE(barracks.station, nullptr);
    Planet* kesh = new Planet();
    kesh->LoadXML(Parse("<planet><name>Kesh</name><MID>610</MID><planet_type>rocky</planet_type></planet>"));
    SceneSystem::Get()->EnterScene(kesh, UniverseSystem::Get()->GetStellar("Velmora", false),
                                   Ogre::Vector3(0, 0, 5000));
    ColonySystem::Get()->CreateColony(kesh, Faction_Zid);
    // The drop ship's pilot learns where he goes.
    TestSystems knowledge{{"KnowledgeSystem"}};
    KnowledgeSystem::Get()->LoadXML(
        XML::OpenDocument(std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/knowledge.xml", "knowledge_list"));
    // Three troops are few enough that they all stand in the station and the drop ship is empty
    // but for its pilot, until the player boards.
    barracks.Visit(3, 1);
    const std::vector<Mobile*> dropShips = barracks.Of(MobileType_DropShip);
    ASSERT_EQ(dropShips.size(), 1u);
    Mobile* dropShip = dropShips[0];
    // The player on foot in the hangar, holding the station's invasion of Kesh.
    Mission* mission = nullptr;
    Person* player = EnterInvaderOfKesh(barracks.station, &mission);

    // Unarmed he is sent back for a weapon.
    barracks.drops->PlayerEnterDropShip(player, dropShip, false);
    // A refusal has two parts, checked together: the player is not aboard, and the force has not
    // been sent off without him.
    EXPECT_EQ(player->GetParent(), nullptr);
    EXPECT_FALSE(barracks.force->IsLanded());

    // The weapon lifts the first refusal. The next call then stops at the question about stims,
    // since he carries none.
    player->GetEquipmentData()->AddItemToSlot(EquipmentSlot_Weapon1, ItemFactory::Get()->CreateItem("pulse rifle"));
    // Armed but without a stim he is asked first (the stim belt's question;
    // this world has no belt to show it).
    barracks.drops->PlayerEnterDropShip(player, dropShip, true);
    EXPECT_EQ(player->GetParent(), nullptr);
    EXPECT_FALSE(barracks.force->IsLanded());
    // His answer asks again without the warning.
    TimeSystem::Get()->SetGameTime(70.0f);
    barracks.drops->PlayerEnterDropShip(player, dropShip, false);
    EXPECT_EQ(player->GetParent(), dropShip);
    EXPECT_TRUE(barracks.force->IsLanded());
    // The clock was set to 70 just before he boarded. Boarding is itself the order to launch, and
    // the landing is stamped with that moment.
    EXPECT_FLOAT_EQ(barracks.force->GetDisembarkTime(), 70.0f);
    EXPECT_EQ(barracks.force->GetTargetPlanetMID(), 610u);
    EXPECT_EQ(barracks.force->GetTargetFaction(), Faction_Zid);
    // He was in no force before; boarding makes him a member.
    EXPECT_TRUE(barracks.force->HasTroop(player->GetMID()));
    // The station's three troops ride with him, and the drop ship goes down.
    EXPECT_EQ(static_cast<DropShip*>(dropShip)->CountTroops(), 4);
    // By the time the call returns, the drop ship has already changed scenes, from the station to
    // the surface of Kesh that the universe text provides.
    EXPECT_EQ(dropShip->GetOwnScene(), UniverseSystem::Get()->GetLandscape("Kesh", false));
    EXPECT_EQ(mission->GetNumFriendlyUnits(), 4) << "his side's troops, himself among them";

    IntroSystem::Get()->SetPlayerMIDs(0, 0);
    MissionSystem::Get()->ResetState();
    ColonySystem::Get()->ResetState();
}

// Short of stims, the player about to board is asked on the stim belt first,
// with the question that fits what he carries: none at all, or only one or
// two. With three he boards at once.
namespace
{
// The player in a barracks' hangar beside a drop ship, with a rifle and an
// invasion of Kesh to join, the game's texts on the game's layout.
class ShortOfStims : public ::testing::Test
{
protected:
    // The order follows what each step uses: the colony and the pilot's knowledge come before the
    // visit, and the player joins once the drop ship is there. Nothing here may be an ASSERT, so a
    // missing drop ship leaves a null pointer for the tests to check.
    ShortOfStims()
    {
        Planet* kesh = new Planet();
        kesh->LoadXML(Parse("<planet><name>Kesh</name><MID>610</MID><planet_type>rocky</planet_type></planet>"));
        SceneSystem::Get()->EnterScene(kesh, UniverseSystem::Get()->GetStellar("Velmora", false),
                                       Ogre::Vector3(0, 0, 5000));
        ColonySystem::Get()->CreateColony(kesh, Faction_Zid);
        // The list type is spelled out because make_unique cannot deduce a type from bare braces.
        m_knowledge = std::make_unique<TestSystems>(std::initializer_list<const char*>{"KnowledgeSystem"});
        KnowledgeSystem::Get()->LoadXML(
            XML::OpenDocument(std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/knowledge.xml", "knowledge_list"));
        barracks.Visit(3, 1);
        const std::vector<Mobile*> dropShips = barracks.Of(MobileType_DropShip);
        EXPECT_EQ(dropShips.size(), 1u);
        dropShip = dropShips.empty() ? nullptr : dropShips[0];
        player = EnterInvaderOfKesh(barracks.station);
        player->GetEquipmentData()->AddItemToSlot(EquipmentSlot_Weapon1, ItemFactory::Get()->CreateItem("pulse rifle"));
        m_ui = std::make_unique<UITestWorld>(UITestWorld::kGameLayout);
        TextDirectory::Get()->LoadXML(
            XML::OpenDocument(std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/english_loc.xml", "text"));
    }
    // These resets run in the destructor's body, before the members go, so the missions and
    // colonies are dropped while the barracks and its world still exist.
    ~ShortOfStims() override
    {
        IntroSystem::Get()->SetPlayerMIDs(0, 0);
        MissionSystem::Get()->ResetState();
        ColonySystem::Get()->ResetState();
    }

    // The question on the screen, empty when none is asked.
    static std::string Question()
    {
        // A closed dialog may keep its last text, so its state is asked first. An old question
        // would otherwise be taken for a new one.
        if (!UISystem::Get()->IsScreenActive(UIScreen_Dialog))
            return std::string();
        return std::string(UISystem::FindWindow("Dialog/OKCancel")->getText().c_str());
    }
    // Gives the player that many nano-surgery stims in belt slot 1.
    void GiveStims(int count) const
    {
        // The slot is emptied first, so the count is exactly what was asked for, with nothing left
        // from an earlier call. With 0 it stays empty.
        player->GetEquipmentData()->RemoveSlot(5);
        if (count == 0)
            return;
        std::unique_ptr<Item> stims = ItemFactory::Get()->CreateItem("Stim Capsule: Nano-Surgery");
        // A failed ASSERT leaves just this method; the calling test goes on.
        ASSERT_NE(stims, nullptr);
        stims->SetNumStacked(count);
        player->GetEquipmentData()->AddItemToSlot(5, std::move(stims));
    }

    Barracks barracks;
    std::unique_ptr<TestSystems> m_knowledge;
    Mobile* dropShip = nullptr;
    Person* player = nullptr;
    std::unique_ptr<UITestWorld> m_ui;
};
}

TEST_F(ShortOfStims, ThePlayerIsAskedWhetherHeBoardsAnyway)
{
    ASSERT_NE(barracks.station, nullptr);
    ASSERT_NE(dropShip, nullptr);
    const struct
    {
        int stims;
        const char* asked;
    } cases[] = {{0, "ENTER_DROPSHIP_WARN_NO_STIMS"},
                 {1, "ENTER_DROPSHIP_WARN_LOW_STIMS"},
                 {2, "ENTER_DROPSHIP_WARN_LOW_STIMS"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.stims);
        GiveStims(c.stims);
        // Closes the question left by the case before, so that the text read below was put up by
        // this case's call.
        UISystem::Get()->SetScreenActive(UIScreen_Dialog, false, false);
        barracks.drops->PlayerEnterDropShip(player, dropShip, true);
        EXPECT_EQ(TextDirectory::Get()->LookupText(c.asked), Question());
        EXPECT_EQ(player->GetParent(), nullptr) << "he is asked first";
    }
    // Three stims: no question, he boards.
    UISystem::Get()->SetScreenActive(UIScreen_Dialog, false, false);
    // The last case left two stims in the slot. Raising that same stack to 3 crosses the limit, so
    // nothing but the number has changed.
    player->GetEquipmentData()->GetItem(5)->SetNumStacked(3);
    barracks.drops->PlayerEnterDropShip(player, dropShip, true);
    EXPECT_EQ("", Question());
    EXPECT_EQ(player->GetParent(), dropShip);
}

// Continue on the question boards him at once, without asking again.
TEST_F(ShortOfStims, ContinueBoardsWithoutASecondQuestion)
{
    ASSERT_NE(dropShip, nullptr);
    GiveStims(0);
    barracks.drops->PlayerEnterDropShip(player, dropShip, true);
    // This has to be fatal: without the open question there is no answer for the button to give.
    ASSERT_EQ(TextDirectory::Get()->LookupText("ENTER_DROPSHIP_WARN_NO_STIMS"), Question());
    CEGUI::Window* button = UISystem::FindWindow("Dialog/OKCancel/OKButton");
    CEGUI::WindowEventArgs args(button);
    // The click is fired at the button directly, with no mouse involved. CEGUI calls the handlers
    // before fireEvent returns, so the result can be checked on the next line.
    button->fireEvent(CEGUI::PushButton::EventClicked, args);
    EXPECT_EQ(player->GetParent(), dropShip);
    EXPECT_EQ("", Question());
}

// In a station's hangar, near a drop ship's boarding beam, the player is told
// once how to board; elsewhere in the station, or far from the drop ship, he
// is not.
TEST(Invasions, NearADropShipInTheHangarThePlayerIsToldOnceHowToBoard)
{
    Barracks barracks;
    ASSERT_NE(barracks.station, nullptr);
    barracks.Visit(0, 1);
    ASSERT_EQ(barracks.Of(MobileType_DropShip).size(), 1u);
    Person* player = PersonFactory::Get()->Instantiate("ostravine troop");
    player->SetFaction(Faction_Ostravine);
    // At x 400 he is in the station's scene but far from both pads, which lie at x 10.
    SceneSystem::Get()->EnterScene(player, barracks.station, Ogre::Vector3(400, 1, 0));
    IntroSystem::Get()->SetPlayerMIDs(player->GetMID(), 0);
    UITestWorld ui{UITestWorld::kGameLayout};
    TextDirectory::Get()->LoadXML(
        XML::OpenDocument(std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/english_loc.xml", "text"));
    TutorialSystem* tutorial = TutorialSystem::Get();
    tutorial->Reset();
    // The text holds a placeholder for the key, which is filled in when the hint is shown. Just
    // the part in front of it is compared.
    std::string hint = TextDirectory::Get()->LookupText("ENTER_DROP_SHIP_BEAM_HINT");
    hint = hint.substr(0, hint.find("$CONTROL$"));
    // An empty text would be found at position 0 of whatever the box says, and the check below
    // would prove nothing.
    ASSERT_FALSE(hint.empty());
    // Whether he has been told is read from the tutorial's saved state, where the element is
    // missing until the hint has been shown.
    const auto told = [&] { return tutorial->SaveState().GetChild("showed_drop_ship_hint"); };
    const auto hintText = [] { return std::string(UISystem::FindWindow("Hint/Text")->getText().c_str()); };
    float now = 10.0f;
    const auto checks = [&] {
        // Two hint checks, 1.17 s apart.
        for (int i = 0; i < 2; ++i)
        {
            // Steps of 1.2 s are slightly longer than the 1.17 s between checks, so a check falls
            // due at each tick. The clock keeps running across calls and is not set back.
            now += 1.2f;
            TimeSystem::Get()->SetGameTime(now);
            tutorial->Tick(0.05f);
        }
    };

    barracks.rooms.CameraAt(Ogre::Vector3(5, 3, 0));
    checks();
    EXPECT_FALSE(told()) << "far from the drop ship";
    player->SetPosition(Ogre::Vector3(5, 1, 0));
    // The player is now close enough, but the camera has left the hangar. Distance is judged by
    // the player and the room by the camera, so both have to be right for the hint.
    barracks.rooms.CameraAt(Ogre::Vector3(-50, 3, 0));
    checks();
    EXPECT_FALSE(told()) << "outside the hangar";
    barracks.rooms.CameraAt(Ogre::Vector3(5, 3, 0));
    checks();
    EXPECT_TRUE(told());
    // Position 0 means that the box begins with the hint; a text that merely contains it further
    // on would fail.
    EXPECT_EQ(0u, hintText().find(hint)) << hintText();
    // Another hint in the box: the drop ship's does not come back.
    UISystem::Get()->GetScreen<UIHint>()->ShowHint(0, "Another hint", 999.0f);
    checks();
    EXPECT_EQ("Another hint", hintText());

    IntroSystem::Get()->SetPlayerMIDs(0, 0);
    tutorial->Reset();
}

namespace
{
// The player's own invasion of Velmora Prime, the surface on screen, with
// his side's troops and the defenders' buildings standing there.
class Outnumbered : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_world.LoadUniverse("<universe><landscape><name>Velmora Prime</name><entrance_position>0 0 0"
                             "</entrance_position><landing_position>0 0 0</landing_position>"
                             "<resource_planet>false</resource_planet></landscape></universe>");
        m_landscape = UniverseSystem::Get()->GetLandscape("Velmora Prime", false);
        ASSERT_NE(m_landscape, nullptr);
        // On screen: Ogre and a physics world of its own, as an activation
        // gives it.
        m_world.MakeFlightScene("Space");
        // The surface is never activated here, so it gets its scene manager and physics by hand.
        // TearDown has to take both away again.
        m_landscape->SetSceneManager(Ogre::Root::getSingleton().createSceneManager());
        m_physics = PhysicsFactory::Get()->CreatePhysicsScene(-9.81f);
        m_landscape->SetPhysicsScene(m_physics);
        SceneSystem::Get()->SetCurrentScene(m_landscape);
        FactionSystem::Get()->LoadXML(
            XML::OpenDocument(std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/faction.xml", "factions"));
        ItemFactory::Get()->LoadXML(
            XML::OpenDocument(std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/item.xml", "items"));
        PersonFactory::Get()->LoadXML(Parse(kInvasionPeople));
        BuildingFactory::Get()->LoadXML(Parse("<buildings><building><template>hut</template><name>Hut</name>"
                                              "<mesh>Beacon.mesh</mesh><building_type>Barracks</building_type>"
                                              "</building></buildings>"));
        m_planet->LoadXML(
            Parse("<planet><name>Velmora Prime</name><MID>600</MID><planet_type>rocky</planet_type></planet>"));
        m_player = Add(PersonFactory::Get()->Instantiate("walker"), Faction_Ostravine);
        IntroSystem::Get()->SetPlayerMIDs(m_player->GetMID(), 0);
        InputSystem::Get()->SetControlledMID(m_player->GetMID());
        m_drops = DropShipSystem::Get();
        m_drops->ResetState();
        m_force = m_drops->GetTroopInvasionForce(m_drops->CreateTroopInvasionForce(kHomeBase, Faction_Ostravine));
        m_force->SetTarget(600, Faction_Zid);
        // The landing is stamped with the present moment, which makes the force a landed one, as
        // the help is meant for a battle under way.
        m_force->SetDisembarkTime(m_world.GameTime());
    }
    void TearDown() override
    {
        m_drops->ResetState();
        IntroSystem::Get()->SetPlayerMIDs(0, 0);
        InputSystem::Get()->SetControlledMID(0);
        // The mobiles are owned by the fixture and freed after this method, so they are taken out
        // of the surface first.
        for (Mobile* mobile : m_placed)
            TakeFromScene(*m_landscape, mobile);
        SceneSystem::Get()->SetCurrentScene(nullptr);
        if (m_landscape)
        {
            // The manager's pointer is kept, the surface is detached from it and from the physics,
            // and then both are destroyed. In another order the surface would hold on to something
            // already gone.
            Ogre::SceneManager* manager = m_landscape->GetSceneManager();
            m_landscape->SetSceneManager(nullptr);
            m_landscape->SetPhysicsScene(nullptr);
            if (manager)
                Ogre::Root::getSingleton().destroySceneManager(manager);
            PhysicsFactory::Get()->DestroyPhysicsScene(m_physics);
        }
    }

    // Puts a mobile on the surface under a faction and returns it with its own type. It is noted
    // twice: in one list so TearDown can take it out of the scene, in the other so it is freed.
    template <class T>
    T* Add(T* mobile, int faction)
    {
        mobile->SetFaction(faction);
        PutInScene(*m_landscape, mobile);
        m_placed.push_back(mobile);
        m_owned.emplace_back(mobile);
        return mobile;
    }
    // Rounds of help, 16 s apart; the troops given a stim.
    int HelpedAfterRounds(const std::vector<Person*>& troops, int rounds)
    {
        for (int i = 0; i < rounds; ++i)
        {
            // The clock is moved before each call, the first included, so no round falls at the
            // same moment as the one before.
            m_world.SetGameTime(m_world.GameTime() + 16.0f);
            m_drops->BalancePlayerInvasion(m_force);
        }
        // Counts troops and not stims: one who was given several over the rounds still adds 1.
        int helped = 0;
        for (Person* troop : troops)
            helped += EquipmentSystem::Get()->CountItems(troop, "Stim Capsule: Nano-Surgery") > 0;
        return helped;
    }

    shiptest::ShipWorld m_world;
    Landscape* m_landscape = nullptr;
    std::unique_ptr<Planet> m_planet = std::make_unique<Planet>();
    Person* m_player = nullptr;
    DropShipSystem* m_drops = nullptr;
    TroopInvasionForce* m_force = nullptr;
    physics::World* m_physics = nullptr;
    std::vector<Mobile*> m_placed;
    // Declared last, so the mobiles are destroyed before the other members, the world among them.
    std::vector<std::unique_ptr<Mobile>> m_owned;
};
}

TEST_F(Outnumbered, ThreeTroopsFacingThreeBuildingsGetStimsButFourDoNot)
{
    // The buildings belong to the force's target faction, and so they are the defenders weighed
    // against the player's troops.
    for (int i = 0; i < 3; ++i)
        Add(BuildingFactory::Get()->Instantiate("hut"), Faction_Zid);
    std::vector<Person*> troops;
    for (int i = 0; i < 3; ++i)
        troops.push_back(Add(PersonFactory::Get()->Instantiate("trooper"), Faction_Ostravine));
    // Who is helped, and how often, is left open; it is enough that at least one of the three has
    // a stim after ten rounds.
    EXPECT_GT(HelpedAfterRounds(troops, 10), 0) << "three against three are helped";
    EXPECT_EQ(EquipmentSystem::Get()->CountItems(m_player, "Stim Capsule: Nano-Surgery"), 0) << "never the player";

    // Stims from the first half would be counted as fresh help, so they are removed before the
    // fourth troop joins.
    for (Person* troop : troops)
        EquipmentSystem::Get()->RemoveAllStims(troop);
    troops.push_back(Add(PersonFactory::Get()->Instantiate("trooper"), Faction_Ostravine));
    EXPECT_EQ(HelpedAfterRounds(troops, 10), 0) << "four against three are not";
}

TEST_F(Forces, NoNewForceTakesTheIdOfOneAlreadyHeld)
{
    // Builds a save with forces of ids 1 and 2 and the given text as its counter, so the same two
    // forces can be loaded with a counter too low and one near its end.
    const auto save = [](const std::string& counter) {
        return Parse("<DropShipSystem>"
                     "<troop_invasion_force><tid>1</tid><home_base>900</home_base><faction>Ostravine</faction>"
                     "</troop_invasion_force>"
                     "<troop_invasion_force><tid>2</tid><home_base>901</home_base><faction>Zid</faction>"
                     "</troop_invasion_force><troop_invasion_force_id_allocator>" +
                     counter + "</troop_invasion_force_id_allocator></DropShipSystem>");
    };
    // A counter saved below the forces' own ids moves past them.
    m_drops->LoadState(save("1"));
    // The counter says 1, but 1 and 2 are taken, so the new force gets 3.
    EXPECT_EQ(m_drops->CreateTroopInvasionForce(902, 2), 3);
    // All three must still be found. A reused id would have put the new force in the place of a
    // loaded one.
    for (MID home : {900u, 901u, 902u})
        EXPECT_NE(m_drops->FindTroopInvasionForceByHomeBase(home, true), nullptr) << home;

    // At the last id one more force is made; then the next is refused.
    m_drops->ResetState();
    // This is one below the largest 32-bit int, 2147483647. It is handed out once; the larger
    // number is never given to a force.
    m_drops->LoadState(save("2147483646"));
    EXPECT_EQ(m_drops->CreateTroopInvasionForce(903, 2), 2147483646);
    EXPECT_EQ(m_drops->CreateTroopInvasionForce(904, 2), IdAllocator::kNoId);
    // The two loaded forces and the one made here: the refused one leaves no entry behind.
    EXPECT_EQ(m_drops->GetForces().size(), 3u);
    EXPECT_EQ(m_drops->FindTroopInvasionForceByHomeBase(903, true)->GetId(), 2147483646);
    EXPECT_EQ(m_drops->FindTroopInvasionForceByHomeBase(904, true), nullptr);
    EXPECT_NE(world.LogText().find("troop_invasion_force_id_allocator: every id has been handed out"),
              std::string::npos);
}
