// The slide show's picture placement on the display, its subtitles, what
// follows the slides, and a picture fading in through its material's passes.
#include <gtest/gtest.h>

#include <CEGUI/CEGUI.h>

#include <OgreMaterialManager.h>
#include <OgrePass.h>
#include <OgreTechnique.h>
#include <OgreTextureUnitState.h>

#include <algorithm>
#include <vector>

#include "core/LogSystem.h"
#include "core/OptionSystem.h"
#include "core/TimeSystem.h"
#include "platform/audio/AudioTestSupport.h"
#include "screens/SlideShowFrame.h"
#include "screens/MenuTestWindow.h"
#include "screens/UISlideShow.h"
#include "sound/SoundSystem.h"
#include "support/TestSupport.h"
#include "support/UITestWorld.h"
#include "core/UIScreenType.h"
#include "ui/UISystem.h"
#include "world/Scene.h"
#include "world/SceneSystem.h"

// Sizes and offsets are expected as fractions of the display, with its top left corner at 0. The
// cases cover a picture wider than the 4:3 display and a square one that is narrower, because
// Center and Full swap the side they fit when the picture's ratio passes the display's.
TEST(UISlideShow, PicturesFitTheDisplayByTheirPlacement)
{
    const float wide = 2.0f;  // a 1024 x 512 picture
    const float display = 4.0f / 3.0f;
    // The 2:1 picture placed Top fills the width, so its height is (4/3) / 2 = 2/3; Bottom starts
    // it at 1 - 2/3 = 1/3. Center fills the height instead: the width is 2 / (4/3) = 1.5 and the
    // overhang is split, (1 - 1.5) / 2 = -0.25. The square one going from Center to Bottom is 4/3
    // high and moves from -1/6 to 1 - 4/3 = -1/3.
    const struct
    {
        int start;
        int end;
        float ratio;
        // One width and height serve the whole glide; only the position differs between start and
        // end.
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

// A start of None, an end outside the known placements and a picture ratio of zero each make
// ComputePlacement return false and report one assert, hence three more at the end.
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
        // Each case gets its own world, whose slide show layout has just the three text windows
        // named here.
        UITestWorld world(std::vector<UITestWorld::Extra>{
            {"SlideShow", "<Window type=\"DefaultWindow\" name=\"Text\" />"
                          "<Window type=\"DefaultWindow\" name=\"SubTitleText\" />"
                          "<Window type=\"DefaultWindow\" name=\"SubTitleTextShadow\" />"}});
        // The option and the language are set before the slides start, so the show comes up with
        // them already in force.
        OptionSystem::Get()->m_displayIntroSubtitles = c.option;
        OptionSystem::Get()->m_language = c.language;
        world.UI().StartIntroSlideShow();
        world.UI().SetScreenActive(UIScreen_SlideShow, true, false);
        // The first slide must have a subtitle, or the check for a text that is not empty would
        // fail for want of data rather than because of the option.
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
        // The options are reached through a singleton, so they are put back to hidden and English
        // after the case.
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
        // A current scene is all that stands for a loaded game here; without one the start menu is
        // expected.
        if (c.gameLoaded)
            SceneSystem::Get()->SetCurrentScene(&scene);
        // The slides are skipped; they close once their fade-out is over.
        world.UI().SetScreenActive(UIScreen_SlideShow, false, false);
        world.Step(1.5f);
        world.UI().PostRender();
        EXPECT_FALSE(world.UI().IsScreenActive(UIScreen_SlideShow));
        EXPECT_EQ(world.UI().IsScreenActive(UIScreen_MainMenu), c.menu) << c.gameLoaded;
        EXPECT_EQ(TimeSystem::Get()->IsPaused(), c.menu) << c.gameLoaded;
        // The count tells more than IsPaused: with the menu up it must be 1, the menu's own hold,
        // so the slides' hold has to be given back and not added to it. Over a loaded game it must
        // reach 0.
        EXPECT_EQ(world.UI().GetPauseCount(), c.menu ? 1 : 0) << c.gameLoaded;
        // The scene is a local destroyed before the world, so it must stop being the current one
        // first.
        SceneSystem::Get()->SetCurrentScene(nullptr);
    }
}

