// The demonstration's launcher: which save each button loads with which
// flags, and the autopilot button.
#include <gtest/gtest.h>

#include <CEGUI/CEGUI.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/DemoSystem.h"
#include "app/LoadSaveSystem.h"
#include "core/UIScreenType.h"
#include "support/TestSupport.h"
#include "support/UITestWorld.h"
#include "ui/UISystem.h"

namespace
{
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
    DemoLauncher() { LoadSaveSystem::Get()->InitFolders(); }
    static void Press(const std::string& path)
    {
        CEGUI::Window* window = UISystem::FindWindow(path);
        ASSERT_NE(window, nullptr) << path;
        CEGUI::WindowEventArgs args(window);
        window->fireEvent(CEGUI::PushButton::EventClicked, args);
    }
    bool Shown() const { return m_world.UI().IsScreenActive(UIScreen_Demo); }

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
    std::filesystem::create_directories(folder);
    for (const auto& c : cases)
    {
        const std::string own = folder + "/" + c.file;
        std::ofstream(own) << "<savegame>the player's own";
        m_world.UI().SetScreenActive(UIScreen_Demo, true, true);
        Press(c.button);
        EXPECT_EQ(ReadFile(own), "<savegame>the player's own") << c.file;
        EXPECT_NE(m_world.LogText().find("LoadSaveSystem::LoadGame: refused " + own), std::string::npos)
            << m_world.LogText();
        EXPECT_TRUE(Shown()) << "no load, the screen stays";
        EXPECT_EQ(DemoSystem::Get()->IsSelectNextTargetPending(), c.autoTarget) << c.button;
        m_world.UI().SetScreenActive(UIScreen_Demo, false, true);
    }
}

TEST_F(DemoLauncher, TheAutopilotStartsOnceAndASecondPressOnlyCloses)
{
    m_world.UI().SetScreenActive(UIScreen_Demo, true, true);
    Press("Demo/AutoPilotButton");
    EXPECT_TRUE(DemoSystem::Get()->IsActive());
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
    DemoSystem::Get()->SetSelectNextTargetPending(false);
}
