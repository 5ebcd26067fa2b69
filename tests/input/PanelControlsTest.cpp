// The HUD panel controls of the player's ship and person on the game's
// layout: panels open and close, the tutorial takes only the press its step
// asks for, a conversation needs a target, the galaxy map opens outside
// wormholes.
#include <gtest/gtest.h>

#include <memory>

#include <string>

#include "objects/Ship.h"
#include "items/PossessionData.h"
#include "world/SceneSystem.h"
#include "missions/Mission.h"
#include "missions/MissionData.h"
#include "missions/MissionSystem.h"
#include "objects/Person.h"
#include "screens/UIMission.h"
#include "core/TextDirectory.h"
#include "input/InputControl.h"
#include "input/InputSystem.h"
#include "input/PanelControls.h"
#include "input/ShipController.h"
#include "objects/ObjectNames.h"
#include "screens/UITextMessage.h"
#include "story/IntroSystem.h"
#include "story/TutorialFunction.h"
#include "story/TutorialSystem.h"
#include "support/HudWorld.h"
#include "support/MissionPilot.h"
#include "ui/UIHint.h"
#include "core/UIScreenType.h"
#include "ui/UISelection.h"

namespace
{
using missiontest::GivePilotAMission;

constexpr double kErrorHz = 700.0;

// The player's scout flown in a star system under the ship controller, the
// UI error sound a test tone.
class PanelControl : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_stellar = m_world.MakeFlightScene("Velmora");
        m_ship = m_world.FlyPlayersShip(m_stellar);
        ASSERT_TRUE(m_ship);
        InputSystem* input = InputSystem::Get();
        input->m_defaultSchemeFolder = std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/";
        input->LoadControlSchemes();
        input->SetControlledMobile(m_ship, false);
        m_world.StartSound({{"ui/ui_error.ogg", kErrorHz}});
        GivePilotAMission(m_ship);
        // The pilot is the player, who owns the ship (the ship screen shows
        // only an owned ship).
        IntroSystem::Get()->SetPlayerMIDs(m_ship->GetPilotMID(), m_ship->GetMID());
        m_world.Frames(2, 0.5f);
    }

    void TearDown() override
    {
        IntroSystem::Get()->SetPlayerMIDs(0, 0);
        TutorialSystem::Get()->SetInstructorShipMID(0);
        TutorialSystem::Get()->SetSolvedFunction(0);
        MissionSystem::Get()->DeleteAllMissions();
    }

    bool Active(int screen) const { return UISystem::Get()->IsScreenActive(screen); }
    void Show(int screen, bool show) const { UISystem::Get()->SetScreenActive(screen, show, true); }

    // What a press left behind: whether the error sound plays and whether
    // the hint flashed.
    struct Heard
    {
        bool error = false;
        bool flash = false;
    };
    // A press of the control in the ship (the frame after a pause long
    // enough for a repeat to count).
    Heard Press(int control)
    {
        return Listen(
            [&] { static_cast<ShipController*>(InputSystem::Get()->GetActiveController())->DoControl(control); });
    }
    // The same press carried out for the player on foot.
    Heard PressOnFoot(int control)
    {
        return Listen([&] { PanelControls::Carry(control, nullptr, PanelControls::Controlled_Person); });
    }
    // Runs a press half a second after the last (the error tone of a press
    // before has played out).
    template <class Act>
    Heard Listen(Act act)
    {
        m_world.Frames(1, 0.5f);
        audiotest::Render(*SoundSystem::Get()->GetDevice(), 4 * 44100 + 4410);
        const float flashBefore = m_world.GetScreen<UIHint>()->GetBlinkStart();
        act();
        Heard heard;
        heard.error = m_world.ToneLevel(kErrorHz) > 0.01;
        heard.flash = m_world.GetScreen<UIHint>()->GetBlinkStart() != flashBefore;
        return heard;
    }
    std::string Message() const
    {
        const auto* message = m_world.GetScreen<UITextMessage>();
        return message->IsActive() ? message->GetText() : "";
    }

    HudWorld m_world;
    Stellar* m_stellar = nullptr;
    Ship* m_ship = nullptr;
};
}

