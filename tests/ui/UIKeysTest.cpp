// Escape, back and confirm on the Null renderer: which screen each key means.
#include <gtest/gtest.h>

#include <memory>

#include "app/LoadSaveSystem.h"
#include "core/TimeSystem.h"
#include "input/InputSystem.h"
#include "missions/Mission.h"
#include "missions/MissionBriefDirectory.h"
#include "missions/MissionSystem.h"
#include "objects/Person.h"
#include "screens/UIDialog.h"
#include "screens/UIMainMenu.h"
#include "screens/UIMissionBrief.h"
#include "sound/SoundSystem.h"
#include "sound/SoundTestWorld.h"
#include "story/StorySystem.h"
#include "support/ObjectWorld.h"
#include "support/UITestWorld.h"
#include "ui/UIScreen.h"
#include "core/UIScreenType.h"
#include "ui/UISystem.h"
#include "world/UniverseSystem.h"

namespace
{
// The game's folders in a temporary home, with saves or without.
class SavesFolder
{
public:
    // HOME has to point at the temporary folder before InitFolders runs in the body, or the game's
    // folders would be set up in the real home.
    explicit SavesFolder(bool withSave) : m_home("HOME", m_dir.Path())
    {
        // The save is just an empty root element, since the tests look at which screen opens and
        // not at what was saved. It is written before InitFolders, so the file is already in place
        // then.
        if (withSave)
            m_dir.Write("Documents/Ostravine Talmirek/Saved Games/first.xml", "<savegame/>");
        LoadSaveSystem::Get()->InitFolders();
    }

private:
    // Keep m_dir above m_home: members are built in this order, and m_home takes its path from
    // m_dir.
    TempDir m_dir;
    ScopedEnv m_home;
};
}

TEST(UIKeys, EscapeClosesTheScreenOpenedLast)
{
    UITestWorld world;
    world.UI().SetScreenActive(UIScreen_Scanner, true, true);
    world.UI().SetScreenActive(UIScreen_MainMenu, true, true);
    world.UI().HandleEscape();
    EXPECT_FALSE(world.UI().IsScreenActive(UIScreen_MainMenu));
    EXPECT_TRUE(world.UI().IsScreenActive(UIScreen_Scanner));
    world.UI().HandleEscape();
    EXPECT_FALSE(world.UI().IsScreenActive(UIScreen_Scanner));
}

TEST(UIKeys, EscapeLeavesCharacterCreationAndClosesTheBriefing)
{
    UITestWorld world;
    world.UI().SetScreenActive(UIScreen_CharGen, true, true);
    world.UI().HandleEscape();
    EXPECT_TRUE(world.UI().IsScreenActive(UIScreen_CharGen));
    // Escape leaves this screen open, so it is closed directly; otherwise it would still be there
    // in the second half.
    world.UI().SetScreenActive(UIScreen_CharGen, false, true);

    world.UI().SetScreenActive(UIScreen_MissionBrief, true, true);
    // Opened after the briefing, the scanner would be the first to close by order of opening
    // alone. The briefing goes before it all the same.
    world.UI().SetScreenActive(UIScreen_Scanner, true, true);
    world.UI().HandleEscape();
    EXPECT_FALSE(world.UI().IsScreenActive(UIScreen_MissionBrief));
    EXPECT_TRUE(world.UI().IsScreenActive(UIScreen_Scanner)) << "the briefing goes first";
}

// On the loopback device: the back key ends the briefing and silences its
// voice-overs, the one speaking and those still queued.
TEST(UIKeys, TheBackKeyEndsTheBriefingAndSilencesItsVoiceOvers)
{
    // No UI sounds: only the voices are heard.
    soundtest::SoundWorld sound(false, "<sounds></sounds>");
    // Declared after the sound world because it is built over the systems already made; it is also
    // destroyed first.
    UITestWorld ui(UITestWorld::kOverMadeSystems);
    // The UI starts in the staged game folder; the voices are in the sound
    // world's media.
    ASSERT_EQ(0, chdir((sound.Dir().Path() + "/bin/game").c_str()));
    SoundSystem* voices = sound.Sound();
    const std::string next = sound.WriteTone("next.wav", soundtest::kToneHz, 1.0);
    // A briefing whose step speaks, played for the player.
    MissionBriefDirectory::Get()->LoadXML(
        ParseElement("<mission_brief_list><mission_brief><id>battle</id><mission_type>SpaceBattle</mission_type>"
                     "<mission_brief_step><voice>tone.wav</voice></mission_brief_step></mission_brief>"
                     "</mission_brief_list>"));
    // The universe is handed a pointer to this local object, so it has to be removed again before
    // the test ends.
    Person player;
    player.LoadXML(ParseElement("<person><MID>901</MID><name>Briefed</name></person>"));
    UniverseSystem::Get()->AddMobile(&player);
    InputSystem::Get()->SetControlledMID(player.GetMID());
    Mission* mission =
        MissionSystem::Get()->RegisterMission(std::make_unique<Mission>(MissionType_SpaceBattle, Faction_Ostravine));
    ui.UI().GetScreen<UIMissionBrief>()->ShowMission(mission->GetMissionId());
    // Queued once the briefing has been shown, so one voice speaks while this one waits: the back
    // key has to deal with both.
    voices->QueueVoiceOver(next);
    sound.Step(0.05f);
    // These checks must hold before the key is pressed: silence afterwards shows nothing unless
    // there was sound before.
    ASSERT_TRUE(voices->IsSoundStreamActive("tone.wav"));
    ASSERT_GT(sound.ToneLevel(), 0.05) << "the briefing speaks";

    EXPECT_TRUE(ui.UI().HandleBackKey());
    EXPECT_FALSE(ui.UI().IsScreenActive(UIScreen_MissionBrief));
    // Ten frames of 0.05 s, half a second, give a voice-over left in the queue time to start and
    // be noticed.
    for (int frame = 0; frame < 10; ++frame)
        sound.Step(0.05f);
    EXPECT_LT(sound.ToneLevel(), 0.01) << "nothing more is heard";
    EXPECT_FALSE(voices->IsSoundStreamActive("tone.wav"));
    EXPECT_FALSE(voices->IsSoundStreamActive(next)) << "the queued voice-over never starts";
    EXPECT_EQ(voices->GetCurrentVoiceOver(), "");
    InputSystem::Get()->SetControlledMID(0);
    UniverseSystem::Get()->RemoveMobile(&player);
    MissionSystem::Get()->DeleteAllMissions();
}

