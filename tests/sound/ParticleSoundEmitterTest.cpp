// The "ParticleSound" emitter: particle scripts that carry a positional
// sound, started as the emitter switches on and faded as it switches off.
#include <gtest/gtest.h>

#include <OgreDataStream.h>
#include <OgreParticleEmitter.h>
#include <OgreParticleSystem.h>
#include <OgreParticleSystemManager.h>
#include <OgreRoot.h>
#include <OgreSceneManager.h>
#include <OgreScriptCompiler.h>

#include "support/RenderTestFiles.h"
#include "sound/ParticleSoundEmitter.h"
#include "sound/ParticleSoundEmitterFactory.h"
#include "sound/SoundTestWorld.h"

namespace
{
// The first script sets nothing about sound and so shows the emitter's defaults. The second sets
// each sound value to something else, and its duration and repeat delay make it switch on and off
// by itself.
const char* const kScripts = R"(
particle_system Test/Geyser
{
    quota 200
    emitter ParticleSound
    {
        emission_rate 10
        time_to_live 1
    }
}
particle_system Test/Burst
{
    quota 200
    emitter ParticleSound
    {
        emission_rate 10
        time_to_live 1
        duration 2
        repeat_delay 5
        sound_file burst.wav
        sound_distance 42.5
        sound_volume 0.5
        sound_loop false
    }
}
)";

// Frees the factory after the engine root (and the emitters) are gone.
struct FactoryRelease
{
    ~FactoryRelease() { ParticleSoundEmitterFactory::Unregister(); }
};

// Runs Ogre without a window together with a sound world whose files are written by the test. Time
// passes only when a test updates a particle system or the fades.
class ParticleSoundTest : public ::testing::Test
{
protected:
    ParticleSoundTest() : m_root(true)
    {
        // The root, built before this body runs, has created the particle manager the factory
        // registers with. Registration has to come before the scripts are parsed, because they
        // name the emitter type "ParticleSound".
        ParticleSoundEmitterFactory::Register();
        // An emitter without a sound_file setting asks for this name, so a tone has to exist under
        // it.
        m_world.WriteTone("geyser5.ogg", 440.0, 1.0);
        m_world.WriteTone("burst.wav", 440.0, 1.0);
        m_world.Sound()->MuteChannelGroup(false, SoundSystem::Group3D);
        // The stream wants writable memory and does not take it over, so the script is copied into
        // a string that lives until parsing is done.
        std::string text = kScripts;
        Ogre::DataStreamPtr stream = std::make_shared<Ogre::MemoryDataStream>("test.particle", &text[0], text.size());
        Ogre::ScriptCompilerManager::getSingleton().parseScript(stream, Ogre::RGN_DEFAULT);
        m_scene = m_root.Get()->createSceneManager();
    }
    // The templates parsed from the scripts hold emitters of their own. Systems and templates both
    // go here, while the root and the factory still exist.
    ~ParticleSoundTest() override
    {
        m_scene->destroyAllParticleSystems();
        Ogre::ParticleSystemManager::getSingleton().removeAllTemplates();
    }

    // With attach false the system stays on no scene node, which leaves its sound without a place
    // to play at. The name also names the node, so it must be unique within a test.
    Ogre::ParticleSystem* Make(const std::string& name, const std::string& script, bool attach = true)
    {
        Ogre::ParticleSystem* system = m_scene->createParticleSystem(name, script);
        if (attach)
            m_scene->getRootSceneNode()->createChildSceneNode(name)->attachObject(system);
        return system;
    }

    // Each script used here has its sound emitter first. The cast gives null if the emitter is of
    // another type.
    static ParticleSoundEmitter* Emitter(Ogre::ParticleSystem* system)
    {
        return dynamic_cast<ParticleSoundEmitter*>(system->getEmitter(0));
    }

    // The order of these members matters, as they are destroyed from the last to the first: the
    // root with its emitters, then the factory, then the sound world the emitters play into.
    soundtest::SoundWorld m_world;
    FactoryRelease m_release;
    HeadlessRoot m_root;
    Ogre::SceneManager* m_scene = nullptr;
};
}

