// The pause key in the player's ship on the game's layout, as the keyboard
// hands it to the input system: alone it stops and restarts the game clock;
// under a screen that pauses the game it only sounds the error. Escape while
// the player has paused resumes the game before the main menu opens; each
// press of Escape acts, even two in one frame. While a new game makes its
// player, keys are ignored and a frame without a place is no fault; while
// a story camera sequence runs only the pause key acts.
#include <gtest/gtest.h>

#include <OISKeyboard.h>

#include <string>

#include "core/LogSystem.h"
#include "core/TimeSystem.h"
#include "input/InputSystem.h"
#include "objects/Person.h"
#include "screens/UIDialog.h"
#include "story/IntroSystem.h"
#include "story/StoryCamSystem.h"
#include "support/HudWorld.h"
#include "support/TestSystems.h"
#include "world/SceneSystem.h"
#include "world/UniverseSystem.h"
#include "core/UIScreenType.h"

namespace
{
constexpr double kSystemControlsErrorHz = 700.0;
constexpr double kAcceptHz = 500.0;
constexpr double kCloseHz = 900.0;

class PauseKey : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_stellar = m_world.MakeFlightScene("Velmora");
        Ship* ship = m_world.FlyPlayersShip(m_stellar);
        ASSERT_TRUE(ship);
        InputSystem* input = InputSystem::Get();
        input->m_defaultSchemeFolder = std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/";
        input->LoadControlSchemes();
        input->SetControlledMobile(ship, false);
        // Play has begun: the input system takes input.
        TestSystems::FinishStartUp();
        // The player's faction has its own accept and close sounds.
        m_world.StartSound({{"ui/ui_error.ogg", kSystemControlsErrorHz},
                            {"ui/ostravine/ui_accept_ostravine.ogg", kAcceptHz},
                            {"ui/ostravine/ui_close_ostravine.ogg", kCloseHz}});
        m_world.Frames(2, 0.5f);
    }

    struct Heard
    {
        bool error = false;
        bool accept = false;
        bool close = false;
    };
    // P pressed once (the key the default ship keys bind to Pause), after
    // the sounds of what came before have played out.
    Heard PressPause() { return Press(OIS::KC_P, 'p'); }
    // A key pressed once, after the sounds of what came before have played
    // out: what is heard in the tenth of a second after it.
    Heard Press(OIS::KeyCode key, unsigned int text)
    {
        audiotest::Render(*SoundSystem::Get()->GetDevice(), 4 * 44100 + 4410);
        InputSystem::Get()->keyPressed(OIS::KeyEvent(nullptr, key, text));
        InputSystem::Get()->keyReleased(OIS::KeyEvent(nullptr, key, text));
        const std::vector<float> mix = audiotest::Render(*SoundSystem::Get()->GetDevice(), 4410);
        Heard heard;
        heard.error = audiotest::ToneLevel(mix, kSystemControlsErrorHz) > 0.01;
        heard.accept = audiotest::ToneLevel(mix, kAcceptHz) > 0.01;
        heard.close = audiotest::ToneLevel(mix, kCloseHz) > 0.01;
        return heard;
    }

    HudWorld m_world;
    Stellar* m_stellar = nullptr;
};
}

TEST_F(PauseKey, UnderAPausingScreenItSoundsTheErrorAndLeavesTheClockToTheScreen)
{
    TimeSystem* time = TimeSystem::Get();
    UISystem* ui = UISystem::Get();
    ASSERT_EQ(InputSystem::Get()->GetActiveControlScheme()->GetControlForKey(OIS::KC_P), Control_Pause);

    // Alone, the key pauses with the accept sound and resumes with the close
    // sound.
    const Heard pausing = PressPause();
    EXPECT_TRUE(time->IsPaused());
    EXPECT_TRUE(pausing.accept);
    EXPECT_FALSE(pausing.error);
    const Heard resuming = PressPause();
    EXPECT_FALSE(time->IsPaused());
    EXPECT_TRUE(resuming.close);
    EXPECT_FALSE(resuming.error);

    // A question box pauses the game; the key under it is refused and the
    // box alone holds the clock.
    ui->GetScreen<UIDialog>()->ShowOK("Paused by the box", UIDialog::kNoticeColour, "OK");
    ASSERT_TRUE(ui->IsScreenActive(UIScreen_Dialog));
    ASSERT_GT(ui->GetPauseCount(), 0);
    ASSERT_TRUE(time->IsPaused());
    for (int press = 0; press < 2; ++press)
    {
        const Heard refused = PressPause();
        EXPECT_TRUE(refused.error) << "press " << press;
        EXPECT_FALSE(refused.accept || refused.close) << "press " << press;
        EXPECT_TRUE(time->IsPaused()) << "press " << press;
    }
    ui->SetScreenActive(UIScreen_Dialog, false, true);
    EXPECT_FALSE(time->IsPaused()) << "closing the box lets the game run again";
    EXPECT_FALSE(PressPause().error);
    EXPECT_TRUE(time->IsPaused());
}

