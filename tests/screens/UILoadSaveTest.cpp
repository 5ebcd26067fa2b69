// The load and save screens: the saved games they list, the questions before
// a file is deleted or overwritten, and the refusals; none of them touches a
// file that the player did not choose.
#include <gtest/gtest.h>

#include <CEGUI/CEGUI.h>

#include <boost/filesystem.hpp>

#include <fstream>
#include <string>
#include <vector>

#include "app/LoadSaveSystem.h"
#include "objects/Mobile.h"
#include "core/GameRun.h"
#include "core/TextDirectory.h"
#include "world/SceneSystem.h"
#include "world/Stellar.h"
#include "world/UniverseSystem.h"
#include "core/TimeSystem.h"
#include "input/InputSystem.h"
#include "screens/UIDialog.h"
#include "screens/UILoad.h"
#include "screens/UIMainMenu.h"
#include "screens/UISave.h"
#include "story/TutorialSystem.h"
#include "objects/Engine.h"
#include "objects/ShipFactory.h"
#include "sound/SoundSystem.h"
#include "support/ShipWorld.h"
#include "support/TestSupport.h"
#include "support/UITestWorld.h"
#include "core/UIScreenType.h"
#include "ui/UISystem.h"

namespace fs = boost::filesystem;

namespace
{
// The closing slash matters: Add and Path append the file name directly to this text.
const char* const kSaves = "Documents/Ostravine Talmirek/Saved Games/";

// A Saved Games folder of the test's own (in a home folder of its own).
class SavedGames
{
public:
    SavedGames() : m_home("HOME", m_dir.Path()) { LoadSaveSystem::Get()->InitFolders(); }

    // Writes a file and dates it that many seconds after a fixed moment.
    void Add(const std::string& name, const std::string& text, int age)
    {
        // The stamp is set after the write, since writing would date the file to now. Despite its
        // name, a larger age means a newer file: 30 gives 1700000030, twenty seconds later than
        // 10. Fixed stamps keep the order certain even when files are written within the same
        // second.
        m_dir.Write(kSaves + name, text);
        fs::last_write_time(Path(name), 1700000000 + age);
    }
    std::string Path(const std::string& name) const { return m_dir.Path() + "/" + kSaves + name; }
    bool Has(const std::string& name) const { return fs::exists(Path(name)); }
    std::string Read(const std::string& name) const { return ReadTextFile(Path(name)); }

private:
    // Declaration order counts: the folder must exist before m_home points HOME at it, and m_home
    // is destroyed first, while the folder is still there. The constructor body calls InitFolders
    // only after both are ready.
    TempDir m_dir;
    ScopedEnv m_home;
};

// The cast is unchecked and the callers use the result without a null test, so the screen's layout
// must be loaded and its FileList must be a multi-column list.
CEGUI::MultiColumnList* List(const std::string& screen)
{
    return static_cast<CEGUI::MultiColumnList*>(UISystem::FindWindow(screen + "/FileList"));
}

// Walks column 0 from the top, so the result keeps the order shown and a comparison checks order
// as well as content. An empty list gives an empty vector; each row needs an item in column 0.
std::vector<std::string> Rows(const std::string& screen)
{
    std::vector<std::string> names;
    CEGUI::MultiColumnList* list = List(screen);
    for (CEGUI::uint row = 0; row < list->getRowCount(); ++row)
        names.push_back(list->getItemAtGridReference(CEGUI::MCLGridRef(row, 0))->getText().c_str());
    return names;
}

// Compares the whole text of column 0. A name that matches no row changes nothing and reports
// nothing, so a misspelt name shows up only in the expectations that follow.
void SelectRow(const std::string& screen, const std::string& name)
{
    CEGUI::MultiColumnList* list = List(screen);
    for (CEGUI::uint row = 0; row < list->getRowCount(); ++row)
        if (list->getItemAtGridReference(CEGUI::MCLGridRef(row, 0))->getText() == name.c_str())
            list->setItemSelectState(CEGUI::MCLGridRef(row, 0), true);
}

// Fires the click event straight at the window without a mouse, so the button's position plays no
// part. A missing window fails the test, but ASSERT_NE returns only from this helper and the
// calling test goes on.
void LoadSaveClick(const std::string& path)
{
    CEGUI::Window* window = UISystem::FindWindow(path);
    ASSERT_NE(window, nullptr) << path;
    CEGUI::WindowEventArgs args(window);
    window->fireEvent(CEGUI::PushButton::EventClicked, args);
}

// An empty result stands for no open dialog. Each layout has a text window of its own, so the
// active layout decides which is read; reading the other could return the text of an earlier
// question.
std::string LoadSaveShown()
{
    auto* dialog = UISystem::Get()->GetScreen<UIDialog>();
    if (!dialog->IsActive())
        return "";
    const char* window = dialog->GetLayout() == UIDialog::Layout_OK ? "Dialog/OK" : "Dialog/OKCancel";
    return UISystem::FindWindow(window)->getText().c_str();
}

// Expected texts are looked up by id, so the tests hold whatever the wording in the text directory
// is.
std::string LoadSaveText(const std::string& id)
{
    return TextDirectory::Get()->LookupText(id);
}

// The object the player controls.
class Controlled : public Mobile
{
public:
    // The id is set before AddMobile, which is handed nothing but the object. Make one after the
    // UITestWorld, so that the systems it registers with exist and are still there when the
    // destructor runs.
    explicit Controlled(MID mid) : Mobile(MobileType_Ship, false)
    {
        m_MID = mid;
        m_name = "player ship";
        UniverseSystem::Get()->AddMobile(this);
        InputSystem::Get()->SetControlledMID(mid);
    }
    // Without this the input system would go on naming an object that no longer exists.
    ~Controlled() override { InputSystem::Get()->SetControlledMID(0); }
};
}

