// How running effects look, drawn by the real GL render system in a window
// (under Xvfb): a stim lays its pattern over the player's person through the
// person material's custom parameter 1 and "StimMap" unit, and an override
// material replaces the person's own until the effect ends.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include <OgreCamera.h>
#include <OgreEntity.h>
#include <OgreLight.h>
#include <OgreMaterial.h>
#include <OgrePass.h>
#include <OgreResourceGroupManager.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreSubEntity.h>
#include <OgreTechnique.h>
#include <OgreTextureUnitState.h>

#include "items/EffectData.h"
#include "items/EffectSystem.h"
#include "story/IntroSystem.h"
#include "strategy/Faction.h"
#include "support/LitFrontCamera.h"
#include "support/PersonTestWorld.h"

namespace
{
// The stim's modifier 0.5 is the strength expected on the player. The ghost asks for render queue
// 60, which differs from the 50 an entity normally has, so both the change and its undoing can be
// seen.
const char* const kEffectLooksTemplates = R"(<effects>
    <effect><ID>speed stim</ID><type>Speed</type><modifier>0.5</modifier><duration>10</duration>
        <is_stim_effect>true</is_stim_effect><stim_texture>stim_speed.dds</stim_texture></effect>
    <effect><ID>ghost</ID><type>Ghost</type><duration>10</duration>
        <material_override>Effect/Ghost</material_override><render_queue_override>60</render_queue_override></effect>
</effects>)";

// The looks are checked twice: in the material state that Ogre holds, and in counts of blue pixels
// from shots of the window taken before, during and after the effect.
class EffectLooksTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The check comes before the world is made, because the world opens a window. After a skip
        // the members stay null, and TearDown still runs, so it must not use them.
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "needs a display; run under xvfb-run";
        m_world = std::make_unique<PersonTestWorld>(Scene::KindNone, -9.81f, true);
        // Textures and material scripts go into the same "Effects" group, the one AddStimPerson
        // names when it sets the stim material.
        Ogre::ResourceGroupManager::getSingleton().addResourceLocation(
            std::string(TALMIREK_STAGE_DIR) + "/media/textures", "FileSystem", "Effects");
        AddGeneratedModels(m_scripts,
                           {"generated_models.material", "effects.material", "EffectStim.vert", "EffectStim.frag"},
                           "Effects");
        xmlp::ParseError error;
        EffectSystem::Get()->LoadXML(xmlp::ParseDocument(kEffectLooksTemplates, error));
        m_template = PersonTestWorld::CapsuleTemplate(0.4f, 1.8f);

        m_camera =
            LitFrontCamera(m_world->GetSceneManager(), 0.3f, Ogre::Vector3(0, 1.0f, 4.0f), Ogre::Vector3(0, 0.9f, 0));
    }

    // IntroSystem is a singleton that outlives the test, so the MID of a person who is about to be
    // destroyed must not stay in it.
    void TearDown() override { IntroSystem::Get()->SetPlayerMIDs(0, 0); }

    // A person of the faction wearing the stim-showing material.
    Person* AddStimPerson(int faction)
    {
        Person* person = m_world->AddPerson(*m_template, Ogre::Vector3(0, 1.0f, 0));
        person->SetFaction(faction);
        // Each person wears its own copy, as persons do.
        person->SceneParts().RestoreMaterials();
        person->GetEntity()->setMaterialName("Effect/StimPerson", "Effects");
        // The copy has to be made after the stim material is set. A stim changes the texture in
        // the material itself, so a shared one would show the pattern on every wearer.
        person->SceneParts().CloneMaterials();
        return person;
    }

    static Ogre::Vector4 StimState(const Person* person)
    {
        // In the values tested below, the first component is 1 while a stim runs and the second is
        // its strength.
        return person->GetEntity()->getSubEntity(0)->getCustomParameter(1);
    }
    static std::string StimMap(const Person* person)
    {
        Ogre::Pass* pass = person->GetEntity()->getSubEntity(0)->getMaterial()->getBestTechnique()->getPass(0);
        return pass->getTextureUnitState("StimMap")->getTextureName();
    }
    // Pixels of the figure that are clearly more blue than red.
    int BluePixels() const
    {
        const Shot shot = m_world->Window()->Shoot(m_camera);
        int count = 0;
        // The bytes run red, green, blue, three to a pixel. Blue must exceed red by more than 40:
        // with red 100, blue 140 is not counted and 141 is.
        for (int i = 0; i + 2 < int(shot.rgb.size()); i += 3)
            count += shot.rgb[i + 2] > shot.rgb[i] + 40;
        return count;
    }
    int FigurePixels() const
    {
        const Shot shot = m_world->Window()->Shoot(m_camera);
        // The lower bound lies just above black, so the count takes in the lit figure and leaves
        // out a black background.
        return shot.Count(Ogre::ColourValue(0.03f, 0.03f, 0.03f), Ogre::ColourValue::White);
    }

    // Members are destroyed in reverse order, so the template person goes before the world
    // declared here.
    std::unique_ptr<PersonTestWorld> m_world;
    TempDir m_scripts;
    std::unique_ptr<Person> m_template;
    Ogre::Camera* m_camera = nullptr;
};
}

