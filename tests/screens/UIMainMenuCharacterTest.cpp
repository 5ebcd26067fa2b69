// The main menu's showcase character in the real menu scene (a window under
// Xvfb, the game's layouts and the sample's people, items and intro data):
// the preload behind the fade, the first appearance with the teleport, the
// 12 second rotation over the unlocked options, where each faction stands,
// the drawing order against the dialog, and hiding behind the load screen.
#include <gtest/gtest.h>
#include <unistd.h>

#include <CEGUI/CEGUI.h>
#include <OgreEntity.h>
#include <OgreMesh.h>
#include <OgreParticleSystem.h>
#include <OgreRoot.h>
#include <OgreSceneManager.h>
#include <OgreTagPoint.h>

#include <functional>
#include <memory>
#include <string>

#include "core/LoadSaveSystem.h"
#include "core/LogSystem.h"
#include "core/OptionSystem.h"
#include "core/TextDirectory.h"
#include "core/TimeSystem.h"
#include "items/ItemFactory.h"
#include "platform/particles/ParticleEffect.h"
#include "platform/particles/ParticleManager.h"
#include "platform/xml/XmlDocument.h"
#include "render/GraphicsSystem.h"
#include "screens/UIDialog.h"
#include "screens/UIMainMenu.h"
#include "sound/SoundSystem.h"
#include "story/IntroSystem.h"
#include "support/SampleStartUp.h"
#include "support/TestSupport.h"
#include "support/TestSystems.h"
#include "support/UITestWorld.h"
#include "ui/UIScreenType.h"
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

Ogre::SceneManager* MenuScene()
{
    return MenuWindow::Menu()->GetMenuSceneManager();
}

Ogre::Entity* Character()
{
    Ogre::SceneManager* scene = MenuScene();
    return scene && scene->hasEntity("main menu character") ? scene->getEntity("main menu character") : nullptr;
}

// Reads the sample's intro data changed by the test.
void ReadIntro(const std::function<void(std::string&)>& change)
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
void LockOption(std::string& text, int n)
{
    size_t at = 0;
    for (int i = 0; i <= n; ++i)
        at = text.find("<character_option>", at) + 1;
    text.insert(text.find("</character_option>", at), "<locked>true</locked>");
}
}

using namespace menutest;

TEST(UIMainMenuCharacter, EveryOptionIsMadeOnceBehindTheFadeBeforeTheButtonsSlideIn)
{
    MenuWindow w;
    const int options = IntroSystem::Get()->GetCharacterOptionCount();
    ASSERT_GE(options, 2);
    UIMainMenu* menu = w.Open();
    ASSERT_NE(MenuScene(), nullptr);
    for (int i = 0; i < options; ++i)
    {
        MenuWindow::Frames(1, 0.016f);
        ASSERT_NE(Character(), nullptr) << "option " << i;
        EXPECT_EQ(Character()->getRenderQueueGroup(), 99) << "preloading draws behind the UI";
        EXPECT_FLOAT_EQ(UISystem::FindWindow("MainMenu/Button2")->getWidth().d_scale, 0.0f)
            << "the buttons wait for the preload";
    }
    MenuWindow::Frames(1, 0.016f);
    EXPECT_EQ(Character(), nullptr) << "the last preloaded option goes again";
    // The buttons grow from then on.
    MenuWindow::Frames(3, 0.1f);
    EXPECT_GT(UISystem::FindWindow("MainMenu/Button2")->getWidth().d_scale, 0.0f);
    EXPECT_EQ(Character(), nullptr) << "no character while the buttons slide in";
    MenuWindow::Frames(20, 0.1f);
    ASSERT_NE(Character(), nullptr) << "the first character teleports in after the slide-in";
    EXPECT_EQ(menu->GetShowcaseOptionIndex(), 0);
    EXPECT_EQ(Character()->getRenderQueueGroup(), 101);
    particles::ParticleEffect* teleport = particles::ParticleManager::Instance().Find("teleport particles");
    ASSERT_NE(teleport, nullptr);
    EXPECT_EQ(teleport->GetTemplateName(), "pu_TeleportEntryMainMenu");
    EXPECT_TRUE(teleport->IsEmitting());
    EXPECT_EQ(teleport->GetSystem()->getRenderQueueGroup(), 101);
    // The flash rises from the character's middle.
    const Ogre::Vector3 flash = teleport->GetSystem()->getParentSceneNode()->getPosition();
    EXPECT_NEAR(flash.x, Character()->getParentSceneNode()->getPosition().x, 1e-4f);
    EXPECT_GT(flash.y, Character()->getParentSceneNode()->getPosition().y);
    ASSERT_TRUE(Character()->hasAnimationState("Idle"));
    EXPECT_TRUE(Character()->getAnimationState("Idle")->getEnabled());
}