TEST(UILoad, ListsOnlySavedGamesNewestFirst)
{
    UITestWorld world;
    SavedGames saves;
    // The files are not written in the order expected back, so a list in writing order would fail.
    // The two that must be left out carry the latest dates, 40 and 50, and would stand at the top
    // if the filter let them in.
    saves.Add("older.xml", "<savegame/>", 10);
    saves.Add("newest.xml", "<savegame/>", 30);
    saves.Add("middle.xml", "<savegame/>", 20);
    saves.Add("notes.txt", "hello", 40);
    saves.Add("middle.xml.bak", "<savegame/>", 50);
    world.UI().SetScreenActive(UIScreen_Load, true, true);
    EXPECT_EQ(Rows("Load"), (std::vector<std::string>{"newest", "middle", "older"}))
        << "a row's name with .xml is exactly its file";
    // Column 1 of the top row must hold some text; what it says is left open.
    EXPECT_NE(std::string(List("Load")->getItemAtGridReference(CEGUI::MCLGridRef(0, 1))->getText().c_str()), "");
}

TEST(UILoad, DeletingAsksFirstAndRemovesOnlyTheChosenFile)
{
    UITestWorld world;
    SavedGames saves;
    saves.Add("keep.xml", "<savegame/>", 10);
    saves.Add("gone.xml", "<savegame/>", 20);
    // This name begins with the whole name of the chosen file, so a delete that matched by prefix
    // would take it too.
    saves.Add("gone.xml.bak", "backup", 30);
    world.UI().SetScreenActive(UIScreen_Load, true, true);

    LoadSaveClick("Load/DeleteButton");
    EXPECT_EQ(LoadSaveShown(), LoadSaveText("SELECT_FILE_TO_DELETE")) << "nothing chosen yet";
    world.UI().GetScreen<UIDialog>()->HandleConfirm();

    SelectRow("Load", "gone");
    LoadSaveClick("Load/DeleteButton");
    // The question must quote the row's name, so the player sees which file is meant.
    EXPECT_NE(LoadSaveShown().find("\"gone\""), std::string::npos) << LoadSaveShown();
    LoadSaveClick("Dialog/OKCancel/CancelButton");
    EXPECT_TRUE(saves.Has("gone.xml")) << "cancelled";

    // The row is not selected again: the choice has to survive the cancelled question.
    LoadSaveClick("Load/DeleteButton");
    LoadSaveClick("Dialog/OKCancel/OKButton");
    EXPECT_FALSE(saves.Has("gone.xml"));
    EXPECT_TRUE(saves.Has("keep.xml"));
    EXPECT_TRUE(saves.Has("gone.xml.bak"));
    // The list is read without reopening the screen, so the deletion itself must have refreshed
    // it.
    EXPECT_EQ(Rows("Load"), std::vector<std::string>{"keep"});
}

