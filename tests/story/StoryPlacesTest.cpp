// The story places' scripts on a landscape watched by the game camera: the
// comets of the comet sky (their interval, kind, distance and names, and
// what the save keeps), the restless sun's colour and direction, and the
// altar of sun and void (its pillars, the chosen path's image, the altar's
// camera sequence, the rune, the storm and the saved state).
#include <gtest/gtest.h>

#include <OgreLight.h>
#include <OgreParticleSystem.h>
#include <OgreResourceGroupManager.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/EnumMap.h"
#include "missions/MissionData.h"
#include "objects/DeviceFactory.h"
#include "platform/particles/ParticleEffect.h"
#include "platform/particles/ParticleManager.h"
#include "render/CameraSystem.h"
#include "story/ConversationData.h"
#include "story/PyroclastSceneScript.h"
#include "story/PyxisSceneScript.h"
#include "story/RuvaSceneScript.h"
#include "story/StoryCamSystem.h"
#include "support/DeviceSupport.h"
#include "support/ObjectWorld.h"
#include "support/PersonHudWorld.h"

namespace
{
// The frame step of these tests. The checks that wait for something to fall due allow for it,
// because a script can only notice a due time on the first frame at or after it.
constexpr float kPlacesDt = 0.1f;

// Common ground of the tests: the game's particle templates, a running camera and a player in a
// scene. The destructor's body runs before the members are destroyed, so it can still reach the
// scene through m_world while it empties the shared systems that outlive one test.
class StoryPlaces : public ::testing::Test
{
protected:
    StoryPlaces()
    {
        // The game's own particle script is copied into a folder of its own, so the resource group
        // holds this one script and the tests check the real template names.
        m_effects.Write("story_effects.particle",
                        ReadTextFile(std::string(TALMIREK_SOURCE_DIR) + "/media/materials/story_effects.particle"));
        Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
        groups.addResourceLocation(m_effects.Path(), "FileSystem", "StoryPlaceEffects");
        // Initialising the group is what parses the script. It has to come before a place starts
        // an effect, or the templates would not be known by name.
        groups.initialiseResourceGroup("StoryPlaceEffects");
        m_world.StartCamera();
        m_player = m_world.AddPlayer(Faction_Ostravine, Ogre::Vector3(10.0f, 0.0f, 20.0f));
    }
    ~StoryPlaces() override
    {
        // The camera sequences live in a singleton, so a sequence queued by one test would still
        // be queued in the next.
        StoryCamSystem::Get()->ResetState();
        m_world.GetScene().Particles().Clear();
        devicetest::DeleteDevices(m_world.GetScene());
        // Comets are looked up by name in the particle manager, and names that were not used give
        // null and are skipped. The bound of 40 limits the cleanup: a test that makes more comets
        // needs a higher one.
        for (int i = 0; i < 40; ++i)
            if (particles::ParticleEffect* comet = particles::ParticleManager::Instance().Find(CometName(i)))
                m_world.GetScene().Graph().DestroyParticleSystem(comet);
        // The next test's constructor registers the same group name again, so the group must not
        // outlive this fixture.
        Ogre::ResourceGroupManager::getSingleton().destroyResourceGroup("StoryPlaceEffects");
    }

