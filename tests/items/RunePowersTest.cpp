// The runes of the story on the real libraries (Bullet physics, an Ogre
// terrain without a window): the Continuum stops every shot in flight for
// as long as it runs, and Celestial Oblivion brings its comets down on the
// enemy it was aimed at, sparing the player.
#include <gtest/gtest.h>

#include <OgreMaterialManager.h>
#include <OgreTechnique.h>

#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

#include <string>
#include <vector>

#include "combat/BulletSystem.h"
#include "combat/HealthData.h"
#include "combat/WeaponStats.h"
#include "core/TimeSystem.h"
#include "items/CelestialOblivionEffect.h"
#include "items/EffectSystem.h"
#include "sound/SoundSystem.h"
#include "story/EventSystem.h"
#include "story/StorySystem.h"
#include "strategy/Faction.h"
#include "strategy/FactionSystem.h"
#include "support/LandscapeTestTerrain.h"
#include "support/ObjectWorld.h"
#include "support/PersonHudWorld.h"
#include "support/RenderTestFiles.h"
#include "world/Landscape.h"

namespace
{
const char* const kRunePowersEffects = R"(<effects>
    <effect><ID>continuum</ID><type>Continuum</type><duration>12</duration></effect>
    <effect><ID>oblivion</ID><type>CelestialOblivion</type></effect>
    <effect><ID>Continuum</ID><type>Continuum</type><duration>20</duration></effect>
</effects>)";

const char* const kBullets = R"(<bullets>
  <bullet><name>bolt</name><head_material>BaseWhiteNoLighting</head_material>
    <trail_material>BaseWhiteNoLighting</trail_material><trail_length>2</trail_length>
    <trail_initial_length>1</trail_initial_length></bullet>
</bullets>)";

constexpr float kRunePowersGround = landscapetest::kFlatHeight;

// A flat planet surface with the player on it and an enemy 34 units ahead,
// shots and the comets' particles at hand.
class RunePowers : public ::testing::Test
{
protected:
    void SetUp() override
    {
        AddGeneratedModels(m_files, {"story_effects.particle"}, "StoryEffects");
        // The comets' blast mark, its picture scrolled in its first unit.
        Ogre::MaterialManager::getSingleton()
            .create("DecalBlast", Ogre::RGN_DEFAULT)
            ->getTechnique(0)
            ->getPass(0)
            ->createTextureUnitState();
        BulletSystem::Get()->m_descriptionPath = m_files.Write("media/bullet.xml", kBullets);
        BulletSystem::Get()->Init();
        EffectSystem::Get()->LoadXML(ParseXml(kRunePowersEffects));
        m_player = m_world.AddPlayer(Faction_Ostravine, kPlayerAt);
        m_enemy = m_world.Add(Faction_Zid, kEnemyAt);
        ASSERT_EQ(Relation_Hostile, FactionSystem::Get()->GetRelation(Faction_Ostravine, Faction_Zid));
    }
    void TearDown() override
    {
        BulletSystem::Get()->DestroyAllBullets();
        Ogre::MaterialManager::getSingleton().remove("DecalBlast", Ogre::RGN_DEFAULT);
    }

    Bullet* Shoot(Mobile* from, Mobile* at) const
    {
        WeaponStats weapon;
        weapon.LoadXML(ParseElement("<weapon_stats><fire_type>Bullet</fire_type><damage>5</damage>"
                                    "<bullet_desc>bolt</bullet_desc><speed>10</speed><range>500</range>"
                                    "<fire_delay>1</fire_delay><damage_type>Impact</damage_type><sound_impact>hit.ogg</"
                                    "sound_impact><sound_impact_vol>0.5</"
                                    "sound_impact_vol><sound_dist_impact_full_vol>5</sound_dist_impact_full_vol>"
                                    "</weapon_stats>"));
        const Ogre::Vector3 way = (at->GetPosition() - from->GetPosition()).normalisedCopy();
        return BulletSystem::Get()->FireBullet(from, from->GetPosition() + way * 2.0f, way, at, weapon, 1.0f, false,
                                               true);
    }
    // Frames of the story's own step.
    static void StoryFrames(float seconds)
    {
        for (float t = 0.0f; t < seconds; t += 0.1f)
        {
            StorySystem::Get()->Tick();
            TimeSystem::Get()->AddGameTime(0.1f);
        }
    }
    bool HasComet(int n) const
    {
        return m_world.GetSceneManager()->hasSceneNode("CelestialOblivion Comet #" + std::to_string(n));
    }
    Ogre::Vector3 CometAt(int n) const
    {
        return m_world.GetSceneManager()
            ->getSceneNode("CelestialOblivion Comet #" + std::to_string(n))
            ->_getDerivedPosition();
    }