TEST_F(ParticleSoundTest, AScriptWithoutSoundSettingsPlaysTheGeyserLoopingAtItsNode)
{
    Ogre::ParticleSystem* system = Make("geyser", "Test/Geyser");
    ParticleSoundEmitter* emitter = Emitter(system);
    ASSERT_NE(emitter, nullptr);
    EXPECT_EQ(emitter->getType(), "ParticleSound");
    EXPECT_FALSE(emitter->getEnabled());

    // One second in steps of 0.05 s. At 10 particles a second, each living one second, about 10
    // are alive at the end, so more than 5 leaves room for rounding.
    system->fastForward(1.0f, 0.05f);
    EXPECT_TRUE(emitter->getEnabled());
    EXPECT_GT(system->getNumParticles(), 5u);
    const Sound3DInstance* sound = m_world.Sound()->Get3DSound(emitter->GetSoundId());
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->node, system->getParentSceneNode());
    EXPECT_FLOAT_EQ(sound->minDistance, 150.0f);
    EXPECT_FLOAT_EQ(sound->volume, 1.0f);
    // A loop count of -1 repeats without end; the script with sound_loop false gives 0, a single
    // pass.
    EXPECT_EQ(sound->channel.GetLoopCount(), -1);
    EXPECT_EQ(sound->sound, m_world.Sound()->GetSoundSample3D("geyser5.ogg"));
    EXPECT_GT(m_world.ToneLevel(), 0.01);

    // It runs for good: one sound, never stopped by the emitter.
    const int id = emitter->GetSoundId();
    system->fastForward(3.0f, 0.05f);
    EXPECT_EQ(emitter->GetSoundId(), id);
    EXPECT_NE(m_world.Sound()->Get3DSound(id), nullptr);
}

TEST_F(ParticleSoundTest, ScriptSettingsReadBackInOgresTextForms)
{
    ParticleSoundEmitter* emitter = Emitter(Make("burst", "Test/Burst"));
    ASSERT_NE(emitter, nullptr);
    EXPECT_EQ(emitter->getParameter("sound_file"), "burst.wav");
    EXPECT_EQ(emitter->getParameter("sound_distance"), "42.5");
    EXPECT_EQ(emitter->getParameter("sound_volume"), "0.5");
    EXPECT_EQ(emitter->getParameter("sound_loop"), "false");
    // Numbers come back with six significant digits, so 1234.56789 reads as 1234.57.
    emitter->setParameter("sound_distance", "1234.56789");
    EXPECT_EQ(emitter->getParameter("sound_distance"), "1234.57");
    EXPECT_EQ(emitter->getParameter("emission_rate"), "10");
}

TEST_F(ParticleSoundTest, AnEmitterWithADurationPlaysOnEachSwitchOnAndFadesAtEachEnd)
{
    Ogre::ParticleSystem* system = Make("burst", "Test/Burst");
    ParticleSoundEmitter* emitter = Emitter(system);
    std::vector<int> ids;
    std::vector<audio::Channel> fading;
    int lastId = 0;
    for (int frame = 0; frame < 200; ++frame)  // 20 seconds
    {
        system->_update(0.1f);
        const int id = emitter->GetSoundId();
        // A new id marks the moment of switching on. The id stays the same while the sound plays
        // and is 0 while the emitter rests.
        if (id != 0 && id != lastId)
        {
            ids.push_back(id);
            const Sound3DInstance* sound = m_world.Sound()->Get3DSound(id);
            ASSERT_NE(sound, nullptr);
            EXPECT_FLOAT_EQ(sound->volume, 0.5f);
            EXPECT_FLOAT_EQ(sound->minDistance, 42.5f);
            EXPECT_EQ(sound->channel.GetLoopCount(), 0);
            // The channel is copied because the sound's entry is gone once the emitter switches
            // off, and the fading volume can then only be read from the copy.
            fading.push_back(sound->channel);
        }
        if (id == 0 && lastId != 0)
        {
            // Switched off: the sound left the playing sounds to fade out.
            EXPECT_EQ(m_world.Sound()->Get3DSound(lastId), nullptr);
            // A fade takes full volume down in three seconds, so 0.75 s costs 0.25 whatever the
            // starting volume: 0.5 becomes 0.25. The fades are advanced by hand, as updating the
            // particle system does not move them.
            m_world.Sound()->UpdateFades(0.75f);
            EXPECT_NEAR(fading.back().GetVolume(), 0.5f - 0.75f / 3.0f, 1e-4);
        }
        lastId = id;
    }
    // On for 2 s, off for 5 s: three starts in 20 seconds.
    EXPECT_EQ(ids.size(), 3u);
}

