// The fade window on a driven play clock: fade-out and fade-in timing, the
// held first frame, the preloading hold, the story caption and the loading
// hint rules; with a player on the game's layout, the hint on the fade or on
// the time line, and the time line over the fading screen.
#include <gtest/gtest.h>

#include <CEGUI/CEGUI.h>

#include "app/LoadSaveSystem.h"
#include "core/OptionSystem.h"
#include "core/TextDirectory.h"
#include "core/UIScreenType.h"
#include "story/IntroSystem.h"
#include "story/StorySystem.h"
#include "story/TutorialSystem.h"
#include "support/PersonHudWorld.h"
#include "support/UITestWorld.h"
#include "ui/UISystem.h"
#include "world/Scene.h"
#include "world/SceneSystem.h"

namespace
{
// Starts fades through UISystem, advances the clock by hand in chosen steps, and reads back the
// alpha, the state flags and the fade's child windows. A fade-out adds alpha at one over its
// duration per second. A fade-in first spends two steps at full alpha, one held and one that
// starts its clock, and then falls at the same kind of rate. Captions, loading hints, the
// preloading scene and the tutorial come from singletons, so a test sets those before it starts
// the fade that reads them. The windows are looked up by name on each call, so no pointer is kept
// between tests.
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
    // The rate follows the full duration, not the remaining distance: 0.5 s of 2 s adds 0.25,
    // giving 0.75, and the missing half is covered after 1 s instead of 2.
    world.UI().StartFadeOut(Ogre::ColourValue::Black, 2.0f);
    world.Step(0.5f);
    EXPECT_NEAR(world.UI().GetFadeAlpha(), 0.75f, 1e-3f);
    EXPECT_FALSE(world.UI().IsFadedOut());
    world.Step(0.5f);
    EXPECT_TRUE(world.UI().IsFadedOut()) << "opaque after 1 s";
    EXPECT_FALSE(world.UI().IsFadingOut());
    // Opaque but still fading: the fade-out has ended, yet the dark screen counts as a fade until
    // something clears it.
    EXPECT_TRUE(world.UI().IsFading());
    world.Step(1.0f);
    EXPECT_TRUE(world.UI().IsFadedOut()) << "the screen stays dark";
}

TEST(UIFade, AFadeInHoldsItsFirstFrameAndClears)
{
    UITestWorld world;
    world.UI().StartFadeIn(1.0f, Ogre::ColourValue::Black);
    EXPECT_TRUE(world.UI().IsFadedOut());
    // The length of the held step does not count towards the fade. Steps of 0.5 and 0.25 s pass at
    // alpha 1, and the third step is the first to lower it, by 0.25 / 1.0.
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
    // Declared after the world, so it is destroyed first; the scene system must let go of it
    // before the test ends.
    Scene scene;
    scene.Preload().SetPreloading(true);
    SceneSystem::Get()->SetCurrentScene(&scene);
    world.UI().StartFadeIn(0.5f, Ogre::ColourValue::Black);
    // Two seconds, four times the fade's duration, so a clock that ran during the preload would
    // have finished long before.
    for (int i = 0; i < 8; ++i)
        world.Step(0.25f);
    EXPECT_TRUE(world.UI().IsFadedOut());
    scene.Preload().SetPreloading(false);
    world.Step(0.25f);  // the held frame
    // This step starts the clock and the next one takes 0.25 / 0.5 off the alpha, so the preload
    // delays the fade-in without shortening it.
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
    // Starting the fade takes the text out of the story system, which is why the later fade-out
    // finds none to show.
    EXPECT_TRUE(StorySystem::Get()->GetStoryText().empty());
    EXPECT_FALSE(UISystem::FindWindow("Fade/InfoText")->isVisible());

    world.Step(1.0f);
    world.UI().StartFadeIn(0.1f, Ogre::ColourValue::Black);
    // One step is held, one starts the clock, and the third already outlasts the 0.1 s fade; the
    // fourth is spare.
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
    // A player id is enough to get the fade as far as the hint. The request is then used up, and
    // the hint stays hidden.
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
    // The clock kept running while the window was hidden: 0.25 + 0.25 s of a 1 s fade gives 0.5,
    // and the step shows the window again.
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
    // The count is taken just before the call, so the difference of one belongs to the zero
    // duration alone.
    const int before = world.Asserts();
    world.UI().StartFadeOut(Ogre::ColourValue::Black, 0.0f);
    EXPECT_EQ(world.Asserts(), before + 1) << "a zero duration is reported";
    world.Step(0.016f);
    EXPECT_TRUE(world.UI().IsFadedOut()) << "and ends on the first step";
}

