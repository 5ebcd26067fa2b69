/*
 * Exercises saving, loading and autosaving from the outside: a test puts game documents into the
 * world's folders, sends them through LoadSaveSystem and judges the outcome by the registered
 * objects, the files on disk, the number of asserts and the log text. The systems are reached
 * through Get() and share one state, so what one step loads or sets carries into the next and the
 * order of calls inside a test matters. A load with no scene in play runs at once, while one made
 * during play waits until the scene is left. Game time often serves as the mark that tells which
 * save a file holds.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <set>

#include "support/ObjectWorld.h"
#include "ai/ActivitySystem.h"
#include "core/StringUtil.h"
#include "sound/SoundTestWorld.h"
#include "support/RenderTestFiles.h"
#include "objects/MobileIds.h"
#include "objects/Ship.h"
#include "world/Stellar.h"

namespace
{
// The names here must agree with those in kGame and in the small documents the tests write,
// because the tests find their places by name, as with GetStellar("Velmora").
const char* const kUniverse = "<universe><stellar><name>Velmora</name></stellar>"
                              "<stellar><name>Ashkar</name></stellar><landscape><name>Prime</name></landscape>"
                              "</universe>";

// Four objects with the ids 1002 to 1005, all below the next_MID of 1010, so loading this file
// needs no fresh id. The person 1004 sits inside the ship 1003; the player is the person, but the
// controlled object is the ship. The InputSystem line is also searched for as exact text, with its
// indent and line end, by the test of the missing controlled object.
const char* const kGame = R"(<savegame><file_version>102</file_version><next_MID>1010</next_MID>
    <landscape><name>Prime</name></landscape>
    <stellar><name>Velmora</name>
        <ship><name>Kestrel</name><MID>1003</MID><person><name>Ilsa</name><MID>1004</MID></person></ship>
        <asteroid><name>Rock</name><MID>1005</MID></asteroid></stellar>
    <stellar><name>Ashkar</name><wormhole><name>Gate</name><MID>1002</MID></wormhole></stellar>
    <IntroSystem><player_mid>1004</player_mid><player_ship_mid>1003</player_ship_mid></IntroSystem>
    <LoadSaveSystem><save_game_number>4</save_game_number></LoadSaveSystem>
    <TimeSystem><game_time>120</game_time></TimeSystem>
    <InputSystem><controlled_MID>1003</controlled_MID></InputSystem>
</savegame>)";

class SaveLoadTest : public ::testing::Test
{
protected:
    // Runs before each test on a fresh fixture, after world has been built. A test that needs
    // another initial game overwrites the file or the option afterwards.
    void SetUp() override
    {
        world.LoadUniverse(kUniverse);
        world.Write("media/initial_game.xml", kGame);
        // This initial game holds its player already: no new game is made.
        OptionSystem::Get()->m_skipCharGen = true;
        // AutoSave takes its two file names from these texts, so the names the tests look for on
        // disk must be the ones given here.
        TextDirectory::Get()->LoadXML(
            ParseElement("<text><ID>AUTOSAVE_FILENAME</ID><english>autosave.xml</english>"
                         "<ID>AUTOSAVE_PREVIOUS_FILENAME</ID><english>autosave_previous.xml</english></text>"));
    }

    LoadSaveSystem& saves() { return *LoadSaveSystem::Get(); }
    // Joins the folder and the leaf as they are: no extension is added and no name is checked, so
    // callers must write ".xml" themselves. That keeps the expected paths independent of the code
    // under test.
    std::string SavePath(const std::string& leaf) { return world.SavedGames() + "/" + leaf; }
    std::string Saved(const std::string& leaf) { return ReadTextFile(SavePath(leaf)); }

    ObjectWorld world;
};

// Loads the initial game, saves it, loads that save and saves again. Anything the reader drops or
// the writer changes shows up as a difference between the two texts, without listing each field.
TEST_F(SaveLoadTest, SaveLoadSaveGivesTheSameDocument)
{
    saves().LoadGame(OptionSystem::Get()->m_initialGameSavefilePath, false);
    // Stops the test here if the person is missing, since the next line calls through the pointer.
    ASSERT_NE(UniverseSystem::Get()->GetMobile(1004), nullptr);
    EXPECT_EQ(UniverseSystem::Get()->GetMobile(1004)->GetParent(), UniverseSystem::Get()->GetMobile(1003));
    EXPECT_EQ(TimeSystem::Get()->GetGameTime(), 120.0f);
    EXPECT_EQ(saves().GetSaveGameNumber(), 4);
    EXPECT_EQ(InputSystem::Get()->GetControlledMID(), 1003);

    ASSERT_EQ(saves().SaveGame("first"), 0);
    const std::string first = Saved("first.xml");
    saves().LoadGame("first", false);
    // Given with its extension, while "first" was given without: both forms must end in exactly
    // one ".xml".
    ASSERT_EQ(saves().SaveGame("second.xml"), 0);
    EXPECT_EQ(first, Saved("second.xml"));

    // Element order: version, id counter, stations, landscapes, stations,
    // stellars, then the systems as listed (time before tactics).
    std::vector<std::string> order = {
        "<file_version>",         "<next_MID>1010",  "<dynamic_stations", "<landscape>",     "<stellar>",
        "<AccomplishmentsSystem", "<CameraSystem",   "<InputSystem",      "<LoadSaveSystem", "<TimeSystem",
        "<TacticSystem",          "<TutorialSystem", "<UISystem",         "<WormholeSystem"};
    // Each search starts where the tag before it was found, so a tag that comes too early in the
    // file is not found and fails its step. Tags without a closing bracket also match an element
    // that has attributes or is empty.
    size_t at = 0;
    for (const std::string& tag : order)
    {
        const size_t next = first.find(tag, at);
        ASSERT_NE(next, std::string::npos) << tag;
        at = next;
    }
    // The loop above finds only the first stellar. Both places must be written, and neither of
    // them twice.
    EXPECT_EQ(CountOccurrences(first, "<stellar>"), 2);
}

TEST_F(SaveLoadTest, SavesReplaceTheOldFileOnlyWhenTheWriteSucceeds)
{
    ASSERT_EQ(saves().SaveGame("slot"), 0);
    const std::string before = Saved("slot.xml");
    // A folder in the temporary file's place makes the write fail.
    ASSERT_EQ(mkdir((SavePath("slot.xml") + ".tmp").c_str(), 0755), 0);
    // Changes the game so that a write that got through would give a different file. Without it
    // the comparison with the old text could not tell a refused write from a repeated one.
    TimeSystem::Get()->SetGameTime(55.0f);
    EXPECT_NE(saves().SaveGame("slot"), 0);
    EXPECT_EQ(Saved("slot.xml"), before);
    // The folder has to go before the retry, which needs the same temporary name. The retry then
    // shows that the failure left nothing behind that blocks later saves.
    rmdir((SavePath("slot.xml") + ".tmp").c_str());
    EXPECT_EQ(saves().SaveGame("slot"), 0);
    EXPECT_NE(Saved("slot.xml"), before);
    EXPECT_FALSE(LoadSaveSystem::FileExists(SavePath("slot.xml.tmp")));
}

TEST_F(SaveLoadTest, BadSavesAreRefusedAndTheGameKeepsItsObjects)
{
    saves().LoadGame(OptionSystem::Get()->m_initialGameSavefilePath, false);
    ASSERT_EQ(saves().SaveGame("good"), 0);
    const std::string good = Saved("good.xml");
    // Half of a good document: it begins properly but its elements are never closed, so it fails
    // as XML and not because of its version.
    world.Write("Documents/Ostravine Talmirek/Saved Games/truncated.xml", good.substr(0, good.size() / 2));
    world.Write("Documents/Ostravine Talmirek/Saved Games/old.xml",
                "<savegame><file_version>101</file_version></savegame>");
    world.Write("Documents/Ostravine Talmirek/Saved Games/other.xml", "<settings/>");

    // Each name stands for one way to fail: broken XML, well-formed XML with another root element,
    // a version that is not supported, no file at all, and a name that points out of the folder.
    // The first two share one message.
    const struct
    {
        const char* name;
        const char* error;
    } cases[] = {{"truncated", "Unrecognized file format."},
                 {"other", "Unrecognized file format."},
                 {"old", "Unsupported file version: 101"},
                 {"missing", "File does not exist."},
                 {"../outside", "Invalid file name."}};
    // Every name goes through both entries. CheckSaveFile must give the reason, and LoadGame must
    // refuse without leaving a load pending. The ship 1003 is still there afterwards, so the
    // refusal comes before any object is deleted.
    for (const auto& c : cases)
    {
        std::string error;
        EXPECT_FALSE(saves().CheckSaveFile(c.name, error)) << c.name;
        EXPECT_EQ(error, c.error) << c.name;
        saves().LoadGame(c.name, false);
        EXPECT_FALSE(saves().IsLoadPending()) << c.name;
        EXPECT_NE(UniverseSystem::Get()->GetMobile(1003), nullptr) << c.name;
    }
    EXPECT_NE(world.LogText().find("LoadSaveSystem::LoadGame: refused truncated"), std::string::npos);

    // The option lifts only the version rule here: the same "old" file that failed above now
    // passes.
    OptionSystem::Get()->m_ignoreSaveFileVersionCheck = true;
    std::string error;
    EXPECT_TRUE(saves().CheckSaveFile("old", error));
}

TEST_F(SaveLoadTest, NamesThatLeaveTheSavedGamesFolderAreRefused)
{
    // Both the path check and the save itself are asked, so a save that skipped the check would
    // fail here as well.
    for (const char* name : {"../escape", "/tmp/escape", "a/b", "..", ""})
    {
        std::string path;
        EXPECT_FALSE(saves().ResolveSavePath(name, path)) << name;
        EXPECT_NE(saves().SaveGame(name), 0) << name;
    }
    std::string path;
    ASSERT_TRUE(saves().ResolveSavePath("plain", path));
    EXPECT_EQ(path, SavePath("plain.xml"));
    // A full path is accepted when it lies inside the saved games folder, and it comes back
    // unchanged. Being absolute is therefore not the reason "/tmp/escape" is refused.
    ASSERT_TRUE(saves().ResolveSavePath(SavePath("full.xml"), path));
    EXPECT_EQ(path, SavePath("full.xml"));

    // Autosave names come from the texts and get the same check.
    TextDirectory::Get()->LoadXML(
        ParseElement("<text><ID>AUTOSAVE_FILENAME</ID><english>../../evil.xml</english></text>"));
    // Nothing is returned to check, so the test looks at the place where simply joining the folder
    // and the name would have put the file.
    saves().AutoSave();
    EXPECT_FALSE(LoadSaveSystem::FileExists(world.SavedGames() + "/../../evil.xml"));
}

// The rule looks for ".xml" anywhere in the name and not just at its end. In "slot.xml.old" it is
// found after "slot", so nothing is added; in "slot.XML" it is not found, so the result is
// "slot.XML.xml".
TEST_F(SaveLoadTest, SavePathsGetTheirExtensionUnlessTheNameHoldsOne)
{
    const struct
    {
        const char* name;
        const char* leaf;
    } cases[] = {
        {"slot", "slot.xml"},              // absent
        {"slot.xml", "slot.xml"},          // at the end
        {"slot.xml.old", "slot.xml.old"},  // inside
        {"slot.XML", "slot.XML.xml"},      // the rule is exact about case
        {"slot.xmlish", "slot.xmlish"},    // inside, as part of a longer word
    };
    for (const auto& c : cases)
        EXPECT_EQ(saves().MakeSavePath(c.name), SavePath(c.leaf)) << c.name;
}

// The second argument of LoadGame decides the switch. The save is made while the AI is off, and
// loading it with false still turns the AI on again, so the state at the time of saving does not
// win.
TEST_F(SaveLoadTest, ALoadSetsTheAISwitchFromItsRequestAndTheNextLoadClearsIt)
{
    saves().LoadGame(OptionSystem::Get()->m_initialGameSavefilePath, true);
    EXPECT_TRUE(ActivitySystem::Get()->IsAIDisabled());
    ASSERT_EQ(saves().SaveGame("slot"), 0);
    saves().LoadGame("slot", false);
    EXPECT_FALSE(ActivitySystem::Get()->IsAIDisabled());
}

// A new game that ends without a player is reported, and the load's last
// steps (the AI switch, the demo's step, the sound, the time line) do not run.
TEST_F(SaveLoadTest, ANewGameWithoutItsPlayerStopsAfterTheSetUp)
{
    // Has a valid version and a game time but no person, so no player can come from the file.
    world.Write("media/initial_game.xml", "<savegame><file_version>102</file_version>"
                                          "<TimeSystem><game_time>5</game_time></TimeSystem></savegame>");
    // Undoes the setting of SetUp, so that loading the initial game goes on to make a new game.
    OptionSystem::Get()->m_skipCharGen = false;
    // Set to the opposite of what the load asks for. Had the load reached its last steps, it would
    // have cleared the switch, so finding it still on proves that they were not run.
    ActivitySystem::Get()->SetAIDisabled(true);
    const int before = world.Asserts();
    saves().LoadGame(OptionSystem::Get()->m_initialGameSavefilePath, false);
    EXPECT_EQ(UniverseSystem::Get()->GetPlayerPerson(), nullptr);
    EXPECT_GT(world.Asserts(), before);
    EXPECT_TRUE(ActivitySystem::Get()->IsAIDisabled());
    EXPECT_EQ(world.LogText().find("New game time is"), std::string::npos);
}

// Objects whose deletion leaves their entry behind are dropped from the
// registry all the same, and every other leftover object is deleted.
TEST_F(SaveLoadTest, DeletingAllObjectsAlwaysEmptiesTheRegistry)
{
    // An object whose registry entry outlives it. The derived destructor runs before the base one,
    // so by the time the base could remove the entry the id is already 0 and no longer leads to
    // it.
    struct Stubborn : public Mobile
    {
        // The id must be set before AddMobile, because the registry files the object under that
        // id; GetMobile(1501) below depends on it.
        Stubborn(MID mid) : Mobile(MobileType_Asteroid, false)
        {
            m_MID = mid;
            UniverseSystem::Get()->AddMobile(this);
        }
        // Forgets its id before the base can take the entry away.
        ~Stubborn() override { m_MID = 0; }
    };
    // No pointer is kept: DeleteAllMobiles has to delete the two objects, and the test must not
    // touch them afterwards.
    new Stubborn(1500);
    new Stubborn(1501);
    const int before = world.Asserts();
    saves().DeleteAllMobiles();
    EXPECT_GT(world.Asserts(), before);
    EXPECT_TRUE(UniverseSystem::Get()->GetMobiles().empty());
    EXPECT_EQ(UniverseSystem::Get()->GetMobile(1501), nullptr);
    // The leftover ids are listed in rising order, each followed by a space, which is why the
    // expected text ends in one.
    EXPECT_NE(world.LogText().find("LoadSaveSystem::DeleteAllMobiles:  undeleted mobile MIDs: 1500 1501 "),
              std::string::npos);
}

// The pause menu pauses the game's sound groups; loading from it must bring
// the sound back.
TEST_F(SaveLoadTest, ALoadMadeWhilePausedPlaysSoundAgain)
{
    soundtest::SoundWorld sound;
    // The groups that the test pauses and then expects to hear again after a load. A further group
    // to be resumed by a load needs an entry here to be covered.
    const int paused[] = {SoundSystem::Group3D, SoundSystem::GroupVoice, SoundSystem::GroupUI,
                          SoundSystem::GroupCutscene, SoundSystem::GroupSoundtrack};
    for (const int group : paused)
    {
        SCOPED_TRACE(group);
        // All groups are paused anew in each round, because the load at the end of the round
        // before has set them going again.
        for (const int g : paused)
            sound.Sound()->PauseChannelGroup(g, true);
        // A muted group would be silent too. With the mute off, the silence measured below can
        // only come from the pause.
        sound.Sound()->GetChannelGroup(group).SetMuted(false);
        sound.Sound()->PlaySound2D("tone.wav", group, 0.5f, 1.0f, 0.0f, false);
        EXPECT_LT(sound.ToneLevel(), 1e-4);
        // Clears the tone before the load, so that the level measured afterwards belongs to the
        // newly played sound and not to the one that was held back.
        sound.Silence();

        saves().LoadGame(OptionSystem::Get()->m_initialGameSavefilePath, false);
        // Repeated after the load so that a mute cannot hide a group that was resumed correctly.
        sound.Sound()->GetChannelGroup(group).SetMuted(false);
        sound.Sound()->PlaySound2D("tone.wav", group, 0.5f, 1.0f, 0.0f, false);
        EXPECT_GT(sound.ToneLevel(), 0.01);
        sound.Silence();
    }
}

// A scene change and a completed space mission autosave only in a scene
// that is loaded (has its scene manager) and active; elsewhere they assert.
TEST_F(SaveLoadTest, AutosavesHappenOnlyInALoadedActiveScene)
{
    saves().LoadGame(OptionSystem::Get()->m_initialGameSavefilePath, false);
    OptionSystem::Get()->m_autoSaveOnSpaceMissionComplete = true;
    Stellar* velmora = UniverseSystem::Get()->GetStellar("Velmora", false);
    // Sets the current scene directly instead of activating it, so it gets no scene manager. That
    // gives the state "active, not loaded", which the normal way in would not leave behind.
    SceneSystem::Get()->SetCurrentScene(velmora);
    velmora->SetActive(true);
    saves().OnSceneChange();  // the change the load made: not saved
    for (const bool active : {true, false})
    {
        SCOPED_TRACE(active ? "active, not loaded" : "neither loaded nor active");
        velmora->SetActive(active);
        // Counted anew in each round. The two calls must raise one assert each, hence before + 2,
        // and neither may write a file.
        const int before = world.Asserts();
        saves().OnSceneChange();
        saves().OnSpaceMissionComplete();
        EXPECT_EQ(world.Asserts(), before + 2);
        EXPECT_FALSE(LoadSaveSystem::FileExists(SavePath("autosave.xml")));
    }
    // Takes back by hand what was set by hand above, so that no current scene is left when the
    // world is torn down.
    velmora->SetActive(false);
    SceneSystem::Get()->SetCurrentScene(nullptr);
}

// Round n writes game time n. The first has nothing to move aside, the second moves one file, and
// the third must also replace an existing previous file: after it autosave.xml holds 3,
// autosave_previous.xml holds 2, and 1 is gone.
TEST_F(SaveLoadTest, AutosaveRotatesWithNoneOneAndTwoEarlierFiles)
{
    for (int round = 1; round <= 3; ++round)
    {
        TimeSystem::Get()->SetGameTime(static_cast<float>(round));
        saves().AutoSave();
        EXPECT_NE(Saved("autosave.xml").find("<game_time>" + std::to_string(round) + "</game_time>"), std::string::npos)
            << round;
        if (round == 1)
            EXPECT_FALSE(LoadSaveSystem::FileExists(SavePath("autosave_previous.xml")));
        else
            EXPECT_NE(Saved("autosave_previous.xml").find("<game_time>" + std::to_string(round - 1) + "</game_time>"),
                      std::string::npos)
                << round;
    }
}

// The new file must be written completely before the older ones are moved. If the rotation came
// first, the failed write would already have cost the save with time 1.
TEST_F(SaveLoadTest, AnAutosaveThatFailsToWriteKeepsBothEarlierAutosaves)
{
    TimeSystem::Get()->SetGameTime(1.0f);
    saves().AutoSave();
    TimeSystem::Get()->SetGameTime(2.0f);
    saves().AutoSave();
    const std::string current = Saved("autosave.xml");
    const std::string previous = Saved("autosave_previous.xml");
    ASSERT_NE(current.find("<game_time>2</game_time>"), std::string::npos);

    // A folder in the temporary file's place makes the next write fail, as
    // a crash in the middle of writing would.
    ASSERT_EQ(mkdir(SavePath("autosave.xml.tmp").c_str(), 0755), 0);
    // A third time value, found in neither file, so a write that got through would be noticed.
    TimeSystem::Get()->SetGameTime(3.0f);
    saves().AutoSave();
    EXPECT_EQ(Saved("autosave.xml"), current);
    EXPECT_EQ(Saved("autosave_previous.xml"), previous);
    rmdir(SavePath("autosave.xml.tmp").c_str());

    // Time is still 3. Now the rotation does happen: the save with time 2, kept in current,
    // becomes the previous one and the save with time 1 is dropped.
    saves().AutoSave();
    EXPECT_NE(Saved("autosave.xml").find("<game_time>3</game_time>"), std::string::npos);
    EXPECT_EQ(Saved("autosave_previous.xml"), current);
    EXPECT_FALSE(LoadSaveSystem::FileExists(SavePath("autosave_previous.xml.tmp")));
}

// A rotation that cannot move the earlier autosaves aside logs its errors and
// still writes the new autosave.
TEST_F(SaveLoadTest, AFailedRotationIsLoggedAndTheAutosaveStillWritten)
{
    TimeSystem::Get()->SetGameTime(1.0f);
    saves().AutoSave();
    // A folder with a file in it cannot be deleted, nor renamed over.
    ASSERT_EQ(mkdir(SavePath("autosave_previous.xml").c_str(), 0755), 0);
    // The stream is a temporary and closes at the end of this statement, so the file is on disk
    // before the next autosave runs.
    std::ofstream(SavePath("autosave_previous.xml") + "/keep") << "x";
    TimeSystem::Get()->SetGameTime(2.0f);
    // Two steps fail in turn, deleting the old previous file and renaming the current one over it,
    // and each must be reported. The new save then replaces the one with time 1, which could not
    // be kept.
    const int before = world.Asserts();
    saves().AutoSave();
    EXPECT_GE(world.Asserts(), before + 2);
    const std::string log = world.LogText();
    EXPECT_NE(log.find("[GAME_ERROR]: Error deleting autosave_previous.xml\n"), std::string::npos);
    EXPECT_NE(log.find("[GAME_ERROR]: Error renaming autosave.xml to autosave_previous.xml\n"), std::string::npos);
    EXPECT_NE(Saved("autosave.xml").find("<game_time>2</game_time>"), std::string::npos);
    // The file goes first, because rmdir removes only an empty folder.
    std::remove((SavePath("autosave_previous.xml") + "/keep").c_str());
    rmdir(SavePath("autosave_previous.xml").c_str());
}

TEST_F(SaveLoadTest, ALoadDuringPlayWaitsForTheSceneToBeLeft)
{
    // The tests that activate a scene create this engine object first. It ends with the test, so
    // the scene is deactivated on the last line, while the engine still exists.
    HeadlessRoot engine;
    saves().LoadGame(OptionSystem::Get()->m_initialGameSavefilePath, false);
    ASSERT_EQ(saves().SaveGame("later"), 0);
    Stellar* velmora = UniverseSystem::Get()->GetStellar("Velmora", false);
    SceneSystem::Get()->ActivateScene(velmora);
    Mobile* kestrel = UniverseSystem::Get()->GetMobile(1003);

    // With a scene active the load is only noted and the scene asked to close. The ship is still
    // the very same object, so nothing has been deleted yet.
    saves().LoadGame("later", false);
    EXPECT_TRUE(saves().IsLoadPending());
    EXPECT_TRUE(SceneSystem::Get()->IsDeactivateCurrentSceneRequested());
    EXPECT_EQ(UniverseSystem::Get()->GetMobile(1003), kestrel);

    // Leaving the scene is what starts the waiting load. From here on the ship is looked up by its
    // id, since the kestrel pointer belongs to the game before the load.
    SceneSystem::Get()->ProcessSceneRequests();
    EXPECT_FALSE(saves().IsLoadPending());
    EXPECT_EQ(SceneSystem::Get()->GetCurrentScene(), nullptr);
    EXPECT_NE(UniverseSystem::Get()->GetMobile(1003), nullptr);

    // The scene change that follows a load is not autosaved; the next is.
    // A change while the player controls nothing (the front end) saves
    // nothing and leaves that so.
    InputSystem::Get()->SetControlledMID(0);
    SceneSystem::Get()->ActivateScene(velmora);
    EXPECT_FALSE(LoadSaveSystem::FileExists(SavePath("autosave.xml")));
    InputSystem::Get()->SetControlledMID(1003);
    // The first change with a controlled object uses up the one skipped autosave, even though the
    // scene is the same. Only the next activation writes the file.
    SceneSystem::Get()->ActivateScene(velmora);
    EXPECT_FALSE(LoadSaveSystem::FileExists(SavePath("autosave.xml")));
    SceneSystem::Get()->ActivateScene(velmora);
    EXPECT_TRUE(LoadSaveSystem::FileExists(SavePath("autosave.xml")));
    SceneSystem::Get()->DeactivateCurrentScene();
}

// A completed space mission autosaves, also right after a load, unless the
// option is off or the scene is being left.
TEST_F(SaveLoadTest, ACompletedSpaceMissionAutosavesUnlessTheSceneIsBeingLeft)
{
    HeadlessRoot engine;
    saves().LoadGame(OptionSystem::Get()->m_initialGameSavefilePath, false);
    Stellar* velmora = UniverseSystem::Get()->GetStellar("Velmora", false);
    SceneSystem::Get()->ActivateScene(velmora);
    ASSERT_FALSE(LoadSaveSystem::FileExists(SavePath("autosave.xml")));

    OptionSystem::Get()->m_autoSaveOnSpaceMissionComplete = false;
    saves().OnSpaceMissionComplete();
    EXPECT_FALSE(LoadSaveSystem::FileExists(SavePath("autosave.xml"))) << "the option is off";

    OptionSystem::Get()->m_autoSaveOnSpaceMissionComplete = true;
    // Marks the save about to be made: finding 130 in the file shows it was written by this call,
    // with the current state.
    TimeSystem::Get()->SetGameTime(130.0f);
    saves().OnSpaceMissionComplete();
    EXPECT_NE(Saved("autosave.xml").find("<game_time>130</game_time>"), std::string::npos);
    EXPECT_NE(world.LogText().find("LoadSaveSystem::OnSpaceMissionComplete - autosaving in scene: Velmora"),
              std::string::npos);

    // Only a request, so Velmora is still the current scene when the mission completes. The
    // autosave must be refused on the request alone; the absent previous file shows that not even
    // the rotation began.
    SceneSystem::Get()->RequestDeactivateCurrentScene();
    TimeSystem::Get()->SetGameTime(140.0f);
    saves().OnSpaceMissionComplete();
    EXPECT_EQ(Saved("autosave.xml").find("<game_time>140</game_time>"), std::string::npos) << "while leaving";
    EXPECT_FALSE(LoadSaveSystem::FileExists(SavePath("autosave_previous.xml")));
    SceneSystem::Get()->DeactivateCurrentScene();
}

TEST_F(SaveLoadTest, ObjectsQueuedForDeletionAreNotSaved)
{
    saves().LoadGame(OptionSystem::Get()->m_initialGameSavefilePath, false);
    // The save carries out the queued deletion itself: afterwards the rock is missing from the
    // registry as well as from the file.
    UniverseSystem::Get()->GetMobile(1005)->QueueDelete(30.0f);
    ASSERT_EQ(saves().SaveGame("flushed"), 0);
    EXPECT_EQ(Saved("flushed.xml").find("<MID>1005</MID>"), std::string::npos);
    EXPECT_EQ(UniverseSystem::Get()->GetMobile(1005), nullptr);
}

TEST_F(SaveLoadTest, AnObjectIdThatIsNotPositiveIsRefusedAndTheNextLoadIsClean)
{
    saves().LoadGame(OptionSystem::Get()->m_initialGameSavefilePath, false);
    ASSERT_EQ(saves().SaveGame("good"), 0);
    // Covers the ways a number can go wrong. 4294967295 turns into -1 when cut to 32 signed bits,
    // 2147483648 is one more than such a number can hold, and " 12x" would pass as 12 with a
    // reader that stops at the first bad character.
    for (const char* id : {"0", "abc", "4294967295", "2147483648", "-5", " 12x", ""})
    {
        world.Write("Documents/Ostravine Talmirek/Saved Games/zero.xml",
                    std::string("<savegame><file_version>102</file_version><stellar><name>Velmora</name>"
                                "<asteroid><name>R</name><MID>") +
                        id + "</MID></asteroid></stellar></savegame>");
        saves().LoadGame("zero", false);
        ASSERT_FALSE(saves().IsLoadPending()) << id;
        // The rock is registered under a fresh positive id, never under the
        // file's value.
        const auto& mobiles = UniverseSystem::Get()->GetMobiles();
        // One entry means the four objects of the game before are gone. The key must also equal
        // the id held by the object, or later lookups and deletion would miss it.
        ASSERT_EQ(mobiles.size(), 1u) << id;
        EXPECT_GT(mobiles.begin()->first, 0) << id;
        EXPECT_EQ(mobiles.begin()->second->GetName(), "R") << id;
        EXPECT_EQ(mobiles.begin()->second->GetMID(), mobiles.begin()->first) << id;

        // The next load deletes the rock and registers only its own objects.
        saves().LoadGame("good", false);
        std::set<MID> loaded;
        for (const auto& entry : UniverseSystem::Get()->GetMobiles())
            loaded.insert(entry.first);
        // Compares the whole set, so a rock that survived under its fresh id would show up as a
        // fifth member.
        EXPECT_EQ(loaded, (std::set<MID>{1002, 1003, 1004, 1005})) << id;
    }
    EXPECT_NE(world.LogText().find("Mobile::LoadXML: R has the MID \"0\", which is not a positive number"),
              std::string::npos);
}

TEST_F(SaveLoadTest, ASaveNestingObjectsTooDeepIsRefusedAndTheGameKeepsItsObjects)
{
    saves().LoadGame(OptionSystem::Get()->m_initialGameSavefilePath, false);
    // Persons inside persons, deep enough to exhaust the stack of the
    // recursive object reader.
    std::string deep = "<savegame><file_version>102</file_version><stellar><name>Velmora</name><ship><name>S</name>";
    // Every person is closed again and the rest is well formed, so the depth alone is the reason
    // for the refusal, though the message is the one for broken files.
    for (int i = 0; i < 30000; ++i)
        deep += "<person><name>p</name>";
    for (int i = 0; i < 30000; ++i)
        deep += "</person>";
    world.Write("Documents/Ostravine Talmirek/Saved Games/deep.xml", deep + "</ship></stellar></savegame>");
    std::string error;
    EXPECT_FALSE(saves().CheckSaveFile("deep", error));
    EXPECT_EQ(error, "Unrecognized file format.");
    saves().LoadGame("deep", false);
    EXPECT_NE(UniverseSystem::Get()->GetMobile(1003), nullptr);
}

TEST_F(SaveLoadTest, AnIdCounterThatIsNotPositiveIsKept)
{
    for (const char* next : {"0", "4294967295", "x1"})
    {
        // Set again in each round, because the rock of the round before took 1500 and moved the
        // counter to 1501.
        MobileIds::SetNextMID(1500);
        world.Write("Documents/Ostravine Talmirek/Saved Games/counter.xml",
                    std::string("<savegame><file_version>102</file_version><next_MID>") + next +
                        "</next_MID><stellar><name>Velmora</name><asteroid><name>R</name></asteroid></stellar>"
                        "</savegame>");
        saves().LoadGame("counter", false);
        // The rock without an id takes the next one of the kept counter.
        ASSERT_NE(UniverseSystem::Get()->GetMobile(1500), nullptr) << next;
        EXPECT_EQ(UniverseSystem::Get()->GetMobile(1500)->GetName(), "R");
        EXPECT_EQ(MobileIds::GetNextMID(), 1501) << next;
    }
    EXPECT_NE(world.LogText().find("next_MID \"x1\" is not a positive number; the id counter stays at 1500"),
              std::string::npos);
}

TEST_F(SaveLoadTest, ASaveWithoutTheControlledObjectIsReportedAndTheRestLoads)
{
    // The game's control schemes, which the player's control takes up.
    InputSystem::Get()->m_defaultSchemeFolder = std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/";
    InputSystem::Get()->LoadControlSchemes();
    // Must match the line in kGame to the last blank, since it is cut out by position and length.
    // The check below stops the test if the two ever differ.
    const std::string control = "    <InputSystem><controlled_MID>1003</controlled_MID></InputSystem>\n";
    const std::string game = kGame;
    ASSERT_NE(game.find(control), std::string::npos);
    // The input text takes the place of the control line. newGame chooses the initial game's file,
    // for which a missing controlled object must not be reported.
    const struct
    {
        const char* name;
        const char* input;
        bool newGame;
    } cases[] = {
        {"no input element", "", false},
        {"no id", "<InputSystem></InputSystem>", false},
        {"id 0", "<InputSystem><controlled_MID>0</controlled_MID></InputSystem>", false},
        // The new game's file gets its player from the new game.
        {"the new game's file", "", true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A game in play, whose player controls the ship, from the same file
        // with the control in it, loaded the same way.
        const std::string file = std::string(game).replace(game.find(control), control.size(), c.input);
        // For the new game this is the complete file path, otherwise just the folder, to which the
        // file name is added at each write.
        const std::string place = c.newGame ? "media/initial_game.xml" : "Documents/Ostravine Talmirek/Saved Games/";
        const std::string name = c.newGame ? OptionSystem::Get()->m_initialGameSavefilePath : "uncontrolled";
        world.Write(c.newGame ? place : place + "uncontrolled.xml", game);
        // The intact game is loaded first, so the player really controls 1003. A controlled id of
        // 0 at the end is then the work of the second load and not a leftover.
        saves().LoadGame(name, false);
        ASSERT_EQ(InputSystem::Get()->GetControlledMID(), 1003);
        // Moves the time away from 120, so that finding 120 again proves the second load has read
        // it from the file.
        TimeSystem::Get()->SetGameTime(1.0f);

        world.Write(c.newGame ? place : place + "uncontrolled.xml", file);
        const int before = world.Asserts();
        // Remembers where the log ends now, so that reports from earlier loads and cases are not
        // searched.
        const size_t logged = world.LogText().size();
        saves().LoadGame(name, false);

        // The report: an assertion with the file's name and what it lacks.
        const std::string log = world.LogText().substr(logged);
        const std::string report = "uncontrolled.xml: no controlled_MID: the player controls nothing";
        if (c.newGame)
            EXPECT_EQ(log.find("controlled_MID"), std::string::npos) << log;
        else
        {
            EXPECT_GT(world.Asserts(), before);
            EXPECT_NE(log.find(report), std::string::npos) << log;
            // The first and the last place of the text are the same only if it occurs once.
            EXPECT_EQ(log.find(report), log.rfind(report)) << "reported once";
        }
        // The rest of the save is read all the same.
        EXPECT_EQ(InputSystem::Get()->GetControlledMID(), 0);
        ASSERT_NE(UniverseSystem::Get()->GetMobile(1004), nullptr);
        EXPECT_EQ(UniverseSystem::Get()->GetMobile(1004)->GetParent(), UniverseSystem::Get()->GetMobile(1003));
        EXPECT_NE(UniverseSystem::Get()->GetMobile(1002), nullptr);
        EXPECT_EQ(TimeSystem::Get()->GetGameTime(), 120.0f);
        EXPECT_EQ(saves().GetSaveGameNumber(), 4);
    }
}
}
