// The radial menu on the game's layout: it glides open and shut in 0.4 s
// with toggles dropped while it moves, its buttons open their screens and the
// menu closes, the tutorial takes only the buttons its step asks for, a talk
// with an ordinary partner keeps it shut, the galaxy map is refused in a
// wormhole, and the D-pad moves the pointer onto the buttons.
#include <gtest/gtest.h>

#include <memory>

#include <CEGUI/CEGUI.h>

#include <string>
#include <vector>

#include "core/TimeSystem.h"
#include "fleets/FleetSystem.h"
#include "objects/ComponentFactory.h"
#include "objects/Ship.h"
#include "objects/ShipComponent.h"
#include "objects/TeleportationDrive.h"
#include "screens/UICommunicate.h"
#include "screens/UIDialog.h"
#include "screens/UIShip.h"
#include "items/PossessionData.h"
#include "missions/Mission.h"
#include "missions/MissionData.h"
#include "missions/MissionSystem.h"
#include "missions/SkillData.h"
#include "missions/SkillDirectory.h"
#include "objects/Person.h"
#include "screens/UIMission.h"
#include "core/EnumMap.h"
#include "core/TextDirectory.h"
#include "input/InputSystem.h"
#include "screens/UITextMessage.h"
#include "story/IntroSystem.h"
#include "story/TutorialFunction.h"
#include "story/TutorialSystem.h"
#include "support/HudWorld.h"
#include "support/MissionPilot.h"
#include "ui/UICentralMenu.h"
#include "ui/UIHint.h"
#include "core/UIScreenType.h"
#include "world/SceneSystem.h"

namespace
{
using missiontest::GivePilotAMission;

constexpr double kErrorHz = 700.0;
constexpr double kHoverHz = 1100.0;
constexpr float kDt = 0.05f;

class CentralMenu : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_stellar = m_world.MakeFlightScene("Velmora");
        m_ship = m_world.FlyPlayersShip(m_stellar);
        ASSERT_TRUE(m_ship);
        InputSystem::Get()->SetControlledMobile(m_ship, false);
        m_world.StartSound({{"ui/ui_error.ogg", kErrorHz}, {"ui/ui_hover.ogg", kHoverHz}});
        GivePilotAMission(m_ship);
        // The pilot is the player, who owns the ship (the ship screen shows
        // only an owned ship).
        IntroSystem::Get()->SetPlayerMIDs(m_ship->GetPilotMID(), m_ship->GetMID());
        // Without a mouse scheme the menu's first opening brings the
        // once-per-game D-pad hint in a dialog: this player has seen it.
        TutorialSystem::Get()->ShowDPadNavHint();
        UISystem::Get()->SetScreenActive(UIScreen_Dialog, false, false);
        m_world.Frames(2, 0.5f);
        m_root = UISystem::FindWindow("CentralMenu");
        m_connectorN = UISystem::FindWindow("CentralMenu/ConnectorN");
        ASSERT_TRUE(m_root && m_connectorN);
        m_restN = m_connectorN->getPosition();
    }
    void TearDown() override
    {
        IntroSystem::Get()->SetPlayerMIDs(0, 0);
        TutorialSystem::Get()->SetFlightInstructorMID(0);
        TutorialSystem::Get()->SetSolvedFunction(0);
        MissionSystem::Get()->DeleteAllMissions();
    }

    UICentralMenu* Menu() const { return m_world.GetScreen<UICentralMenu>(); }
    static bool Active(int screen) { return UISystem::Get()->IsScreenActive(screen); }
    // The "Central Menu" control's toggle.
    static void Toggle() { UISystem::Get()->ToggleScreen(UIScreen_CentralMenu, true); }
    void Frames(float seconds) const { m_world.Frames(static_cast<int>(seconds / kDt + 0.5f), kDt); }
    // Opens the menu and lets the opening finish.
    void OpenFully()
    {
        Toggle();
        Frames(0.5f);
        ASSERT_TRUE(Menu()->IsActive());
        ASSERT_FLOAT_EQ(m_root->getAlpha(), 1.0f);
    }
    static void Click(const char* direction)
    {
        CEGUI::Window* button = UISystem::FindWindow(std::string("CentralMenu/Button") + direction);
        ASSERT_TRUE(button) << direction;
        CEGUI::MouseEventArgs args(button);
        args.button = CEGUI::LeftButton;
        button->fireEvent(CEGUI::Window::EventMouseButtonDown, args);
    }
    // How far the north connector sits from its rest place towards the
    // centre, as a share of its collapse offset (0.15).
    float CollapsedShare() const { return (m_connectorN->getPosition().d_y.d_scale - m_restN.d_y.d_scale) / 0.15f; }

    struct Heard
    {
        bool error = false;
        bool hover = false;
        bool blink = false;
    };
    template <class Act>
    Heard Listen(Act act)
    {
        audiotest::Render(*SoundSystem::Get()->GetDevice(), 4 * 44100 + 4410);
        const float blinkBefore = m_world.GetScreen<UIHint>()->GetBlinkStart();
        m_world.Frames(1, 0.01f);
        act();
        const auto samples = audiotest::Render(*SoundSystem::Get()->GetDevice(), 4410);
        Heard heard;
        heard.error = audiotest::ToneLevel(samples, kErrorHz) > 0.01;
        heard.hover = audiotest::ToneLevel(samples, kHoverHz) > 0.01;
        heard.blink = m_world.GetScreen<UIHint>()->GetBlinkStart() != blinkBefore;
        return heard;
    }

    HudWorld m_world;
    Stellar* m_stellar = nullptr;
    Ship* m_ship = nullptr;
    CEGUI::Window* m_root = nullptr;
    CEGUI::Window* m_connectorN = nullptr;
    CEGUI::UVector2 m_restN;
};
}