TEST(UIKeys, EscapeWithNothingOpenOpensTheMenuOrOffersTheLatestSave)
{
    // Exactly one of two screens is expected in each row: the main menu when there is no save, the
    // dialog when there is one. The negation of `menu` therefore stands for the dialog.
    const struct
    {
        bool withSave;
        bool menu;
    } cases[] = {{false, true}, {true, false}};
    for (const auto& c : cases)
    {
        UITestWorld world;
        SavesFolder saves(c.withSave);
        world.UI().HandleEscape();
        EXPECT_EQ(world.UI().IsScreenActive(UIScreen_MainMenu), c.menu) << c.withSave;
        EXPECT_EQ(world.UI().IsScreenActive(UIScreen_Dialog), !c.menu) << c.withSave;
        if (c.menu)
            EXPECT_EQ(world.UI().GetScreen<UIMainMenu>()->GetCurrentPage(), UIMainMenu::Page_InGame);
        else
            EXPECT_EQ(world.UI().GetScreen<UIDialog>()->GetOpener(), world.Screen(UIScreen_Load));
    }
}

TEST(UIKeys, DecliningTheLatestSaveOpensTheMenuOnItsStartPage)
{
    // Starts like the row with a save in the test above, but goes on to answer the question: back
    // counts as a no. The menu that follows stands on Page_Start, not on the Page_InGame that
    // Escape gives without a save.
    UITestWorld world;
    SavesFolder saves(true);
    world.UI().HandleEscape();
    EXPECT_TRUE(world.UI().HandleBackKey());
    EXPECT_FALSE(world.UI().IsScreenActive(UIScreen_Dialog));
    EXPECT_TRUE(world.UI().IsScreenActive(UIScreen_MainMenu));
    EXPECT_EQ(world.UI().GetScreen<UIMainMenu>()->GetCurrentPage(), UIMainMenu::Page_Start);
}

TEST(UIKeys, EscapeWhileTheScreenIsDarkChangesNothing)
{
    UITestWorld world;
    world.UI().StartFadeOut(Ogre::ColourValue::Black, 0.5f);
    // One step as long as the fade brings it to its end, so the screen is dark and not merely
    // darkening.
    world.Step(0.5f);
    ASSERT_TRUE(world.UI().IsFadedOut());
    world.UI().HandleEscape();
    EXPECT_FALSE(world.UI().IsScreenActive(UIScreen_MainMenu));
    EXPECT_EQ(world.UI().GetInteractiveScreenCount(), 0);
}

// On a slow machine Escape can come in the same frame as the key that closed
// the menu: the menu opens once that frame is drawn, and not before (its
// page is not shown, nor logged, while it stays shut).
TEST(UIKeys, EscapeInTheFrameThatClosedTheMenuOpensItAfterThatFrame)
{
    UITestWorld world;
    SavesFolder saves(false);
    // Counts how often the log names the page, each search starting one character past the last
    // hit. The log gives away a page shown behind a closed menu, which IsScreenActive would not
    // reveal.
    const auto pagesShown = [&world] {
        const std::string log = world.LogText();
        int count = 0;
        for (size_t at = log.find("UIMainMenu::ShowMenuPage 1"); at != std::string::npos;
             at = log.find("UIMainMenu::ShowMenuPage 1", at + 1))
            ++count;
        return count;
    };
    world.UI().HandleEscape();
    ASSERT_TRUE(world.UI().IsScreenActive(UIScreen_MainMenu));
    world.UI().HandleEscape();
    ASSERT_FALSE(world.UI().IsScreenActive(UIScreen_MainMenu));
    // No PostRender has run since the first Escape, so all three fall in one frame: open, close,
    // and a request to open that has to wait.
    world.UI().HandleEscape();
    EXPECT_FALSE(world.UI().IsScreenActive(UIScreen_MainMenu)) << "its backdrop still stands in this frame";
    EXPECT_EQ(pagesShown(), 1);
    world.UI().PostRender();
    EXPECT_TRUE(world.UI().IsScreenActive(UIScreen_MainMenu));
    EXPECT_EQ(world.UI().GetScreen<UIMainMenu>()->GetCurrentPage(), UIMainMenu::Page_InGame);
    EXPECT_EQ(pagesShown(), 2);
    world.UI().PostRender();
    EXPECT_TRUE(world.UI().IsScreenActive(UIScreen_MainMenu)) << "one Escape opens it once";
}