TEST_F(PanelControl, ThePanelKeysOpenAndCloseTheirPanelsInTheShipAndOnFoot)
{
    const struct
    {
        int control;
        int screen;
        bool ship;  // pressed in the ship, else on foot
        bool opens;
    } rows[] = {
        {Control_CentralMenu, UIScreen_CentralMenu, true, true}, {Control_MissionPanel, UIScreen_Mission, true, true},
        {Control_ShipPanel, UIScreen_Ship, true, true},          {Control_ItemsPanel, UIScreen_Equipment, true, true},
        {Control_SkillPanel, UIScreen_SkillTree, true, true},    {Control_BioPanel, UIScreen_Bio, true, true},
        {Control_ScannerPanel, UIScreen_Scanner, true, true},    {Control_WeaponPanel, UIScreen_Weapon, true, false},
        {Control_RadarPanel, UIScreen_Radar, true, false},       {Control_WeaponPanel, UIScreen_Weapon, false, true},
        {Control_RadarPanel, UIScreen_Radar, false, true},
    };
    for (const auto& row : rows)
    {
        ASSERT_TRUE(UISystem::Get()->GetScreen(row.screen)) << row.screen;
        const auto press = [&] { return row.ship ? Press(row.control) : PressOnFoot(row.control); };
        press();
        EXPECT_EQ(Active(row.screen), row.opens) << "screen " << row.screen << (row.ship ? " in the ship" : " on foot");
        press();
        EXPECT_FALSE(Active(row.screen)) << "screen " << row.screen << " closed again";
    }
}

TEST_F(PanelControl, WhileATutorialStepWaitsOnlyThePressItAsksForIsTaken)
{
    TutorialSystem* tutorial = TutorialSystem::Get();
    tutorial->SetInstructorShipMID(m_ship->GetMID() + 100);
    const struct
    {
        int step;
        int control;
        int screen;    // the screen to look at afterwards
        bool active;   // whether it is open then
        bool refused;  // error sound and hint flash
        const char* what;
    } rows[] = {
        {TutorialFunction_CentralMenuOpened, Control_CentralMenu, UIScreen_CentralMenu, true, false, "asked: opens"},
        {TutorialFunction_EquipmentPanelOpened, Control_ItemsPanel, UIScreen_Equipment, true, false, "asked: opens"},
        {TutorialFunction_EquipmentPanelOpened, Control_ItemsPanel, UIScreen_Equipment, true, true,
         "a second press would close it: refused"},
        {TutorialFunction_EquipmentPanelOpened, Control_MissionPanel, UIScreen_Mission, false, true,
         "another panel: refused"},
        {TutorialFunction_EquipmentPanelOpened, Control_CentralMenu, UIScreen_CentralMenu, false, true,
         "the equipment panel put the central menu away, and it does not open again"},
        {TutorialFunction_EquipmentPanelClosed, Control_ItemsPanel, UIScreen_Equipment, false, false, "closes"},
        {TutorialFunction_ScannerPanelOpened, Control_ScannerPanel, UIScreen_Scanner, true, false, "opens"},
        {TutorialFunction_StationJumpEngaged, Control_ScannerPanel, UIScreen_Scanner, true, true,
         "the scanner stays open until a jump is pending"},
    };
    for (const auto& row : rows)
    {
        tutorial->SetSolvedFunction(row.step);
        const Heard heard = Press(row.control);
        EXPECT_EQ(Active(row.screen), row.active) << row.what;
        EXPECT_EQ(heard.error, row.refused) << row.what;
        EXPECT_EQ(heard.flash, row.refused) << row.what;
    }
    // With a jump pending the scanner closes.
    m_ship->InitiateJump(0, Ogre::Vector3(0, 0, -5000));
    EXPECT_FALSE(Press(Control_ScannerPanel).error);
    EXPECT_FALSE(Active(UIScreen_Scanner));
    m_ship->ResetJump();

    // Between steps, a panel is refused with the error alone while the
    // trainer talks, and taken otherwise.
    tutorial->SetSolvedFunction(TutorialFunction_None);
    Show(UIScreen_Communicate, true);
    const Heard talking = PressOnFoot(Control_BioPanel);
    EXPECT_TRUE(talking.error);
    EXPECT_FALSE(talking.flash);
    EXPECT_FALSE(Active(UIScreen_Bio));
    Show(UIScreen_Communicate, false);
    EXPECT_FALSE(Press(Control_BioPanel).error);
    EXPECT_TRUE(Active(UIScreen_Bio));
}

