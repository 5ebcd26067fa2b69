// A dreamer on a story landscape meets the place's dream creatures: on the
// mirror puzzle's landscape aliens come in the dream's last 45 seconds, one
// every 4 seconds and no more than six, doubled in health, beside him and
// facing him on the ground; on the altar's and the entombed souls'
// landscapes the dream's battle master comes 25 seconds before the end,
// once. Flat ground with its path
// map, the game's person templates.
#include <gtest/gtest.h>

#include <OgreResourceGroupManager.h>

#include <string>
#include <vector>

#include "ai/PathSystem.h"
#include "combat/HealthData.h"
#include "objects/PersonFactory.h"
#include "story/GemaSceneScript.h"
#include "story/PyroclastSceneScript.h"
#include "story/StorySystem.h"
#include "story/VevudavSceneScript.h"
#include "support/LandscapeTestTerrain.h"
#include "support/ObjectWorld.h"
#include "support/PersonHudWorld.h"
#include "support/SceneSupport.h"
#include "world/Landscape.h"

namespace
{
constexpr float kDreamDt = 0.1f;
constexpr float kDreamStart = 100.0f;
constexpr float kDreamSeconds = 60.0f;
const Ogre::Vector3 kDreamerAt(64.0f, landscapetest::kFlatHeight + 1.0f, 64.0f);

class DreamSummons : public ::testing::Test
{
protected:
    DreamSummons() : m_terrain(m_world.GetSceneManager(), *m_world.GetScene().AsLandscape())
    {
        m_effects.Write("object_effects.particle",
                        ReadTextFile(std::string(TALMIREK_SOURCE_DIR) + "/media/materials/object_effects.particle"));
        Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
        groups.addResourceLocation(m_effects.Path(), "FileSystem", "DreamEffects");
        groups.initialiseResourceGroup("DreamEffects");
        m_world.LoadGameTemplates();
        m_world.StartCamera();
        m_dreamer = m_world.AddPlayer(Faction_Ostravine, kDreamerAt);
        Landscape* landscape = m_world.GetScene().AsLandscape();
        landscape->BuildPathMap();
        PathSystem::Get()->OnLandscapeActivated(landscape);
        // The dreamer is the dream's spirit creature.
        StorySystem::Get()->LoadXML(ParseXml("<StorySystem><dream_sequence><planet>test scene</planet><duration>" +
                                             std::to_string(kDreamSeconds) +
                                             "</duration><creature>alienlegion</creature>"
                                             "</dream_sequence></StorySystem>"));
        StorySystem::Get()->LoadState(ParseXml(
            "<StorySystem><time_dream_sequence_start>" + std::to_string(kDreamStart) +
            "</time_dream_sequence_start><cur_dream_sequence>test scene</cur_dream_sequence><mid_spirit_creature>" +
            std::to_string(m_dreamer->GetMID()) + "</mid_spirit_creature></StorySystem>"));
        TimeSystem::Get()->SetGameTime(kDreamStart);
    }
    ~DreamSummons() override
    {
        StorySystem::Get()->Reset();
        RemoveAliens();
        PathSystem::Get()->OnLandscapeDeactivated();
        Ogre::ResourceGroupManager::getSingleton().destroyResourceGroup("DreamEffects");
    }

    template <class Script>
    Script* LoadPlace(const std::string& type, const std::string& state)
    {
        m_world.GetScene().DeleteSceneScript();
        m_world.GetScene().Scene::LoadXML(
            ParseXml("<landscape><name>test scene</name><scene_script>" + type + "</scene_script></landscape>"));
        auto* script = dynamic_cast<Script*>(m_world.GetScene().GetSceneScript());
        EXPECT_TRUE(script) << type;
        if (script && !state.empty())
            script->LoadState(ParseXml("<scene_script>" + state + "</scene_script>"));
        return script;
    }
    void RemoveAliens() const
    {
        for (Mobile* alien : Aliens())
        {
            alien->RemoveFromScene();
            TakeFromScene(m_world.GetScene(), alien);
            delete alien;
        }
    }
    std::vector<Mobile*> Aliens() const
    {
        std::vector<Mobile*> found;
        for (const auto& [mid, mobile] : m_world.GetScene().GetMobiles())
            if (mobile && mobile->GetFaction() == Faction_Alien)
                found.push_back(mobile);
        return found;
    }
    // The script's frames up to the game time, the scene taking in whoever
    // entered it; the times at which the count of aliens grew.
    std::vector<float> RunUntil(SceneScript* script, float until) const
    {
        std::vector<float> grew;
        size_t count = Aliens().size();
        for (float t = TimeSystem::Get()->GetGameTime(); t < until - 1e-4f; t += kDreamDt)
        {
            TimeSystem::Get()->SetGameTime(t + kDreamDt);
            script->Update(kDreamDt);
            SceneSystem::Get()->ProcessSceneRequests();
            if (Aliens().size() > count)
                grew.push_back(t + kDreamDt);
            count = Aliens().size();
        }
        return grew;
    }

