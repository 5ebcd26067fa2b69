// The Continuum rune in the game's window (under Xvfb) with the sound on the
// loopback device: while it runs the soundtrack is silent, the game world
// echoes and the camera's view is blurred by the real compositor; its end
// brings all three back.
#include <gtest/gtest.h>

#include <unistd.h>

#include <OgreCompositorChain.h>
#include <OgreCompositorInstance.h>
#include <OgreCompositorManager.h>

#include <string>

#include "items/ContinuumEffect.h"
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
    SceneCameraWorld::OnSceneActivating(&view.station);
    ASSERT_NE(nullptr, CameraSystem::Get()->CreateCamera(CameraSystem::CameraType_Basic));
    ASSERT_NE(nullptr, CameraSystem::Get()->GetViewport());
    ASSERT_EQ(nullptr, Blur());
    ASSERT_FALSE(SoundtrackMuted());
    ASSERT_FALSE(SoundSystem::Get()->IsEchoEnabled());

    ContinuumEffect continuum;
    ASSERT_TRUE(continuum.Start(nullptr));
    EXPECT_TRUE(StorySystem::Get()->IsContinuumTimeEffectOn());
    EXPECT_TRUE(SoundtrackMuted());
    EXPECT_TRUE(SoundSystem::Get()->IsEchoEnabled());
    ASSERT_NE(nullptr, Blur());
    EXPECT_TRUE(Blur()->getEnabled());
    view.window.Render(2);

    continuum.End(nullptr);
    EXPECT_FALSE(StorySystem::Get()->IsContinuumTimeEffectOn());
    EXPECT_FALSE(SoundtrackMuted());
    EXPECT_FALSE(SoundSystem::Get()->IsEchoEnabled());
    EXPECT_EQ(nullptr, Blur());
    view.window.Render(2);

    CameraSystem::Get()->DestroyCamera();
    SceneCameraWorld::OnSceneDeactivated();
    EXPECT_EQ(0, chdir(oldCwd.c_str()));
}
