// The replicate power on a planet's surface, on the real libraries (Bullet
// physics, an Ogre terrain without a window): a copy of the target, equipped
// as a troop of the player's rank, appears where the target stands and
// follows it; anywhere but on a planet's surface, or on anything but a
// person, nothing is made.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ai/ActivityData.h"
#include "combat/CombatData.h"
#include "items/EffectSystem.h"
#include "items/EquipmentData.h"
#include "items/EquipmentSystem.h"
#include "items/Item.h"
#include "items/ItemFactory.h"
#include "missions/RankData.h"
#include "objects/Device.h"
#include "physics/PersonMovementData.h"
#include "platform/particles/ParticleEffect.h"
#include "strategy/Faction.h"
#include "strategy/FactionSystem.h"
#include "support/LandscapeTestTerrain.h"
#include "support/PersonHudWorld.h"
#include "support/RenderTestFiles.h"
#include "support/SceneSupport.h"
#include "world/Landscape.h"

namespace
{
// Applies the replicate effect through EffectSystem and looks in the scene for what it made. The
// fixture lays a flat landscape with a player and a trooper; the trooper is the target, and the
// player is named as the source by MID. Copies finds the results by name, and the tests have to
// remove and delete them. The refusals are checked by comparing the number of mobiles and asserts
// before and after.
const char* const kReplicateEffectEffects = R"(<effects>
    <effect><ID>replicate</ID><type>Replicate</type></effect>
</effects>)";

// The template behind the target; the copy is expected to report the same template name.
const char* const kPeople = R"(<people><person><template>trooper</template><mesh>Person.mesh</mesh>
    <faction>Ostravine</faction>
    <combat_data><is_troop>true</is_troop></combat_data>
</person></people>)";

// The name that tells a copy from the trooper it was made from, as both share a template.
const char* const kCopyName = "REPLICATE_NAME";

constexpr float kGround = landscapetest::kFlatHeight;

// A flat planet surface with the player and one of his troops on it.
class Replicate : public ::testing::Test
{
protected:
    // The particles, effect, items and people are loaded before anyone is placed. The target is
    // turned by 70 degrees so that a copy left at the default orientation would be noticed.
    void SetUp() override
    {
        AddGeneratedModels(m_effects, {"power_effects.particle"}, "PowerEffects");
        EffectSystem::Get()->LoadXML(ParseXml(kReplicateEffectEffects));
        // The item sheet of the game itself, since the copy is checked against the weapons and
        // stims that its faction's upgrades name.
        ItemFactory::Get()->LoadXML(
            XML::OpenDocument(std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/item.xml", "items"));
        m_world.LoadTemplates(kPeople);
        m_player = m_world.AddPlayer(Faction_Ostravine, Ogre::Vector3(40.0f, kGround + 1.0f, 64.0f));
        m_troop = m_world.Spawn("trooper", kTroopAt);
        // Set again after Spawn, so that the target stands exactly at kTroopAt.
        m_troop->SetPosition(kTroopAt);
        m_troop->SetOrientation(Ogre::Quaternion(Ogre::Degree(70.0f), Ogre::Vector3::UNIT_Y));
    }
    // Takes the copies out of the scene before deleting them, so that the scene keeps no pointer
    // to a dead person. Calling it twice does no harm: the second time there are no copies to
    // find.
    void TearDown() override
    {
        for (Person* copy : Copies())
        {
            copy->RemoveFromScene();
            TakeFromScene(m_world.GetScene(), copy);
            delete copy;
        }
    }

    // Returns a list of its own, so TearDown can take people out of the scene while going through
    // it.
    std::vector<Person*> Copies() const
    {
        std::vector<Person*> found;
        for (const auto& entry : m_world.GetScene().GetMobiles())
            if (entry.second->GetName() == kCopyName && entry.second->AsPerson())
                found.push_back(entry.second->AsPerson());
        return found;
    }

    const Ogre::Vector3 kTroopAt{30.0f, kGround + 1.0f, 50.0f};
    TempDir m_effects;
    // Declared before m_terrain, whose initialiser uses this world's scene manager and landscape;
    // members are built in this order and destroyed in reverse.
    PersonHudWorld m_world{Scene::KindLandscape};
    FlatTestTerrain m_terrain{m_world.GetSceneManager(), *m_world.GetScene().AsLandscape()};
    Person* m_player = nullptr;
    Person* m_troop = nullptr;
};
}

TEST_F(Replicate, TheCopyIsATroopOfThePlayersRankBetweenTwoAndSeven)
{
    struct Case
    {
        int rank;
        int level;
    };
    // The level is the rank held between 2 and 7: rank 1 is raised to 2, rank 9 lowered to 7, and
    // rank 4 stays 4.
    const Case cases[] = {{1, 2}, {2, 2}, {4, 4}, {7, 7}, {9, 7}};
    // The list counts from 0 and the levels from 1, so level 2 is found at index 1.
    const std::vector<TroopConfig>& levels = FactionSystem::Get()->GetFaction(Faction_Ostravine)->GetTroopUpgrades();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.rank);
        m_player->GetRankData()->SetRank(c.rank);

