// Attacks that strike an area, on the real libraries (Bullet physics, an Ogre
// terrain without a window): the fire line laying its burning points along
// the ground of a planet, where bombs land, and the rage burst on the
// enemies close by.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "ai/PathSystem.h"
#include "combat/CombatData.h"
#include "combat/CombatSystem.h"
#include "combat/HealthData.h"
#include "items/EquipmentData.h"
#include "objects/Building.h"
#include "strategy/FactionSystem.h"
#include "support/LandscapeTestTerrain.h"
#include "support/PersonWorld.h"
#include "support/TestItems.h"
#include "world/EffectArea.h"
#include "world/Landscape.h"

namespace
{
constexpr int kSize = 65;
constexpr float kWorldSize = 128.0f;

void LoadFactions()
{
    FactionSystem::Get()->LoadXML(
        XML::OpenDocument(std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/faction.xml", "factions"));
}

// A flat planet surface 128 units wide with its path map, and a trooper of
// the game's templates on it.
class FireLines : public ::testing::Test
{
protected:
    FireLines()
    {
        landscape = world.GetScene().AsLandscape();
        landscape->BuildPathMap();
        PathSystem::Get()->OnLandscapeActivated(landscape);
        world.LoadGameTemplates();
        const Person* trooper = PersonFactory::Get()->FindTemplate("ostravine troop");
        EXPECT_NE(nullptr, trooper);
        if (trooper)
            attacker = world.AddPerson(*trooper, Ogre::Vector3(5.0f, 25.0f, 64.0f));
    }
    ~FireLines() override
    {
        CombatSystem::Get()->ClearFireLines();
        PathSystem::Get()->OnLandscapeDeactivated();
        landscape->DeleteEffectAreas();
    }

    // Game frames of dt running the fire lines.
    static void Run(float seconds, float dt)
    {
        for (float t = 0.0f; t < seconds; t += dt)
        {
            TimeSystem::Get()->AddGameTime(dt);
            CombatSystem::Get()->UpdateFireLines();
        }
    }

    PersonTestWorld world{Scene::KindLandscape};
    Landscape* landscape = nullptr;
    FlatTestTerrain terrain{world.GetSceneManager(), *world.GetScene().AsLandscape()};
    Person* attacker = nullptr;
};
}

TEST_F(FireLines, ALineLaysItsSixtyOnePointsAlongTheGroundHoweverLongTheFrames)
{
    ASSERT_NE(nullptr, attacker);
    for (float dt : {1.0f / 60.0f, 0.7f, 10.0f})
    {
        SCOPED_TRACE(dt);
        landscape->DeleteEffectAreas();
        CombatSystem::Get()->AddFireLine(Ogre::Vector3(10.0f, 0.0f, 64.0f), Ogre::Vector3::UNIT_X, attacker->GetMID(),
                                         attacker->GetFaction());
        Run(2.0f, std::min(dt, 2.0f));
        const size_t halfway = landscape->GetEffectAreas().size();
        Run(20.0f, dt);
        const auto& areas = landscape->GetEffectAreas();
        ASSERT_EQ(61u, areas.size());
        if (dt < 1.0f)
        {
            EXPECT_LT(halfway, 61u);
        }
        // Every 1.5 units from the start, on the ground (the surface lies at
        // 20), burning with the attacker's faction.
        float x = 10.0f;
        for (const EffectArea* area : areas)
        {
            EXPECT_NEAR(x, area->GetPosition().x, 1e-3f);
            EXPECT_NEAR(20.0f, area->GetPosition().y, 0.1f);
            EXPECT_FLOAT_EQ(2.0f, area->GetRadius());
            x += 1.5f;
        }
        // A finished line lays nothing more.
        Run(10.0f, 1.0f);
        EXPECT_EQ(61u, landscape->GetEffectAreas().size());
    }
}

TEST(FireLineIndoors, ALineStartedInsideAStationNeverAdvances)
{
    PersonWorld world(Scene::KindStation);
    std::unique_ptr<Person> tmpl = PersonTestWorld::CapsuleTemplate(0.4f, 1.0f);
    Person* attacker = world.AddPerson(*tmpl, Ogre::Vector3::ZERO);
    CombatSystem::Get()->AddFireLine(Ogre::Vector3::ZERO, Ogre::Vector3::UNIT_X, attacker->GetMID(),
                                     attacker->GetFaction());
    for (int i = 0; i < 10; ++i)
    {
        TimeSystem::Get()->AddGameTime(1.0f);
        CombatSystem::Get()->UpdateFireLines();
    }
    EXPECT_TRUE(world.GetScene().GetEffectAreas().empty());
    CombatSystem::Get()->ClearFireLines();
}

TEST(BombTargets, ABombAtABuildingLandsOnItAndOneAtAPersonScattersAboveIt)
{
    PersonWorld world;
    std::unique_ptr<Person> tmpl = PersonTestWorld::CapsuleTemplate(0.4f, 1.0f);
    Person* thrower = world.AddPerson(*tmpl, Ogre::Vector3::ZERO);
    Building building;
    building.SetStoredPosition(Ogre::Vector3(30.0f, 2.0f, -40.0f));
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(building.GetPosition(), CombatSystem::Get()->GetBombTarget(thrower, &building));

    struct Case
    {
        float distance;
        float farthest;
    };
    // The scatter grows with the distance to the target: an eighth of it,
    // at least 1.
    for (const Case& c : {Case{4.0f, 1.0f}, Case{80.0f, 10.0f}})
    {
        SCOPED_TRACE(c.distance);
        Person* target = world.AddPerson(*tmpl, Ogre::Vector3(0.0f, 0.0f, -c.distance));
        for (int i = 0; i < 50; ++i)
        {
            const Ogre::Vector3 landing = CombatSystem::Get()->GetBombTarget(thrower, target);
            const float off = landing.distance(target->GetPosition());
            EXPECT_GE(off, 0.5f - 1e-4f);
            EXPECT_LE(off, c.farthest + 1e-4f);
            EXPECT_GE(landing.y, target->GetPosition().y - 1e-4f);
        }
    }
    // Without a target the bomb goes 50 units ahead.
    EXPECT_TRUE(CombatSystem::Get()
                    ->GetBombTarget(thrower, nullptr)
                    .positionEquals(thrower->GetPosition() + thrower->GetDirection() * 50.0f, 1e-3f));
}

TEST(Rage, TheBurstHurtsOnlyTheEnemiesClose)
{
    PersonWorld world;
    LoadFactions();
    LoadTestItems();
    std::unique_ptr<Person> tmpl = PersonTestWorld::CapsuleTemplate(0.4f, 1.0f);
    auto add = [&](int faction, const Ogre::Vector3& at) {
        Person* person = world.AddPerson(*tmpl, at);
        person->SetPosition(at);
        person->SetFaction(faction);
        person->GetHealthData()->m_maxHealth = 100.0f;
        person->GetHealthData()->m_health = 100.0f;
        return person;
    };
    Person* raging = add(FactionSystem::kFactionAlien, Ogre::Vector3::ZERO);
    // The knife is the person's weapon though a gun is selected.
    raging->GetEquipmentData()->AddItemToSlot(1, ItemFactory::Get()->CreateItem("pistol"));
    raging->GetEquipmentData()->AddItemToSlot(2, ItemFactory::Get()->CreateItem("knife"));
    raging->GetEquipmentData()->SetSelectedWeaponSlot(1);
    Person* near = add(Faction_Ostravine, Ogre::Vector3(3.0f, 0.0f, 0.0f));
    Person* nearToo = add(Faction_Ostravine, Ogre::Vector3(0.0f, 0.0f, 6.0f));
    Person* far = add(Faction_Ostravine, Ogre::Vector3(20.0f, 0.0f, 0.0f));
    Person* friendly = add(FactionSystem::kFactionAlien, Ogre::Vector3(-3.0f, 0.0f, 0.0f));
    PhysicsSystem::Get()->Tick(1.0f / 60.0f);

    CombatSystem::Get()->UnleashRage(raging);
    // Two victims of a creature: 10 x 2 x 0.8 each.
    EXPECT_NEAR(84.0f, near->GetHealthData()->m_health, 1e-3f);
    EXPECT_NEAR(84.0f, nearToo->GetHealthData()->m_health, 1e-3f);
    EXPECT_FLOAT_EQ(100.0f, far->GetHealthData()->m_health);
    EXPECT_FLOAT_EQ(100.0f, friendly->GetHealthData()->m_health);
    EXPECT_FLOAT_EQ(100.0f, raging->GetHealthData()->m_health);
}
