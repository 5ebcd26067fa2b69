// Stations built during play from the descriptions of station.xml: the
// description's file, owner, scale and crew, one personality of each crew
// list picked by the faction's count of built stations, and nothing
// registered when the faction's record or the station file is missing.
#include <gtest/gtest.h>

#include "core/UniverseSystem.h"
#include "objects/Person.h"
#include "objects/PersonFactory.h"
#include "story/ConversationData.h"
#include "strategy/FactionSystem.h"
#include "world/SceneWorld.h"
#include "world/Station.h"
#include "world/StationFactory.h"

using scenetest::Parse;
using scenetest::SceneWorld;

namespace
{
const char* const kStationFile =
    "<station><name>From The File</name><character_scale>0.5</character_scale>"
    "<entrance_position>0 1 0</entrance_position><room_set>test</room_set>"
    "<troop_spawn_location>0 1 0</troop_spawn_location><troop_spawn_radius>5</troop_spawn_radius></station>";

std::string Crew(const std::string& occupation, const std::vector<std::string>& personalities)
{
    std::string crew = "<crew><person_template>marine</person_template><position>1 0 2</position>"
                       "<rotation>1 0 0 0</rotation><occupation>" +
                       occupation + "</occupation>";
    for (const std::string& p : personalities)
        crew += "<randomized_personality>" + p + "</randomized_personality>";
    return crew + "</crew>";
}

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
    explicit Factory(int builtStations)
    {
        StationFactory::Create();
        FactionSystem::Get()->LoadXML(
            XML::OpenDocument(std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/faction.xml", "factions"));
        FactionSystem::Get()->LoadState(Parse(
            "<FactionSystem><faction_resource><name>Ostravine</name><resources>100</resources>"
            "<built_troops>0</built_troops><built_ships>0</built_ships><built_battleships>0</built_battleships>"
            "<built_stations>" +
            std::to_string(builtStations) +
            "</built_stations><built_buildings>0</built_buildings><built_turrets>0</built_turrets>"
            "<built_fliers>0</built_fliers><built_mechs>0</built_mechs>"
            "<next_unique_name_index>1</next_unique_name_index></faction_resource></FactionSystem>"));
        world.Write("media/station/outpost.xml", kStationFile);
    }
    ~Factory()
    {
        FactionSystem::Get()->ResetState();
        StationFactory::Destroy();
    }
    Factory(const Factory&) = delete;
    Factory& operator=(const Factory&) = delete;

    void Load(const std::string& descriptors) const
    {
        StationFactory::Get()->LoadDescriptors(Parse("<station_descriptors>" + descriptors + "</station_descriptors>"));
    }
    static const Person* PersonOf(MID mid)
    {
        const Mobile* mobile = UniverseSystem::Get()->GetMobile(mid);
        return mobile && mobile->IsMobileType(MobileType_Person) ? mobile->AsPerson() : nullptr;
    }

    SceneWorld world;
};
}

TEST(StationFactoryTest, ACrewGetsThePersonalityPickedByTheBuiltStationsAndItsOfficerPlaces)
{
    Factory factory(4);
    factory.Load(Descriptor("outpost", "outpost.xml",
                            Crew("MissionOfficer", {"Standard", "Zid"}) +
                                Crew("BountyOfficer", {"DroneUnity", "FreeNations", "Ostravine"}) +
                                Crew("Trainer", {}) + Crew("Medic", {"ZidAlt2"})));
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
    std::unique_ptr<Person> plain(PersonFactory::Get()->Instantiate("marine"));
    EXPECT_EQ(missionOfficer->GetConversationData()->GetPersonality(), int(Personality_Standard));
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
    EXPECT_EQ(missionOfficer->GetName(), ostravine->GetUniqueName(1 % ostravine->GetUniqueNameCount()));
    // The medic is placed but is none of the recorded officers.
    EXPECT_EQ(station->GetCartographer(), 0);
    EXPECT_EQ(station->GetCommunicationsOfficer(), 0);
    EXPECT_EQ(station->GetMobiles().size(), 4u);
}

TEST(StationFactoryTest, WithoutACrewTheOfficersWaitForTheSavedGame)
{
    // No faction record is needed when no crew comes.
    Factory factory(0);
    FactionSystem::Get()->ResetState();
    factory.Load(Descriptor("outpost", "outpost.xml", Crew("MissionOfficer", {"Zid"})));
    Station* station = StationFactory::Get()->CreateStation("outpost", "Restored", false);
    ASSERT_NE(station, nullptr);
    EXPECT_TRUE(station->GetMobiles().empty());
    for (MID officer : {station->GetMissionOfficer(), station->GetBountyOfficer(), station->GetCartographer(),
                        station->GetCombatTrainer(), station->GetCommunicationsOfficer()})
        EXPECT_EQ(officer, 0);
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
        Factory factory(0);
        if (!c.withRecord)
            FactionSystem::Get()->ResetState();
        factory.Load(Descriptor("outpost", "outpost.xml", Crew("MissionOfficer", {})) +
                     Descriptor("lost", "missing.xml", Crew("MissionOfficer", {})));
        const size_t stations = UniverseSystem::Get()->GetStations().size();
        const size_t mobiles = UniverseSystem::Get()->GetMobiles().size();
        const int asserts = factory.world.Asserts();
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
    EXPECT_EQ(factory.world.Asserts(), asserts + 1);
    const StationDesc* desc = StationFactory::Get()->FindStationDesc("outpost");
    ASSERT_NE(desc, nullptr);
    EXPECT_EQ(desc->m_sceneFile, "outpost.xml");
}