    // The landscape with the script and the sun of the file.
    template <class Script>
    Script* LoadPlace(const std::string& type)
    {
        // The direction 0 -3 4 has length 5, so as a unit vector it is (0, -0.6, 0.8), the value
        // the sun checks expect. Colour and direction here are tied to the numbers in those tests.
        m_world.GetScene().LoadXML(
            ParseXml("<landscape><name>test scene</name><entrance_position>1 1 1</entrance_position>"
                     "<landing_position>1 1 1</landing_position><resource_planet>false</resource_planet>"
                     "<sun_light_colour>0.5 0.4 0.3</sun_light_colour>"
                     "<sun_light_direction>0 -3 4</sun_light_direction><scene_script>" +
                     type + "</scene_script></landscape>"));
        // The cast gives null when the type name led to another script class. A function that
        // returns a value cannot use ASSERT, so the failure is only recorded here and each test
        // has to assert the pointer before using it.
        auto* script = dynamic_cast<Script*>(m_world.GetScene().GetSceneScript());
        EXPECT_TRUE(script) << type;
        return script;
    }
    static std::string CometName(int i) { return "Comet " + std::to_string(i); }
    static particles::ParticleEffect* Comet(int i) { return particles::ParticleManager::Instance().Find(CometName(i)); }
    // Frames of the script, the game clock going on.
    static void Frames(SceneScript* script, float seconds)
    {
        // The margin of 1e-4 absorbs the rounding of repeated additions of 0.1. Without it 1.4 s
        // could run a fifteenth frame when the sum ends just below 1.4, and that frame would reach
        // the 1.5 s at which a comet is due.
        for (float t = 0.0f; t < seconds - 1e-4f; t += kPlacesDt)
        {
            // The clock moves before the update, so the script sees the time at the end of the
            // frame.
            TimeSystem::Get()->AddGameTime(kPlacesDt);
            script->Update(kPlacesDt);
        }
    }

    // How many lasting effects of the template the scene keeps.
    int CountEffects(const std::string& templateName) const
    {
        int count = 0;
        // Records are matched by template name, so several effects of one kind are counted one by
        // one. A null record counts as none.
        for (const auto& [id, record] : m_world.GetScene().Particles().GetAllSceneParticles())
            count += record && record->m_particleSystemTemplate == templateName ? 1 : 0;
        return count;
    }
    void GiveFlag(const char* flag) const
    {
        // The flag goes into the player's mission data. The altar takes the chosen path from there
        // and not from the line that was spoken.
        m_player->GetMissionData()->AddStoryFlag(GetEnum(EnumMap::StoryFlag, flag));
    }
    static int Dialog(const char* name) { return GetEnum(EnumMap::DialogType, name); }