// Without slides handed over, leaving a place shows no slide show and leaves
// the other screens as they were.
TEST(UISlideShow, LeavingAPlaceWithoutSlidesHandedOverShowsNone)
{
    UITestWorld world;
    UISystem& ui = world.UI();
    SceneSystem* scenes = SceneSystem::Get();
    Scene place;
    place.SetName("Velmora");
    scenes->SetCurrentScene(&place);
    ui.SetScreenActive(UIScreen_Dialog, true, false);
    for (int i = 0; i < 4; ++i)
        world.Step(0.25f);
    EXPECT_FALSE(ui.IsScreenActive(UIScreen_SlideShow));
    // The leaving is requested, the fade cleared and the requests then processed. The check that
    // no scene is current proves that the place really was left, so the missing slide show is not
    // just the result of nothing having happened.
    scenes->RequestDeactivateCurrentScene();
    ui.ClearFade();
    scenes->ProcessSceneRequests();
    ASSERT_EQ(scenes->GetCurrentScene(), nullptr) << "the place was left";
    EXPECT_FALSE(ui.IsScreenActive(UIScreen_SlideShow));
    EXPECT_TRUE(ui.IsScreenActive(UIScreen_Dialog));
}

TEST(UISlideShow, EachSlidesVoiceFollowsItsFadeInAndStopsWhenTheSlidesAreSkipped)
{
    UITestWorld world;
    TempDir settings;
    SoundSystem* sound = SoundSystem::Get();
    sound->SetSettingsFolder(settings.Path());
    sound->Init(audiotest::LoopbackConfig());
    // Frames of the clock, the slides and the sound, the staged game's voice
    // files played on the loopback device.
    const auto frame = [&](float dt) {
        // The order within a frame is fixed: the world steps first, so a sound the slides start is
        // there to be rendered, and the sound system ticks after the device has played the frame's
        // samples.
        world.Step(dt);
        // The frame's time is turned into samples at 44100 a second: 0.25 s renders 11025 of them.
        // Voices end by being played, so without this the first slide would not be seen to wait
        // for its voice.
        audiotest::Render(*sound->GetDevice(), static_cast<int>(dt * 44100.0f));
        sound->Tick(dt);
    };
    const std::vector<SlideShowFrame>& slides = world.UI().GetIntroSlides();
    ASSERT_GE(slides.size(), 2u);
    ASSERT_FALSE(slides[0].m_voice.empty());
    ASSERT_FALSE(slides[1].m_voice.empty());
    // With the same voice on both slides, the checks that one has ended and the other has started
    // could not be told apart.
    ASSERT_NE(slides[0].m_voice, slides[1].m_voice);
    // The first check comes after a single frame of 0.25 s, which has to fall well inside the
    // fade-in.
    ASSERT_GT(slides[0].m_secFadeIn, 0.5f);
    world.UI().StartIntroSlideShow();
    world.UI().SetScreenActive(UIScreen_SlideShow, true, false);
    auto* show = world.UI().GetScreen<UISlideShow>();

    frame(0.25f);
    EXPECT_TRUE(sound->IsSoundStreamActive(slides[0].m_soundtrack)) << "the music starts with the slide";
    EXPECT_FALSE(sound->IsSoundStreamActive(slides[0].m_voice)) << "the voice waits for the fade-in";
    // The voice starts on the frame after the fade-in has ended.
    for (float t = 0.25f; t < slides[0].m_secFadeIn + 0.4f; t += 0.1f)
        frame(0.1f);
    EXPECT_TRUE(sound->IsSoundStreamActive(slides[0].m_voice));

    // The first slide stays until its voice has ended; the next one's voice
    // follows after its own fade-in.
    float waited = 0.0f;
    // The wait is capped at 30 s of stepped time, so a voice that does not end fails the check
    // below instead of hanging the test.
    while (show->GetCurrentSlide() == 0 && waited < 30.0f)
    {
        frame(0.1f);
        waited += 0.1f;
    }
    ASSERT_EQ(show->GetCurrentSlide(), 1);
    EXPECT_FALSE(sound->IsSoundStreamActive(slides[0].m_voice));
    for (float t = 0.0f; t < slides[1].m_secFadeIn + 0.4f; t += 0.1f)
        frame(0.1f);
    EXPECT_TRUE(sound->IsSoundStreamActive(slides[1].m_voice));

    // Skipped: voice and music fade out.
    world.UI().SetScreenActive(UIScreen_SlideShow, false, false);
    // 25 frames of 0.1 s give the fade-out 2.5 s to finish before both streams are checked.
    for (int i = 0; i < 25; ++i)
        frame(0.1f);
    EXPECT_FALSE(sound->IsSoundStreamActive(slides[1].m_voice));
    EXPECT_FALSE(sound->IsSoundStreamActive(slides[1].m_soundtrack));
    world.UI().PostRender();
}

