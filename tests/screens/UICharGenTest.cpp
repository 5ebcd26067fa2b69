// Character creation over the sample intro data (four options: Dade Ruvizuz,
// Ostravine, Zid and Zozar Ovizo) with a locked fifth of the test's own:
// options and faces wrap around, a locked option cannot start, the Zid ask
// first, and Start fades to black and starts the new game.
#include <gtest/gtest.h>
#include <unistd.h>

#include <CEGUI/CEGUI.h>

#include <boost/filesystem.hpp>

#include <fstream>
#include <string>

#include "app/DemoSystem.h"
#include "app/LoadSaveSystem.h"
#include "core/MediaPaths.h"
#include "core/OptionSystem.h"
#include "core/TextDirectory.h"
#include "core/TimeSystem.h"
#include "input/InputSystem.h"
#include "objects/Engine.h"
#include "objects/PersonFactory.h"
#include "objects/ShipFactory.h"
#include "platform/xml/XmlDocument.h"
#include "screens/UICharGen.h"
#include "screens/UIMainMenu.h"
#include "screens/UITextMessage.h"
#include "sound/SoundSystem.h"
#include "story/IntroSystem.h"
#include "strategy/FactionSystem.h"
#include "support/ShipWorld.h"
#include "support/UITestWorld.h"
#include "core/UIScreenType.h"
#include "ui/UISystem.h"
#include "core/UIText.h"
#include "world/SceneSystem.h"
#include "world/Stellar.h"

namespace fs = boost::filesystem;

namespace
{
std::string CharGenShown(const std::string& window)
{
    return UISystem::FindWindow(window)->getText().c_str();
}

void CharGenClick(const std::string& path)
{
    CEGUI::Window* window = UISystem::FindWindow(path);
    ASSERT_NE(window, nullptr) << path;
    CEGUI::WindowEventArgs args(window);
    window->fireEvent(CEGUI::PushButton::EventClicked, args);
}

std::string Text(const std::string& id)
{
    return TextDirectory::Get()->LookupText(id);
}

// Shown but not playable: a fifth character after the game's own four.
const char* const kLockedOption = R"(
    <character_option>
        <name>CHAR_NAME_ZOZAR_OVIZO</name><ship_name>Sealed Gate</ship_name>
        <person_template>zozar ovizo pilot</person_template>
        <camera_position>0 1.6 3.2</camera_position><camera_target>0 1.1 0</camera_target>
        <ambient_light>1 1 1 1</ambient_light><faction>Zozar Ovizo</faction><cred>0</cred>
        <armor_ranking>4</armor_ranking><damage_ranking>1</damage_ranking>
        <speed_ranking>1</speed_ranking><special_ranking>4</special_ranking>
        <armor_ranking_tooltip>CHAR_GEN_ARMOR_TOOLTIP</armor_ranking_tooltip>
        <damage_ranking_tooltip>CHAR_GEN_DAMAGE_TOOLTIP</damage_ranking_tooltip>
        <speed_ranking_tooltip>CHAR_GEN_SPEED_TOOLTIP</speed_ranking_tooltip>
        <special_ranking_tooltip>CHAR_GEN_SPECIAL_TOOLTIP</special_ranking_tooltip>
        <start_scene>Velmora</start_scene><start_scenetype>stellar</start_scenetype>
        <locked>true</locked>
    </character_option>
)";

// Reads the game's intro data with the locked character added, from a game
// tree of its own.
void ReadIntroWithALockedCharacter()
{
    std::string text = ReadTextFile(std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/intro.xml");
    text.insert(text.rfind("</intro>"), kLockedOption);
    TempDir tree;
    tree.Write("media/spreadsheet/intro.xml", text);
    tree.Write("bin/game/.keep", "");
    char old[4096];
    const std::string oldCwd = getcwd(old, sizeof(old)) ? old : ".";
    ASSERT_EQ(chdir((tree.Path() + "/bin/game").c_str()), 0);
    IntroSystem::Get()->Init();
    ASSERT_EQ(chdir(oldCwd.c_str()), 0);
}

// The menu's start page with character creation opened from it.
class CharGenWorld
{
public:
    CharGenWorld()
    {
        FactionSystem::Get()->Init();
        ReadIntroWithALockedCharacter();
        m_world.UI().SetScreenActive(UIScreen_MainMenu, true, true);
        m_world.UI().GetScreen<UIMainMenu>()->ShowMenuPage(UIMainMenu::Page_Start);
        CharGenClick("MainMenu/Button2");
    }
    UICharGen* Screen() const { return m_world.UI().GetScreen<UICharGen>(); }
    void GoTo(int option)
    {
        while (Screen()->GetOptionIndex() != option)
            CharGenClick("CharGen/Character/Next");
    }

    UITestWorld m_world;
};
}