    // Declared before the world and therefore destroyed after it, so the folder object outlasts
    // the scene that uses its templates.
    TempDir m_effects;
    PersonHudWorld m_world;
    Person* m_player = nullptr;
};

// The altar of sun and void with its altar and three pillars.
class Altar : public StoryPlaces
{
protected:
    Altar()
    {
        // The directional light exists before the landscape is loaded and the script is activated,
        // so there is a sun to be found. The lightning test asks for it through GetSun.
        Ogre::Light* sun = m_world.GetSceneManager()->createLight("altar sun");
        sun->setType(Ogre::Light::LT_DIRECTIONAL);
        m_altar = m_world.Add(Faction_None, Ogre::Vector3(0.0f, 0.0f, 0.0f));
        // The pillars stand in a row at x = -8, 0 and 8, six units from the altar along z.
        for (int i = 0; i < 3; ++i)
            m_pillars[i] = m_world.Add(Faction_None, Ogre::Vector3(8.0f * (i - 1), 0.0f, -6.0f));
        // The altar's id is known only once the altar has been added, so it cannot be part of the
        // landscape text. It reaches the script through LoadState, in the form a saved game would
        // give it.
        m_script = LoadPlace<PyroclastSceneScript>("Pyroclast");
        if (m_script)
            m_script->LoadState(ParseXml("<scene_script><mid_altar>" + std::to_string(m_altar->GetMID()) +
                                         "</mid_altar></scene_script>"));
        DeviceFactory::Get()->LoadXML(
            XML::OpenDocument(std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/device.xml", "devices"));
    }
    // Runs before the base destructor, while the scene manager of m_world still exists.
    ~Altar() override { m_world.GetSceneManager()->destroyLight("altar sun"); }

    // Hands the line straight to the script, as if the pillar had been told it, without running a
    // conversation. It uses m_script unchecked, so a test has to assert the script first.
    void Answer(int pillar, const char* dialog) const { m_script->OnDialogSaid(m_pillars[pillar], 0, Dialog(dialog)); }
    bool TalkDisabled(int pillar) const { return m_pillars[pillar]->GetConversationData()->IsTalkDisabled(); }
    // The devices of the universe with that name.
    static std::vector<Mobile*> Named(const std::string& name)
    {
        // The mobiles are returned rather than counted, so a test can also check the scene and
        // position of what it found.
        std::vector<Mobile*> found;
        for (const auto& [mid, mobile] : UniverseSystem::Get()->GetMobiles())
            if (mobile && mobile->GetName() == name)
                found.push_back(mobile);
        return found;
    }

    // Its id is what the script saves and loads. The image's position is checked against this
    // person's.
    Person* m_altar = nullptr;
    Person* m_pillars[3] = {};
    PyroclastSceneScript* m_script = nullptr;
};
}

// Both cases run on one script, and next holds the number of the first comet name each case will
// use. In the first case Comet 0 comes at once, none follows after 1.4 s, and Comet 1 is there
// after 1.6 s. The second case does the same with Comets 2 and 3.
TEST_F(StoryPlaces, CometsComeOneAnIntervalApartFarFromTheCameraSingleOrTripleByTheirChance)
{
    auto* script = LoadPlace<PyxisSceneScript>("Pyxis");
    ASSERT_TRUE(script);
    script->OnSceneActivated();
    const struct
    {
        float chance;
        const char* kind;
    } cases[] = {{0.0f, "pu_comet_single"}, {1.0f, "pu_comet_triple"}};
    int next = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.kind);
        // A chance of 0 or 1 takes the luck out of the choice, so the template's name can be
        // checked exactly.
        script->SetTripleCometChance(c.chance);
        // A new script's comets come 1.5 s apart, the first at once.
        script->Update(kPlacesDt);
        ASSERT_TRUE(Comet(next));
        Frames(script, 1.4f);
        EXPECT_FALSE(Comet(next + 1)) << "before 1.5 s";
        Frames(script, 0.2f);
        ASSERT_TRUE(Comet(next + 1));
        for (int i = next; i <= next + 1; ++i)
        {
            EXPECT_EQ(Comet(i)->GetTemplateName(), c.kind);
            const Ogre::SceneNode* node = Comet(i)->GetSystem()->getParentSceneNode();
            ASSERT_TRUE(node);
            // The distance is measured from the camera to the node's derived position, which is in
            // world space. One unit of slack at either end covers float rounding at these lengths.
            const float away = node->_getDerivedPosition().distance(CameraSystem::Get()->GetCameraPosition());
            EXPECT_GE(away, 5000.0f - 1.0f);
            EXPECT_LE(away, 10000.0f + 1.0f);
        }
        next += 2;
        // Two seconds are more than the 1.5 s interval, so the next case's first update finds a
        // comet due at once.
        TimeSystem::Get()->AddGameTime(2.0f);
    }

    // The names begin at "Comet 0" again once the scene comes back; the
    // first of them is made anew after the last one burnt out.
    for (int i = 0; i < next; ++i)
        m_world.GetScene().Graph().DestroyParticleSystem(Comet(i));
    // The old comets had to be destroyed first: a Comet 0 left from before would be found by its
    // name and the check below would prove nothing. That Comet 1 is missing shows that only one
    // comet came.
    script->OnSceneDeactivated();
    script->OnSceneActivated();
    script->Update(kPlacesDt);
    EXPECT_TRUE(Comet(0));
    EXPECT_FALSE(Comet(1));
}