TEST_F(CentralMenu, OpensAndClosesInFourTenthsOfASecondAndDropsTogglesWhileMoving)
{
    ASSERT_TRUE(Menu());
    Toggle();
    ASSERT_TRUE(Menu()->IsActive());
    m_world.Frames(1, 0.0f);
    // Opening: collapsed and clear at first, spread and opaque at 0.4 s.
    const struct
    {
        float after;  // seconds since the step before
        float alpha;
        float collapsed;
    } opening[] = {{0.0f, 0.0f, 1.0f}, {0.1f, 0.25f, 0.75f}, {0.1f, 0.5f, 0.5f}, {0.2f, 1.0f, 0.0f}};
    for (const auto& row : opening)
    {
        m_world.Frames(1, row.after);
        EXPECT_NEAR(m_root->getAlpha(), row.alpha, 1e-4f) << "opening";
        EXPECT_NEAR(CollapsedShare(), row.collapsed, 1e-3f) << "opening";
        if (row.alpha == 0.5f)
        {
            Toggle();  // dropped: the menu is still opening
            EXPECT_TRUE(Menu()->IsActive());
        }
    }
    EXPECT_TRUE(m_root->isVisible());

    // Closing: asked now, carried out on the next frame.
    Toggle();
    EXPECT_FALSE(Menu()->IsActive()) << "a menu asked to close counts as closed";
    EXPECT_TRUE(m_root->isVisible());
    const struct
    {
        float after;
        float alpha;
        float collapsed;
        bool visible;
    } closing[] = {
        {0.05f, 1.0f, 0.0f, true}, {0.2f, 0.5f, 0.5f, true}, {0.1f, 0.25f, 0.75f, true}, {0.1f, 0.25f, 0.75f, false}};
    for (const auto& row : closing)
    {
        m_world.Frames(1, row.after);
        EXPECT_EQ(m_root->isVisible(), row.visible);
        if (!row.visible)
            break;
        EXPECT_NEAR(m_root->getAlpha(), row.alpha, 1e-4f) << "closing";
        EXPECT_NEAR(CollapsedShare(), row.collapsed, 1e-3f) << "closing";
        if (row.alpha == 0.5f)
        {
            Toggle();  // dropped: the menu is still closing
            EXPECT_FALSE(Menu()->IsActive());
        }
    }
    // Shut, it opens again at once.
    Toggle();
    EXPECT_TRUE(Menu()->IsActive());
}

TEST_F(CentralMenu, EachButtonOpensItsScreenAndTheMenuCloses)
{
    const struct
    {
        const char* button;
        int screen;
    } rows[] = {{"N", UIScreen_Mission}, {"NE", UIScreen_Bio},       {"E", UIScreen_Equipment},  {"S", UIScreen_Ship},
                {"W", UIScreen_Scanner}, {"NW", UIScreen_SkillTree}, {"SW", UIScreen_GalaxyView}};
    for (const auto& row : rows)
    {
        OpenFully();
        Click(row.button);
        EXPECT_TRUE(Active(row.screen)) << row.button;
        EXPECT_FALSE(Menu()->IsActive()) << row.button;
        Frames(0.5f);
        EXPECT_FALSE(m_root->isVisible()) << row.button;
        if (row.screen == UIScreen_GalaxyView)
        {
            EXPECT_TRUE(Active(UIScreen_GalaxyViewControls)) << "the galaxy map opens with its controls";
        }
        UISystem::Get()->SetScreenActive(row.screen, false, false);
    }
    EXPECT_FALSE(Active(UIScreen_GalaxyViewControls)) << "and they close with it";
    // Opening the menu closes the screens it leads to.
    UISystem::Get()->SetScreenActive(UIScreen_Mission, true, false);
    OpenFully();
    EXPECT_FALSE(Active(UIScreen_Mission));
    // A shut menu takes no clicks.
    Toggle();
    Frames(0.5f);
    Click("N");
    EXPECT_FALSE(Active(UIScreen_Mission));
}