TEST(UILoad, AFileThatCannotBeLoadedIsReportedAndTheMenuStays)
{
    UITestWorld world;
    SavedGames saves;
    // Well-formed XML with the wrong root element, so being readable as XML is not enough to be
    // accepted.
    saves.Add("broken.xml", "<notasave/>", 10);
    world.UI().SetScreenActive(UIScreen_MainMenu, true, true);
    world.UI().GetScreen<UIMainMenu>()->ShowMenuPage(UIMainMenu::Page_Start);
    LoadSaveClick("MainMenu/Button3");  // load
    ASSERT_TRUE(world.UI().IsScreenActive(UIScreen_Load));

    // With no row chosen, the confirm key has to ask for a file.
    world.UI().HandleConfirmKey();
    EXPECT_EQ(LoadSaveShown(), LoadSaveText("SELECT_FILE_TO_LOAD"));
    world.UI().GetScreen<UIDialog>()->HandleConfirm();

    SelectRow("Load", "broken");
    LoadSaveClick("Load/LoadButton");
    const std::string cannot = LoadSaveText("CANNOT_OPEN_FILE");
    // The text has a part, marked by '$', that is replaced by the reason. Only what stands before
    // the mark can be compared: with '$' at position 20, the first 20 characters. The next check
    // makes sure the mark itself is gone.
    EXPECT_EQ(LoadSaveShown().substr(0, cannot.find('$')), cannot.substr(0, cannot.find('$')));
    EXPECT_EQ(LoadSaveShown().find('$'), std::string::npos) << "the reason is filled in: " << LoadSaveShown();
    EXPECT_TRUE(world.UI().IsScreenActive(UIScreen_Load));
    EXPECT_TRUE(world.UI().IsScreenActive(UIScreen_MainMenu));
    // The refusal has to come before a load is scheduled; a pending one would be carried out
    // later, behind the menu.
    EXPECT_FALSE(LoadSaveSystem::Get()->IsLoadPending());
}

namespace
{
// The run of the game as far as the demo's autopilot goes.
class DemoRun : public GameRun
{
public:
    bool IsInitialized() const override { return true; }
    bool ShouldQuit() const override { return false; }
    void RequestShutdown() override {}
    bool IsStrategyPaused() const override { return false; }
    bool IsDemoAutopilotOn() const override { return autopilot; }
    void SetDemoAutopilot(bool on) override { autopilot = on; }
    void SetDemoAutoTarget(bool) override {}

    // Starts switched on, so finding it off after the click shows that the load called
    // SetDemoAutopilot(false).
    bool autopilot = true;
};
}

TEST(UILoad, AGameLoadedByHandEndsTheDemosAutopilot)
{
    UITestWorld world;
    SavedGames saves;
    // A file that passes the check (what it holds is the loader's business).
    saves.Add("mine.xml", "<savegame><file_version>102</file_version></savegame>", 10);
    DemoRun run;
    world.UI().SetScreenActive(UIScreen_MainMenu, true, true);
    world.UI().SetScreenActive(UIScreen_Load, true, true);
    SelectRow("Load", "mine");
    LoadSaveClick("Load/LoadButton");
    EXPECT_FALSE(run.autopilot);
    EXPECT_FALSE(world.UI().IsScreenActive(UIScreen_Load));
}