TEST_F(PanelControl, CommunicateNeedsATargetAndATalkEndsInTheShipOnly)
{
    const Heard nothingSelected = Press(Control_CommunicatePanel);
    EXPECT_TRUE(nothingSelected.error);
    EXPECT_EQ(Message(), TextDirectory::Get()->LookupText("SELECT_TARGET_TO_COMMUNICATE"));

    // Nobody answers yet: the selected ship does not respond.
    Ship* other = m_world.EnterShip("scout", m_stellar, Ogre::Vector3(0, 0, -200));
    ASSERT_TRUE(other);
    m_world.GetScreen<UISelection>()->SetTarget(other->GetMID(), false);
    EXPECT_TRUE(Press(Control_CommunicatePanel).error);
    std::string expected = TextDirectory::Get()->LookupText("DOES_NOT_RESPOND");
    TextDirectory::InsertVar(expected, "$TARGET$", GetMobileName(other));
    EXPECT_EQ(Message(), expected);

    // An open conversation: on foot the key leaves it open, in the ship it
    // ends it.
    Show(UIScreen_Communicate, true);
    PressOnFoot(Control_CommunicatePanel);
    EXPECT_TRUE(Active(UIScreen_Communicate)) << "on foot";
    Press(Control_CommunicatePanel);
    EXPECT_FALSE(Active(UIScreen_Communicate)) << "in the ship";
}

TEST_F(PanelControl, TheGalaxyMapOpensOutsideWormholesAndOnlyOnce)
{
    m_world.LoadUniverse("<universe><stellar><name>Velmora Passage</name><galaxy>Inner Reach</galaxy>"
                         "<skybox>Sky</skybox><stable_point>0 0 0</stable_point>"
                         "<stable_point>0 0 -5000</stable_point></stellar></universe>");
    Stellar* passage = UniverseSystem::Get()->GetStellar("Velmora Passage", false);
    ASSERT_TRUE(passage);
    const std::string inWormhole = TextDirectory::Get()->LookupText("NO_GAL_MAP_IN_WORMHOLE");
    const struct
    {
        bool ship;
        bool wormhole;
        bool opens;
        const char* message;  // the refusal shown, if any
    } rows[] = {
        {false, true, false, inWormhole.c_str()},
        {true, true, false, ""},
        {true, false, true, ""},
    };
    for (const auto& row : rows)
    {
        UITextMessage::Show("", 0.0f);
        const Heard heard = Listen([&] {
            SceneSystem::Get()->SetCurrentScene(row.wormhole ? static_cast<Scene*>(passage) : m_stellar);
            PanelControls::Carry(Control_GalaxyMapPanel, m_ship,
                                 row.ship ? PanelControls::Controlled_Ship : PanelControls::Controlled_Person);
            SceneSystem::Get()->SetCurrentScene(m_stellar);
        });
        EXPECT_EQ(heard.error, !row.opens);
        EXPECT_EQ(Message(), row.message);
        EXPECT_EQ(Active(UIScreen_GalaxyView), row.opens);
        EXPECT_EQ(Active(UIScreen_GalaxyViewControls), row.opens);
    }
    // The press that opened a screen does not open the map too.
    Show(UIScreen_GalaxyView, false);
    Show(UIScreen_GalaxyViewControls, false);
    m_world.Frames(1, 0.5f);
    UISystem::Get()->ToggleScreen(UIScreen_Bio, true);
    PanelControls::Carry(Control_GalaxyMapPanel, m_ship, PanelControls::Controlled_Ship);
    EXPECT_FALSE(Active(UIScreen_GalaxyView));
}