TEST_F(CentralMenu, AButtonPressedWhileItOpensOpensItsScreenAndTheMenuStaysOpen)
{
    // A press during the opening opens its screen; the menu's own hide comes
    // while it still opens and is dropped, so it stays open in view. The
    // galaxy map is the exception: once up it hides the ship's HUD, and the
    // menu with it. Once everything is shut the mouse is the flight's again.
    const struct
    {
        const char* button;
        std::vector<int> screens;
        bool menuStaysOpen;
    } rows[] = {{"N", {UIScreen_Mission}, true},
                {"E", {UIScreen_Equipment}, true},
                {"W", {UIScreen_Scanner}, true},
                {"SW", {UIScreen_GalaxyView, UIScreen_GalaxyViewControls}, false}};
    for (const auto& row : rows)
    {
        Toggle();
        Frames(0.1f);
        ASSERT_GT(CollapsedShare(), 0.1f) << row.button << ": still opening";
        Click(row.button);
        EXPECT_TRUE(Active(row.screens.front())) << row.button;
        Frames(0.5f);
        for (int screen : row.screens)
            EXPECT_TRUE(Active(screen)) << row.button << " " << screen;
        EXPECT_EQ(Menu()->IsActive(), row.menuStaysOpen) << row.button;
        EXPECT_EQ(m_root->isVisible(), row.menuStaysOpen) << row.button;
        for (int screen : row.screens)
            UISystem::Get()->SetScreenActive(screen, false, false);
        if (row.menuStaysOpen)
            Toggle();
        Frames(0.5f);
        EXPECT_FALSE(Menu()->IsActive()) << row.button;
        EXPECT_FALSE(m_root->isVisible()) << row.button;
        EXPECT_FALSE(UISystem::Get()->IsMouseCaptured()) << row.button;
    }
}

TEST_F(CentralMenu, DuringTheFlightInstructionOnlyTheButtonsTheStepAsksForWork)
{
    TutorialSystem* tutorial = TutorialSystem::Get();
    // The instructor is set; his ship is not (yet) known.
    tutorial->SetFlightInstructorMID(m_ship->GetMID() + 100);
    ASSERT_EQ(tutorial->GetInstructorShipMID(), MID(0));
    const struct
    {
        int step;
        const char* button;
        int screen;
        bool opens;
    } rows[] = {
        {TutorialFunction_ScannerPanelOpened, "W", UIScreen_Scanner, true},
        {TutorialFunction_ScannerPanelOpened, "N", UIScreen_Mission, false},
        {TutorialFunction_EquipmentPanelOpened, "E", UIScreen_Equipment, true},
        {TutorialFunction_EquipmentPanelClosed, "E", UIScreen_Equipment, false},
        {TutorialFunction_StationJumpEngaged, "W", UIScreen_Scanner, false},
        {TutorialFunction_None, "S", UIScreen_Ship, true},
    };
    for (const auto& row : rows)
    {
        tutorial->SetSolvedFunction(TutorialFunction_CentralMenuOpened);
        OpenFully();
        tutorial->SetSolvedFunction(row.step);
        const Heard heard = Listen([&] { Click(row.button); });
        EXPECT_EQ(Active(row.screen), row.opens) << row.step << " " << row.button;
        EXPECT_EQ(heard.error, !row.opens) << row.step << " " << row.button;
        EXPECT_EQ(heard.blink, !row.opens) << row.step << " " << row.button;
        tutorial->SetSolvedFunction(TutorialFunction_None);
        UISystem::Get()->SetScreenActive(row.screen, false, false);
        if (Menu()->IsActive())
            Toggle();
        Frames(0.5f);
        ASSERT_FALSE(m_root->isVisible());
    }

    // The toggle itself: at the step that asks to open the menu, opening
    // works and closing is refused.
    tutorial->SetSolvedFunction(TutorialFunction_CentralMenuOpened);
    OpenFully();
    const Heard closing = Listen([] { Toggle(); });
    EXPECT_TRUE(closing.error && closing.blink);
    Frames(0.5f);
    EXPECT_TRUE(Menu()->IsActive());
    // At the scanner step the menu closes only over an open scanner.
    tutorial->SetSolvedFunction(TutorialFunction_ScannerPanelOpened);
    EXPECT_TRUE(Listen([] { Toggle(); }).error);
    Frames(0.5f);
    EXPECT_TRUE(Menu()->IsActive());
}