        // Target and source differ: the trooper is copied, but the rank that counts is the
        // player's.
        ASSERT_TRUE(EffectSystem::Get()->ApplyEffect(m_troop, "replicate", m_player->GetMID(), Faction_Ostravine));
        const std::vector<Person*> copies = Copies();
        ASSERT_EQ(1u, copies.size());
        const Person* copy = copies.front();
        EXPECT_EQ(c.level, copy->GetUpgradeLevel());
        // Carrying what its faction gives that level: first weapon, stims.
        const TroopConfig& config = levels[size_t(c.level - 1)];
        const Item* weapon = copy->GetEquipmentData()->GetItem(EquipmentSlot_Weapon1);
        ASSERT_NE(nullptr, weapon);
        EXPECT_EQ(config.GetWeapons().front(), weapon->GetName());
        EXPECT_EQ(config.GetNumNanoSurgeryStims(),
                  EquipmentSystem::Get()->CountItems(copy, EquipmentSystem::kNanoSurgeryStim));
        // Removes this case's copy, or the next case would find two. The test framework calls
        // TearDown once more at the end.
        TearDown();
    }
}

TEST_F(Replicate, TheCopyAppearsWhereTheTargetStandsAndFollowsItAtItsPace)
{
    PersonMovementData& pace = *m_troop->GetMovementData();
    // Set on this trooper and not in the template, so the copy has to take its speeds from the
    // target itself.
    pace.walk_speed = 3.5f;
    pace.walk_backwards_speed = 1.25f;
    pace.run_speed = 8.0f;
    const Ogre::Vector3 at = m_troop->GetPosition();

    ASSERT_TRUE(EffectSystem::Get()->ApplyEffect(m_troop, "replicate", m_player->GetMID(), Faction_Ostravine));
    const std::vector<Person*> copies = Copies();
    ASSERT_EQ(1u, copies.size());
    Person* copy = copies.front();
    EXPECT_NE(m_troop->GetMID(), copy->GetMID());
    EXPECT_EQ(&m_world.GetScene(), copy->GetScene());
    EXPECT_EQ("trooper", copy->GetTemplateName());
    EXPECT_NEAR(at.x, copy->GetPosition().x, 1e-3f);
    EXPECT_NEAR(at.z, copy->GetPosition().z, 1e-3f);
    // The height is checked more loosely than x and z, within 0.5 against 0.001.
    EXPECT_NEAR(at.y, copy->GetPosition().y, 0.5f);
    EXPECT_TRUE(copy->GetOrientation().equals(m_troop->GetOrientation(), Ogre::Degree(0.01f)));
    EXPECT_EQ(11, copy->GetActivityData()->GetActivityType());
    // The leader is the target, not the player who caused the effect.
    EXPECT_EQ(m_troop->GetMID(), copy->GetActivityData()->GetLeader());
    EXPECT_FLOAT_EQ(100.0f, copy->GetCombatData()->GetDetectRadius());
    // The target's own radius is not 100, so the copy's value is not simply taken over from it.
    EXPECT_NE(100.0f, m_troop->GetCombatData()->GetDetectRadius());
    EXPECT_FLOAT_EQ(3.5f, copy->GetMovementData()->walk_speed);
    EXPECT_FLOAT_EQ(1.25f, copy->GetMovementData()->walk_backwards_speed);
    EXPECT_FLOAT_EQ(8.0f, copy->GetMovementData()->run_speed);

    // It arrives in a flash where the target stands.
    const auto& flashes = m_world.GetScene().Particles().GetAllSceneParticles();
    // An ASSERT, because the next line reads the first entry and needs one to exist.
    ASSERT_EQ(1u, flashes.size());
    const Scene::SceneParticles& flash = *flashes.begin()->second;
    EXPECT_EQ("TeleportToHoloRoom", flash.m_particleSystemTemplate);
    EXPECT_TRUE(flash.m_position.positionEquals(at, 1e-3f));
    // The flash is unturned although the target is turned by 70 degrees; only the position is
    // taken from it.
    EXPECT_TRUE(flash.m_orientation.equals(Ogre::Quaternion::IDENTITY, Ogre::Degree(0.01f)));
    ASSERT_NE(nullptr, flash.m_particleSystem);
    EXPECT_TRUE(flash.m_particleSystem->IsEmitting());
}

TEST_F(Replicate, NothingButAPersonIsCopied)
{
    // Lives on the stack, so it has to be taken out of the scene again before the test ends.
    Device device;
    PutInScene(m_world.GetScene(), &device);
    // Counted with the device already in the scene, so any difference later would come from the
    // effect.
    const size_t mobiles = m_world.GetScene().GetMobiles().size();
    const int asserts = m_world.Asserts();

    EXPECT_FALSE(EffectSystem::Get()->ApplyEffect(&device, "replicate", m_player->GetMID(), Faction_Ostravine));
    EXPECT_GT(m_world.Asserts(), asserts);
    EXPECT_EQ(mobiles, m_world.GetScene().GetMobiles().size());
    EXPECT_TRUE(Copies().empty());
    TakeFromScene(m_world.GetScene(), &device);
}

// The target is a person, so the kind of scene is what the refusal comes from. Each kind gets a
// world of its own and must raise exactly one assert.
TEST(ReplicateIndoors, NoCopyIsMadeOutsideAPlanetSurface)
{
    for (int kind : {Scene::KindStation, Scene::KindStellar})
    {
        SCOPED_TRACE(kind);
        PersonHudWorld world(kind);
        EffectSystem::Get()->LoadXML(ParseXml(kReplicateEffectEffects));
        world.LoadTemplates(kPeople);
        Person* player = world.AddPlayer();
        Person* troop = world.Spawn("trooper", Ogre::Vector3(3.0f, 0.0f, 0.0f));
        const size_t mobiles = world.GetScene().GetMobiles().size();
        const int asserts = world.Asserts();

        EXPECT_FALSE(EffectSystem::Get()->ApplyEffect(troop, "replicate", player->GetMID(), Faction_Ostravine));
        EXPECT_EQ(asserts + 1, world.Asserts());
        EXPECT_EQ(mobiles, world.GetScene().GetMobiles().size());
    }
}
