// A person's body leans with the terrain while its own node and controller
// stay upright; camera sequences tilt their characters and play their steps.
#include <gtest/gtest.h>

#include <cmath>

#include <unistd.h>

#include <OgreEntity.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

#include "core/OptionSystem.h"
#include "objects/PersonFactory.h"
#include "support/PersonTestWorld.h"
#include "platform/audio/AudioTestSupport.h"
#include "sound/SoundSystem.h"
#include "world/SceneCameraWorld.h"

namespace
{
float TiltDegrees(const Ogre::Quaternion& q)
{
    return (q * Ogre::Vector3::UNIT_Y).angleBetween(Ogre::Vector3::UNIT_Y).valueDegrees();
}

// A landscape whose ground rises 30 degrees towards -z below z = 64 and is
// flat beyond it.
class PersonSlopeTiltTest : public ::testing::Test
{
protected:
    static float Height(float z) { return std::tan(Ogre::Degree(30.0f).valueRadians()) * std::max(0.0f, 64.0f - z); }

    PersonSlopeTiltTest()
    {
        m_tmpl = PersonTestWorld::CapsuleTemplate(0.5f, 1.0f);
        m_tmpl->GetMovementData()->align_to_slope_check_point = {Ogre::Vector3(0, 0, 0.5f), Ogre::Vector3(0, 0, -0.5f)};
    }

    PersonTestWorld m_world{Scene::KindLandscape};
    TestTerrain m_terrain{m_world, m_world.GetSceneManager(), [](float, float z) { return Height(z); }};
    std::unique_ptr<Person> m_tmpl;
};
}

TEST_F(PersonSlopeTiltTest, TheMeshHangsOnItsOwnNodeBelowThePersonsNode)
{
    m_world.GetScene().SetCharacterScale(1.2f);
    Person* person = m_world.AddPerson(*m_tmpl, Ogre::Vector3(64, Height(30) + 1.5f, 30));
    Ogre::SceneNode* own = person->GetSceneNode();
    ASSERT_NE(nullptr, own);
    Ogre::SceneNode* body = person->GetEntity()->getParentSceneNode();
    EXPECT_NE(own, body);
    EXPECT_EQ(own, body->getParentSceneNode());
    EXPECT_EQ(own, m_world.GetSceneManager()->getSceneNode(person->GetDebugName()));
    EXPECT_EQ(body, person->GetMovementData()->GetEntityNode());
    EXPECT_EQ(Ogre::Vector3::ZERO, body->getPosition());
    EXPECT_EQ(Ogre::Quaternion::IDENTITY, body->getOrientation());
    // Pose and bounds are the person's: scaled by the scene, placed by its node.
    EXPECT_EQ(Ogre::Vector3(1.2f), own->getScale());
    // A capsule of radius 0.5 and height 1 stands 2 tall before scaling.
    EXPECT_NEAR(1.2f * 2.0f, person->GetHeight(), 1e-4f);
    person->SetVisible(false);
    EXPECT_FALSE(person->IsVisible());

    // Leaving the scene takes the body's node with the person's.
    const size_t nodes = m_world.GetSceneManager()->getRootSceneNode()->numChildren();
    person->RemoveFromScene();
    EXPECT_FALSE(m_world.GetSceneManager()->hasSceneNode(person->GetDebugName()));
    EXPECT_EQ(nodes - 1, m_world.GetSceneManager()->getRootSceneNode()->numChildren());
    EXPECT_EQ(nullptr, person->GetSceneNode());
    person->AddToScene(&m_world.GetScene());
}

// The render-distance check leaves alone a person whose body hangs on its
// slope node: that node's parent is the person's own, not the root.
TEST_F(PersonSlopeTiltTest, AFarSlopeAlignedPersonStaysInTheSceneGraph)
{
    Person* person = m_world.AddPerson(*m_tmpl, Ogre::Vector3(64, Height(30) + 1.5f, 30));
    ASSERT_NE(person->GetEntity()->getParentSceneNode(), person->GetSceneNode());
    person->SetMaxRenderDistance(1.0f);  // far nearer than the camera
    person->UpdateRenderDistance();
    EXPECT_FALSE(person->IsSceneNodeDetached());
    EXPECT_EQ(person->GetSceneNode()->getParentSceneNode(), m_world.GetSceneManager()->getRootSceneNode());
}

// The body leans once a frame, in the person's update, whatever number of
// physics sub-steps the frame takes.
TEST_F(PersonSlopeTiltTest, TheBodyLeansAtMostEightyDegreesPerSecondAndBack)
{
    Person* person = m_world.AddPerson(*m_tmpl, Ogre::Vector3(64, Height(30) + 1.5f, 30));
    Ogre::SceneNode* body = person->GetMovementData()->GetEntityNode();
    ASSERT_NE(nullptr, body);
    // Frames as the game runs them: the physics step (four sub-steps of a
    // tenth of a second), then the person's own update.
    const auto frames = [&](float seconds) {
        const float dt = 0.1f;
        for (int i = 0; i < static_cast<int>(std::lround(seconds / dt)); ++i)
        {
            TimeSystem::Get()->AddGameTime(dt);
            PhysicsSystem::Get()->Tick(dt);
            person->Update(dt);
        }
    };

    float previous = 0.0f;
    for (int i = 0; i < 12; ++i)
    {
        frames(0.1f);
        const float tilt = TiltDegrees(body->_getDerivedOrientation());
        EXPECT_LE(tilt - previous, 8.0f + 0.05f) << "step " << i;
        EXPECT_NEAR(0.0f, TiltDegrees(person->GetSceneNode()->_getDerivedOrientation()), 1e-3f);
        EXPECT_NEAR(0.0f, TiltDegrees(person->GetOrientation()), 1e-3f);
        previous = tilt;
    }
    EXPECT_NEAR(30.0f, previous, 1.0f);
    EXPECT_GT((body->_getDerivedOrientation() * Ogre::Vector3::UNIT_Y).z, 0.0f) << "it leans into the rise";

    // On flat ground the body straightens up again at the same pace.
    m_world.Physics().SetMobilePosition(Ogre::Vector3(64, 1.5f, 100), person);
    for (int i = 0; i < 12; ++i)
    {
        frames(0.1f);
        const float tilt = TiltDegrees(body->_getDerivedOrientation());
        EXPECT_GE(tilt, previous - 8.0f - 0.05f) << "step " << i;
        previous = tilt;
    }
    EXPECT_NEAR(0.0f, previous, 0.5f);
}