TEST_F(StoryPlaces, TheCometSkySavesOnlyWhatDiffersFromItsResetValuesAndReadsItBack)
{
    auto* script = LoadPlace<PyxisSceneScript>("Pyxis");
    ASSERT_TRUE(script);
    // A new sky's interval differs from the reset one; its last comet time
    // is kept once a comet came.
    EXPECT_EQ(ChildText(script->SaveState("scene_script"), "m_fSecCometSpawn"), "1.5");
    EXPECT_FALSE(script->SaveState("scene_script").GetChild("m_tmLastComet"));
    // The clock is set to a whole number before the first comet, so the time in the save can be
    // compared as the text 40.
    TimeSystem::Get()->SetGameTime(40.0f);
    script->OnSceneActivated();
    script->Update(kPlacesDt);
    const XmlElement saved = script->SaveState("scene_script");
    EXPECT_EQ(ChildText(saved, "m_tmLastComet"), "40");
    // The triple chance was not touched and still has its reset value, so it is left out of the
    // save.
    EXPECT_FALSE(saved.GetChild("m_fChanceTripleComet"));

    // Reset brings the interval to its reset value of one second, not to the 1.5 s of a new
    // script. That is why a new script writes an interval and a reset one writes nothing.
    script->Reset();
    const XmlElement reset = script->SaveState("scene_script");
    EXPECT_EQ(reset.CountAllChildren(), 0);
    // After a reset comets come a second apart, the names going on.
    script->Update(kPlacesDt);
    EXPECT_TRUE(Comet(1));
    // 0.9 s after the last comet is still too early, and 1.1 s is past the one-second interval.
    Frames(script, 0.9f);
    EXPECT_FALSE(Comet(2));
    Frames(script, 0.2f);
    EXPECT_TRUE(Comet(2));

    // The save has no triple chance, so that member keeps the 0.1 it has after a reset. The time
    // of the last comet goes back from about 41 to the saved 40.
    script->LoadState(saved);
    EXPECT_FLOAT_EQ(script->GetLastCometTime(), 40.0f);
    EXPECT_FLOAT_EQ(script->GetSecondsBetweenComets(), 1.5f);
    EXPECT_FLOAT_EQ(script->GetTripleCometChance(), 0.1f);
}

// The expected values fit green = 0.4 + 0.04 cos t, blue = 0.3 + 0.03 sin t, x = 0.2 cos t and z =
// 0.8 + 0.1 sin t, while red and y stay put. At t = pi/2 the cosine is 0 and the sine 1, which
// gives green 0.4, blue 0.33, x 0 and z 0.9.
TEST_F(StoryPlaces, TheRestlessSunWavesItsGreenBlueAndDirectionWithTheClock)
{
    Ogre::Light* sun = m_world.GetSceneManager()->createLight("test sun");
    sun->setType(Ogre::Light::LT_DIRECTIONAL);
    auto* script = LoadPlace<RuvaSceneScript>("Ruva");
    ASSERT_TRUE(script);
    script->OnSceneActivated();
    ASSERT_EQ(script->GetSun(), sun);
    // The file's sun: colour (0.5, 0.4, 0.3), direction (0, -0.6, 0.8).
    const struct
    {
        float t;
        Ogre::ColourValue colour;
        // Not of unit length: (0.2, -0.6, 0.8) is about 1.02 long. The wave is added to the
        // landscape's direction and the sum is compared as it is.
        Ogre::Vector3 direction;
    } cases[] = {{0.0f, Ogre::ColourValue(0.5f, 0.44f, 0.3f), Ogre::Vector3(0.2f, -0.6f, 0.8f)},
                 {Ogre::Math::HALF_PI, Ogre::ColourValue(0.5f, 0.4f, 0.33f), Ogre::Vector3(0.0f, -0.6f, 0.9f)},
                 {Ogre::Math::PI, Ogre::ColourValue(0.5f, 0.36f, 0.3f), Ogre::Vector3(-0.2f, -0.6f, 0.8f)}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.t);
        // The time is set outright instead of being advanced, so each case depends on the clock
        // alone and not on how many frames went before.
        TimeSystem::Get()->SetGameTime(c.t);
        script->Update(kPlacesDt);
        for (const Ogre::ColourValue& shown : {sun->getDiffuseColour(), sun->getSpecularColour()})
        {
            EXPECT_NEAR(shown.r, c.colour.r, 1e-4f);
            EXPECT_NEAR(shown.g, c.colour.g, 1e-4f);
            EXPECT_NEAR(shown.b, c.colour.b, 1e-4f);
        }
        EXPECT_TRUE(sun->getDirection().positionEquals(c.direction, 1e-4f)) << sun->getDirection();
    }

    // Once the scene is left the sun is forgotten: a frame then changes
    // nothing and reports it.
    script->OnSceneDeactivated();
    // The last case left green at 0.36. At time 1 the wave would show about 0.42, so an unchanged
    // colour means that the light was really left alone.
    const Ogre::ColourValue before = sun->getDiffuseColour();
    const int asserts = m_world.Asserts();
    TimeSystem::Get()->SetGameTime(1.0f);
    script->Update(kPlacesDt);
    EXPECT_GT(m_world.Asserts(), asserts);
    EXPECT_EQ(sun->getDiffuseColour(), before);
    m_world.GetSceneManager()->destroyLight(sun);
}