namespace
{
// The player on a station, with one loading hint that fits him.
class FadeWithPlayer : public ::testing::Test
{
protected:
    // The texts are loaded before the hint is looked up. With one entry in the list the choice of
    // hint is fixed, so tests can compare against m_hint exactly.
    FadeWithPlayer()
    {
        TextDirectory::Get()->LoadXML(
            XML::OpenDocument(std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/english_loc.xml", "text"));
        m_world.AddPlayer();
        TutorialSystem::Get()->LoadFadeScreenInfos(
            ParseElement("<tutorials><fade_screen_info><text>HELP_TOPIC_MOVING</text></fade_screen_info></tutorials>"));
        m_hint = TextDirectory::Get()->LookupText("HELP_TOPIC_MOVING");
    }
    // This body runs before m_world is destroyed, so the tutorial state is put back while the
    // world still stands.
    ~FadeWithPlayer() override
    {
        TutorialSystem::Get()->Reset();
        TutorialSystem::Get()->LoadFadeScreenInfos(ParseElement("<tutorials/>"));
    }

    static UISystem* UI() { return UISystem::Get(); }
    static CEGUI::Window* InfoText() { return UISystem::FindWindow("Fade/InfoText"); }
    static CEGUI::Window* TimeLineHint() { return UISystem::FindWindow("TimeLine/GameHintText"); }
    static CEGUI::Window* TimeLine() { return UI()->GetScreen(UIScreen_TimeLine)->GetWindow(); }
    void Step(float dt) const { m_world.Frames(1, dt); }

    PersonHudWorld m_world{Scene::KindStation};
    std::string m_hint;
};
}

TEST_F(FadeWithPlayer, TheLoadingHintShowsOnTheFadeOrOnTheTimeLineButNotWhileTheInitialSaveLoads)
{
    // An empty hint would make the text search further down succeed on whatever the time line
    // shows, since an empty string is found in any text.
    ASSERT_FALSE(m_hint.empty());
    // No frame is run in this test, so what is checked is set by the calls themselves.
    UI()->StartFadeOut(Ogre::ColourValue::Black, 1.0f);
    EXPECT_TRUE(InfoText()->isVisible());
    EXPECT_EQ(std::string(InfoText()->getText().c_str()), m_hint);
    UI()->ClearFade();

    // The time line on the loading screen takes the hint.
    UI()->SetScreenActive(UIScreen_TimeLine, true, false);
    UI()->StartFadeOut(Ogre::ColourValue::Black, 1.0f);
    EXPECT_FALSE(InfoText()->isVisible());
    EXPECT_TRUE(TimeLineHint()->isVisible());
    // The hint has to be contained in the time line's text, not equal to it, unlike the text on
    // the fade.
    EXPECT_NE(std::string(TimeLineHint()->getText().c_str()).find(m_hint), std::string::npos)
        << TimeLineHint()->getText().c_str();
    UI()->SetScreenActive(UIScreen_TimeLine, false, false);
    UI()->ClearFade();

    // Loading the game's initial save (a new game) shows none.
    OptionSystem::Get()->m_initialGameSavefilePath =
        std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/initial_game.xml";
    // The requested path is the one stored in the options just before, and that makes the load
    // count as the initial game.
    LoadSaveSystem::Get()->RequestLoad(OptionSystem::Get()->m_initialGameSavefilePath, false);
    ASSERT_TRUE(LoadSaveSystem::Get()->IsLoadingInitialGame());
    UI()->StartFadeOut(Ogre::ColourValue::Black, 1.0f);
    EXPECT_FALSE(InfoText()->isVisible());
    EXPECT_EQ(std::string(InfoText()->getText().c_str()), "");
    EXPECT_EQ(m_world.NewAsserts(), 0);
}

TEST_F(FadeWithPlayer, TheTimeLineFollowsAFadeOutAndStaysFullyShownOverTheFadeIn)
{
    UI()->SetScreenActive(UIScreen_TimeLine, true, false);
    UI()->StartFadeOut(Ogre::ColourValue::Black, 1.0f);
    Step(0.5f);
    EXPECT_NEAR(UI()->GetFadeAlpha(), 0.5f, 1e-3f);
    EXPECT_NEAR(TimeLine()->getAlpha(), 0.5f, 1e-3f) << "it fades in with the darkening screen";
    Step(0.5f);
    EXPECT_TRUE(UI()->IsFadedOut());
    EXPECT_FLOAT_EQ(TimeLine()->getAlpha(), 1.0f);

    UI()->StartFadeIn(1.0f, Ogre::ColourValue::Black);
    Step(0.25f);  // the held frame
    Step(0.25f);  // the clock starts
    for (float alpha : {0.75f, 0.5f, 0.25f})
    {
        Step(0.25f);
        EXPECT_NEAR(UI()->GetFadeAlpha(), alpha, 1e-3f);
        EXPECT_TRUE(TimeLine()->isVisible()) << alpha;
        EXPECT_FLOAT_EQ(TimeLine()->getAlpha(), 1.0f) << "over the fade at " << alpha;
    }
    // Three steps have brought the alpha to 0.25, so 0.25 s is left and this longer step surely
    // ends the fade.
    Step(0.5f);
    EXPECT_FALSE(UI()->IsFading());
    EXPECT_TRUE(TimeLine()->isVisible()) << "until its own screen is closed";
    EXPECT_FLOAT_EQ(TimeLine()->getAlpha(), 1.0f);
}