TEST_F(PersonSlopeTiltTest, SequenceCharactersTiltAndStepWithTheGroundsSounds)
{
    // The game's colonist with its footstep lists; its sounds as tones.
    m_world.LoadGameTemplates();
    Person* tmpl = PersonFactory::Get()->FindTemplate("colonist");
    ASSERT_NE(nullptr, tmpl);
    tmpl->GetMovementData()->align_to_slope_check_point = {Ogre::Vector3(0, 0, 0)};
    TempDir sounds;
    const std::vector<char> tone = audiotest::MakeToneFile(440.0, 1.0, 0.5f);
    for (const char* material : {"metal", "snow"})
        for (const char* foot : {"left", "right"})
            for (const char* n : {"1", "2"})
                sounds.Write(std::string("footstep_") + material + "_" + foot + "_" + n + ".wav",
                             std::string(tone.begin(), tone.end()));
    // The sound system reads the game's sound spreadsheet from the working folder.
    char old[4096];
    const std::string oldCwd = getcwd(old, sizeof(old)) ? old : "";
    ASSERT_EQ(0, chdir((std::string(TALMIREK_STAGE_DIR) + "/bin/game").c_str()));
    SoundSystem& sound = *SoundSystem::Get();
    sound.SetSoundFolder(sounds.Path() + "/");
    sound.Init(audiotest::LoopbackConfig());

    Person* person = m_world.AddPerson(*tmpl, Ogre::Vector3(64, Height(30) + 1.5f, 30));
    SceneCameraWorld world(&m_world.GetScene());
    world.AlignToSlope(person->GetMID(), 0.1f);
    EXPECT_NEAR(8.0f, TiltDegrees(person->GetMovementData()->GetEntityNode()->getOrientation()), 0.05f);
    EXPECT_NEAR(0.0f, TiltDegrees(person->GetOrientation()), 1e-3f);

    struct Case
    {
        int surface;
        bool left;
        const char* prefix;
        float volume;
        float distFullVolume;
    };
    // A ground that names no material is reported and sounds like metal.
    const Case cases[] = {{SurfaceMaterial_Snow, true, "footstep_snow_left_", 0.4f, 6.0f},
                          {SurfaceMaterial_Snow, false, "footstep_snow_right_", 0.4f, 6.0f},
                          {SurfaceMaterial_Metal, false, "footstep_metal_right_", 0.6f, 8.0f},
                          {SurfaceMaterial_None, true, "footstep_metal_left_", 0.6f, 8.0f}};
    int id = 1;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.prefix);
        m_world.GetScene().SetSurface(c.surface);
        const int asserts = m_world.Asserts();
        world.PlayFootstep(person->GetMID(), c.left);
        const Sound3DInstance* step = sound.Get3DSound(++id);
        ASSERT_NE(nullptr, step);
        EXPECT_EQ(c.surface == SurfaceMaterial_None, m_world.Asserts() > asserts);
        const std::string prefix = c.prefix;
        EXPECT_TRUE(step->sound == sound.GetSoundSample3D(prefix + "1.wav") ||
                    step->sound == sound.GetSoundSample3D(prefix + "2.wav"));
        EXPECT_EQ(person->GetSceneNode(), step->node);
        EXPECT_FLOAT_EQ(c.volume, step->volume);
        EXPECT_FLOAT_EQ(0.7f * c.distFullVolume, step->minDistance);
        EXPECT_FLOAT_EQ(0.5f, step->priority);
        EXPECT_EQ(SoundSystem::GroupCutscene, step->group);
        EXPECT_EQ(0, step->channel.GetLoopCount());
        EXPECT_LE(step->maxDelay, 0.0f);
    }
    // Objects that are not persons, or not here, take no step.
    world.PlayFootstep(0, true);
    world.PlayFootstep(person->GetMID() + 1000, true);
    EXPECT_EQ(nullptr, sound.Get3DSound(id + 1));

    // Heard on the loopback device beside the listener (at the origin: no
    // camera looks on), all but silent far beyond the step's range.
    const auto heardAt = [&](const Ogre::Vector3& at) {
        sound.StopAll3DSounds();
        audiotest::Render(*sound.GetDevice(), 4410);
        person->SetPosition(at);
        world.PlayFootstep(person->GetMID(), true);
        sound.Tick(0.0f);
        return audiotest::ToneLevel(audiotest::Render(*sound.GetDevice(), 4410), 440.0);
    };
    const double beside = heardAt(Ogre::Vector3(1.0f, 0.0f, 1.0f));
    const double farOff = heardAt(Ogre::Vector3(3000.0f, 0.0f, 3000.0f));
    EXPECT_GT(beside, 0.05) << "a step beside the listener is heard";
    EXPECT_LT(farOff, 0.01 * beside) << "beside " << beside << ", far off " << farOff;

    EXPECT_EQ(0, chdir(oldCwd.c_str()));
}