    // In the middle of a ground wide enough for every comet's blast mark.
    const Ogre::Vector3 kPlayerAt{256.0f, kRunePowersGround + 1.0f, 290.0f};
    const Ogre::Vector3 kEnemyAt{256.0f, kRunePowersGround + 1.0f, 256.0f};
    TempDir m_files;
    PersonHudWorld m_world{Scene::KindLandscape};
    LandscapeTestTerrain m_terrain{m_world.GetSceneManager(), *m_world.GetScene().AsLandscape(),
                                   landscapetest::kSize,      512.0f,
                                   landscapetest::kMaxHeight, [](int, int) { return landscapetest::kFlatSample; }};
    Person* m_player = nullptr;
    Person* m_enemy = nullptr;
};
}

TEST_F(RunePowers, TheContinuumStopsEveryShotInFlightAndEndsWithItsEffect)
{
    ASSERT_NE(nullptr, Shoot(m_enemy, m_player));
    ASSERT_NE(nullptr, Shoot(m_player, m_enemy));
    ASSERT_EQ(2u, BulletSystem::Get()->GetBullets().size());
    StorySystem* story = StorySystem::Get();
    ASSERT_FALSE(story->IsContinuumActive());

    ASSERT_TRUE(EffectSystem::Get()->ApplyEffect(m_player, "continuum", m_player->GetMID(), Faction_Ostravine));
    EXPECT_TRUE(story->IsContinuumActive());
    EXPECT_TRUE(BulletSystem::Get()->GetBullets().empty());
    EXPECT_TRUE(EffectSystem::Get()->HasEffect(m_player, EffectType_Continuum));

    // It lasts its twelve seconds, then time runs again.
    TimeSystem::Get()->AddGameTime(11.0f);
    EffectSystem::Get()->UpdateEffects(m_player);
    EXPECT_TRUE(story->IsContinuumActive());
    TimeSystem::Get()->AddGameTime(1.5f);
    EffectSystem::Get()->UpdateEffects(m_player);
    EXPECT_FALSE(EffectSystem::Get()->HasEffect(m_player, EffectType_Continuum));
    EXPECT_FALSE(story->IsContinuumActive());
    EXPECT_EQ(0, m_world.NewAsserts());
}

// The Continuum's closing whoosh is queued when it starts, due five seconds
// before the game's Continuum runs out, on the cut-scene group.
TEST_F(RunePowers, TheContinuumQueuesItsClosingWhooshFiveSecondsBeforeItsEnd)
{
    const float start = TimeSystem::Get()->GetGameTime();
    ASSERT_TRUE(EffectSystem::Get()->ApplyEffect(m_player, "Continuum", m_player->GetMID(), Faction_Ostravine));
    ASSERT_TRUE(StorySystem::Get()->IsContinuumActive());
    std::vector<XmlElement> whooshes;
    for (const XmlElement& event : EventSystem::Get()->SaveState().Children("event"))
        if (ChildText(event, "type") == "SoundEffect")
            whooshes.push_back(event);
    ASSERT_EQ(whooshes.size(), 1u);
    EXPECT_EQ(ChildText(whooshes[0], "trigger"), "GameTime");
    EXPECT_NEAR(std::stof(ChildText(whooshes[0], "game_time")), start + 15.0f, 1e-3f);
    EXPECT_EQ(ChildText(whooshes[0], "sound"), "artifact/Whoosh 8004_83_reverse.ogg");
    EXPECT_EQ(ChildText(whooshes[0], "sound_channel"), std::to_string(SoundSystem::GroupCutscene));
    EXPECT_NEAR(std::stof(ChildText(whooshes[0], "sound_volume")), 0.75f, 1e-4f);
    EventSystem::Get()->ResetState();
}

