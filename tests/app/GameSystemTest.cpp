/*
 * Checks the game's main object: which systems it calls in a frame, how it brings them up step by
 * step, and how it takes them down. An observer set in the fixture records the name and time
 * argument of each reported call, and the tests compare these lists with the expected order for
 * normal, fade, story and paused frames. During the staged initialisation the observer also asks
 * for the calls to be left out, so the steps can be counted without starting the real systems; a
 * test can name one call that runs for real. Captions and loads are read back from the log file.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/DemoSystem.h"
#include "console/DiagnosticsSystem.h"
#include "app/GameSystem.h"
#include "app/LoadSaveSystem.h"
#include "core/LogSystem.h"
#include "objects/Mobile.h"
#include "core/OptionSystem.h"
#include "core/TimeSystem.h"
#include "world/UniverseSystem.h"
#include "input/InputSystem.h"
#include "missions/SteamworksSystem.h"
#include "render/CameraSystem.h"
#include "story/StoryCamSystem.h"
#include "support/TestSupport.h"
#include "ui/UIScreen.h"
#include "core/UIScreenType.h"
#include "ui/UISystem.h"
#include "support/UITestWorld.h"
#include "core/TimeSystem.h"
#include "world/Scene.h"
#include "world/SceneSystem.h"
#include "render/GraphicsSystem.h"

namespace
{
using Calls = std::vector<std::pair<std::string, float>>;

// Every system exists (none initialised); the game's calls are recorded.
class GameSystemTest : public ::testing::Test
{
protected:
    // The order matters: the systems must exist before the log is opened and the observer is set,
    // and the log must be open before a test reads captions from it.
    void SetUp() override
    {
        GameSystem::Create();
        game().CreateSystems();
        LogSystem::Get()->OpenLog(m_dir.Path(), false);
        SteamworksSystem::Get()->Init();
        // The frame's own timer is stopped on every way out of the frame.
        DiagnosticsSystem::Get()->SetTimersOn(true);
        // The hook m_onCall runs while the game is still at that call, so a test can change the
        // state in the middle of a frame. The returned true asks the game to skip an
        // initialisation call; the one named in m_runInitCall gets false and goes ahead.
        game().SetCallObserver([this](const std::string& call, float arg) {
            m_calls.emplace_back(call, arg);
            if (m_onCall)
                m_onCall(call);
            return m_skipInitCalls && call != m_runInitCall;
        });
    }

    // Also called by hand from a test that needs fresh systems between its cases. The check on the
    // singleton lets a test shut the game down and destroy it itself. The GUI goes after the game
    // that uses it, and the staged folder last, the reverse of InitUI.
    void TearDown() override
    {
        if (GameSystem::Get())
        {
            game().Shutdown();
            GameSystem::Destroy();
        }
        m_gui.reset();
        m_folder.reset();
    }

    static GameSystem& game() { return *GameSystem::Get(); }

    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const auto& call : m_calls)
            names.push_back(call.first);
        return names;
    }

    // Gives the argument of the first call with this name, so a test that runs several frames has
    // to clear m_calls between them. A missing call is a non-fatal failure and gives -1, which
    // lets the other checks go on.
    float ArgOf(const std::string& name) const
    {
        for (const auto& call : m_calls)
            if (call.first == name)
                return call.second;
        ADD_FAILURE() << name << " was not called";
        return -1.0f;
    }

    std::string LogText() const { return ReadLogFile(m_dir.Path()); }

    // The UI on the Null renderer with the game's layout, as the game's
    // initialisation starts it; the working folder becomes the staged one.
    void InitUI()
    {
        // The folder comes first because the GUI reads the game's layout, and the GUI must exist
        // before UISystem starts on top of it.
        m_folder = std::make_unique<StagedGameFolder>();
        m_gui = std::make_unique<NullGUI>(NullGUI::GameFolders(), m_dir.Path() + "/CEGUI.log");
        UISystem::Get()->Init();
    }

    // Each call of InitializeSystems runs one step. The bound is inclusive because kLastInitStep
    // is the number of a step, not a count.
    void RunAllInitSteps()
    {
        for (int i = 0; i <= GameSystem::kLastInitStep; ++i)
            game().InitializeSystems();
    }

    TempDir m_dir;
    std::unique_ptr<StagedGameFolder> m_folder;
    std::unique_ptr<NullGUI> m_gui;
    Calls m_calls;
    // Optional hook called with the name of each recorded call. A test that captures its own
    // locals in it clears it before they go out of scope.
    std::function<void(const std::string&)> m_onCall;
    bool m_skipInitCalls = true;
    // The one initialisation call that is really carried out; while it is empty, all of them are
    // skipped.
    std::string m_runInitCall;
};

// The calls that close a frame in several modes. In these tests RequestStats comes only in the
// first frame that gets this far, so the lists for later frames have to leave it out.
const std::vector<std::string> kFrameTail = {"SoundSystem::Tick", "UISystem::Update", "SteamworksSystem::RunCallbacks",
                                             "SteamworksSystem::RequestStats"};

// Appends the parts in the order given, so an expected frame can be put together from its own
// calls, the shared tail and the rendering.
std::vector<std::string> Join(std::vector<std::vector<std::string>> parts)
{
    std::vector<std::string> all;
    for (const auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

TEST_F(GameSystemTest, NormalModeTicksEverySystemInOrderThenRenders)
{
    game().TickSystems(0.05f);
    const std::vector<std::string> expected = Join({{"InputSystem::Tick",
                                                     "FleetSystem::Update",
                                                     "FlightSystem::Update",
                                                     "DropShipSystem::UpdateInvasionForces",
                                                     "DropShipSystem::UpdateRetreatCountdown",
                                                     "CombatSystem::Update",
                                                     "ExplosionSystem::Update",
                                                     "PhysicsSystem::Tick",
                                                     "BulletSystem::Update",
                                                     "UniverseSystem::Tick",
                                                     "DemoSystem::Tick",
                                                     "EventSystem::CheckEvents",
                                                     "EventSystem::RemoveFiredEvents",
                                                     "StrategySystem::Update",
                                                     "CommandSystem::Update",
                                                     "NewsSystem::Update",
                                                     "ColonySystem::Update",
                                                     "TutorialSystem::Tick",
                                                     "MissionSystem::Tick",
                                                     "StorySystem::Tick",
                                                     "StoryCamSystem::Tick",
                                                     "BattleSimSystem::UpdateStationAlarm",
                                                     "AlienInvasionSystem::Update",
                                                     "PirateSystem::Update",
                                                     "CameraSystem::Tick",
                                                     "JumpSystem::Update",
                                                     "ConversationSystem::Tick",
                                                     "ConsoleSystem::Tick",
                                                     "DiagnosticsSystem::Tick"},
                                                    kFrameTail,
                                                    {"SceneSystem::Tick", "GraphicsSystem::RenderFrame"}});
    // The whole list is compared, so a call that is added, dropped or moved in the frame fails
    // here and needs the expected order changed with it.
    EXPECT_EQ(Names(), expected);
    EXPECT_FALSE(DiagnosticsSystem::Get()->IsTimerRunning("TickSystems"));
}

TEST_F(GameSystemTest, SimulationStepIsCappedAtATenthWhileOthersGetTheFrameTime)
{
    // One frame above the cap, one exactly on it and one below: 0.25 becomes a step of 0.1, while
    // 0.1 and 0.05 pass unchanged.
    const struct
    {
        float dt;
        float step;
    } cases[] = {{0.25f, 0.1f}, {0.1f, 0.1f}, {0.05f, 0.05f}};
    for (const auto& c : cases)
    {
        // ArgOf returns the first match, so calls left from the previous case would hide the new
        // ones.
        m_calls.clear();
        game().TickSystems(c.dt);
        for (const char* simulation : {"PhysicsSystem::Tick", "BulletSystem::Update", "UniverseSystem::Tick"})
            EXPECT_FLOAT_EQ(ArgOf(simulation), c.step) << simulation << " at dt " << c.dt;
        for (const char* frame : {"TutorialSystem::Tick", "CameraSystem::Tick", "JumpSystem::Update",
                                  "SoundSystem::Tick", "UISystem::Update", "SceneSystem::Tick"})
            EXPECT_FLOAT_EQ(ArgOf(frame), c.dt) << frame << " at dt " << c.dt;
    }
}

TEST_F(GameSystemTest, RequestedSceneSwitchEndsTheFrameAfterTheUniverseUnrendered)
{
    // A system asks to leave the current scene during the frame; the UI is
    // up, so the request starts its fade.
    InitUI();
    Scene current;
    SceneSystem::Get()->SetCurrentScene(&current);
    // The request is made in the bullet update, the call just before the universe tick. That tick
    // still runs, then the frame stops without the later systems, the tail or the rendering.
    m_onCall = [](const std::string& call) {
        if (call == "BulletSystem::Update")
            SceneSystem::Get()->RequestDeactivateCurrentScene();
    };
    game().TickSystems(0.05f);
    // Without this the next frames could ask for the switch again.
    m_onCall = nullptr;
    EXPECT_EQ(Names().back(), "UniverseSystem::Tick");
    // The early way out of the frame has to stop the timer as well as the normal end does.
    EXPECT_FALSE(DiagnosticsSystem::Get()->IsTimerRunning("TickSystems"));

    // The request started a fade-out, so the next frame runs in fade mode.
    m_calls.clear();
    game().TickSystems(0.05f);
    EXPECT_EQ(Names(), Join({{"InputSystem::Tick"}, kFrameTail, {"GraphicsSystem::RenderFrame"}}));
    // Takes the local scene out of the system before it goes out of scope; TearDown would
    // otherwise shut down with a dangling pointer.
    SceneSystem::Get()->SetCurrentScene(nullptr);
}

TEST_F(GameSystemTest, FadeModesRunOnlyTheFrameTailAndTheScenesBehindAFullFade)
{
    InitUI();
    UISystem::Get()->StartFadeOut(Ogre::ColourValue::Black, 0.5f);
    game().TickSystems(0.05f);
    // While the fade is still running, neither the simulation nor the scene is ticked.
    EXPECT_EQ(Names(), Join({{"InputSystem::Tick"}, kFrameTail, {"GraphicsSystem::RenderFrame"}}));

    // Once the fade has run its time the screen is dark.
    for (int i = 0; i < 3; ++i)
        TimeSystem::Get()->Advance(250);
    // The clock has moved 750 ms, past the half second of the fade. The next frame brings the UI
    // to its faded-out state, and the frame after that is the one whose calls are checked.
    m_calls.clear();
    game().TickSystems(0.05f);
    ASSERT_TRUE(UISystem::Get()->IsFadedOut());
    m_calls.clear();
    game().TickSystems(0.05f);
    // Behind the dark screen the scene ticks after the rendering, the other way round from a
    // normal frame.
    EXPECT_EQ(Names().back(), "SceneSystem::Tick");
    EXPECT_EQ(Names()[Names().size() - 2], "GraphicsSystem::RenderFrame");
}

TEST_F(GameSystemTest, StoryModeRunsTheSequenceUnlessPaused)
{
    // The last view of the end, whose place and camera this test world
    // lacks: it waits at its caption step for a watch camera (each frame
    // reports it) instead of ending.
    StoryCamSystem::Get()->SetCurrentSequence(StoryCamSequence_EndingAlaydroView);
    game().TickSystems(0.05f);
    // A queued sequence is begun before the update, so it can run in the same frame, and the
    // camera follows once the sequence has been updated.
    EXPECT_EQ(Names(),
              Join({{"InputSystem::Tick", "ConsoleSystem::Tick", "DiagnosticsSystem::Tick",
                     "StoryCamSystem::BeginQueuedSequence", "StoryCamSystem::UpdateSequence", "CameraSystem::Tick"},
                    kFrameTail,
                    {"GraphicsSystem::RenderFrame"}}));

    m_calls.clear();
    TimeSystem::Get()->SetPaused(true, false);
    game().TickSystems(0.05f);
    // The pause drops the sequence and the camera but keeps the story frame: unlike the ordinary
    // paused mode it has no tutorial tick and no PostRender. The tail is spelled out because the
    // frame before already made the stats request.
    EXPECT_EQ(Names(), Join({{"InputSystem::Tick", "ConsoleSystem::Tick", "DiagnosticsSystem::Tick",
                              "SoundSystem::Tick", "UISystem::Update", "SteamworksSystem::RunCallbacks"},
                             {"GraphicsSystem::RenderFrame"}}));
}

TEST_F(GameSystemTest, PausedModeFliesOnlyTheWatchCamera)
{
    TimeSystem::Get()->SetPaused(true, false);
    // The expected first paused frame, with the stats request in its tail; the cases below start
    // from a copy of it.
    const std::vector<std::string> paused =
        Join({{"InputSystem::Tick", "ConsoleSystem::Tick", "DiagnosticsSystem::Tick", "TutorialSystem::Tick"},
              kFrameTail,
              {"GraphicsSystem::RenderFrame", "UISystem::PostRender"}});
    game().TickSystems(0.05f);
    EXPECT_EQ(Names(), paused);

    // Only the watch camera gets a second input tick and a camera tick, both after PostRender; the
    // vehicle and the death camera add nothing.
    const struct
    {
        int controller;
        bool extraTicks;
    } cases[] = {{InputSystem::ControllerWatchCam, true},
                 {InputSystem::ControllerVehicle, false},
                 {InputSystem::ControllerDeathCam, false}};
    for (const auto& c : cases)
    {
        m_calls.clear();
        InputSystem::Get()->SetController(c.controller);
        game().TickSystems(0.05f);
        std::vector<std::string> expected = paused;
        // The frame above has already asked for the stats, so the later ones must not. The find
        // succeeds because the list was built from kFrameTail.
        expected.erase(std::find(expected.begin(), expected.end(), "SteamworksSystem::RequestStats"));
        if (c.extraTicks)
            expected.insert(expected.end(), {"InputSystem::Tick", "CameraSystem::Tick"});
        EXPECT_EQ(Names(), expected) << "controller " << c.controller;
    }
}

TEST_F(GameSystemTest, InitialisationStepsAddTheirCaptionsAndAdvanceTheBar)
{
    std::vector<float> progress;
    for (int i = 0; i <= GameSystem::kLastInitStep; ++i)
    {
        game().InitializeSystems();
        progress.push_back(CameraSystem::Get()->GetLoadProgress());
    }
    // After step n the bar stands at (n + 1) / 78. Step 0 gives 1/78 and step 77 fills it, so the
    // last step, number 78, takes it just past 1.
    EXPECT_FLOAT_EQ(progress[0], 1.0f / 78);
    EXPECT_FLOAT_EQ(progress[77], 1.0f);
    EXPECT_FLOAT_EQ(progress[78], 79.0f / 78);
    EXPECT_TRUE(game().IsInitialized());

    const std::string log = LogText();
    // 72 steps add a caption; step 0 adds three more of its own.
    EXPECT_EQ(CountOccurrences(log, "Loading screen: "), 75);
    EXPECT_NE(log.find("Loading screen: Initializing graphics system\n"), std::string::npos);
    // Two neighbouring steps, 19 and 20, share this caption, so it has to appear twice.
    EXPECT_EQ(CountOccurrences(log, "Loading screen: Initializing action system\n"), 2);
    EXPECT_NE(log.find("Loading screen: Loading synopsis\n"), std::string::npos);
    EXPECT_NE(log.find("GameSystem::InitializeSystems: preparing to launch slideshow"), std::string::npos);

    // After the last step another call is refused and leaves the bar alone.
    CameraSystem::Get()->SetLoadProgress(0.5f);
    // The bar was set to a value that no step gives, so any move by the refused call would show.
    const int asserts = LogSystem::Get()->GetCountedAssertTotal();
    game().InitializeSystems();
    EXPECT_EQ(LogSystem::Get()->GetCountedAssertTotal(), asserts + 1);
    EXPECT_FLOAT_EQ(CameraSystem::Get()->GetLoadProgress(), 0.5f);
}

TEST_F(GameSystemTest, WithTheLoadingBarOnTheStepsMoveTheBarInsteadOfAddingCaptions)
{
    // The option changes what a step shows: captions are left out of both the screen and the log,
    // while the progress is still counted.
    OptionSystem::Get()->m_loadingBar = true;
    for (int i = 0; i < 10; ++i)
        game().InitializeSystems();
    EXPECT_TRUE(CameraSystem::Get()->GetLoadScreenLines().empty());
    EXPECT_EQ(CountOccurrences(LogText(), "Loading screen: "), 0);
    EXPECT_FLOAT_EQ(CameraSystem::Get()->GetLoadProgress(), 10.0f / 78);

    // The option is read at each step, so switching it off halfway brings the captions back with
    // the next step, number 10.
    OptionSystem::Get()->m_loadingBar = false;
    game().InitializeSystems();
    EXPECT_EQ(CameraSystem::Get()->GetLoadScreenLines().back(), "Initializing turret factory");
}

TEST_F(GameSystemTest, StepsWithoutWorkChangeOnlyTheBarOrTheCaptions)
{
    const auto& steps = GameSystem::GetInitSteps();
    // Steps 0 to 78. The numbers below are positions in this table, so inserting or removing a
    // step shifts them.
    ASSERT_EQ(steps.size(), 79u);
    // These steps have neither calls nor a caption and serve only to move the bar.
    for (int silent : {26, 33, 65, 78})
    {
        EXPECT_TRUE(steps[silent].calls.empty()) << silent;
        EXPECT_STREQ(steps[silent].caption, "") << silent;
    }
    for (int captionOnly : {35, 37, 53, 56})
    {
        EXPECT_TRUE(steps[captionOnly].calls.empty()) << captionOnly;
        EXPECT_STRNE(steps[captionOnly].caption, "") << captionOnly;
    }
    // Only the missing caption is checked for these two; the test makes no claim about their
    // calls.
    for (int noCaption : {36, 55})
        EXPECT_STREQ(steps[noCaption].caption, "") << noCaption;
    EXPECT_STREQ(steps[19].caption, "Initializing action system");
    EXPECT_STREQ(steps[20].caption, "Initializing action system");
}

TEST_F(GameSystemTest, StartOfPlayShowsTheSlideShowWithoutAStartSave)
{
    // Lets the last decision, slide show or saved game, really run while the other initialisation
    // calls are skipped.
    m_runInitCall = "GameSystem::StartOfPlay";
    InitUI();
    // Shown first, so that finding it hidden afterwards is a result of the start of play.
    CameraSystem::Get()->ShowLoadScreen();
    RunAllInitSteps();
    EXPECT_TRUE(UISystem::Get()->GetScreen(UIScreen_SlideShow)->IsActive());
    EXPECT_FALSE(CameraSystem::Get()->IsLoadScreenVisible());
    EXPECT_EQ(LogText().find("LoadSaveSystem::LoadGame"), std::string::npos);
}

TEST_F(GameSystemTest, StartOfPlayLoadsAnExistingStartSaveInsteadOfTheSlideShow)
{
    TempDir home;
    const std::string oldHome = getenv("HOME") ? getenv("HOME") : "";
    // HOME has to point at the temporary folder before InitFolders, which derives the place of the
    // saves from it.
    setenv("HOME", home.Path().c_str(), 1);
    unsetenv("XDG_DATA_HOME");
    LoadSaveSystem::Get()->InitFolders();
    // A real save of a one-rock universe.
    const std::string universe =
        home.Write("universe.xml", "<universe><stellar><name>Field</name></stellar></universe>");
    home.Write("Documents/Ostravine Talmirek/Saved Games/quick.xml",
               "<savegame><file_version>102</file_version><next_MID>1501</next_MID>"
               "<stellar><name>Field</name><asteroid><name>Rock</name><MID>1500</MID></asteroid></stellar>"
               "<TimeSystem><game_time>77</game_time></TimeSystem>"
               "<LoadSaveSystem><save_game_number>6</save_game_number></LoadSaveSystem></savegame>");

    // The override is a save name without its extension: "quick" finds quick.xml, while "missing"
    // has no file and must end in the slide show. Both show the same caption, so the caption alone
    // does not prove a load.
    const struct
    {
        const char* override;
        bool loads;
        const char* caption;
    } cases[] = {{"quick", true, "loading savefile override"}, {"missing", false, "loading savefile override"}};
    for (const auto& c : cases)
    {
        // Fresh systems for each case; otherwise the rock, clock and save number loaded for
        // "quick" would still be there for "missing".
        TearDown();
        SetUp();
        // Needed again because SetUp has created a new LoadSaveSystem that does not know its
        // folders yet.
        LoadSaveSystem::Get()->InitFolders();
        OptionSystem::Get()->m_savefileOverride = c.override;
        // The save refers to the place Field by name, so the universe that defines it is loaded
        // first.
        UniverseSystem::Get()->LoadUniverse(universe);
        m_runInitCall = "GameSystem::StartOfPlay";
        InitUI();
        RunAllInitSteps();
        const std::string log = LogText();
        EXPECT_NE(log.find(std::string("Loading screen: ") + c.caption), std::string::npos) << c.override;
        EXPECT_EQ(log.find("LoadSaveSystem::LoadGame: refused"), std::string::npos) << c.override;
        // The saved game is back: its rock, its clock and its save number.
        const Mobile* rock = UniverseSystem::Get()->GetMobile(1500);
        // Rock, clock and number are each compared with the expected outcome, so one check serves
        // both cases: all three restored, or none.
        EXPECT_EQ(rock != nullptr, c.loads) << c.override;
        if (rock)
        {
            EXPECT_EQ(rock->GetName(), "Rock");
        }
        EXPECT_EQ(TimeSystem::Get()->GetGameTime() == 77.0f, c.loads) << c.override;
        EXPECT_EQ(LoadSaveSystem::Get()->GetSaveGameNumber() == 6, c.loads) << c.override;
        EXPECT_EQ(UISystem::Get()->GetScreen(UIScreen_SlideShow)->IsActive(), !c.loads) << c.override;
    }
    setenv("HOME", oldHome.c_str(), 1);
}

// A scene that notes its deactivation in a flag owned by the test. The flag must outlive the
// scene, since only a reference is kept.
class RecordingScene : public Scene
{
public:
    explicit RecordingScene(bool& deactivated) : m_deactivated(deactivated) {}
    void Deactivate() override { m_deactivated = true; }

private:
    bool& m_deactivated;
};

TEST_F(GameSystemTest, ShutdownDeactivatesTheSceneAndDeletesEverySystem)
{
    bool deactivated = false;
    RecordingScene scene(deactivated);
    SceneSystem::Get()->SetCurrentScene(&scene);
    // The request alone just raises the quit flag; the systems stay until Shutdown is called.
    game().RequestShutdown();
    EXPECT_TRUE(game().ShouldQuit());
    // A singleton already gone is passed over without a report.
    DemoSystem::Destroy();

    game().Shutdown();
    EXPECT_TRUE(deactivated);
    EXPECT_EQ(LogSystem::Get(), nullptr);
    EXPECT_EQ(GraphicsSystem::Get(), nullptr);
    EXPECT_EQ(UISystem::Get(), nullptr);
    EXPECT_EQ(SceneSystem::Get(), nullptr);
    // The log system is gone by now, but its file is still on disk and can be read.
    const std::string log = LogText();
    EXPECT_NE(log.find("GameSystem::RequestShutdown"), std::string::npos);
    EXPECT_NE(log.find("GameSystem::Shutdown"), std::string::npos);
    // A report about the DemoSystem destroyed beforehand would carry this file name.
    EXPECT_EQ(log.find("Singleton.h"), std::string::npos);
    // Done here so that TearDown finds no game and does not shut it down a second time.
    GameSystem::Destroy();
}
}

namespace
{
// Every call and loading-screen line of the staged initialisation, one a
// line ("N call System::Method" or "N caption text"), in the order they run.
TEST_F(GameSystemTest, InitialisationRunsTheKnownCallsAndCaptionsInOrder)
{
    std::vector<std::string> lines;
    int step = 0;
    // Position in the log up to which captions have been taken. It keeps a caption from being
    // listed twice, as the whole file is read again on each look.
    size_t logged = 0;
    // The captions written to the log since the last look.
    auto takeCaptions = [&] {
        const std::string log = LogText();
        const std::string marker = "Loading screen: ";
        for (size_t at = log.find(marker, logged); at != std::string::npos; at = log.find(marker, at + 1))
        {
            const size_t end = log.find('\n', at);
            // Cuts the text between the marker and the end of the line, giving for example "19
            // caption Initializing action system".
            lines.push_back(std::to_string(step) + " caption " +
                            log.substr(at + marker.size(), end - at - marker.size()));
            logged = end;
        }
    };
    // Captions are collected before the call is noted, so one that was logged ahead of the call
    // also stands ahead of it in the list.
    m_onCall = [&](const std::string& call) {
        takeCaptions();
        lines.push_back(std::to_string(step) + " call " + call);
    };
    // The loop counts in the variable declared above because both lambdas hold it by reference and
    // put it in front of their lines.
    for (step = 0; step <= GameSystem::kLastInitStep; ++step)
    {
        game().InitializeSystems();
        // Picks up what was logged after the last call of the step, and the captions of steps
        // without calls.
        takeCaptions();
    }
    // The hook refers to locals of this test, so it is removed before TearDown shuts the game
    // down.
    m_onCall = nullptr;
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    const std::string expected =
        ReadTextFile(std::string(TALMIREK_SOURCE_DIR) + "/tests/app/data/initialisation_steps.txt");
    // On a difference the whole actual list is kept, ready to compare with the expected file.
    if (text != expected)
        std::ofstream("initialisation_steps.actual.txt") << text;
    EXPECT_EQ(text, expected) << "kept as initialisation_steps.actual.txt in the test folder";
}
}
