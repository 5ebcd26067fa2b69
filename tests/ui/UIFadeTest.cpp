// The fade window on a driven play clock: fade-out and fade-in timing, the
// held first frame, the preloading hold, the story caption and the loading
// hint rules.
#include <gtest/gtest.h>

#include <CEGUI/CEGUI.h>

#include "core/TextDirectory.h"
#include "story/IntroSystem.h"
#include "story/StorySystem.h"
#include "support/UITestWorld.h"
#include "ui/UISystem.h"
#include "world/Scene.h"
#include "world/SceneSystem.h"

namespace
{
CEGUI::Window* Fade()
{
    return UISystem::FindWindow("Fade");
}

CEGUI::Window* StoryText()
{
    return UISystem::FindWindow("Fade/StoryText");
}
}

TEST(UIFade, AFadeOutStartedAtHalfAlphaContinuesFromThere)
{
    UITestWorld world;
    Fade()->setVisible(true);
    Fade()->setAlpha(0.5f);
    world.UI().StartFadeOut(Ogre::ColourValue::Black, 2.0f);
    world.Step(0.5f);
    EXPECT_NEAR(world.UI().GetFadeAlpha(), 0.75f, 1e-3f);
    EXPECT_FALSE(world.UI().IsFadedOut());
    world.Step(0.5f);
    EXPECT_TRUE(world.UI().IsFadedOut()) << "opaque after 1 s";
    EXPECT_FALSE(world.UI().IsFadingOut());
    EXPECT_TRUE(world.UI().IsFading());
    world.Step(1.0f);
    EXPECT_TRUE(world.UI().IsFadedOut()) << "the screen stays dark";
}

TEST(UIFade, AFadeInHoldsItsFirstFrameAndClears)
{
    UITestWorld world;
    world.UI().StartFadeIn(1.0f, Ogre::ColourValue::Black);
    EXPECT_TRUE(world.UI().IsFadedOut());
    world.Step(0.5f);
    EXPECT_FLOAT_EQ(world.UI().GetFadeAlpha(), 1.0f) << "the held frame";
    world.Step(0.25f);
    EXPECT_FLOAT_EQ(world.UI().GetFadeAlpha(), 1.0f) << "the clock starts now";
    world.Step(0.25f);
    EXPECT_NEAR(world.UI().GetFadeAlpha(), 0.75f, 1e-3f);
    world.Step(0.75f);
    EXPECT_FALSE(Fade()->isVisible());
    EXPECT_FALSE(world.UI().IsFading());
}

TEST(UIFade, APreloadingSceneKeepsTheScreenDark)
{
    UITestWorld world;
    Scene scene;
    scene.Preload().SetPreloading(true);
    SceneSystem::Get()->SetCurrentScene(&scene);
    world.UI().StartFadeIn(0.5f, Ogre::ColourValue::Black);
    for (int i = 0; i < 8; ++i)
        world.Step(0.25f);
    EXPECT_TRUE(world.UI().IsFadedOut());
    scene.Preload().SetPreloading(false);
    world.Step(0.25f);  // the held frame
    world.Step(0.25f);
    world.Step(0.25f);
    EXPECT_NEAR(world.UI().GetFadeAlpha(), 0.5f, 1e-3f);
    world.Step(0.5f);
    EXPECT_FALSE(world.UI().IsFading());
    SceneSystem::Get()->SetCurrentScene(nullptr);
}

TEST(UIFade, AStoryCaptionIsShownOnceAndConsumed)
{
    UITestWorld world;
    StorySystem::Get()->SetStoryText("SLIDE_INTRO_1");
    world.UI().StartFadeOut(Ogre::ColourValue::Black, 1.0f);
    EXPECT_TRUE(StoryText()->isVisible());
    EXPECT_EQ(std::string(StoryText()->getText().c_str()), TextDirectory::Get()->LookupText("SLIDE_INTRO_1"));
    EXPECT_TRUE(StorySystem::Get()->GetStoryText().empty());
    EXPECT_FALSE(UISystem::FindWindow("Fade/InfoText")->isVisible());

    world.Step(1.0f);
    world.UI().StartFadeIn(0.1f, Ogre::ColourValue::Black);
    for (int i = 0; i < 4; ++i)
        world.Step(0.25f);
    EXPECT_EQ(std::string(StoryText()->getText().c_str()), "") << "the fade's end empties it";
    world.UI().StartFadeOut(Ogre::ColourValue::Black, 1.0f);
    EXPECT_FALSE(StoryText()->isVisible()) << "the next fade-out has no caption";
}

TEST(UIFade, ASuppressedHintAppliesToOneFadeThatReachesTheHint)
{
    UITestWorld world;
    world.UI().SuppressNextLoadingHint();
    // Without a player the fade stops before the hint and keeps the request.
    world.UI().StartFadeOut(Ogre::ColourValue::Black, 1.0f);
    EXPECT_TRUE(world.UI().IsNextLoadingHintSuppressed());
    IntroSystem::Get()->SetPlayerMIDs(1000, 0);
    world.UI().StartFadeOut(Ogre::ColourValue::Black, 1.0f);
    EXPECT_FALSE(world.UI().IsNextLoadingHintSuppressed());
    EXPECT_FALSE(UISystem::FindWindow("Fade/InfoText")->isVisible());
}

TEST(UIFade, ClearingDuringAFadeOutHidesItForOneFrameOnly)
{
    UITestWorld world;
    world.UI().StartFadeOut(Ogre::ColourValue::Black, 1.0f);
    world.Step(0.25f);
    EXPECT_TRUE(Fade()->isVisible());
    world.UI().ClearFade();
    EXPECT_FALSE(Fade()->isVisible());
    EXPECT_TRUE(world.UI().IsFadingOut()) << "the fade-out is not cancelled";
    world.Step(0.25f);
    EXPECT_TRUE(Fade()->isVisible());
    EXPECT_NEAR(world.UI().GetFadeAlpha(), 0.5f, 1e-3f);
}

TEST(UIFade, AFadeInReplacesARunningFadeOut)
{
    UITestWorld world;
    world.UI().StartFadeOut(Ogre::ColourValue::Black, 1.0f);
    world.Step(0.5f);
    world.UI().StartFadeIn(1.0f, Ogre::ColourValue::White);
    EXPECT_FALSE(world.UI().IsFadingOut());
    EXPECT_TRUE(world.UI().IsFadingIn());
    EXPECT_EQ(world.UI().GetFadeColour(), Ogre::ColourValue::White);
    const int before = world.Asserts();
    world.UI().StartFadeOut(Ogre::ColourValue::Black, 0.0f);
    EXPECT_EQ(world.Asserts(), before + 1) << "a zero duration is reported";
    world.Step(0.016f);
    EXPECT_TRUE(world.UI().IsFadedOut()) << "and ends on the first step";
}
