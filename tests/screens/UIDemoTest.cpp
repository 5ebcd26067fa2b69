// The demonstration's launcher: which save each button loads with which
// flags, and the autopilot button.
#include <gtest/gtest.h>

#include <CEGUI/CEGUI.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "ai/ActivitySystem.h"
#include "app/DemoSystem.h"
#include "app/LoadSaveSystem.h"
#include "core/UIScreenType.h"
#include "support/TestSupport.h"
#include "support/UITestWorld.h"
#include "ui/UIScreen.h"
#include "ui/UISystem.h"

namespace
{
// Clicks the launcher's buttons through CEGUI events and checks what follows in the saves folder,
// the log, the DemoSystem and the ActivitySystem. Each test runs on the DemoLauncher fixture,
// whose home is a temporary folder, so the saves it writes go there. A test shows the demo screen,
// presses a button by its window path and, where the screen needs time to react, steps the world
// before it looks. The systems are singletons, so flags that one press sets stay set for the next.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class DemoLauncher : public ::testing::Test
{
protected:
    // The members are built before this body runs, so the folders are set up with HOME already
    // pointing at the temporary folder and XDG_DATA_HOME unset.
    DemoLauncher() { LoadSaveSystem::Get()->InitFolders(); }
    static void Press(const std::string& path)
    {
        CEGUI::Window* window = UISystem::FindWindow(path);
        // A failed ASSERT returns from Press only: the calling test goes on and its own checks
        // fail after this one.
        ASSERT_NE(window, nullptr) << path;
        CEGUI::WindowEventArgs args(window);
        window->fireEvent(CEGUI::PushButton::EventClicked, args);
    }
    bool Shown() const { return m_world.UI().IsScreenActive(UIScreen_Demo); }

    // The order of these members matters: m_homeEnv takes its path from m_home, and both variables
    // must be set before the world is built. They are undone in reverse, the world first.
    TempDir m_home;
    ScopedEnv m_homeEnv{"HOME", m_home.Path().c_str()};
    ScopedEnv m_dataEnv{"XDG_DATA_HOME", nullptr};
    UITestWorld m_world;
};
}

// A demo save the player has is his own: the button never replaces it with
// the game's (a broken one is refused and the screen stays), and the target
// switch follows the button.
TEST_F(DemoLauncher, ASaveThePlayerHasIsHisOwnAndTheTargetSwitchFollowsTheButton)
{
    const struct
    {
        const char* button;
        const char* file;
        bool autoTarget;
    } cases[] = {
        {"Demo/Demo1/Button", "GDC_Alien_Planet.xml", false},
        {"Demo/Demo2/Button", "GDC_Ground_Combat.xml", true},
        {"Demo/Demo3/Button", "GDC_Space_Combat.xml", true},
    };
    const std::string folder = LoadSaveSystem::Get()->GetSavedGamesFolder();
    // An ofstream does not create missing folders and would fail without a word; creating a folder
    // that exists does no harm.
    std::filesystem::create_directories(folder);
    for (const auto& c : cases)
    {
        const std::string own = folder + "/" + c.file;
        // The element is never closed, so the save cannot be read as XML. The stream is a
        // temporary that closes at the end of this statement, so the text is on disk before the
        // button is pressed.
        std::ofstream(own) << "<savegame>the player's own";
        m_world.UI().SetScreenActive(UIScreen_Demo, true, true);
        Press(c.button);
        EXPECT_EQ(ReadFile(own), "<savegame>the player's own") << c.file;
        // The message carries the full path, so the refusal logged for an earlier case cannot
        // satisfy a later one.
        EXPECT_NE(m_world.LogText().find("LoadSaveSystem::LoadGame: refused " + own), std::string::npos)
            << m_world.LogText();
        EXPECT_TRUE(Shown()) << "no load, the screen stays";
        // The flag is expected to follow the button even though the load itself was refused.
        EXPECT_EQ(DemoSystem::Get()->IsSelectNextTargetPending(), c.autoTarget) << c.button;
        m_world.UI().SetScreenActive(UIScreen_Demo, false, true);
    }
}