TEST(UIMainMenuCharacter, TheRotationSkipsLockedOptionsEveryTwelveSeconds)
{
    MenuWindow w;
    // Four options, the second locked.
    ReadIntro([](std::string& text) { LockOption(text, 1); });
    ASSERT_EQ(IntroSystem::Get()->GetCharacterOptionCount(), 4);
    UIMainMenu* menu = w.OpenUntilTheCharacterStands();
    ASSERT_NE(Character(), nullptr);
    // Line up with the first change, then one every 12 s.
    for (int i = 0; i < 52 && menu->GetShowcaseOptionIndex() == 0; ++i)
        MenuWindow::Frames(1, 0.25f);
    EXPECT_EQ(menu->GetShowcaseOptionIndex(), 2) << "the locked second option is skipped";
    const int expected[] = {3, 0, 2};
    for (int next : expected)
    {
        const int before = menu->GetShowcaseOptionIndex();
        MenuWindow::Frames(44, 0.25f);
        EXPECT_EQ(menu->GetShowcaseOptionIndex(), before) << "not before 12 s";
        MenuWindow::Frames(4, 0.25f);
        EXPECT_EQ(menu->GetShowcaseOptionIndex(), next);
    }
}

TEST(UIMainMenuCharacter, EachFactionStandsInItsPlace)
{
    MenuWindow w;
    UIMainMenu* menu = w.OpenUntilTheCharacterStands();
    const struct
    {
        int option;  // of the sample: Dade Ruvizuz, Ostravine, Zid, Zozar Ovizo
        float x;
        float yaw;
    } cases[] = {{0, -1.85f, -35.0f}, {1, -2.0f, -45.0f}, {2, -1.85f, -45.0f}, {3, -1.85f, -45.0f}};
    for (const auto& c : cases)
    {
        menu->CreateMenuCharacter(IntroSystem::Get()->GetCharacterOptionAt(c.option), false, -1);
        ASSERT_NE(Character(), nullptr) << c.option;
        Ogre::SceneNode* node = Character()->getParentSceneNode();
        EXPECT_NEAR(node->getPosition().x, c.x, 1e-5f) << c.option;
        EXPECT_NEAR(node->getPosition().y, -1.15f, 1e-5f);
        EXPECT_NEAR(node->getPosition().z, 5.7f, 1e-5f);
        EXPECT_NEAR(node->getOrientation().getYaw().valueDegrees(), c.yaw, 1e-3f) << c.option;
    }
    // A face variant out of range keeps the person's own mesh.
    menu->CreateMenuCharacter(IntroSystem::Get()->GetCharacterOptionAt(0), false, 7);
    ASSERT_NE(Character(), nullptr);
    EXPECT_EQ(Character()->getMesh()->getName(), "Person.mesh");
    menu->DestroyMenuCharacter();
    EXPECT_EQ(Character(), nullptr);
}

TEST(UIMainMenuCharacter, TheDialogCoversTheCharacterAndItsGuns)
{
    MenuWindow w;
    // A gun held in the right hand only.
    xmlp::ParseError error;
    ItemFactory::Get()->LoadXML(xmlp::ParseDocument(
        "<items><gun><name>showcase pistol</name><primary_hand_mesh>Missile.mesh</primary_hand_mesh></gun></items>",
        error));
    ReadIntro([](std::string& text) {
        const std::string from = "<char_gen_weapon>pulse rifle</char_gen_weapon>";
        text.replace(text.find(from), from.size(), "<char_gen_weapon>showcase pistol</char_gen_weapon>");
    });
    UIMainMenu* menu = w.OpenUntilTheCharacterStands();
    ASSERT_NE(Character(), nullptr);
    ASSERT_TRUE(MenuScene()->hasEntity("gun_primary"));
    EXPECT_FALSE(MenuScene()->hasEntity("gun_secondary")) << "no mesh for the other hand";
    Ogre::Entity* gun = MenuScene()->getEntity("gun_primary");
    EXPECT_TRUE(gun->isParentTagPoint());
    EXPECT_EQ(gun->getRenderQueueGroup(), 101);

    UISystem::Get()->GetScreen<UIDialog>()->ShowOKCancel(menu, "?", "YES", "CANCEL", "");
    MenuWindow::Frames(1, 0.016f);
    EXPECT_EQ(Character()->getRenderQueueGroup(), 99);
    EXPECT_EQ(gun->getRenderQueueGroup(), 99);
    EXPECT_EQ(particles::ParticleManager::Instance().Find("teleport particles")->GetSystem()->getRenderQueueGroup(),
              99);
    UISystem::Get()->SetScreenActive(UIScreen_Dialog, false, false);
    MenuWindow::Frames(1, 0.016f);
    EXPECT_EQ(Character()->getRenderQueueGroup(), 101);
    EXPECT_EQ(gun->getRenderQueueGroup(), 101);
}

TEST(UIMainMenuCharacter, TheLoadScreenHidesTheCharacterAndHoldsTheRotation)
{
    MenuWindow w;
    UIMainMenu* menu = w.OpenUntilTheCharacterStands();
    ASSERT_NE(Character(), nullptr);
    CEGUI::Window* platform = UISystem::FindWindow("MainMenu/CharacterPlatform");
    ASSERT_NE(platform, nullptr);
    EXPECT_TRUE(platform->isVisible());
    menu->ShowMenuPage(UIMainMenu::Page_Load);
    MenuWindow::Frames(60, 0.25f);
    EXPECT_FALSE(Character()->isVisible());
    EXPECT_FALSE(platform->isVisible());
    EXPECT_EQ(menu->GetShowcaseOptionIndex(), 0) << "no change while hidden";
    menu->ShowMenuPage(UIMainMenu::Page_Start);
    MenuWindow::Frames(1, 0.016f);
    EXPECT_TRUE(Character()->isVisible());
    EXPECT_EQ(menu->GetShowcaseOptionIndex(), 1) << "12 s are over: the next one teleports in at once";
}