TEST_F(ParticleSoundTest, ASystemOnNoNodeEmitsNothingUntilItIsAttached)
{
    const int asserts = m_world.Asserts();
    Ogre::ParticleSystem* system = Make("loose", "Test/Geyser", false);
    ParticleSoundEmitter* emitter = Emitter(system);
    // Asks the emitter directly, without an update of the system. With no node it must give no
    // particles, stay off, start no sound and raise one assert.
    EXPECT_EQ(emitter->_getEmissionCount(0.5f), 0);
    EXPECT_FALSE(emitter->getEnabled());
    EXPECT_EQ(emitter->GetSoundId(), 0);
    EXPECT_EQ(m_world.Asserts() - asserts, 1);

    m_scene->getRootSceneNode()->createChildSceneNode()->attachObject(system);
    // 10 particles a second for 0.5 s make 5. The refused call before must not have saved up any.
    EXPECT_EQ(emitter->_getEmissionCount(0.5f), 5);
    EXPECT_NE(emitter->GetSoundId(), 0);
}

TEST_F(ParticleSoundTest, TheGameGeyserGushesWithItsSoundWhileItEruptsAndFadesItAfter)
{
    const std::string path = std::string(TALMIREK_SOURCE_DIR) + "/media/materials/ground_effects.particle";
    std::string copy = ReadTextFile(path);
    ASSERT_FALSE(copy.empty()) << path;
    Ogre::DataStreamPtr stream =
        std::make_shared<Ogre::MemoryDataStream>("ground_effects.particle", &copy[0], copy.size());
    // Counted before the game's script is parsed, so the comparison at the end covers the parsing
    // as well as both eruptions.
    const int asserts = m_world.Asserts();
    Ogre::ScriptCompilerManager::getSingleton().parseScript(stream, Ogre::RGN_DEFAULT);
    Ogre::ParticleSystem* system = Make("geyser", "Ground/Geyser");
    ParticleSoundEmitter* emitter = Emitter(system);
    ASSERT_NE(emitter, nullptr);

    // Quiet through its first rest, then it erupts: particles rise and the
    // gush plays, looping, at the geyser.
    int frames = 0;
    // The limit of 120 frames keeps a geyser that never erupts from hanging the test. The first
    // rest lasts ten seconds, 100 frames of 0.1 s, give or take one for rounding.
    for (; frames < 120 && emitter->GetSoundId() == 0; ++frames)
        system->_update(0.1f);
    EXPECT_NEAR(frames, 100, 1);
    const int id = emitter->GetSoundId();
    const Sound3DInstance* sound = m_world.Sound()->Get3DSound(id);
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->node, system->getParentSceneNode());
    EXPECT_EQ(sound->sound, m_world.Sound()->GetSoundSample3D("geyser5.ogg"));
    EXPECT_FLOAT_EQ(sound->volume, 0.8f);
    EXPECT_FLOAT_EQ(sound->minDistance, 150.0f);
    EXPECT_EQ(sound->channel.GetLoopCount(), -1);
    EXPECT_GT(m_world.ToneLevel(), 0.01);
    const audio::Channel channel = sound->channel;
    // The eruption lasts four seconds, on one sound; then the gush fades
    // over three seconds instead of stopping dead.
    int erupting = 0;
    for (; erupting < 60 && emitter->GetSoundId() == id; ++erupting)
    {
        system->_update(0.1f);
        // About three seconds into the eruption, when the particles have had time to build up.
        if (erupting == 30)
        {
            EXPECT_GT(system->getNumParticles(), 50u);
        }
    }
    EXPECT_NEAR(erupting, 40, 1);
    EXPECT_EQ(emitter->GetSoundId(), 0);
    EXPECT_EQ(m_world.Sound()->Get3DSound(id), nullptr);
    m_world.Sound()->UpdateFades(1.5f);
    // 1.5 s of the three-second fade take off 0.5, so 0.8 falls to 0.3 and the gush can still be
    // heard.
    EXPECT_NEAR(channel.GetVolume(), 0.8f - 1.5f / 3.0f, 1e-3);
    EXPECT_GT(channel.GetVolume(), 0.0f) << "still fading";

    // Ten seconds later it erupts again with a fresh sound.
    for (int frame = 0; frame < 101 && emitter->GetSoundId() == 0; ++frame)
        system->_update(0.1f);
    // The new sound needs an id of its own, since the old one may still belong to a fade.
    EXPECT_NE(emitter->GetSoundId(), 0);
    EXPECT_NE(emitter->GetSoundId(), id);
    EXPECT_EQ(m_world.Asserts(), asserts);
}