// On the loopback device: the hum and the boost loop of the ship the camera
// watches are streams of their own, and a load stops them with the rest of
// the place's sounds; the boost's end is not heard.
TEST(UILoad, LoadingSilencesTheWatchedShipsHumAndBoostWithoutTheBoostsEnd)
{
    shiptest::ShipWorld world;
    world.FlyBoostingScout();
    SoundSystem* sound = SoundSystem::Get();
    // Both streams must be running first, or their silence after the load would prove nothing.
    ASSERT_TRUE(sound->IsSoundStreamActive("ship/engine_hum.ogg"));
    ASSERT_TRUE(sound->IsSoundStreamActive(Engine::kBoostLoopSound));

    UITestWorld ui(UITestWorld::kOverMadeSystems);
    fs::create_directories(world.SavedGames());
    // The unnamed stream closes at the end of this statement, so the file is complete before the
    // load screen lists the folder.
    std::ofstream(world.SavedGames() + "/mine.xml") << "<savegame><file_version>102</file_version></savegame>";
    ui.UI().SetScreenActive(UIScreen_MainMenu, true, true);
    ui.UI().SetScreenActive(UIScreen_Load, true, true);
    SelectRow("Load", "mine");
    LoadSaveClick("Load/LoadButton");
    ASSERT_TRUE(LoadSaveSystem::Get()->IsLoadPending());
    // Fifteen steps of 0.1 s give the sound system 1.5 s to wind the streams down.
    for (int i = 0; i < 15; ++i)
    {
        TimeSystem::Get()->Advance(100);
        sound->Tick(0.1f);
    }
    EXPECT_FALSE(sound->IsSoundStreamActive("ship/engine_hum.ogg"));
    EXPECT_FALSE(sound->IsSoundStreamActive(Engine::kBoostLoopSound));
    EXPECT_LT(world.ToneLevel(300.0), 0.001) << "no hum";
    EXPECT_LT(world.ToneLevel(600.0), 0.001) << "no boost loop";
    // A boost that ended in the usual way would also leave its loop stopped; the missing end tone
    // tells the two apart.
    EXPECT_LT(world.ToneLevel(1200.0), 0.001) << "no boost end";
}

