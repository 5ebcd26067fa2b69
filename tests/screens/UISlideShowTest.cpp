// The slide show's picture placement on the display, its subtitles, and
// what follows the slides.
#include <gtest/gtest.h>

#include <CEGUI/CEGUI.h>

#include "core/OptionSystem.h"
#include "core/TimeSystem.h"
#include "screens/SlideShowFrame.h"
#include "screens/UISlideShow.h"
#include "support/UITestWorld.h"
#include "ui/UIScreenType.h"
#include "ui/UISystem.h"
#include "world/Scene.h"
#include "world/SceneSystem.h"

TEST(UISlideShow, PicturesFitTheDisplayByTheirPlacement)
{
    const float wide = 2.0f;  // a 1024 x 512 picture
    const float display = 4.0f / 3.0f;
    const struct
    {
        int start;
        int end;
        float ratio;
        UISlideShow::Placement expected;
    } cases[] = {
        {SlidePlacement_Top, SlidePlacement_Top, wide, {1.0f, 2.0f / 3.0f, 0.0f, 0.0f, 0.0f, 0.0f}},
        {SlidePlacement_Bottom, SlidePlacement_Top, wide, {1.0f, 2.0f / 3.0f, 0.0f, 1.0f / 3.0f, 0.0f, 0.0f}},
        {SlidePlacement_Center, SlidePlacement_Center, wide, {1.5f, 1.0f, -0.25f, 0.0f, -0.25f, 0.0f}},
        {SlidePlacement_Full, SlidePlacement_Full, wide, {1.0f, 2.0f / 3.0f, 0.0f, 1.0f / 6.0f, 0.0f, 1.0f / 6.0f}},
        // A square picture glides from the left edge to the right one.
        {SlidePlacement_Left, SlidePlacement_Right, 1.0f, {0.75f, 1.0f, 0.0f, 0.0f, 0.25f, 0.0f}},
        // Narrower than the display: Center fills the width, Full the height.
        {SlidePlacement_Center,
         SlidePlacement_Bottom,
         1.0f,
         {1.0f, 4.0f / 3.0f, 0.0f, -1.0f / 6.0f, 0.0f, -1.0f / 3.0f}},
        {SlidePlacement_Full, SlidePlacement_Full, 1.0f, {0.75f, 1.0f, 0.125f, 0.0f, 0.125f, 0.0f}},
    };
    for (const auto& c : cases)
    {
        UISlideShow::Placement p;
        ASSERT_TRUE(UISlideShow::ComputePlacement(c.start, c.end, c.ratio, display, p)) << c.start;
        const UISlideShow::Placement& e = c.expected;
        EXPECT_NEAR(p.width, e.width, 1e-5f) << c.start << "->" << c.end;
        EXPECT_NEAR(p.height, e.height, 1e-5f) << c.start << "->" << c.end;
        EXPECT_NEAR(p.startX, e.startX, 1e-5f) << c.start << "->" << c.end;
        EXPECT_NEAR(p.startY, e.startY, 1e-5f) << c.start << "->" << c.end;
        EXPECT_NEAR(p.endX, e.endX, 1e-5f) << c.start << "->" << c.end;
        EXPECT_NEAR(p.endY, e.endY, 1e-5f) << c.start << "->" << c.end;
    }
}

TEST(UISlideShow, BadPlacementsAndSizesAreReported)
{
    UITestWorld world;
    UISlideShow::Placement p;
    const int before = world.Asserts();
    EXPECT_FALSE(UISlideShow::ComputePlacement(SlidePlacement_None, SlidePlacement_Top, 1.0f, 1.0f, p));
    EXPECT_FALSE(UISlideShow::ComputePlacement(SlidePlacement_Top, 7, 1.0f, 1.0f, p));
    EXPECT_FALSE(UISlideShow::ComputePlacement(SlidePlacement_Top, SlidePlacement_Top, 0.0f, 1.0f, p));
    EXPECT_EQ(world.Asserts(), before + 3);
}

TEST(UISlideShow, SubtitlesFollowTheOptionAndTheLanguage)
{
    const struct
    {
        int option;
        const char* language;
        bool shown;
    } cases[] = {{OptionSystem::SubtitlesShown, "english", true},
                 {OptionSystem::SubtitlesHidden, "english", false},
                 {OptionSystem::SubtitlesIfNotEnglish, "english", false},
                 {OptionSystem::SubtitlesIfNotEnglish, "German", true}};
    for (const auto& c : cases)
    {
        UITestWorld world(std::vector<UITestWorld::Extra>{
            {"SlideShow", "<Window type=\"DefaultWindow\" name=\"Text\" />"
                          "<Window type=\"DefaultWindow\" name=\"SubTitleText\" />"
                          "<Window type=\"DefaultWindow\" name=\"SubTitleTextShadow\" />"}});
        OptionSystem::Get()->m_displayIntroSubtitles = c.option;
        OptionSystem::Get()->m_language = c.language;
        world.UI().StartIntroSlideShow();
        world.UI().SetScreenActive(UIScreen_SlideShow, true, false);
        ASSERT_FALSE(world.UI().GetIntroSlides()[0].m_subtitle.empty());
        for (const char* name : {"SlideShow/SubTitleText", "SlideShow/SubTitleTextShadow"})
        {
            CEGUI::Window* window = UISystem::FindWindow(name);
            EXPECT_EQ(window->isVisible(), c.shown) << c.option << " " << c.language;
            if (c.shown)
            {
                EXPECT_FALSE(window->getText().empty());
            }
        }
        OptionSystem::Get()->m_displayIntroSubtitles = OptionSystem::SubtitlesHidden;
        OptionSystem::Get()->m_language = "english";
    }
}

TEST(UISlideShow, SlidesEndingOverALoadedGameGiveItBackRunningInsteadOfTheStartMenu)
{
    const struct
    {
        bool gameLoaded;
        bool menu;  // the start menu comes up, holding the game paused
    } cases[] = {{false, true}, {true, false}};
    for (const auto& c : cases)
    {
        UITestWorld world;
        Scene scene;
        world.UI().StartIntroSlideShow();
        world.UI().SetScreenActive(UIScreen_SlideShow, true, false);
        ASSERT_TRUE(TimeSystem::Get()->IsPaused()) << "the slides hold the game";
        if (c.gameLoaded)
            SceneSystem::Get()->SetCurrentScene(&scene);
        // The slides are skipped; they close once their fade-out is over.
        world.UI().SetScreenActive(UIScreen_SlideShow, false, false);
        world.Step(1.5f);
        world.UI().PostRender();
        EXPECT_FALSE(world.UI().IsScreenActive(UIScreen_SlideShow));
        EXPECT_EQ(world.UI().IsScreenActive(UIScreen_MainMenu), c.menu) << c.gameLoaded;
        EXPECT_EQ(TimeSystem::Get()->IsPaused(), c.menu) << c.gameLoaded;
        EXPECT_EQ(world.UI().GetPauseCount(), c.menu ? 1 : 0) << c.gameLoaded;
        SceneSystem::Get()->SetCurrentScene(nullptr);
    }
}