TEST(UICharGen, OptionsWrapAroundAndAChangeGoesBackToTheFirstFace)
{
    CharGenWorld w;
    ASSERT_TRUE(w.Screen()->IsActive());
    ASSERT_EQ(IntroSystem::Get()->GetCharacterOptionCount(), 5);
    EXPECT_EQ(CharGenShown("CharGen/Title"), Text("Dade Ruvizuz"));
    CharGenClick("CharGen/Character/Previous");
    EXPECT_EQ(w.Screen()->GetOptionIndex(), 4) << "from the first to the last";
    EXPECT_EQ(CharGenShown("CharGen/Title"), Text("Zozar Ovizo"));
    EXPECT_NE(CharGenShown("CharGen/CharNumText").find('5'), std::string::npos);
    CharGenClick("CharGen/Character/Next");
    EXPECT_EQ(w.Screen()->GetOptionIndex(), 0) << "from the last to the first";
    EXPECT_EQ(std::string(UISystem::FindWindow("CharGen/Stats/ArmorMeter")->getProperty("Image").c_str()),
              "TaharezLook/GlowyMeterBarRank3");
}

TEST(UICharGen, FacesWrapAroundWithinTheOptionsPerson)
{
    CharGenWorld w;
    xmlp::ParseError error;
    const XmlElement people = xmlp::ParseDocument(
        "<people><person><template>dade ruvizuz pilot</template><alternate_mesh>Person.mesh</alternate_mesh>"
        "<alternate_mesh>Person.mesh</alternate_mesh><alternate_mesh>Person.mesh</alternate_mesh></person></people>",
        error);
    PersonFactory::Get()->LoadXML(people);
    // Showing the screen again starts at option 1, face 1.
    w.m_world.UI().SetScreenActive(UIScreen_CharGen, false, true);
    w.m_world.UI().SetScreenActive(UIScreen_CharGen, true, true);
    EXPECT_TRUE(UISystem::FindWindow("CharGen/Character/Face")->isVisible());
    CharGenClick("CharGen/Character/Face/Previous");
    EXPECT_EQ(w.Screen()->GetFaceIndex(), 2) << "from the first face to the last";
    EXPECT_NE(CharGenShown("CharGen/Character/Face/Num").find("3 / 3"), std::string::npos)
        << CharGenShown("CharGen/Character/Face/Num");
    CharGenClick("CharGen/Character/Face/Next");
    EXPECT_EQ(w.Screen()->GetFaceIndex(), 0) << "from the last face to the first";
    CharGenClick("CharGen/Character/Face/Next");
    CharGenClick("CharGen/Character/Next");
    EXPECT_EQ(w.Screen()->GetFaceIndex(), 0) << "another character starts on its first face";
}

TEST(UICharGen, ALockedOptionSaysSoAndDoesNotStart)
{
    CharGenWorld w;
    w.GoTo(4);
    // Its data is shown all the same.
    EXPECT_EQ(std::string(UISystem::FindWindow("CharGen/Stats/SpecialMeter")->getProperty("Image").c_str()),
              "TaharezLook/GlowyMeterBarRank4");
    // Each ranking's tooltip is its text alone, broken at 25 characters.
    const struct
    {
        const char* window;
        const char* text;
    } rankings[] = {{"CharGen/Stats/ArmorTooltip", "CHAR_GEN_ARMOR_TOOLTIP"},
                    {"CharGen/Stats/DamageTooltip", "CHAR_GEN_DAMAGE_TOOLTIP"},
                    {"CharGen/Stats/SpeedTooltip", "CHAR_GEN_SPEED_TOOLTIP"},
                    {"CharGen/Stats/SpecialTooltip", "CHAR_GEN_SPECIAL_TOOLTIP"}};
    for (const auto& r : rankings)
        EXPECT_EQ(ToUTF8(UISystem::FindWindow(r.window)->getTooltipText()), InsertLineBreaks(Text(r.text), 25))
            << r.window;
    CharGenClick("CharGen/Start");
    auto* message = w.m_world.UI().GetScreen<UITextMessage>();
    EXPECT_TRUE(message->IsActive());
    EXPECT_EQ(message->GetText(), "This option is locked.\nPlease Try another.\n");
    EXPECT_FALSE(w.Screen()->IsStarting());
    EXPECT_FALSE(w.m_world.UI().IsFadingOut());
}