TEST(UIKeys, TheBackKeyGoesToTheDialogBeforeTheMenu)
{
    UITestWorld world;
    world.UI().SetScreenActive(UIScreen_MainMenu, true, true);
    // The dialog is raised over an open menu, so a single back could close either. Only the dialog
    // may go, and the menu's pause must outlast it.
    world.UI().GetScreen<UIDialog>()->ShowOK("hello", "ff5493ff", "OK");
    EXPECT_TRUE(world.UI().HandleBackKey());
    EXPECT_FALSE(world.UI().IsScreenActive(UIScreen_Dialog));
    EXPECT_TRUE(world.UI().IsScreenActive(UIScreen_MainMenu));
    EXPECT_TRUE(TimeSystem::Get()->IsPaused()) << "the menu still pauses";
}

TEST(UIKeys, TheBackKeyEndsTheSlideShowAndOthersPassItOn)
{
    UITestWorld world;
    EXPECT_FALSE(world.UI().HandleBackKey()) << "no screen takes it";
    world.UI().StartIntroSlideShow();
    world.UI().SetScreenActive(UIScreen_SlideShow, true, false);
    EXPECT_TRUE(world.UI().HandleBackKey());
    EXPECT_TRUE(world.UI().IsFadingOut()) << "the show fades to black";
    // Steps of 1.5 s in all carry the fade to its end; the change from show to menu is checked
    // only after PostRender has run too.
    for (int i = 0; i < 6; ++i)
        world.Step(0.25f);
    world.UI().PostRender();
    EXPECT_FALSE(world.UI().IsScreenActive(UIScreen_SlideShow));
    EXPECT_TRUE(world.UI().IsScreenActive(UIScreen_MainMenu)) << "the menu takes over";
    EXPECT_EQ(world.UI().GetScreen<UIMainMenu>()->GetCurrentPage(), UIMainMenu::Page_Start);
    EXPECT_TRUE(world.UI().IsFadingIn());
}

TEST(UIKeys, ConfirmAnswersTheDialogOrClosesTheTimeLine)
{
    UITestWorld world;
    EXPECT_FALSE(world.UI().HandleConfirmKey());
    world.UI().SetScreenActive(UIScreen_TimeLine, true, true);
    EXPECT_TRUE(world.UI().HandleConfirmKey());
    EXPECT_FALSE(world.UI().IsScreenActive(UIScreen_TimeLine));

    SavesFolder saves(true);
    world.UI().HandleEscape();  // the latest-save question
    ASSERT_TRUE(world.UI().IsScreenActive(UIScreen_Dialog));
    // Confirm says yes where the back key says no: both close the dialog, but only the no leads to
    // the menu.
    EXPECT_TRUE(world.UI().HandleConfirmKey());
    EXPECT_FALSE(world.UI().IsScreenActive(UIScreen_Dialog));
    EXPECT_FALSE(world.UI().IsScreenActive(UIScreen_MainMenu)) << "yes loads the save instead";
}

TEST(UIKeys, HidingTheUIIsRefusedWhileAScreenPausesOrAFadeRuns)
{
    UITestWorld world;
    // With nothing in the way the toggle works in both directions. The UI is left visible, so a
    // later toggle that was not refused would hide it.
    world.UI().ToggleRootVisible();
    EXPECT_FALSE(world.UI().IsRootVisible());
    world.UI().ToggleRootVisible();
    EXPECT_TRUE(world.UI().IsRootVisible());

    world.UI().SetScreenActive(UIScreen_Load, true, true);
    world.UI().ToggleRootVisible();
    EXPECT_TRUE(world.UI().IsRootVisible()) << "a pausing screen is open";
    // Closed again so that the fade alone can be the reason for the next refusal.
    world.UI().SetScreenActive(UIScreen_Load, false, true);

    // No step follows, so the one-second fade is still running when the toggle comes.
    world.UI().StartFadeOut(Ogre::ColourValue::Black, 1.0f);
    world.UI().ToggleRootVisible();
    EXPECT_TRUE(world.UI().IsRootVisible()) << "a fade runs";
}
