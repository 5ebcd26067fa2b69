// Stations built during play from the descriptions of station.xml: the
// description's file, owner, scale and crew, one personality of each crew
// list picked by the faction's count of built stations, and nothing
// registered when the faction's record or the station file is missing. A
// saved game builds its stations again from their descriptions, assembles
// their rooms when entered and saves them as it found them.
#include <gtest/gtest.h>

#include "app/LoadSaveSystem.h"
#include "world/UniverseSystem.h"
#include "objects/Person.h"
#include "objects/PersonFactory.h"
#include "story/ConversationData.h"
#include "strategy/FactionSystem.h"
#include "world/SceneWorld.h"
#include "world/Station.h"
#include "world/StationFactory.h"
#include "world/CrewRoles.h"
#include "world/StationRooms.h"

using scenetest::Parse;
using scenetest::Prop;
using scenetest::SceneWorld;
using scenetest::StationRooms;

namespace
{
// Builds stations from descriptions, first directly through StationFactory and then by loading a
// saved game, and checks what gets registered. Small functions put together the XML of crews,
// descriptions and saves, and the Factory class sets up the systems in the order they need. A
// description names a station file under media/station and adds owner, scale and crew;
// CreateStation joins the two under a new name. On loading, the save gives name and description,
// and the station's saved state brings its persons. Failures are read from the assert count and
// from what is absent in UniverseSystem.
const char* const kStationFactoryStationFile =
    "<station><name>From The File</name><character_scale>0.5</character_scale>"
    "<entrance_position>0 1 0</entrance_position><room_set>test</room_set>"
    "<troop_spawn_location>0 1 0</troop_spawn_location><troop_spawn_radius>5</troop_spawn_radius></station>";

// Reads the game's own faction table from the source tree, not from the temporary game tree.
// FactionSystem must exist already, so a world has to be made first.
void LoadFactions()
{
    FactionSystem::Get()->LoadXML(
        XML::OpenDocument(std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/faction.xml", "factions"));
}

// One crew member of the marine template at (1, 0, 2). With an empty list no personality element
// is written, and the person keeps the template's own.
std::string Crew(const std::string& occupation, const std::vector<std::string>& personalities)
{
    std::string crew = "<crew><person_template>marine</person_template><position>1 0 2</position>"
                       "<rotation>1 0 0 0</rotation><occupation>" +
                       occupation + "</occupation>";
    for (const std::string& p : personalities)
        crew += "<randomized_personality>" + p + "</randomized_personality>";
    return crew + "</crew>";
}

// The crew text is inserted as it is, so it may hold no crew element, one or several. The scale of
// 0.9 differs on purpose from the 0.5 in the station file, so that a test can tell which of the
// two was used.
std::string Descriptor(const std::string& desc, const std::string& file, const std::string& crew)
{
    return "<station_descriptor><desc>" + desc + "</desc><faction>Ostravine</faction><scene_file>" + file +
           "</scene_file><ship_template>station ship</ship_template>" + crew +
           "<character_scale>0.9</character_scale></station_descriptor>";
}

// The factory and the Ostravine record with built_stations stations built.
class Factory
{
public:
    // The world member is complete before this body runs, so the systems used here exist. The
    // factions are loaded before the state, which refers to one of them by name.
    explicit Factory(int builtStations)
    {
        StationFactory::Create();
        LoadFactions();
        FactionSystem::Get()->LoadState(
            Parse("<FactionSystem><faction_resource><name>Ostravine</name><resources>100</resources>"
                  "<built_troops>0</built_troops><built_ships>0</built_ships><built_battleships>0</built_battleships>"
                  "<built_stations>" +
                  std::to_string(builtStations) +
                  "</built_stations><built_buildings>0</built_buildings><built_turrets>0</built_turrets>"
                  "<built_fliers>0</built_fliers><built_mechs>0</built_mechs>"
                  "<next_unique_name_index>1</next_unique_name_index></faction_resource></FactionSystem>"));
        // The only station file written here. Descriptions that name another file, such as
        // missing.xml, stand for one that cannot be opened.
        world.Write("media/station/outpost.xml", kStationFactoryStationFile);
    }
    // The body runs before the world member goes, while FactionSystem still exists to be reset.
    ~Factory()
    {
        FactionSystem::Get()->ResetState();
        StationFactory::Destroy();
    }
    // Each object pairs one Create with one Destroy of the shared factory, so a copy would destroy
    // it twice.
    Factory(const Factory&) = delete;
    Factory& operator=(const Factory&) = delete;

    void Load(const std::string& descriptors) const
    {
        StationFactory::Get()->LoadDescriptors(Parse("<station_descriptors>" + descriptors + "</station_descriptors>"));
    }
    // Gives null both for a MID nobody has and for an object that is not a person, so callers
    // check before use.
    static const Person* PersonOf(MID mid)
    {
        const Mobile* mobile = UniverseSystem::Get()->GetMobile(mid);
        return mobile && mobile->IsMobileType(MobileType_Person) ? mobile->AsPerson() : nullptr;
    }

    // Public, as the tests read its assert count and log.
    SceneWorld world;
};
}

TEST(StationFactoryTest, ACrewGetsThePersonalityPickedByTheBuiltStationsAndItsOfficerPlaces)
{
    // Four built stations pick different places in lists of two and three names, so a pick that
    // ignored the list's length would show.
    Factory factory(4);
    factory.Load(Descriptor("outpost", "outpost.xml",
                            Crew("MissionOfficer", {"Standard", "Zid"}) +
                                Crew("BountyOfficer", {"DroneUnity", "FreeNations", "Ostravine"}) +
                                Crew("Trainer", {}) + Crew("Medic", {"ZidAlt2"})));
    // The last argument asks for the crew to be made along with the station; the next test passes
    // false.
    Station* station = StationFactory::Get()->CreateStation("outpost", "New Haven", true);
    ASSERT_NE(station, nullptr);
    EXPECT_EQ(UniverseSystem::Get()->GetStation("New Haven", true), station) << "registered under its new name";
    EXPECT_EQ(station->GetStationDescriptor(), "outpost");
    EXPECT_EQ(station->GetFaction(), int(Faction_Ostravine));
    EXPECT_FLOAT_EQ(station->GetCharacterScale(), 0.9f) << "the description's scale, not the file's";
    EXPECT_EQ(station->GetRoomSetName(), "test");

    // 4 % 2 = 0, 4 % 3 = 1; no list keeps the template's personality.
    const Person* missionOfficer = Factory::PersonOf(station->GetMissionOfficer());
    const Person* bountyOfficer = Factory::PersonOf(station->GetBountyOfficer());
    const Person* trainer = Factory::PersonOf(station->GetCombatTrainer());
    ASSERT_TRUE(missionOfficer && bountyOfficer && trainer);
    // A fresh marine to compare the trainer with, so the test need not know the template's
    // personality. It is deleted before the factory and its world, being declared later.
    std::unique_ptr<Person> plain(PersonFactory::Get()->Instantiate("marine"));
    EXPECT_EQ(missionOfficer->GetConversationData()->GetPersonality(), int(Personality_Standard));
    // Place 1 of DroneUnity, FreeNations, Ostravine, counted from 0.
    EXPECT_EQ(bountyOfficer->GetConversationData()->GetPersonality(), int(Personality_FreeNations));
    EXPECT_EQ(trainer->GetConversationData()->GetPersonality(), plain->GetConversationData()->GetPersonality());
    for (const Person* person : {missionOfficer, bountyOfficer, trainer})
    {
        EXPECT_EQ(person->GetScene(), station);
        EXPECT_TRUE(person->GetPosition().positionEquals(Ogre::Vector3(1, 0, 2), 0.01f));
    }
    // The crew are named after the faction's station names in turn, from
    // the record's next index.
    const Faction* ostravine = FactionSystem::Get()->GetFaction(Faction_Ostravine);
    // The record's next index is 1, and the mission officer comes first in the description, so he
    // gets name 1. The remainder keeps the index within the list of names.
    EXPECT_EQ(missionOfficer->GetName(), ostravine->GetUniqueName(1 % ostravine->GetUniqueNameCount()));
    // The medic is placed but is none of the recorded officers.
    EXPECT_EQ(station->GetCartographer(), 0);
    EXPECT_EQ(station->GetCommunicationsOfficer(), 0);
    // The three officers and the medic; the marine made for comparison is in no station.
    EXPECT_EQ(station->GetMobiles().size(), 4u);
}

TEST(StationFactoryTest, WithoutACrewTheOfficersWaitForTheSavedGame)
{
    // No faction record is needed when no crew comes.
    Factory factory(0);
    // Takes away the record that the constructor has just loaded, so success below shows that it
    // is not needed without a crew.
    FactionSystem::Get()->ResetState();
    factory.Load(Descriptor("outpost", "outpost.xml", Crew("MissionOfficer", {"Zid"})));
    Station* station = StationFactory::Get()->CreateStation("outpost", "Restored", false);
    ASSERT_NE(station, nullptr);
    EXPECT_TRUE(station->GetMobiles().empty());
    // The description does list a mission officer, yet all officer places stay 0.
    for (MID officer : {station->GetMissionOfficer(), station->GetBountyOfficer(), station->GetCartographer(),
                        station->GetCombatTrainer(), station->GetCommunicationsOfficer()})
        EXPECT_EQ(officer, 0);
    // The ship template is asked of the factory by the description's name, not of the station.
    EXPECT_EQ(StationFactory::Get()->GetShipTemplate("outpost"), "station ship");
}

TEST(StationFactoryTest, AMissingDescriptionFileOrFactionRecordRegistersNothing)
{
    struct Case
    {
        const char* what;
        const char* descriptor;
        bool withRecord;
    };
    const Case cases[] = {
        {"an unknown description", "nowhere", true},
        {"a station file that cannot be opened", "lost", true},
        {"a crew without the faction's record", "outpost", false},
    };
    for (const Case& c : cases)
    {
        // A new factory and world for each case, so nothing from one failure can affect the next.
        Factory factory(0);
        if (!c.withRecord)
            FactionSystem::Get()->ResetState();
        // Both descriptions are loaded in each case and differ in their file only: outpost.xml
        // exists, missing.xml does not.
        factory.Load(Descriptor("outpost", "outpost.xml", Crew("MissionOfficer", {})) +
                     Descriptor("lost", "missing.xml", Crew("MissionOfficer", {})));
        // Counted before the call, so that a station or crew left over from a failed attempt would
        // show as a difference.
        const size_t stations = UniverseSystem::Get()->GetStations().size();
        const size_t mobiles = UniverseSystem::Get()->GetMobiles().size();
        const int asserts = factory.world.Asserts();
        // The crew is asked for here. In the third case the description and its file are good, so
        // only the absent record can make it fail.
        EXPECT_EQ(StationFactory::Get()->CreateStation(c.descriptor, "Nowhere", true), nullptr) << c.what;
        EXPECT_GT(factory.world.Asserts(), asserts) << c.what;
        EXPECT_EQ(UniverseSystem::Get()->GetStations().size(), stations) << c.what;
        EXPECT_EQ(UniverseSystem::Get()->GetStation("Nowhere", true), nullptr) << c.what;
        EXPECT_EQ(UniverseSystem::Get()->GetMobiles().size(), mobiles) << c.what << ": no crew made";
    }
}

TEST(StationFactoryTest, ADescriptionNamedTwiceAssertsAndTheLaterOneIsUsed)
{
    Factory factory(0);
    const int asserts = factory.world.Asserts();
    factory.Load(Descriptor("outpost", "first.xml", "") + Descriptor("outpost", "outpost.xml", ""));
    // Exactly one report, for the repeated name. No first.xml exists, so the count also shows that
    // loading descriptions does not report an absent station file.
    EXPECT_EQ(factory.world.Asserts(), asserts + 1);
    const StationDesc* desc = StationFactory::Get()->FindStationDesc("outpost");
    ASSERT_NE(desc, nullptr);
    EXPECT_EQ(desc->m_sceneFile, "outpost.xml");
}

namespace
{
// The "dynamic_stations" entry of a save: one station_name and one
// station_descriptor per name and descriptor given.
std::string DynamicStations(const std::vector<std::string>& names, const std::vector<std::string>& descriptors)
{
    // Names and descriptors are two flat lists paired by position: the first name goes with the
    // first descriptor. Lists of unequal length are allowed here, to make an entry that lacks its
    // partner.
    std::string xml = "<dynamic_stations>";
    for (const std::string& name : names)
        xml += "<station_name>" + name + "</station_name>";
    for (const std::string& descriptor : descriptors)
        xml += "<station_descriptor>" + descriptor + "</station_descriptor>";
    return xml + "</dynamic_stations>";
}

// The saved state of a station with one person of the crew, its mission
// officer.
std::string SavedStation(const std::string& name, MID officer)
{
    // The same MID is used for the person and for the mission officer entry, which is how the
    // loaded station finds its officer. The other officer written here is 0, meaning none.
    const std::string mid = std::to_string(officer);
    return "<station><name>" + name + "</name><person><person_instance>marine</person_instance><MID>" + mid +
           "</MID><name>Crew " + mid +
           "</name><position>2 1 0</position></person><mid_orbit_planet>0</mid_orbit_planet>"
           "<faction>Ostravine</faction><mid_associated_ship>0</mid_associated_ship>"
           "<communications_officer>0</communications_officer><mission_officer>" +
           mid + "</mission_officer></station>";
}

// The text of every child of that name, in order.
std::vector<std::string> Texts(const XmlElement& e, const std::string& name)
{
    // An element without such children gives an empty list, so comparing with a full list checks
    // number, order and text at once.
    std::vector<std::string> texts;
    for (const XmlElement& child : e.Children(name))
        texts.emplace_back(child.Text());
    return texts;
}
}

TEST(DynamicStationLoadTest, ASavedStationIsBuiltFromItsDescriptionEnteredWithItsRoomsAndSavedAgain)
{
    StationRooms rooms;
    // Ties the factory's life to the test, so it is destroyed even when an ASSERT leaves the
    // function early. Declared after rooms, it also goes before the world does.
    struct FactoryLife
    {
        FactoryLife() { StationFactory::Create(); }
        ~FactoryLife() { StationFactory::Destroy(); }
    } factoryLife;
    LoadFactions();
    // Two hallways that meet at x = 10, each with a lamp.
    rooms.world.Write("media/station/room_set.xml", "<room_sets><room_set><name>test</name>" +
                                                        std::string(scenetest::kHallwayPiece) +
                                                        "</room_set></room_sets>");
    // Reads the room set file, so it must come after the write above.
    rooms.m_rooms->LoadRoomSets();
    // The pieces stand at x = 0 and x = 20, each with a lamp 5 above its centre. The checks on the
    // assembled rooms count on this order.
    rooms.world.Write("media/decor/rooms.xml", "<decor_list>" + Prop("StationHallway.mesh", Ogre::Vector3::ZERO) +
                                                   Prop("StationHallway.mesh", Ogre::Vector3(20, 0, 0)) +
                                                   scenetest::Light(Ogre::Vector3(0, 5, 0)) +
                                                   scenetest::Light(Ogre::Vector3(20, 5, 0)) + "</decor_list>");
    rooms.world.Write("media/station/outpost.xml",
                      "<station><name>From The File</name><decor_file>decor/rooms.xml</decor_file>"
                      "<entrance_position>0 1 0</entrance_position><room_set>test</room_set>"
                      "<troop_spawn_location>0 1 0</troop_spawn_location>"
                      "<troop_spawn_radius>5</troop_spawn_radius></station>");
    // The description has a crew of its own, so a load that made it as well would end with two
    // persons instead of one.
    StationFactory::Get()->LoadDescriptors(Parse("<station_descriptors>" +
                                                 Descriptor("outpost", "outpost.xml", Crew("MissionOfficer", {"Zid"})) +
                                                 "</station_descriptors>"));

    const int asserts = rooms.world.Asserts();
    // The station state is matched by name to the station built from the dynamic list. The next
    // MID of 1200 lies above the saved officer's 1100, so new objects cannot take his number.
    LoadSaveSystem::Get()->LoadScenes(Parse("<savegame><next_MID>1200</next_MID>" +
                                            DynamicStations({"New Haven"}, {"outpost"}) +
                                            SavedStation("New Haven", 1100) + "</savegame>"));
    // A good save must load without a single report.
    EXPECT_EQ(rooms.world.Asserts(), asserts);
    Station* station = UniverseSystem::Get()->GetStation("New Haven", true);
    ASSERT_NE(station, nullptr);
    EXPECT_TRUE(station->IsDynamic());
    EXPECT_EQ(station->GetStationDescriptor(), "outpost");
    EXPECT_EQ(station->GetRoomSetName(), "test") << "the description's station file was read";
    EXPECT_EQ(station->GetFaction(), int(Faction_Ostravine));
    // The station file written in this test gives no scale, so 0.9 can only come from the
    // description.
    EXPECT_FLOAT_EQ(station->GetCharacterScale(), 0.9f);
    // The crew is the saved one, not a new one of the description.
    EXPECT_EQ(station->GetMissionOfficer(), 1100);
    ASSERT_EQ(station->GetMobiles().size(), 1u);
    ASSERT_NE(UniverseSystem::Get()->GetMobile(1100), nullptr);
    EXPECT_EQ(UniverseSystem::Get()->GetMobile(1100)->GetScene(), station);

    // Entered, the station assembles its interior: both hallways, linked,
    // each lit by its own lamp.
    SceneSystem::Get()->ActivateScene(station);
    const std::vector<RoomPiece>& placed = rooms.m_rooms->GetRoomPieces();
    ASSERT_EQ(placed.size(), 2u);
    EXPECT_TRUE(placed[0].GetPosition().positionEquals(Ogre::Vector3::ZERO));
    EXPECT_TRUE(placed[1].GetPosition().positionEquals(Ogre::Vector3(20, 0, 0)));
    // Links name the other piece by its index: piece 0 holds 1 and piece 1 holds 0, so the
    // connection goes both ways.
    EXPECT_EQ(placed[0].GetLinks().count(1), 1u);
    EXPECT_EQ(placed[1].GetLinks().count(0), 1u);
    EXPECT_EQ(placed[0].GetLights().size(), 1u);
    EXPECT_EQ(placed[1].GetLights().size(), 1u);
    EXPECT_NE(rooms.world.LogText().find("RoomSystem: 2 rooms assembled in New Haven"), std::string::npos);

    // The save names it as it was loaded.
    const XmlElement saved = UniverseSystem::Get()->SaveDynamicStations();
    EXPECT_EQ(Texts(saved, "station_name"), std::vector<std::string>{"New Haven"});
    EXPECT_EQ(Texts(saved, "station_descriptor"), std::vector<std::string>{"outpost"});
}

TEST(DynamicStationLoadTest, AnEntryThatCannotBeBuiltAssertsAndTheOtherStationsLoad)
{
    struct Case
    {
        const char* what;
        std::vector<std::string> names;
        std::vector<std::string> descriptors;
    };
    // Pairing by position gives Lost with "nowhere" in the first case and with "lost" in the
    // second. In the third, New Haven takes "outpost" and Lost is left with nothing. The bad entry
    // comes first twice and last once, so a load that stopped at the first failure would lose New
    // Haven.
    const Case cases[] = {
        {"an unknown description", {"Lost", "New Haven"}, {"nowhere", "outpost"}},
        {"a description whose station file cannot be opened", {"Lost", "New Haven"}, {"lost", "outpost"}},
        {"a name without a description", {"New Haven", "Lost"}, {"outpost"}},
    };
    for (const Case& c : cases)
    {
        Factory factory(0);
        // Neither description has a crew, so every person found afterwards comes from the save.
        factory.Load(Descriptor("outpost", "outpost.xml", "") + Descriptor("lost", "missing.xml", ""));
        const int asserts = factory.world.Asserts();
        // The save holds state for both stations, including the one that cannot be built; its
        // person 1101 must be passed over without harm to the rest.
        LoadSaveSystem::Get()->LoadScenes(Parse("<savegame>" + DynamicStations(c.names, c.descriptors) +
                                                SavedStation("Lost", 1101) + SavedStation("New Haven", 1100) +
                                                "</savegame>"));
        EXPECT_GT(factory.world.Asserts(), asserts) << c.what;
        // The log must name the loading step, so a report from somewhere else does not satisfy the
        // test.
        EXPECT_NE(factory.world.LogText().find("UniverseSystem::LoadDynamicStations"), std::string::npos) << c.what;
        EXPECT_EQ(UniverseSystem::Get()->GetStation("Lost", true), nullptr) << c.what;
        // The lost station's objects are not made; the other's are.
        EXPECT_EQ(UniverseSystem::Get()->GetMobile(1101), nullptr) << c.what;
        const Station* built = UniverseSystem::Get()->GetStation("New Haven", true);
        ASSERT_NE(built, nullptr) << c.what;
        // The officer's MID alone would not prove that he was made, so the object and its scene
        // are checked too.
        EXPECT_EQ(built->GetMissionOfficer(), 1100) << c.what;
        ASSERT_NE(UniverseSystem::Get()->GetMobile(1100), nullptr) << c.what;
        EXPECT_EQ(UniverseSystem::Get()->GetMobile(1100)->GetScene(), built) << c.what;
        const XmlElement saved = UniverseSystem::Get()->SaveDynamicStations();
        // The entry that failed is not written again: the next save holds New Haven and its
        // description only.
        EXPECT_EQ(Texts(saved, "station_name"), std::vector<std::string>{"New Haven"}) << c.what;
        EXPECT_EQ(Texts(saved, "station_descriptor"), std::vector<std::string>{"outpost"}) << c.what;
    }
}