namespace
{
// The manual colour and alpha that the first texture unit of each pass of a
// material blends the texture with.
struct PassBlend
{
    float colour[3];
    float alpha;
};
// Reads the blends in pass order from the material's first technique, so an index into the result
// is the pass index. An unknown material fails the test and gives an empty list, so callers check
// the size before they index. Each pass needs at least one texture unit.
std::vector<PassBlend> PassBlends(const std::string& material)
{
    std::vector<PassBlend> blends;
    const Ogre::MaterialPtr found = Ogre::MaterialManager::getSingleton().getByName(material, Ogre::RGN_AUTODETECT);
    // ASSERT_TRUE returns without a value and so cannot be used in a function that returns a
    // vector; hence the expectation and the explicit return.
    EXPECT_TRUE(found) << material;
    if (!found)
        return blends;
    Ogre::Technique* technique = found->getTechnique(0);
    for (unsigned short i = 0; i < technique->getNumPasses(); ++i)
    {
        const Ogre::TextureUnitState* unit = technique->getPass(i)->getTextureUnitState(0);
        // The second argument of the blend mode holds the manual value; the alpha has a blend mode
        // of its own.
        const Ogre::ColourValue& c = unit->getColourBlendMode().colourArg2;
        blends.push_back({{c.r, c.g, c.b}, unit->getAlphaBlendMode().alphaArg2});
    }
    return blends;
}
}

