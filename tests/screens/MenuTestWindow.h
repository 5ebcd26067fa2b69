#pragma once
// The game's window with its UI, layouts and the sample's start-up data,
// every system made: the main menu and the screens over its 3D scene.
#include <gtest/gtest.h>
#include <unistd.h>

#include <OgreEntity.h>
#include <OgreSceneManager.h>

#include <functional>
#include <memory>
#include <string>

#include "app/LoadSaveSystem.h"
#include "core/LogSystem.h"
#include "core/OptionSystem.h"
#include "core/TextDirectory.h"
#include "core/TimeSystem.h"
#include "render/GraphicsSystem.h"
#include "screens/UIMainMenu.h"
#include "story/IntroSystem.h"
#include "support/SampleStartUp.h"
#include "support/TestSupport.h"
#include "support/TestSystems.h"
#include "support/UITestWorld.h"
#include "core/UIScreenType.h"
#include "ui/UISystem.h"

namespace menutest
{
// The game's window, UI and start-up data, every system made.
class MenuWindow
{
public:
    MenuWindow()
    {
        m_homeEnv = std::make_unique<ScopedEnv>("HOME", m_home.Path());
        m_dataEnv = std::make_unique<ScopedEnv>("XDG_DATA_HOME", nullptr);
        OptionSystem::Get()->Init();
        LoadSaveSystem::Get()->InitFolders();
        LogSystem::Get()->Init();
        GraphicsSystem::Get()->Init();
        GraphicsSystem::Get()->LoadResources();
        TextDirectory::Get()->Load();
        UISystem::Get()->Init();
        LoadSampleStartUp("../../media/spreadsheet/");
    }
    ~MenuWindow()
    {
        if (Menu()->IsActive())
            Menu()->SetActive(false, false);
        Menu()->CloseBackdrop();
    }
    MenuWindow(const MenuWindow&) = delete;
    MenuWindow& operator=(const MenuWindow&) = delete;

    static UIMainMenu* Menu() { return UISystem::Get()->GetScreen<UIMainMenu>(); }
    // The menu opened at start-up, as the slide show's end opens it.
    UIMainMenu* Open() const
    {
        UISystem::Get()->SetScreenActive(UIScreen_MainMenu, true, true);
        Menu()->ShowMenuPage(UIMainMenu::Page_Start);
        return Menu();
    }
    // Frames of the play clock and the UI, without drawing (the clock takes
    // at most a quarter second per frame).
    static void Frames(int count, float dt)
    {
        for (int i = 0; i < count; ++i)
        {
            TimeSystem::Get()->Advance(static_cast<uint32_t>(dt * 1000.0f + 0.5f));
            UISystem::Get()->Update(dt);
        }
    }
    // Through the preload and the buttons' slide-in to the first character.
    UIMainMenu* OpenUntilTheCharacterStands() const
    {
        UIMainMenu* menu = Open();
        Frames(IntroSystem::Get()->GetCharacterOptionCount() + 1, 0.016f);
        Frames(30, 0.1f);
        return menu;
    }

private:
    TempDir m_home;
    std::unique_ptr<ScopedEnv> m_homeEnv;
    std::unique_ptr<ScopedEnv> m_dataEnv;
    StagedGameFolder m_folder;
    TestSystems m_systems{TestSystems::kAll};
};

inline Ogre::SceneManager* MenuScene()
{
    return MenuWindow::Menu()->GetMenuSceneManager();
}

inline Ogre::Entity* Character()
{
    Ogre::SceneManager* scene = MenuScene();
    return scene && scene->hasEntity("main menu character") ? scene->getEntity("main menu character") : nullptr;
}

// Reads the sample's intro data changed by the test.
inline void ReadIntro(const std::function<void(std::string&)>& change)
{
    std::string text = ReadTextFile(std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/intro.xml");
    change(text);
    TempDir tree;
    tree.Write("media/spreadsheet/intro.xml", text);
    tree.Write("bin/game/.keep", "");
    char old[4096];
    const std::string oldCwd = getcwd(old, sizeof(old)) ? old : ".";
    ASSERT_EQ(chdir((tree.Path() + "/bin/game").c_str()), 0);
    IntroSystem::Get()->Init();
    ASSERT_EQ(chdir(oldCwd.c_str()), 0);
}

// The nth character option of the intro file locked.
inline void LockOption(std::string& text, int n)
{
    size_t at = 0;
    for (int i = 0; i <= n; ++i)
        at = text.find("<character_option>", at) + 1;
    text.insert(text.find("</character_option>", at), "<locked>true</locked>");
}
}