TEST_F(CentralMenu, ATalkKeepsItShutAndAWormholeKeepsTheGalaxyMapShut)
{
    UISystem::Get()->SetScreenActive(UIScreen_Communicate, true, false);
    const Heard talking = Listen([] { Toggle(); });
    EXPECT_TRUE(talking.error);
    EXPECT_FALSE(Menu()->IsActive());
    EXPECT_TRUE(Active(UIScreen_Communicate));
    UISystem::Get()->SetScreenActive(UIScreen_Communicate, false, false);
    Frames(0.1f);

    // Talking to the flight instructor at the step that asks for the menu:
    // it opens over the talk and leaves it open.
    Ship* lead = m_world.EnterShip("scout", m_stellar, Ogre::Vector3(0.0f, 0.0f, -200.0f));
    ASSERT_TRUE(lead);
    const Person blank;
    auto* instructor = new Person(blank);  // the lead ship's scene owns him
    instructor->SetTemplate(false);
    SceneSystem::Get()->EnterMobile(lead, instructor);
    lead->SetPilotMID(instructor->GetMID());
    TutorialSystem::Get()->SetFlightInstructorMID(instructor->GetMID());
    TutorialSystem::Get()->SetSolvedFunction(TutorialFunction_CentralMenuOpened);
    UISystem::Get()->SetScreenActive(UIScreen_Communicate, true, false);
    m_world.GetScreen<UICommunicate>()->SetConversee(instructor->GetMID(), 0);
    const Heard instructed = Listen([] { Toggle(); });
    EXPECT_FALSE(instructed.error);
    EXPECT_TRUE(Menu()->IsActive());
    EXPECT_TRUE(Active(UIScreen_Communicate));
    TutorialSystem::Get()->SetSolvedFunction(TutorialFunction_None);
    TutorialSystem::Get()->SetFlightInstructorMID(0);
    UISystem::Get()->SetScreenActive(UIScreen_Communicate, false, false);
    Frames(0.5f);
    Toggle();
    Frames(0.5f);
    ASSERT_FALSE(m_root->isVisible());

    m_world.LoadUniverse("<universe><stellar><name>Velmora Passage</name><galaxy>Inner Reach</galaxy>"
                         "<skybox>Sky</skybox><stable_point>0 0 0</stable_point>"
                         "<stable_point>0 0 -5000</stable_point></stellar></universe>");
    Scene* passage = UniverseSystem::Get()->GetStellar("Velmora Passage", false);
    ASSERT_TRUE(passage);
    OpenFully();
    SceneSystem::Get()->SetCurrentScene(passage);
    const Heard refused = Listen([] { Click("SW"); });
    SceneSystem::Get()->SetCurrentScene(m_stellar);
    EXPECT_TRUE(refused.error);
    EXPECT_FALSE(Active(UIScreen_GalaxyView));
    EXPECT_TRUE(Menu()->IsActive()) << "the menu stays open";
    const auto* message = m_world.GetScreen<UITextMessage>();
    ASSERT_TRUE(message->IsActive());
    EXPECT_EQ(message->GetText(), TextDirectory::Get()->LookupText("NO_GAL_MAP_IN_WORMHOLE"));
}