TEST(UICharGen, TheZidAskFirstAndCancelLeavesEverything)
{
    CharGenWorld w;
    w.GoTo(2);
    CharGenClick("CharGen/Start");
    ASSERT_TRUE(w.m_world.UI().IsScreenActive(UIScreen_Dialog));
    EXPECT_EQ(CharGenShown("Dialog/OKCancel"), Text("CHAR_GEN_CONFIRM_ZID"));
    CharGenClick("Dialog/OKCancel/CancelButton");
    EXPECT_FALSE(w.Screen()->IsStarting());
    EXPECT_EQ(w.Screen()->GetOptionIndex(), 2);
    CharGenClick("CharGen/Start");
    CharGenClick("Dialog/OKCancel/OKButton");
    EXPECT_TRUE(w.Screen()->IsStarting());
    EXPECT_TRUE(w.m_world.UI().IsFadingOut());
}

TEST(UICharGen, StartFadesToBlackAndIgnoresTheButtonsMeanwhile)
{
    CharGenWorld w;
    CharGenClick("CharGen/Start");
    ASSERT_TRUE(w.Screen()->IsStarting());
    EXPECT_TRUE(w.m_world.UI().IsFadingOut());
    CharGenClick("CharGen/Character/Next");
    EXPECT_EQ(w.Screen()->GetOptionIndex(), 0) << "the buttons wait while starting";
    w.m_world.Step(1.0f);
    EXPECT_TRUE(w.Screen()->IsActive()) << "the new game starts only once the screen is black";
    EXPECT_FALSE(LoadSaveSystem::Get()->IsLoadPending());
}

// A new game chosen while a game runs under the menu, with the demo playing
// itself: on the loopback device the hum and boost loop of the ship the
// camera watches stop once the screen is black (the boost's end is not
// heard), and the demo's autopilot ends with the player in control of what
// the camera watches.
TEST(UICharGen, ANewGameSilencesTheWatchedShipAndEndsTheDemo)
{
    shiptest::ShipWorld world;
    Ship* ship = world.FlyBoostingScout();
    SoundSystem* sound = SoundSystem::Get();
    ASSERT_TRUE(sound->IsSoundStreamActive("ship/engine_hum.ogg"));
    ASSERT_TRUE(sound->IsSoundStreamActive(Engine::kBoostLoopSound));

    // The new game's file is one that passes the check; it waits for the
    // running place to go.
    fs::create_directories(world.SavedGames());
    const std::string initial = world.SavedGames() + "/initial.xml";
    std::ofstream(initial) << "<savegame><file_version>102</file_version></savegame>";
    OptionSystem* options = OptionSystem::Get();
    const std::string oldInitial = options->m_initialGameSavefilePath;
    options->m_initialGameSavefilePath = initial;

    UITestWorld ui(UITestWorld::kOverMadeSystems);
    FactionSystem::Get()->Init();
    ReadIntroWithALockedCharacter();
    // The demo plays itself; its list is empty, so nothing else is loaded
    // (and that is told).
    DemoSystem* demo = DemoSystem::Get();
    demo->Init(world.Write("media/spreadsheet/demo.xml", "<demos/>"));
    demo->SetDemoMode(true);
    ASSERT_TRUE(demo->IsActive());
    InputSystem::Get()->SetControlledMID(0);
    ui.UI().SetScreenActive(UIScreen_MainMenu, true, true);
    ui.UI().GetScreen<UIMainMenu>()->ShowMenuPage(UIMainMenu::Page_Start);
    CharGenClick("MainMenu/Button2");
    auto* screen = ui.UI().GetScreen<UICharGen>();
    ASSERT_TRUE(screen->IsActive());
    CharGenClick("CharGen/Start");
    ASSERT_TRUE(screen->IsStarting());
    for (int i = 0; i < 40 && screen->IsActive(); ++i)
    {
        TimeSystem::Get()->Advance(100);
        ui.Step(0.1f);
        sound->Tick(0.1f);
    }
    EXPECT_FALSE(screen->IsActive()) << "the screen went black and the new game was asked for";
    EXPECT_TRUE(LoadSaveSystem::Get()->IsLoadingInitialGame());
    for (int i = 0; i < 15; ++i)
    {
        TimeSystem::Get()->Advance(100);
        sound->Tick(0.1f);
    }
    EXPECT_FALSE(sound->IsSoundStreamActive("ship/engine_hum.ogg"));
    EXPECT_FALSE(sound->IsSoundStreamActive(Engine::kBoostLoopSound));
    EXPECT_LT(world.ToneLevel(300.0), 0.001) << "no hum";
    EXPECT_LT(world.ToneLevel(600.0), 0.001) << "no boost loop";
    EXPECT_LT(world.ToneLevel(1200.0), 0.001) << "no boost end";
    EXPECT_FALSE(demo->IsActive());
    EXPECT_EQ(InputSystem::Get()->GetControlledMID(), ship->GetMID());
    options->m_initialGameSavefilePath = oldInitial;
}