TEST_F(EffectLooksTest, AStimShowsItsPatternOnThePlayerAndSetsTheStimValueOnAnyPerson)
{
    struct Case
    {
        int faction;
        bool player;
        float strength;
    };
    // One template gives two strengths: the player gets the full 0.5 and the other person half of
    // it, 0.25.
    for (const Case& c : {Case{Faction_Ostravine, true, 0.5f}, Case{Faction_Zid, false, 0.25f}})
    {
        SCOPED_TRACE(c.faction);
        Person* person = AddStimPerson(c.faction);
        // With MID 0 nobody is the player, so the second person must keep the "stim_none.dds"
        // texture although his stim value is set.
        IntroSystem::Get()->SetPlayerMIDs(c.player ? person->GetMID() : 0, 0);
        const int plainBlue = BluePixels();
        ASSERT_GT(FigurePixels(), 200) << "the figure is in view";

        ASSERT_TRUE(EffectSystem::Get()->ApplyEffect(person, "speed stim", 0, 0));
        EXPECT_EQ(Ogre::Vector4(1.0f, c.strength, 0.0f, 0.0f), StimState(person));
        EXPECT_EQ(c.player ? "stim_speed.dds" : "stim_none.dds", StimMap(person));
        if (c.player)
        {
            EXPECT_GT(BluePixels(), plainBlue + 200) << "the blue speed pattern covers the figure";
        }

        EffectSystem::Get()->EndEffectOfKind(person, EffectType_Speed);
        // Ending the stim switches the first component off but leaves the strength at 1, not 0;
        // only entering a scene sets all four to zero.
        EXPECT_EQ(Ogre::Vector4(0.0f, 1.0f, 0.0f, 0.0f), StimState(person));
        EXPECT_LT(BluePixels(), plainBlue + 50) << "the pattern is gone";
        person->GetEffectData()->OnAddToScene(&m_world->GetScene());
        EXPECT_EQ(Ogre::Vector4::ZERO, StimState(person)) << "re-entering a scene resets the value";
        // Moves this person out of the camera's view, so that the next case counts the pixels of
        // its own figure alone.
        person->SetPosition(Ogre::Vector3(100, 0, 0));
    }
}

TEST_F(EffectLooksTest, AnOverrideMaterialCoversThePersonUntilTheEffectEnds)
{
    Person* person = m_world->AddPerson(*m_template, Ogre::Vector3(0, 1.0f, 0));
    Ogre::Entity* entity = person->GetEntity();
    const std::string own = entity->getSubEntity(0)->getMaterialName();
    const int plainBlue = BluePixels();
    ASSERT_TRUE(EffectSystem::Get()->ApplyEffect(person, "ghost", 0, 0));
    EXPECT_EQ("Effect/Ghost", entity->getSubEntity(0)->getMaterialName());
    EXPECT_EQ(60, entity->getRenderQueueGroup());
    EXPECT_GT(BluePixels(), plainBlue + 200) << "a pale blue ghost";

    EffectSystem::Get()->EndEffectOfKind(person, EffectType_Ghost);
    EXPECT_NE("Effect/Ghost", entity->getSubEntity(0)->getMaterialName());
    // Finding the prefix at position 0 means the name starts with it. The rest is left open, since
    // a person may wear a copy of the material under a longer name.
    EXPECT_EQ(0u, entity->getSubEntity(0)->getMaterialName().rfind("Generated/Person", 0))
        << entity->getSubEntity(0)->getMaterialName();
    // 50 is Ogre's main render queue, the default for entities.
    EXPECT_EQ(50, entity->getRenderQueueGroup());
    EXPECT_LT(BluePixels(), plainBlue + 50);
}
