// A colony's units on its planet's landscape, on a small flat terrain with
// Ogre and Bullet: entering the landscape turns the reserve into buildings
// on their spots, turrets and troops on theirs (fliers wait), extras without
// a spot are lost, leaving turns every unit back into the reserve, orders
// are placed at once while the landscape is current, and a building whose
// spot is taken is placed by the site search clear of the others.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ai/PathSystem.h"
#include "core/MobileType.h"
#include "core/TextDirectory.h"
#include "missions/RankData.h"
#include "objects/ActionDirectory.h"
#include "objects/ActionSystem.h"
#include "objects/Building.h"
#include "objects/BuildingFactory.h"
#include "objects/FlierFactory.h"
#include "objects/Person.h"
#include "objects/PersonFactory.h"
#include "objects/Planet.h"
#include "objects/TurretFactory.h"
#include "story/IntroSystem.h"
#include "strategy/ColonySystem.h"
#include "strategy/FactionSystem.h"
#include "support/LandscapeTestTerrain.h"
#include "support/ObjectWorld.h"
#include "support/PersonTestWorld.h"
#include "world/Landscape.h"

namespace
{
// A flat ground 512 units a side at height 20, its colony centre in the
// middle, building spots on a ring of 40 around it.
std::string PlacementSpots(const char* key, int count, float radius)
{
    std::string text;
    for (int i = 0; i < count; ++i)
    {
        const float angle = Ogre::Math::TWO_PI * static_cast<float>(i) / static_cast<float>(count);
        text += std::string("<") + key + ">" + std::to_string(256.0f + radius * std::cos(angle)) + " 20 " +
                std::to_string(256.0f + radius * std::sin(angle)) + "</" + key + ">";
    }
    return text;
}

class ColonyPlacement : public ::testing::Test
{
protected:
    ColonyPlacement()
    {
        FactionSystem::Get()->LoadFactions(
            XML::OpenDocument(std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/faction.xml", "factions"));
        const std::string sheets = std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/";
        TextDirectory::Get()->LoadXML(XML::OpenDocument(sheets + "english_loc.xml", "text"));
        ActionDirectory::Get()->LoadXML(XML::OpenDocument(sheets + "action.xml", "action_maps"));
        world.LoadGameTemplates();
        BuildingFactory::Get()->LoadXML(
            XML::OpenDocument(std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/building.xml", "buildings"));
        TurretFactory::Get()->LoadXML(
            XML::OpenDocument(std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/turret.xml", "turrets"));
        FlierFactory::Get()->LoadXML(
            XML::OpenDocument(std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/flier.xml", "fliers"));
        Landscape* landscape = Surface();
        landscape->LoadXML(ParseElement(
            "<landscape><name>test scene</name><entrance_position>256 30 256</entrance_position>"
            "<landing_position>256 60 256</landing_position><sun_light_direction>1 -1 0</sun_light_direction>"
            "<resource_planet>true</resource_planet><depart_height_to_exit>800</depart_height_to_exit>"
            "<colony_center>256 20 256</colony_center><max_height_diff_to_build>4</max_height_diff_to_build>" +
            PlacementSpots("building_spot", 7, 40.0f) + PlacementSpots("turret_spot", 5, 80.0f) +
            PlacementSpots("troop_spot", 20, 60.0f) + "<mech_spot>300 20 300</mech_spot></landscape>"));
        world.AddGround(landscapetest::kFlatHeight, 600.0f);
        landscape->SetActive(true);
        landscape->BuildPathMap();
        PathSystem::Get()->OnLandscapeActivated(landscape);
        m_planet->LoadXML(ParseElement(
            "<planet><name>test scene</name><MID>650</MID><faction>Ostravine</faction><planet_type>rocky</planet_type>"
            "<planet_size_type>tiny moon</planet_size_type><space_material>M</space_material>"
            "<galaxy_view_material>G</galaxy_view_material><resource_extraction_rate>5</resource_extraction_rate>"
            "<surface_gravity>1</surface_gravity><surface_temp>20</surface_temp></planet>"));
        m_colony = ColonySystem::Get()->CreateColony(m_planet.get(), Faction_Ostravine);
        m_record = FactionSystem::Get()->GetFaction(Faction_Ostravine);
        m_asserts = world.Asserts();
    }
    Landscape* Surface() const { return world.GetScene().AsLandscape(); }
    ReserveData& Reserve() const { return m_colony->GetReserves(); }
    // The scene's objects of a kind.
    int CountInScene(int kind) const
    {
        int count = 0;
        for (const auto& entry : world.GetScene().GetMobiles())
            if (entry.second->IsMobileType(static_cast<MobileType>(kind)) && !entry.second->IsDeleteQueued())
                ++count;
        return count;
    }
    int NewAsserts() const { return world.Asserts() - m_asserts; }

    PersonTestWorld world{Scene::KindLandscape};
    LandscapeTestTerrain terrain{
        world.GetSceneManager(), *world.GetScene().AsLandscape(), 129, 512.0f, landscapetest::kMaxHeight, [](int, int) {
            return landscapetest::kFlatSample;
        }};
    std::unique_ptr<Planet> m_planet = std::make_unique<Planet>();
    Colony* m_colony = nullptr;
    const Faction* m_record = nullptr;
    int m_asserts = 0;
};

TEST_F(ColonyPlacement, EnteringPlacesTheReserveOnItsSpotsLosesExtrasAndLeavingTakesItBack)
{
    Reserve().AddUnits(MobileType_Building, m_record->GetBuildingTemplate(Building_Extractor), 1);
    Reserve().AddUnits(MobileType_Building, m_record->GetBuildingTemplate(Building_Barracks), 1);
    Reserve().AddUnits(MobileType_Turret, m_record->GetNewTurretTemplate(), 6);
    Reserve().AddUnits(MobileType_Person, m_record->GetNewTroopTemplate(), 3);
    Reserve().AddUnits(MobileType_Flier, m_record->GetNewFlierTemplate(), 2);

    ColonySystem::Get()->InstantiateEntireColony(Surface());
    EXPECT_NE(world.LogText().find("ColonySystem::InstantiateEntireColony: test scene, Ostravine"), std::string::npos);
    EXPECT_EQ(m_colony->CountBuildings(false), 2);
    EXPECT_EQ(m_colony->CountTurrets(false), 5) << "five turret spots";
    EXPECT_EQ(m_colony->CountTroops(false), 3);
    EXPECT_EQ(CountInScene(MobileType_Building), 2);
    EXPECT_EQ(CountInScene(MobileType_Turret), 5);
    // The sixth turret found no spot: reported and lost; the fliers wait.
    EXPECT_EQ(NewAsserts(), 1);
    EXPECT_NE(world.LogText().find("no free turret spot"), std::string::npos);
    EXPECT_EQ(Reserve().GetUnits().size(), 1u);
    EXPECT_EQ(Reserve().GetNumFliers(), 2);
    // The extractor stands on its spot (index 0), on the ground.
    const Mobile* extractor = Surface()->GetMobile(m_colony->GetBuildings().front());
    ASSERT_TRUE(extractor);
    EXPECT_NEAR(extractor->GetPosition().x, 296.0f, 0.01f);
    EXPECT_NEAR(extractor->GetPosition().z, 256.0f, 0.01f);
    EXPECT_NEAR(extractor->GetPosition().y, landscapetest::kFlatHeight, 0.5f);
    EXPECT_EQ(extractor->GetFaction(), Faction_Ostravine);
    EXPECT_EQ(extractor->AsBuilding()->GetColonyId(), static_cast<uint32_t>(m_colony->GetId()));
    EXPECT_EQ(extractor->GetHomeBaseMID(), MID(650));

    // An order while the landscape is current is placed at once.
    EXPECT_TRUE(ColonySystem::Get()->AddTroop(Surface(), Faction_Ostravine, Ogre::Vector3::ZERO));
    EXPECT_EQ(m_colony->CountTroops(false), 4);

    // Leaving: every unit of the colony's faction goes back into the
    // reserve, the player's person stays; the colony lives on. (This test's
    // surface is not among the universe's landscapes: the units' losses
    // report that they cannot free their spots; the game's own surface does,
    // as test_strategy shows.)
    std::unique_ptr<Person> playerTemplate = PersonTestWorld::CapsuleTemplate(0.4f, 1.8f);
    Person* player = world.AddPerson(*playerTemplate, Ogre::Vector3(250, 21, 250));
    player->SetFaction(Faction_Ostravine);
    IntroSystem::Get()->SetPlayerMID(player->GetMID());
    const int before = NewAsserts();
    ColonySystem::Get()->UninstantiateColony(Surface());
    EXPECT_EQ(NewAsserts(), before + 11);
    EXPECT_EQ(ColonySystem::Get()->GetColonyOnPlanet(650), m_colony);
    EXPECT_EQ(CountInScene(MobileType_Building), 0);
    EXPECT_EQ(CountInScene(MobileType_Turret), 0);
    EXPECT_TRUE(Surface()->GetMobile(player->GetMID()));
    EXPECT_EQ(m_colony->CountBuildings(false), 0);
    EXPECT_EQ(m_colony->CountTroops(false), 0);
    const ReserveData::Counts counts = Reserve().CountUnits();
    EXPECT_EQ(counts.buildings, 2);
    EXPECT_EQ(counts.turrets, 5);
    EXPECT_EQ(counts.fliers, 2);
    EXPECT_EQ(Reserve().FindUnit(MobileType_Person, m_record->GetNewTroopTemplate())->m_number, 4);
}

TEST_F(ColonyPlacement, ABuildingWhoseSpotIsTakenIsPlacedClearOfTheOthersOnFlatGround)
{
    ASSERT_TRUE(ColonySystem::Get()->BuildBuilding(Surface(), Faction_Ostravine, Building_Extractor));
    ASSERT_EQ(m_colony->CountBuildings(false), 1);
    // A second extractor finds its spot taken: the site search places it.
    Mobile* second = ColonySystem::Get()->CreateBuilding(m_planet.get(), Surface(), m_colony, m_record,
                                                         m_record->GetBuildingTemplate(Building_Extractor));
    ASSERT_TRUE(second);
    const Mobile* first = Surface()->GetMobile(m_colony->GetBuildings().front());
    EXPECT_GT(second->GetPosition().distance(first->GetPosition()), 10.0f);
    EXPECT_NEAR(second->GetPosition().y, landscapetest::kFlatHeight, 0.5f);

    // A search with room for nothing (the whole terrain is the footprint)
    // finds no site.
    Ogre::Vector3 site;
    EXPECT_FALSE(ColonySystem::Get()->FindBuildingSite(Surface(), 300.0f, 0.0f, site));
    EXPECT_TRUE(ColonySystem::Get()->FindBuildingSite(Surface(), 5.0f, 0.0f, site));
}
}

namespace
{
TEST_F(ColonyPlacement, ALostBuildingBringsMoreReinforcementsAgainstMoreHostileTroopsButNeverPastTwenty)
{
    const Person* troop = PersonFactory::Get()->FindTemplate(m_record->GetNewTroopTemplate());
    ASSERT_TRUE(troop);
    // Twelve hostile troops stand far off: 12 / 4 + 3 to 12 / 3 + 4, 6 to 8.
    for (int i = 0; i < 12; ++i)
        world.AddPerson(*troop, Ogre::Vector3(100.0f + 5.0f * static_cast<float>(i), 22.0f, 100.0f))
            ->SetFaction(Faction_Zid);
    const Ogre::Vector3 lost(256.0f, 20.0f, 256.0f);
    for (int round = 0; round < 5; ++round)
    {
        const int before = m_colony->CountTroops(true);
        ColonySystem::Get()->SendReinforcements(Surface(), m_colony, lost);
        const int sent = m_colony->CountTroops(true) - before;
        if (before + 8 <= ColonySystem::kMaxReinforcedTroops)
        {
            EXPECT_GE(sent, 6) << "round " << round;
            EXPECT_LE(sent, 8) << "round " << round;
        }
        EXPECT_LE(m_colony->CountTroops(true), ColonySystem::kMaxReinforcedTroops) << "round " << round;
    }
    EXPECT_EQ(m_colony->CountTroops(true), ColonySystem::kMaxReinforcedTroops);
    // They stand around the lost building, 8 away.
    const Mobile* first = Surface()->GetMobile(m_colony->GetTroops().front());
    ASSERT_TRUE(first);
    EXPECT_NEAR(Ogre::Vector2(first->GetPosition().x - lost.x, first->GetPosition().z - lost.z).length(), 8.0f, 0.01f);
}
}

// The colony's mech stands powered down on its spot until the colony runs
// short of troops (at most 10, 14 for a player of rank 7, 18 of rank 8) or an
// enemy comes within 50 of it.
TEST_F(ColonyPlacement, TheMechWakesWhenTheColonyRunsShortOfTroopsOrAnEnemyComesNear)
{
    std::unique_ptr<Person> playerTemplate = PersonTestWorld::CapsuleTemplate(0.4f, 1.8f);
    Person* player = world.AddPerson(*playerTemplate, Ogre::Vector3(100, 21, 100));
    player->SetFaction(Faction_Ostravine);
    player->GetRankData()->SetRank(7);
    IntroSystem::Get()->SetPlayerMID(player->GetMID());
    Reserve().AddUnits(MobileType_Person, m_record->GetNewMechTemplate(), 1);
    Reserve().AddUnits(MobileType_Person, m_record->GetNewTroopTemplate(), 15);
    ColonySystem::Get()->InstantiateEntireColony(Surface());
    ASSERT_EQ(m_colony->GetMechs().size(), 1u);
    ASSERT_EQ(m_colony->CountTroops(true), 15);
    Person* mech = Surface()->GetMobile(m_colony->GetMechs().front())->AsPerson();
    ASSERT_NE(mech, nullptr);
    EXPECT_NEAR(mech->GetPosition().x, 300.0f, 0.01f);
    EXPECT_TRUE(ActionSystem::Get()->IsPoweredDown(mech));

    // Fifteen troops are more than a rank-7 player's fourteen: it stays down.
    ColonySystem::Get()->CheckColonyMech(m_colony, Surface());
    EXPECT_TRUE(ActionSystem::Get()->IsPoweredDown(mech));
    // At rank 8 the colony is short already below nineteen.
    player->GetRankData()->SetRank(8);
    ColonySystem::Get()->CheckColonyMech(m_colony, Surface());
    EXPECT_FALSE(ActionSystem::Get()->IsPoweredDown(mech));

    // Down again at rank 7: an enemy 60 away leaves it, one 40 away wakes it.
    ActionSystem::Get()->PowerDown(mech);
    player->GetRankData()->SetRank(7);
    Person* enemy = world.AddPerson(*playerTemplate, mech->GetPosition() + Ogre::Vector3(60, 0, 0));
    enemy->SetFaction(Faction_Zid);
    ASSERT_EQ(FactionSystem::Get()->GetRelation(Faction_Ostravine, Faction_Zid), Relation_Hostile);
    ColonySystem::Get()->CheckColonyMech(m_colony, Surface());
    EXPECT_TRUE(ActionSystem::Get()->IsPoweredDown(mech));
    enemy->SetPosition(mech->GetPosition() + Ogre::Vector3(40, 0, 0));
    ColonySystem::Get()->CheckColonyMech(m_colony, Surface());
    EXPECT_FALSE(ActionSystem::Get()->IsPoweredDown(mech));
    IntroSystem::Get()->SetPlayerMID(0);
}