// The intro's nebula fades its upper passes in: from the second given, over
// two seconds, never brighter than a running fade to black lets them; the
// picture below darkens with that fade.
TEST(UISlideShow, APictureFadesInThroughThePassesOfItsMaterial)
{
    menutest::MenuWindow window;
    UISystem* ui = UISystem::Get();
    const std::vector<SlideShowFrame>& intro = ui->GetIntroSlides();
    const auto nebula =
        std::find_if(intro.begin(), intro.end(), [](const SlideShowFrame& slide) { return slide.m_fadePass >= 0; });
    ASSERT_NE(nebula, intro.end()) << "a slide of the intro fades in through its passes";
    // Three passes are needed for the indices 0 to 2 used below: the picture, a pass faded by its
    // colour and one faded by its alpha.
    ASSERT_EQ(PassBlends(nebula->m_image).size(), 3u);

    // The slide is copied, so the changed times do not touch the intro's own. The vector is handed
    // over by address and has to live until the show has closed.
    std::vector<SlideShowFrame> slides(1, *nebula);
    // The level of the upper passes is (time - 1) / 2 held between 0 and 1: 0 at 0.5 s, 0.5 at 2
    // s, and at 3.5 s the 1.25 is cut to 1.
    slides[0].m_passFadeInStart = 1.0f;
    slides[0].m_passFadeIn = 2.0f;
    // Without a fade-in of the slide itself, the lowest pass is at full colour from the start, and
    // the long display time keeps the slide up for the whole test.
    slides[0].m_secFadeIn = 0.0f;
    slides[0].m_secDisplay = 30.0f;
    slides[0].m_voice.clear();
    auto* show = ui->GetScreen<UISlideShow>();
    show->SetSlides(&slides, true);
    ui->SetScreenActive(UIScreen_SlideShow, true, false);
    const int asserts = LogSystem::Get()->GetCountedAssertTotal();
    const struct
    {
        float at;
        float upper;  // the two upper passes' level
    } cases[] = {{0.5f, 0.0f}, {2.0f, 0.5f}, {3.5f, 1.0f}};
    float now = 0.0f;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.at);
        // Steps from the last time checked to this one, with 0.5 added so that the cast rounds:
        // from 0.5 s to 2 s that is 6 frames.
        menutest::MenuWindow::Frames(static_cast<int>((c.at - now) / 0.25f + 0.5f), 0.25f);
        now = c.at;
        const std::vector<PassBlend> blends = PassBlends(slides[0].m_image);
        for (float part : blends[0].colour)
            EXPECT_NEAR(part, 1.0f, 1e-4f) << "no fade: the picture at its own colours";
        // One frame of 0.25 s changes the level by 0.125, so the tolerance of 0.02 would not hide
        // a fade that is a frame early or late.
        for (float part : blends[1].colour)
            EXPECT_NEAR(part, c.upper, 0.02f);
        EXPECT_NEAR(blends[2].alpha, c.upper, 0.02f);
    }
    // A fade to black darkens the picture and holds the passes under it.
    ui->StartFadeOut(Ogre::ColourValue::Black, 1.0f);
    // Two frames take the fade of one second about halfway.
    menutest::MenuWindow::Frames(2, 0.25f);
    // A frame of no length moves no time on, but lets the slide take over the fade level that is
    // read next.
    menutest::MenuWindow::Frames(1, 0.0f);
    const float f = ui->GetFadeAlpha();
    // Near 0 or 1 the checks below would say little about the fade's effect.
    ASSERT_GT(f, 0.2f);
    ASSERT_LT(f, 0.8f);
    const std::vector<PassBlend> faded = PassBlends(slides[0].m_image);
    // The upper passes had reached 1, so the fade alone now limits them: at a fade of 0.5 all
    // three levels read 0.5.
    EXPECT_NEAR(faded[0].colour[0], 1.0f - f, 1e-4f);
    EXPECT_NEAR(faded[1].colour[0], 1.0f - f, 1e-4f);
    EXPECT_NEAR(faded[2].alpha, 1.0f - f, 1e-4f);
    EXPECT_EQ(LogSystem::Get()->GetCountedAssertTotal(), asserts);

    ui->SetScreenActive(UIScreen_SlideShow, false, false);
    menutest::MenuWindow::Frames(8, 0.25f);
    ui->PostRender();
    EXPECT_FALSE(ui->IsScreenActive(UIScreen_SlideShow));
}

// A picture whose material has not the passes of its fade shows without it,
// reported once for the slide.
TEST(UISlideShow, APictureWithoutThePassesOfItsFadeIsReportedOnce)
{
    menutest::MenuWindow window;
    UISystem* ui = UISystem::Get();
    std::vector<SlideShowFrame> slides(1, ui->GetIntroSlides().front());
    // The slide must have no pass fade of its own and a material of one pass, so that the pass set
    // below is certain to be lacking.
    ASSERT_LT(slides[0].m_fadePass, 0);
    ASSERT_EQ(PassBlends(slides[0].m_image).size(), 1u);
    // Passes count from 0, so index 1 asks for a second pass that the material does not have.
    slides[0].m_fadePass = 1;
    slides[0].m_passFadeInStart = 0.5f;
    slides[0].m_secFadeIn = 0.0f;
    slides[0].m_secDisplay = 30.0f;
    slides[0].m_voice.clear();
    ui->GetScreen<UISlideShow>()->SetSlides(&slides, true);
    const int asserts = LogSystem::Get()->GetCountedAssertTotal();
    ui->SetScreenActive(UIScreen_SlideShow, true, false);
    // Two seconds of frames run well past the fade's start at 0.5 s, so a report repeated on each
    // frame would push the count beyond one.
    menutest::MenuWindow::Frames(8, 0.25f);
    EXPECT_EQ(LogSystem::Get()->GetCountedAssertTotal(), asserts + 1);
    EXPECT_TRUE(ui->IsScreenActive(UIScreen_SlideShow)) << "the slide goes on";
    ui->SetScreenActive(UIScreen_SlideShow, false, false);
    menutest::MenuWindow::Frames(8, 0.25f);
    ui->PostRender();
}