// The same steps run for the sun and for the void. The first two answers only light beams. The
// third also fixes the path, hangs up the image and queues the camera sequence.
TEST_F(Altar, EachAnsweredPillarBurnsOnceAndTheThirdShowsThePathOverTheAltarAndCallsItsSequence)
{
    ASSERT_TRUE(m_script);
    const struct
    {
        const char* flag;
        const char* answers[3];
        const char* image;
        bool sun;
    } paths[] = {{"AltarOfSunAndVoid_ChooseSun1",
                  {"AltarOfSunAndVoid_ChooseSun1_Response", "AltarOfSunAndVoid_ChooseSun2_Response",
                   "AltarOfSunAndVoid_ChooseSun3_Response"},
                  "AltarOfSunAndVoid_SunImage",
                  true},
                 {"AltarOfSunAndVoid_ChooseVoid1",
                  {"AltarOfSunAndVoid_ChooseVoid1_Response", "AltarOfSunAndVoid_ChooseVoid2_Response",
                   "AltarOfSunAndVoid_ChooseVoid3_Response"},
                  "AltarOfSunAndVoid_VoidImage",
                  false}};
    for (const auto& path : paths)
    {
        SCOPED_TRACE(path.image);
        // Everything the first path left has to go before the second: the script's state, the
        // lasting effects, the queued sequence and the silence of the pillars. The altar's id is
        // loaded anew after the reset.
        m_script->Reset();
        m_script->LoadState(
            ParseXml("<scene_script><mid_altar>" + std::to_string(m_altar->GetMID()) + "</mid_altar></scene_script>"));
        m_world.GetScene().Particles().Clear();
        StoryCamSystem::Get()->ResetState();
        for (Person* pillar : m_pillars)
            pillar->GetConversationData()->SetTalkDisabled(false);
        // Given before the third answer, because that is when the script decides the path from the
        // player's flags.
        GiveFlag(path.flag);

        Answer(0, path.answers[0]);
        EXPECT_EQ(CountEffects("AltarOfSunAndVoid_PillarBeam"), 1);
        EXPECT_TRUE(TalkDisabled(0));
        EXPECT_FALSE(TalkDisabled(1));
        // The same pillar again: reported, still one beam.
        const int asserts = m_world.Asserts();
        // The second line is another one than the first, so it is the pillar that is remembered as
        // answered and not the line.
        Answer(0, path.answers[1]);
        EXPECT_GT(m_world.Asserts(), asserts);
        EXPECT_EQ(CountEffects("AltarOfSunAndVoid_PillarBeam"), 1);
        // Other lines light nothing.
        m_script->OnDialogSaid(m_pillars[1], 0, Dialog("AltarOfSunAndVoid_Introduction"));
        EXPECT_EQ(CountEffects("AltarOfSunAndVoid_PillarBeam"), 1);

        Answer(1, path.answers[1]);
        // Two burning pillars are not enough: there is no image, whose id is then 0, and no
        // sequence is waiting.
        EXPECT_EQ(m_script->GetImageId(), 0u);
        EXPECT_FALSE(StoryCamSystem::Get()->HasQueuedSequence());
        Answer(2, path.answers[2]);
        EXPECT_EQ(CountEffects("AltarOfSunAndVoid_PillarBeam"), 3);
        EXPECT_EQ(m_script->HasChosenSun(), path.sun);
        EXPECT_EQ(m_script->HasChosenVoid(), !path.sun);
        // The image hangs 4.5 over the altar.
        const SceneParticles* image = m_world.GetScene().Particles().GetSceneParticles(m_script->GetImageId());
        ASSERT_TRUE(image);
        EXPECT_EQ(image->m_particleSystemTemplate, path.image);
        EXPECT_TRUE(image->m_position.positionEquals(m_altar->GetPosition() + Ogre::Vector3(0.0f, 4.5f, 0.0f)));
        EXPECT_EQ(StoryCamSystem::Get()->GetQueuedSequence(), StoryCamSequence_AltarOfSunAndVoid);
        // The sequence is set to begin 7 s after the third answer. The clock has not moved since
        // that answer, so the current time can be used for the sum.
        EXPECT_FLOAT_EQ(StoryCamSystem::Get()->GetQueuedBeginTime(), TimeSystem::Get()->GetGameTime() + 7.0f);
        // Taken back so that the player does not hold the flags of both paths in the next round.
        m_player->GetMissionData()->RemoveStoryFlag(GetEnum(EnumMap::StoryFlag, path.flag));
    }

    // The image spins about its own vertical axis at 60 degrees a second.
    Ogre::SceneNode* node = m_world.GetScene().Particles().GetSceneParticles(m_script->GetImageId())->m_sceneNode;
    ASSERT_TRUE(node);
    // The inverse of the old orientation times the new one gives the turn in the node's own frame,
    // so the axis found is the image's own and not the world's.
    const Ogre::Quaternion before = node->getOrientation();
    // Half a second at 60 degrees a second makes 30 degrees. The axis is compared by its absolute
    // y, which accepts a turn in either sense.
    m_script->Update(0.5f);
    Ogre::Radian turned;
    Ogre::Vector3 axis;
    (before.Inverse() * node->getOrientation()).ToAngleAxis(turned, axis);
    EXPECT_NEAR(turned.valueDegrees(), 30.0f, 0.01f);
    EXPECT_NEAR(std::abs(axis.y), 1.0f, 1e-4f);
}