    TempDir m_effects;
    PersonHudWorld m_world{Scene::KindLandscape};
    FlatTestTerrain m_terrain;
    Person* m_dreamer = nullptr;
};
}

TEST_F(DreamSummons, OnTheMirrorsLandscapeAliensComeInTheDreamsLast45SecondsOneEvery4SecondsUpToSix)
{
    auto* script = LoadPlace<GemaSceneScript>("Gema", "");
    ASSERT_TRUE(script);
    // The first 15 s of the 60 s dream pass quietly.
    EXPECT_TRUE(RunUntil(script, kDreamStart + 15.0f - 0.2f).empty());

    const std::vector<float> grew = RunUntil(script, kDreamStart + kDreamSeconds);
    ASSERT_EQ(grew.size(), 6u) << "six at most";
    EXPECT_NEAR(grew[0], kDreamStart + 15.0f, kDreamDt + 1e-3f);
    for (size_t i = 1; i < grew.size(); ++i)
        EXPECT_NEAR(grew[i] - grew[i - 1], 4.0f, kDreamDt + 1e-3f);

    const Person* legion = PersonFactory::Get()->FindTemplate("alienlegion");
    ASSERT_TRUE(legion);
    for (Mobile* alien : Aliens())
    {
        SCOPED_TRACE(alien->GetMID());
        ASSERT_TRUE(alien->IsMobileType(MobileType_Person));
        EXPECT_FLOAT_EQ(alien->GetHealthData()->GetMaxHealth(), 2.0f * legion->GetHealthData()->GetMaxHealth());
        Ogre::Vector3 away = alien->GetSpawnPosition() - m_dreamer->GetPosition();
        away.y = 0.0f;
        EXPECT_NEAR(away.length(), 10.0f, 0.05f);
        EXPECT_NEAR(alien->GetSpawnPosition().y, landscapetest::kFlatHeight + 0.75f * alien->GetHeight(), 0.05f);
        // It faces the dreamer.
        const Ogre::Vector3 ahead = alien->GetOrientation() * Ogre::Vector3::NEGATIVE_UNIT_Z;
        EXPECT_LT(ahead.dotProduct(away.normalisedCopy()), -0.99f);
    }
    // The save keeps when the last came.
    EXPECT_EQ(ChildText(script->SaveState("scene_script"), "m_tmLastAlienSpawn").empty(), false);
}

TEST_F(DreamSummons, OnTheAltarsAndTheSoulsLandscapesTheDreamsBattleMasterComesOnce25SecondsBeforeItsEnd)
{
    const struct
    {
        const char* script;
        const char* state;
    } places[] = {{"Pyroclast", "<mid_altar>1</mid_altar>"}, {"Vevudav", ""}};
    for (const auto& place : places)
    {
        SCOPED_TRACE(place.script);
        TimeSystem::Get()->SetGameTime(kDreamStart);
        SceneScript* script =
            place.script == std::string("Pyroclast")
                ? static_cast<SceneScript*>(LoadPlace<PyroclastSceneScript>(place.script, place.state))
                : LoadPlace<VevudavSceneScript>(place.script, place.state);
        ASSERT_TRUE(script);
        // The altar's dream aliens come 100 away, beyond this small ground's
        // edge: none comes. The master comes at 35 s.
        EXPECT_TRUE(RunUntil(script, kDreamStart + 35.0f - 0.2f).empty());
        const std::vector<float> grew = RunUntil(script, kDreamStart + kDreamSeconds);
        ASSERT_EQ(grew.size(), 1u);
        EXPECT_NEAR(grew[0], kDreamStart + 35.0f, kDreamDt + 1e-3f);
        const std::vector<Mobile*> aliens = Aliens();
        ASSERT_EQ(aliens.size(), 1u);
        EXPECT_EQ(aliens[0]->GetName(), "battlemasterdream");
        Ogre::Vector3 away = aliens[0]->GetSpawnPosition() - m_dreamer->GetPosition();
        away.y = 0.0f;
        EXPECT_NEAR(away.length(), 10.0f, 0.05f);
        EXPECT_EQ(ChildText(script->SaveState("scene_script"), "m_bSpawnedBattlemaster"), "true");
        // Tried once per state: a reset script tries again, the same does not.
        script->Reset();
        EXPECT_FALSE(script->SaveState("scene_script").GetChild("m_bSpawnedBattlemaster"));
        RemoveAliens();
    }
}