TEST(UISave, RefusalsKeepTheScreenOpenAndNothingIsWritten)
{
    UITestWorld world;
    SavedGames saves;
    auto* save = world.UI().GetScreen<UISave>();
    world.UI().SetScreenActive(UIScreen_Save, true, true);
    CEGUI::Window* name = UISystem::FindWindow("Save/FileName/Editbox");

    // A valid name, so the refusals that follow can come only from the tutorial and the missing
    // player.
    name->setText("first");
    // A tutorial step waits for the player, or was solved less than a second
    // ago: the tutorial comes first, even before the player's life.
    TutorialSystem* tutorial = TutorialSystem::Get();
    tutorial->SetSolvedFunction(1);
    LoadSaveClick("Save/SaveButton");
    EXPECT_EQ(LoadSaveShown(), LoadSaveText("FINISH_TUTORIAL_BEFORE_SAVE_GAME")) << "a step waits";
    world.UI().GetScreen<UIDialog>()->HandleConfirm();
    tutorial->SetSolvedFunction(0);
    // With the time at 50.0 and the step solved at 49.5, half a second has passed and the save is
    // still refused. At 50.5 exactly one second has passed, which no longer counts as less than a
    // second, and the next check gets its turn.
    TimeSystem::Get()->SetGameTime(50.0f);
    xmlp::ParseError error;
    tutorial->LoadState(xmlp::ParseDocument(
        "<TutorialSystem><time_tutorial_step_solved>49.5</time_tutorial_step_solved></TutorialSystem>", error));
    LoadSaveClick("Save/SaveButton");
    EXPECT_EQ(LoadSaveShown(), LoadSaveText("FINISH_TUTORIAL_BEFORE_SAVE_GAME")) << "solved half a second ago";
    world.UI().GetScreen<UIDialog>()->HandleConfirm();
    TimeSystem::Get()->SetGameTime(50.5f);
    LoadSaveClick("Save/SaveButton");
    EXPECT_EQ(LoadSaveShown(), LoadSaveText("CANNOT_SAVE_DEAD")) << "no player to save";
    world.UI().GetScreen<UIDialog>()->HandleConfirm();

    // From here on there is a player, so the checks reach the file name.
    Controlled player(4242);
    const struct
    {
        const char* typed;
        const char* refusal;
    } cases[] = {{"", "MISSING_SAVE_FILE_NAME"},
                 {" leading blank", "INVALID_SAVE_FILE_NAME"},
                 {"a/b", "INVALID_SAVE_FILE_NAME"},
                 {"..\\up", "INVALID_SAVE_FILE_NAME"},
                 {"tab\there", "INVALID_SAVE_FILE_NAME"}};
    for (const auto& c : cases)
    {
        name->setText(c.typed);
        save->HandleConfirm();
        EXPECT_EQ(LoadSaveShown(), LoadSaveText(c.refusal)) << c.typed;
        // Each refusal is dismissed before the next name, so the text read in the next round
        // belongs to that name.
        world.UI().GetScreen<UIDialog>()->HandleConfirm();
        EXPECT_TRUE(save->IsActive()) << c.typed;
    }
    EXPECT_EQ(LoadSaveSystem::Get()->GetSaveGameNumber(), 1) << "no save was tried";
    // Clears the solved time loaded above, which would otherwise stay in the shared tutorial
    // system.
    tutorial->ResetState();
}

TEST(UISave, PickingAnExistingSaveAsksBeforeOverwritingIt)
{
    UITestWorld world;
    SavedGames saves;
    saves.Add("precious.xml", "<savegame>the player's last save</savegame>", 10);
    // Without a player the save would be refused before the question about overwriting is reached.
    Controlled player(4242);
    auto* save = world.UI().GetScreen<UISave>();
    world.UI().SetScreenActive(UIScreen_Save, true, true);
    EXPECT_EQ(Rows("Save"), std::vector<std::string>{"precious"});

    SelectRow("Save", "precious");
    EXPECT_EQ(std::string(UISystem::FindWindow("Save/FileName/Editbox")->getText().c_str()), "precious")
        << "a picked row gives its name";
    save->HandleConfirm();
    EXPECT_EQ(LoadSaveShown(), LoadSaveText("SAVE_FILE_EXISTS_OVERWRITE"));
    LoadSaveClick("Dialog/OKCancel/CancelButton");
    // The content is compared, not just the file's presence, since a save begun before the answer
    // would leave a file of the same name.
    EXPECT_EQ(saves.Read("precious.xml"), "<savegame>the player's last save</savegame>");
    EXPECT_TRUE(save->IsActive());
    EXPECT_EQ(LoadSaveSystem::Get()->GetSaveGameNumber(), 1);

    // A typed name that ends in ".xml" is that very file: it asks too.
    UISystem::FindWindow("Save/FileName/Editbox")->setText("precious.xml");
    // Adding the extension blindly would look for "precious.xml.xml", find nothing and skip the
    // question.
    save->HandleConfirm();
    EXPECT_EQ(LoadSaveShown(), LoadSaveText("SAVE_FILE_EXISTS_OVERWRITE"));
    LoadSaveClick("Dialog/OKCancel/CancelButton");
    EXPECT_EQ(saves.Read("precious.xml"), "<savegame>the player's last save</savegame>");
}
