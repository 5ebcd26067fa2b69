// The Continuum rune in the game's window (under Xvfb) with the sound on the
// loopback device: while it runs the soundtrack is silent, the game world
// echoes and the camera's view is blurred by the real compositor; its end
// brings all three back. Its whoosh sounds as it starts, and the reversed
// whoosh five seconds before its time runs out.
#include <gtest/gtest.h>

#include <unistd.h>

#include <OgreCompositorChain.h>
#include <OgreCompositorInstance.h>
#include <OgreCompositorManager.h>

#include <string>

#include "core/TimeSystem.h"
#include "items/ContinuumEffect.h"
#include "items/EffectSystem.h"
#include "platform/audio/AudioTestSupport.h"
#include "story/EventSystem.h"
#include "render/CameraSystem.h"
#include "sound/SoundSystem.h"
#include "story/StorySystem.h"
#include "support/LoopbackSound.h"
#include "support/TestSupport.h"
#include "support/TestSystems.h"
#include "world/SceneCameraWorld.h"
#include "world/StationWindow.h"

namespace
{
// The camera's blur as the viewport's compositor chain holds it: null when
// it is not in the chain.
Ogre::CompositorInstance* Blur()
{
    Ogre::Viewport* viewport = CameraSystem::Get()->GetViewport();
    Ogre::CompositorManager& compositors = Ogre::CompositorManager::getSingleton();
    if (!viewport || !compositors.hasCompositorChain(viewport))
        return nullptr;
    return compositors.getCompositorChain(viewport)->getCompositor("GaussianBlur");
}

bool SoundtrackMuted()
{
    return SoundSystem::Get()->GetChannelGroup(SoundSystem::GroupSoundtrack).IsMuted();
}
}

TEST(ContinuumWindow, WhileItRunsTheSoundtrackIsSilentTheWorldEchoesAndTheViewBlurs)
{
    scenetest::StationWindow view;
    TestSystems story{"SoundSystem", "BulletSystem", "StorySystem"};
    // The camera system as the game starts it: its blur logic registered.
    CameraSystem::Get()->Init();
    TempDir files;
    const std::string oldCwd = StartLoopbackSound(files);
    // The two whooshes, told apart by their pitch.
    constexpr double kStartHz = 700.0;
    constexpr double kEndHz = 1100.0;
    for (const auto& [name, hz] : {std::pair<const char*, double>{"Whoosh 8004_83.ogg", kStartHz},
                                   std::pair<const char*, double>{"Whoosh 8004_83_reverse.ogg", kEndHz}})
    {
        const std::vector<char> tone = audiotest::MakeToneFile(hz, 1.0);
        files.Write(std::string("media/sound/artifact/") + name, std::string(tone.begin(), tone.end()));
    }
    xmlp::ParseError error;
    EffectSystem::Get()->LoadXML(xmlp::ParseDocument(
        "<effects><effect><ID>Continuum</ID><type>Continuum</type><duration>12</duration></effect></effects>", error));
    SceneCameraWorld::OnSceneActivating(&view.station);
    ASSERT_NE(nullptr, CameraSystem::Get()->CreateCamera(CameraSystem::CameraType_Basic));
    ASSERT_NE(nullptr, CameraSystem::Get()->GetViewport());
    ASSERT_EQ(nullptr, Blur());
    ASSERT_FALSE(SoundtrackMuted());
    ASSERT_FALSE(SoundSystem::Get()->IsEchoEnabled());

    ContinuumEffect continuum;
    const float started = TimeSystem::Get()->GetGameTime();
    ASSERT_TRUE(continuum.Start(nullptr));
    EXPECT_TRUE(StorySystem::Get()->IsContinuumActive());
    const std::vector<float> opening = audiotest::Render(*SoundSystem::Get()->GetDevice(), 8192);
    EXPECT_GT(audiotest::ToneLevel(opening, kStartHz), 0.01);
    EXPECT_LT(audiotest::ToneLevel(opening, kEndHz), 0.002);
    EXPECT_TRUE(SoundtrackMuted());
    EXPECT_TRUE(SoundSystem::Get()->IsEchoEnabled());
    ASSERT_NE(nullptr, Blur());
    EXPECT_TRUE(Blur()->getEnabled());
    view.window.Render(2);

    // The closing whoosh is a timed event, due 5 s before the twelve run out.
    EventSystem* events = EventSystem::Get();
    events->CheckEvents();
    TimeSystem::Get()->SetGameTime(started + 6.9f);
    events->CheckEvents();
    events->RemoveFiredEvents();
    EXPECT_LT(audiotest::ToneLevel(audiotest::Render(*SoundSystem::Get()->GetDevice(), 8192), kEndHz), 0.002)
        << "not before it is due";
    TimeSystem::Get()->SetGameTime(started + 7.1f + EventSystem::kCheckPeriod);
    events->CheckEvents();
    events->RemoveFiredEvents();
    EXPECT_GT(audiotest::ToneLevel(audiotest::Render(*SoundSystem::Get()->GetDevice(), 8192), kEndHz), 0.01);

    continuum.End(nullptr);
    EXPECT_FALSE(StorySystem::Get()->IsContinuumActive());
    EXPECT_FALSE(SoundtrackMuted());
    EXPECT_FALSE(SoundSystem::Get()->IsEchoEnabled());
    EXPECT_EQ(nullptr, Blur());
    view.window.Render(2);

    CameraSystem::Get()->DestroyCamera();
    SceneCameraWorld::OnSceneDeactivated();
    EXPECT_EQ(0, chdir(oldCwd.c_str()));
}