TEST_F(Altar, BailingOutPutsThePillarsOutAndTheyMayBeTalkedToAgain)
{
    ASSERT_TRUE(m_script);
    Answer(0, "AltarOfSunAndVoid_ChooseSun1_Response");
    Answer(1, "AltarOfSunAndVoid_ChooseSun2_Response");
    ASSERT_EQ(CountEffects("AltarOfSunAndVoid_PillarBeam"), 2);
    // Said at one pillar, the line puts out both burning ones and ends the silence of both.
    Answer(1, "AltarOfSunAndVoid_BailOut_Response");
    EXPECT_EQ(CountEffects("AltarOfSunAndVoid_PillarBeam"), 0);
    EXPECT_FALSE(TalkDisabled(0));
    EXPECT_FALSE(TalkDisabled(1));
    EXPECT_TRUE(m_script->GetActivePillars().empty());
    // A third answer now lights only one pillar and calls nothing.
    Answer(2, "AltarOfSunAndVoid_ChooseSun3_Response");
    EXPECT_EQ(CountEffects("AltarOfSunAndVoid_PillarBeam"), 1);
    EXPECT_FALSE(StoryCamSystem::Get()->HasQueuedSequence());
}

// No path flag is given here. The count of burning pillars alone calls the sequence, while the
// image needs a path. The missing path is reported and both choices stay false, although all three
// lines spoke of the void.
TEST_F(Altar, TheThirdPillarWithoutAChosenPathShowsNoImageButStillCallsTheSequence)
{
    ASSERT_TRUE(m_script);
    const int asserts = m_world.Asserts();
    for (int i = 0; i < 3; ++i)
        Answer(i, "AltarOfSunAndVoid_ChooseVoid1_Response");
    EXPECT_GT(m_world.Asserts(), asserts);
    EXPECT_EQ(m_script->GetImageId(), 0u);
    EXPECT_FALSE(m_script->HasChosenSun() || m_script->HasChosenVoid());
    EXPECT_EQ(StoryCamSystem::Get()->GetQueuedSequence(), StoryCamSequence_AltarOfSunAndVoid);
}