TEST_F(CentralMenu, TheDPadMovesThePointerOntoTheButtons)
{
    // With no mouse scheme, the first opening of a game brings the D-pad
    // hint in a box; later ones do not.
    TutorialSystem::Get()->Reset();
    UIDialog* dialog = m_world.GetScreen<UIDialog>();
    const auto hintShown = [dialog] {
        return dialog->IsActive() && std::string(UISystem::FindWindow("Dialog/OK")->getText().c_str()) ==
                                         TextDirectory::Get()->LookupText("DPAD_NAV_HINT");
    };
    OpenFully();
    EXPECT_TRUE(hintShown());
    UISystem::Get()->SetScreenActive(UIScreen_Dialog, false, false);
    Toggle();
    Frames(0.5f);
    OpenFully();
    EXPECT_FALSE(hintShown()) << "once a game";

    const struct
    {
        int direction;
        const char* button;
        bool hover;
    } rows[] = {{DPad_Right, "E", true}, {DPad_Right, "E", false}, {DPad_UpLeft, "NW", true}, {DPad_Down, "S", true}};
    for (const auto& row : rows)
    {
        const Heard heard = Listen([&] { Menu()->HandleDPad(row.direction); });
        CEGUI::Window* button = UISystem::FindWindow(std::string("CentralMenu/Button") + row.button);
        EXPECT_EQ(Menu()->GetFocusWindow(), button) << row.button;
        EXPECT_EQ(heard.hover, row.hover) << row.button;
        const CEGUI::Vector2f pointer =
            CEGUI::System::getSingleton().getDefaultGUIContext().getMouseCursor().getPosition();
        EXPECT_TRUE(button->getUnclippedOuterRect().get().isPointInRect(pointer)) << row.button;
    }
    const int before = m_world.UI().Asserts();
    Menu()->HandleDPad(9);
    EXPECT_EQ(m_world.UI().Asserts(), before + 1);
    EXPECT_EQ(Menu()->GetFocusWindow(), UISystem::FindWindow("CentralMenu/ButtonS"));
}

TEST_F(CentralMenu, TheSkillTreeButtonGlowsForASparePointOnlyOnceTheCombatTutorialIsOver)
{
    SkillDirectory::Get()->LoadXML(
        ParseElement("<skills><skill><name>Accuracy</name><description>d</description><icon>i</icon>"
                     "<icon_disabled>i</icon_disabled><ui_slot>s</ui_slot></skill></skills>"));
    Person* pilot = UniverseSystem::Get()->GetPerson(m_ship->GetPilotMID());
    ASSERT_TRUE(pilot);
    pilot->GetSkillData()->SetCombatSkillPoints(1.0f);
    CEGUI::Window* glow = UISystem::FindWindow("CentralMenu/ButtonNW/Glow");
    ASSERT_TRUE(glow);
    OpenFully();
    EXPECT_FALSE(glow->isVisible()) << "the combat tutorial is not over";

    // Abandoned counts as over: the glow pulses up and down once a second.
    pilot->GetMissionData()->AddStoryFlag(GetEnum(EnumMap::StoryFlag, "Tutorial_CombatTutorialAbandoned"));
    const float alphas[] = {0.5f, 1.0f, 0.5f, 0.0f, 0.5f};
    for (float alpha : alphas)
    {
        Frames(0.25f);
        EXPECT_TRUE(glow->isVisible());
        EXPECT_NEAR(glow->getAlpha(), alpha, 1e-3f);
    }

    // A waiting tutorial step, a spent point: no glow.
    TutorialSystem::Get()->SetSolvedFunction(TutorialFunction_ZeroEngineSpeed);
    Frames(0.1f);
    EXPECT_FALSE(glow->isVisible()) << "a tutorial step waits";
    TutorialSystem::Get()->SetSolvedFunction(TutorialFunction_None);
    Frames(0.1f);
    EXPECT_TRUE(glow->isVisible());
    pilot->GetSkillData()->SetCombatSkillPoints(0.5f);
    Frames(0.1f);
    EXPECT_FALSE(glow->isVisible()) << "no whole point to spend";

    // The flagship of a fleet, a battleship, has no time for the skill tree.
    pilot->GetSkillData()->SetCombatSkillPoints(1.0f);
    m_ship->SetBattleship(true);
    m_ship->SetFleetId(3);
    Frames(0.1f);
    EXPECT_FALSE(glow->isVisible()) << "a ship of a fleet";
    m_ship->SetFleetId(0);
    Frames(0.1f);
    EXPECT_TRUE(glow->isVisible());
}