TEST_F(DemoLauncher, TheAutopilotStartsOnceAndASecondPressOnlyCloses)
{
    // A combat demo was loaded with the AI held until the player returns to
    // its start; the cycle plays with the AI on.
    ActivitySystem::Get()->SetAIDisabled(true);
    m_world.UI().SetScreenActive(UIScreen_Demo, true, true);
    Press("Demo/AutoPilotButton");
    EXPECT_TRUE(DemoSystem::Get()->IsActive());
    EXPECT_FALSE(ActivitySystem::Get()->IsAIDisabled()) << "the hold for the return to the start is cleared";
    // The first press is given half a second to close the screen; the second, below, must have
    // closed it by the time the press returns.
    m_world.Step(0.5f);
    EXPECT_FALSE(Shown());
    m_world.UI().SetScreenActive(UIScreen_Demo, true, true);
    Press("Demo/AutoPilotButton");
    EXPECT_TRUE(DemoSystem::Get()->IsActive()) << "still on";
    EXPECT_FALSE(Shown());
    // A demo button ends it.
    m_world.UI().SetScreenActive(UIScreen_Demo, true, true);
    Press("Demo/Demo2/Button");
    EXPECT_FALSE(DemoSystem::Get()->IsActive());
    // The second demo asks for the target switch, so its press leaves the flag set in the
    // singleton; it is cleared here so that it does not outlive the test.
    DemoSystem::Get()->SetSelectNextTargetPending(false);
}

// A demo's label lights up while the pointer is over its button; the pad
// walks the buttons row by row, the close button being for the mouse only.
TEST_F(DemoLauncher, TheLabelUnderThePointerLightsUpAndThePadWalksTheButtons)
{
    m_world.UI().SetScreenActive(UIScreen_Demo, true, true);
    m_world.Step(0.5f);
    UIScreen* demo = m_world.UI().GetScreen(UIScreen_Demo);
    const char* const lit = "tl:ff74b3ff tr:ff74b3ff bl:ff74b3ff br:ff74b3ff";
    const char* const plain = "tl:ff5493ff tr:ff5493ff bl:ff5493ff br:ff5493ff";
    CEGUI::Window* second = UISystem::FindWindow("Demo/Demo2/Button");
    ASSERT_NE(second, nullptr);
    const CEGUI::Rectf area = second->getUnclippedOuterRect().get();
    // The pointer goes to the middle of the button in pixels: one that begins at x 100 and is 40
    // wide is pointed at 120.
    CEGUI::System::getSingleton().getDefaultGUIContext().injectMousePosition(area.left() + area.getWidth() / 2,
                                                                             area.top() + area.getHeight() / 2);
    m_world.Step(0.05f);
    const char* const labels[] = {"Demo/Demo1/Label", "Demo/Demo2/Label", "Demo/Demo3/Label"};
    // Both sides are compared in lower case, so the case in which CEGUI writes its hex digits does
    // not matter. The lambda takes an unsigned char because tolower is undefined for negative
    // values.
    const auto colours = [](const char* label) {
        std::string text = UISystem::FindWindow(label)->getProperty("TextColours").c_str();
        std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
        return text;
    };
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(colours(labels[i]), i == 1 ? lit : plain) << labels[i];
    // The corner lies off the button, so the second label must fall back to its plain colour.
    CEGUI::System::getSingleton().getDefaultGUIContext().injectMousePosition(1.0f, 1.0f);
    m_world.Step(0.05f);
    EXPECT_EQ(colours(labels[1]), plain);

    const struct
    {
        const char* from;
        int direction;
        const char* to;  // null: the focus stays
    } steps[] = {
        {"Demo/Demo1/Button", DPad_Right, "Demo/Demo2/Button"},
        {"Demo/Demo1/Button", DPad_Down, "Demo/AutoPilotButton"},
        {"Demo/Demo1/Button", DPad_Up, nullptr},
        {"Demo/Demo1/Button", DPad_Left, nullptr},
        {"Demo/Demo2/Button", DPad_Right, "Demo/Demo3/Button"},
        {"Demo/Demo2/Button", DPad_Left, "Demo/Demo1/Button"},
        {"Demo/Demo2/Button", DPad_Down, "Demo/AutoPilotButton"},
        {"Demo/Demo3/Button", DPad_Left, "Demo/Demo2/Button"},
        {"Demo/Demo3/Button", DPad_Right, nullptr},
        {"Demo/Demo3/Button", DPad_Down, "Demo/AutoPilotButton"},
        {"Demo/AutoPilotButton", DPad_Up, "Demo/Demo2/Button"},
        {"Demo/AutoPilotButton", DPad_Right, "Demo/Demo3/Button"},
        {"Demo/AutoPilotButton", DPad_Left, "Demo/Demo1/Button"},
        {"Demo/AutoPilotButton", DPad_Down, nullptr},
    };
    EXPECT_EQ(demo->GetFocusWindow(), UISystem::FindWindow("Demo/Demo1/Button")) << "showing focuses the first";
    for (const auto& s : steps)
    {
        // Each step sets its own starting focus, so no row of the table depends on the one before
        // it.
        demo->SetFocusWindow(UISystem::FindWindow(s.from));
        demo->HandleDPad(s.direction);
        EXPECT_EQ(demo->GetFocusWindow(), UISystem::FindWindow(s.to ? s.to : s.from)) << s.from << " " << s.direction;
    }
    m_world.UI().SetScreenActive(UIScreen_Demo, false, true);
}