TEST_F(Altar, ClearingTheAltarTakesEveryBeamAndImageAndTheRuneOfThePathAppearsOnce)
{
    ASSERT_TRUE(m_script);
    GiveFlag("AltarOfSunAndVoid_ChooseVoid1");
    for (int i = 0; i < 3; ++i)
        Answer(i, "AltarOfSunAndVoid_ChooseVoid1_Response");
    ASSERT_EQ(CountEffects("AltarOfSunAndVoid_VoidImage"), 1);
    // Unlike bailing out, this removes the effects but does not open the pillars to talk again.
    m_script->ClearAltar();
    EXPECT_EQ(CountEffects("AltarOfSunAndVoid_PillarBeam"), 0);
    EXPECT_EQ(CountEffects("AltarOfSunAndVoid_VoidImage"), 0);
    EXPECT_EQ(m_script->GetImageId(), 0u);
    EXPECT_TRUE(TalkDisabled(0)) << "the pillars stay silent";

    // Without the path's last answer no rune comes.
    int asserts = m_world.Asserts();
    m_script->PlaceChosenRune();
    EXPECT_GT(m_world.Asserts(), asserts);
    // The rune depends on the flag of the path's third choice; the flag of the first, given above,
    // was not enough.
    GiveFlag("AltarOfSunAndVoid_ChooseVoid3");
    m_script->PlaceChosenRune();
    // The requests are worked off before the rune is looked for, so that a rune still waiting to
    // enter the scene is in its place.
    SceneSystem::Get()->ProcessSceneRequests();
    const std::vector<Mobile*> runes = Named("Rune of the Void");
    ASSERT_EQ(runes.size(), 1u);
    EXPECT_EQ(runes[0]->GetOwnScene(), &m_world.GetScene());
    EXPECT_TRUE(runes[0]->GetPosition().positionEquals(Ogre::Vector3(740.808f, 22.0f, 356.23f), 0.01f));
    EXPECT_TRUE(Named("Rune of the Sun").empty());
    // A player who holds a rune gets no second one.
    GiveFlag("RuneOfTheVoid");
    asserts = m_world.Asserts();
    m_script->PlaceChosenRune();
    // Worked off here too, so that a second rune, had one been asked for, would show up in the
    // count.
    SceneSystem::Get()->ProcessSceneRequests();
    EXPECT_GT(m_world.Asserts(), asserts);
    EXPECT_EQ(Named("Rune of the Void").size(), 1u);
}