TEST_F(PauseKey, EscapeWhilePausedByThePlayerResumesBeforeTheMenuOpens)
{
    TimeSystem* time = TimeSystem::Get();
    UISystem* ui = UISystem::Get();
    ASSERT_TRUE(PressPause().accept);
    ASSERT_TRUE(time->IsPaused());

    // Resumed first, with the close sound: opened first, the menu would have
    // paused the game and the resume would have been refused with the error.
    const Heard opening = Press(OIS::KC_ESCAPE, 27);
    EXPECT_TRUE(opening.close);
    EXPECT_FALSE(opening.error);
    EXPECT_TRUE(ui->IsScreenActive(UIScreen_MainMenu));
    EXPECT_TRUE(time->IsPaused()) << "the menu holds the clock";

    // Closing the menu lets the game run: the player's pause is over.
    ui->SetScreenActive(UIScreen_MainMenu, false, true);
    EXPECT_FALSE(time->IsPaused());
}

// A story camera sequence plays to its end: the menu key and the key that
// hides the screens do nothing then, the pause key still pauses and resumes.
TEST_F(PauseKey, WhileAStoryCameraSequenceRunsOnlyPauseActs)
{
    TimeSystem* time = TimeSystem::Get();
    UISystem* ui = UISystem::Get();
    ControlScheme* scheme = InputSystem::Get()->GetActiveControlScheme();
    ASSERT_EQ(scheme->GetControlForKey(OIS::KC_F10), Control_UIVisibility);
    StoryCamSystem* story = StoryCamSystem::Get();
    story->SetCurrentSequence(StoryCamSequence_AlienArena);
    ui->SetRootVisible(true);

    Press(OIS::KC_ESCAPE, 27);
    EXPECT_FALSE(ui->IsScreenActive(UIScreen_MainMenu));
    Press(OIS::KC_F10, 0);
    EXPECT_TRUE(ui->IsRootVisible());
    EXPECT_TRUE(PressPause().accept);
    EXPECT_TRUE(time->IsPaused());
    EXPECT_TRUE(PressPause().close);
    EXPECT_FALSE(time->IsPaused());

    // Once it is over the same keys act again.
    story->SetCurrentSequence(StoryCamSequence_None);
    InputSystem::Get()->Tick(0.1f);  // a later frame: its own menu key
    Press(OIS::KC_F10, 0);
    EXPECT_FALSE(ui->IsRootVisible());
    ui->SetRootVisible(true);
    Press(OIS::KC_ESCAPE, 27);
    EXPECT_TRUE(ui->IsScreenActive(UIScreen_MainMenu));
}

TEST_F(PauseKey, EachEscapeActsEvenTwoInOneFrame)
{
    UISystem* ui = UISystem::Get();
    InputSystem* input = InputSystem::Get();
    const OIS::KeyEvent escape(nullptr, OIS::KC_ESCAPE, 27);
    // Both presses reach the same frame: the first opens the menu and the
    // menu takes the second, which with no pilot on foot in this world asks
    // whether to quit.
    input->Tick(0.1f);
    for (int press = 0; press < 2; ++press)
    {
        input->keyPressed(escape);
        input->keyReleased(escape);
    }
    EXPECT_TRUE(ui->IsScreenActive(UIScreen_MainMenu));
    EXPECT_TRUE(ui->IsScreenActive(UIScreen_Dialog));
}

TEST_F(PauseKey, WhileANewGamesPlayerIsMadeTheKeysAreIgnored)
{
    TimeSystem* time = TimeSystem::Get();
    UISystem* ui = UISystem::Get();
    IntroSystem::Get()->SetCreatingPlayer(true);
    for (const OIS::KeyCode key : {OIS::KC_P, OIS::KC_ESCAPE})
    {
        const Heard heard = Press(key, key == OIS::KC_P ? 'p' : 27);
        EXPECT_FALSE(heard.error || heard.accept || heard.close) << key;
    }
    EXPECT_FALSE(time->IsPaused());
    EXPECT_FALSE(ui->IsScreenActive(UIScreen_MainMenu));

    // Once he is made, the same key pauses.
    IntroSystem::Get()->SetCreatingPlayer(false);
    EXPECT_TRUE(PressPause().accept);
    EXPECT_TRUE(time->IsPaused());
}

// Between leaving the initial game's place and entering his own, a new
// game's player has no current scene: that is no fault while he is made,
// and is one in play.
TEST_F(PauseKey, AFrameWithoutAPlaceAssertsOnlyOutsideTheMakingOfANewPlayer)
{
    // A player on foot, between places.
    Person pilot;
    pilot.LoadXML(ParseElement("<person><MID>1900</MID></person>"));
    IntroSystem* intro = IntroSystem::Get();
    const MID ship = intro->GetPlayerShipMID();
    intro->SetPlayerMIDs(1900, ship);
    ASSERT_EQ(UniverseSystem::Get()->GetPlayerPerson(), &pilot);
    SceneSystem* scenes = SceneSystem::Get();
    scenes->SetCurrentScene(nullptr);
    const LogSystem* log = LogSystem::Get();
    IntroSystem::Get()->SetCreatingPlayer(true);
    int before = log->GetCountedAssertTotal();
    scenes->UpdateCurrentScene(0.1f);
    EXPECT_EQ(log->GetCountedAssertTotal(), before);
    IntroSystem::Get()->SetCreatingPlayer(false);
    before = log->GetCountedAssertTotal();
    scenes->UpdateCurrentScene(0.1f);
    EXPECT_EQ(log->GetCountedAssertTotal(), before + 1);
    scenes->SetCurrentScene(m_stellar);
    intro->SetPlayerMIDs(0, ship);
}