TEST_F(CentralMenu, ARetreatRefusedOutsideAFleetSaysWhyOrTurnsToTheTeleportationDrive)
{
    UIDialog* dialog = m_world.GetScreen<UIDialog>();
    ASSERT_EQ(m_ship->GetFleetId(), 0u);
    std::string why;
    ASSERT_FALSE(FleetSystem::Get()->RequestRetreat(true, why));

    // Without a drive: the error sound and the reason in an OK box.
    std::unique_ptr<ShipComponent> drive(m_ship->GetComponent(ShipComponent_TeleportationDrive));
    if (drive)
    {
        ASSERT_TRUE(m_ship->RemoveComponent(drive.get()));
    }
    OpenFully();
    const Heard refused = Listen([] { Click("SE"); });
    EXPECT_TRUE(refused.error);
    EXPECT_FALSE(Menu()->IsActive());
    ASSERT_TRUE(dialog->IsActive());
    EXPECT_EQ(dialog->GetLayout(), UIDialog::Layout_OK);
    EXPECT_EQ(std::string(UISystem::FindWindow("Dialog/OK")->getText().c_str()), why);
    UISystem::Get()->SetScreenActive(UIScreen_Dialog, false, false);
    Frames(0.5f);

    // With one, at home: the ship screen lists where it may teleport to ...
    m_stellar->LoadXML(ParseElement(std::string("<stellar><name>Velmora</name><galaxy>") +
                                    TeleportationDrive::kHomeGalaxy +
                                    "</galaxy><skybox>Sky</skybox><allow_pirates>false</allow_pirates></stellar>"));
    ASSERT_TRUE(m_ship->AddComponent(
        ComponentFactory::Get()->CreateComponent(ShipComponent_TeleportationDrive, "Teleportation Drive")));
    Ship* home = m_world.MakeShip("station", nullptr);
    ASSERT_TRUE(home);
    home->SetName("Velmora Station");
    home->SetFaction(m_ship->GetFaction());
    OpenFully();
    Click("SE");
    ASSERT_TRUE(dialog->IsActive());
    EXPECT_EQ(dialog->GetLayout(), UIDialog::Layout_List);
    EXPECT_EQ(dialog->GetOpener(), m_world.GetScreen<UIShip>());
    UISystem::Get()->SetScreenActive(UIScreen_Dialog, false, false);
    Frames(0.5f);

    // ... and a teleport counting down is called off.
    TeleportationDrive* teleport = m_ship->GetTeleportationDrive();
    ASSERT_TRUE(teleport);
    teleport->SetDestination(home->GetMID());
    teleport->SetActivationTime(TimeSystem::Get()->GetGameTime());
    ASSERT_TRUE(teleport->IsActive());
    OpenFully();
    Click("SE");
    EXPECT_FALSE(teleport->IsActive());
    EXPECT_FALSE(dialog->IsActive());

    // A jump counting down is left to run: the retreat is asked all the same.
    Frames(0.5f);
    OpenFully();
    m_ship->SetTimeJumpInit(TimeSystem::Get()->GetGameTime());
    ASSERT_TRUE(m_ship->IsJumpPending());
    Click("SE");
    EXPECT_TRUE(m_ship->IsJumpPending()) << "not called off";
    m_ship->SetTimeJumpInit(-1.0f);
    UISystem::Get()->SetScreenActive(UIScreen_Dialog, false, false);
    Frames(0.5f);

    // Any ship with a fleet id belongs to a fleet, a battleship too (whose
    // fleet id is reported as asked of a ship of no fleet): the reason in an
    // OK box, no teleport.
    m_ship->SetFleetId(77);
    m_ship->SetBattleship(true);
    std::string fleetWhy;
    ASSERT_FALSE(FleetSystem::Get()->RequestRetreat(true, fleetWhy));
    OpenFully();
    Click("SE");
    ASSERT_TRUE(dialog->IsActive());
    EXPECT_EQ(dialog->GetLayout(), UIDialog::Layout_OK);
    m_ship->SetBattleship(false);
    UISystem::Get()->SetScreenActive(UIScreen_Dialog, false, false);
    m_ship->SetFleetId(0);
}

TEST_F(CentralMenu, PointingAtAButtonSoundsOnlyWhileTheMenuStandsStill)
{
    const auto enter = [](const char* name) {
        CEGUI::Window* window = UISystem::FindWindow(name);
        ASSERT_TRUE(window) << name;
        CEGUI::MouseEventArgs args(window);
        window->fireEvent(CEGUI::Window::EventMouseEntersArea, args);
    };
    Toggle();
    EXPECT_FALSE(Listen([&] { enter("CentralMenu/ButtonN"); }).hover) << "opening";
    Frames(0.5f);
    for (const char* name : {"CentralMenu/ButtonN", "CentralMenu/ButtonSW", "CentralMenu/CloseButton"})
    {
        EXPECT_TRUE(Listen([&] { enter(name); }).hover) << name;
    }
    Toggle();
    Frames(0.1f);
    EXPECT_FALSE(Listen([&] { enter("CentralMenu/ButtonE"); }).hover) << "closing";
}