TEST_F(Altar, LightningStrikesEveryOneToTenSecondsAndItsFlashFadesFromTheSunInHalfASecond)
{
    ASSERT_TRUE(m_script);
    TimeSystem::Get()->SetGameTime(100.0f);
    m_script->OnSceneActivated();
    ASSERT_TRUE(m_script->GetSun());
    Ogre::Light* sun = m_script->GetSun();
    // Activation draws the first strike's time, 1 to 10 s after the clock's 100.
    float due = m_script->GetNextLightningTime();
    EXPECT_GE(due, 101.0f);
    EXPECT_LE(due, 110.0f);
    int strikes = 0;
    // Stands for no strike yet. A strike is recognised by the script's flash time changing from
    // the value seen last.
    float last = -1.0f;
    for (float t = 100.0f; t < 160.0f; t += kPlacesDt)
    {
        TimeSystem::Get()->SetGameTime(t);
        m_script->Update(kPlacesDt);
        if (m_script->GetFlashTime() != last)
        {
            // A strike: the bolt lasts 5 s, the sun flashes white towards
            // the camera from above, and the next strike comes 1 to 10 s on.
            last = m_script->GetFlashTime();
            // A strike falls on the first frame at or after its due time, so it can be late by up
            // to one step: due at 103.42, it comes at about 103.5.
            EXPECT_NEAR(last, due, kPlacesDt + 1e-3f);
            ++strikes;
            // Either look will do here, as the strike may have used the plain or the reversed one.
            EXPECT_EQ(CountEffects("Flare/mp_lightning") + CountEffects("Flare/mp_lightning_reverseTexture") > 0, true);
            EXPECT_LT(sun->getDirection().y, -0.5f);
            due = m_script->GetNextLightningTime();
            EXPECT_GE(due - t, 1.0f - 1e-3f);
            EXPECT_LE(due - t, 10.0f + 1e-3f);
        }
        else if (last != -1.0f && t > last + 0.5f + 1e-3f && t < due)
        {
            // Half a second on the sun is the landscape's again.
            EXPECT_NEAR(sun->getDiffuseColour().r, 0.5f, 1e-4f);
            EXPECT_NEAR(sun->getDiffuseColour().b, 0.3f, 1e-4f);
            EXPECT_TRUE(sun->getDirection().positionEquals(Ogre::Vector3(0.0f, -0.6f, 0.8f), 1e-4f));
        }
    }
    EXPECT_GE(strikes, 6);
    // The bolts alternate between their two looks.
    EXPECT_GT(CountEffects("Flare/mp_lightning"), 0);
    EXPECT_GT(CountEffects("Flare/mp_lightning_reverseTexture"), 0);
}

TEST_F(Altar, TheSavedStateAlwaysNamesTheAltarAndKeepsTheChoiceAndTheBurningPillars)
{
    ASSERT_TRUE(m_script);
    XmlElement saved = m_script->SaveState("scene_script");
    EXPECT_EQ(ChildText(saved, "mid_altar"), std::to_string(m_altar->GetMID()));
    // The altar's id is the only child. Unlike the other members it is written even when nothing
    // has happened yet.
    EXPECT_EQ(saved.CountAllChildren(), 1);

    GiveFlag("AltarOfSunAndVoid_ChooseSun1");
    for (int i = 0; i < 3; ++i)
        Answer(i, "AltarOfSunAndVoid_ChooseSun1_Response");
    saved = m_script->SaveState("scene_script");
    EXPECT_EQ(ChildText(saved, "chose_sun"), "true");
    // The path not taken is left out instead of being written as false.
    EXPECT_FALSE(saved.GetChild("chose_void"));
    int pillars = 0;
    for (const XmlElement& child : saved.Children("active_pillar"))
        pillars += child ? 1 : 0;
    EXPECT_EQ(pillars, 3);
    EXPECT_EQ(ChildText(saved, "id_altar_particles"), std::to_string(m_script->GetImageId()));

    // The reset empties the script first, so what is found after loading can only come from the
    // saved element.
    m_script->Reset();
    EXPECT_TRUE(m_script->GetActivePillars().empty());
    m_script->LoadState(saved);
    EXPECT_EQ(m_script->GetAltar(), m_altar->GetMID());
    EXPECT_TRUE(m_script->HasChosenSun());
    EXPECT_EQ(m_script->GetActivePillars().size(), 3u);

    // A state without the altar is reported.
    const int asserts = m_world.Asserts();
    // The missing altar is reported but does not stop the loading: the choice in the same element
    // is still read.
    m_script->Reset();
    m_script->LoadState(ParseXml("<scene_script><chose_void>true</chose_void></scene_script>"));
    EXPECT_GT(m_world.Asserts(), asserts);
    EXPECT_TRUE(m_script->HasChosenVoid());
}