TEST_F(RunePowers, CelestialOblivionStrikesTheEnemyItWasAimedAtAndSparesThePlayer)
{
    HealthData& enemy = *m_enemy->GetHealthData();
    HealthData& player = *m_player->GetHealthData();
    enemy.m_health = enemy.m_maxHealth = 1000.0f;
    player.m_health = player.m_maxHealth = 1000.0f;
    const float start = TimeSystem::Get()->GetGameTime();

    // An instant power: nothing is kept on the enemy.
    ASSERT_TRUE(EffectSystem::Get()->ApplyEffect(m_enemy, "oblivion", m_player->GetMID(), Faction_Ostravine));
    EXPECT_FALSE(EffectSystem::Get()->HasEffect(m_enemy, EffectType_CelestialOblivion));

    // The first comet falls on the enemy, on the ground under it.
    StoryFrames(0.05f);
    ASSERT_TRUE(HasComet(0));
    EXPECT_TRUE(m_world.GetScene().Graph().HasParticleSystem("CelestialOblivion Comet #0"));
    EXPECT_NEAR(kEnemyAt.x, CometAt(0).x, 1e-3f);
    EXPECT_NEAR(kEnemyAt.z, CometAt(0).z, 1e-3f);
    EXPECT_NEAR(kRunePowersGround, CometAt(0).y, 0.1f);
    EXPECT_FALSE(HasComet(1)) << "one comet a second";

    // It explodes two seconds after its launch.
    StoryFrames(1.8f);
    EXPECT_FLOAT_EQ(1000.0f, enemy.m_health);
    StoryFrames(0.4f);
    EXPECT_LT(enemy.m_health, 1000.0f);
    EXPECT_GT(enemy.m_health, 700.0f) << "at most a hundred a comet, the player's hit scaled by the difficulty";

    // Nine comets in all: the gaps fall 50 to 100 units off, the last on the
    // enemy again. The player, inside the blast, takes nothing.
    StoryFrames(12.0f);
    for (int n = 1; n < 8; ++n)
    {
        ASSERT_TRUE(HasComet(n)) << n;
        const Ogre::Vector3 off = CometAt(n) - kEnemyAt;
        const float distance = Ogre::Vector2(off.x, off.z).length();
        EXPECT_GE(distance, 50.0f - 1e-3f) << n;
        EXPECT_LE(distance, 100.0f + 1e-3f) << n;
    }
    ASSERT_TRUE(HasComet(8));
    EXPECT_NEAR(kEnemyAt.z, CometAt(8).z, 1e-3f);
    EXPECT_FALSE(HasComet(9));
    EXPECT_FLOAT_EQ(1000.0f, player.m_health);
    EXPECT_GT(TimeSystem::Get()->GetGameTime() - start, 10.0f);
    // Each blast leaves its mark on the ground.
    int marks = 0;
    for (const auto& object : m_world.GetSceneManager()->getMovableObjects("ManualObject"))
        marks += object.first.rfind("TerrainDecal #", 0) == 0 ? 1 : 0;
    EXPECT_EQ(9, marks);
    EXPECT_EQ(0, m_world.NewAsserts());
}

// The comets go first to the hostile objects near the strike (a friend is
// spared), then to random points, and the same enemies again fill the nine.
TEST_F(RunePowers, CelestialOblivionAimsAtTheEnemiesAboutItThenAtRandomThenAtTheEnemiesAgain)
{
    Person* second = m_world.Add(Faction_Zid, kEnemyAt + Ogre::Vector3(12.0f, 0.0f, 0.0f));
    Person* friendly = m_world.Add(Faction_Ostravine, kEnemyAt + Ogre::Vector3(-12.0f, 0.0f, 0.0f));
    StorySystem::Get()->BeginCelestialOblivion(kEnemyAt);
    std::vector<std::string> targets;
    for (const XmlElement& target : StorySystem::Get()->SaveState().Children("m_listCometTarget"))
    {
        std::string mid;
        target.GetText(mid);
        targets.push_back(mid);
    }
    StorySystem::Get()->EndCelestialOblivion();
    ASSERT_EQ(targets.size(), 9u);
    const std::string enemies[] = {std::to_string(m_enemy->GetMID()), std::to_string(second->GetMID())};
    EXPECT_TRUE((targets[0] == enemies[0] && targets[1] == enemies[1]) ||
                (targets[0] == enemies[1] && targets[1] == enemies[0]))
        << targets[0] << " " << targets[1];
    for (size_t i = 2; i < 7; ++i)
        EXPECT_EQ(targets[i], "0") << i;
    EXPECT_EQ(targets[7], targets[0]);
    EXPECT_EQ(targets[8], targets[1]);
    for (const std::string& target : targets)
        EXPECT_NE(target, std::to_string(friendly->GetMID()));
}

TEST_F(RunePowers, CelestialOblivionWithoutATargetIsRefusedAndNoCometFalls)
{
    CelestialOblivionEffect oblivion;
    const int asserts = m_world.NewAsserts();
    EXPECT_FALSE(oblivion.Start(nullptr));
    EXPECT_EQ(asserts + 1, m_world.NewAsserts());
    StoryFrames(3.0f);
    EXPECT_FALSE(HasComet(0));
}

TEST_F(RunePowers, LeavingTheSceneEndsTheContinuumAndTheCometsStillInFlight)
{
    HealthData& enemy = *m_enemy->GetHealthData();
    enemy.m_health = enemy.m_maxHealth = 1000.0f;
    ASSERT_TRUE(EffectSystem::Get()->ApplyEffect(m_player, "continuum", m_player->GetMID(), Faction_Ostravine));
    ASSERT_TRUE(EffectSystem::Get()->ApplyEffect(m_enemy, "oblivion", m_player->GetMID(), Faction_Ostravine));
    StoryFrames(1.0f);
    ASSERT_TRUE(HasComet(0));
    const int asserts = m_world.NewAsserts();

    // What the scene system tells the story when the player leaves.
    StorySystem::Get()->OnSceneDeactivated();
    EXPECT_FALSE(StorySystem::Get()->IsContinuumActive());
    // The comet aimed at the enemy never lands, and none follows it.
    StoryFrames(5.0f);
    EXPECT_FLOAT_EQ(1000.0f, enemy.m_health);
    EXPECT_FALSE(HasComet(2));
    EXPECT_EQ(asserts, m_world.NewAsserts());
}
