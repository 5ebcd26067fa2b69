/*
 * Runs the game from start to exit: it creates the systems from a table, connects them through
 * hooks, then loops over frames until asked to quit and shuts down. Until start-up is complete,
 * each frame performs one initialization step and draws the load screen; after that, each frame
 * runs the table's phases for the mode the game is in. The order of work within a phase or step
 * comes from the system table, while the order of the phases is fixed here. An observer may watch
 * the calls made by name, and during initialization it can also take their place.
 */
#include "app/GameSystem.h"

#include <exception>
#include <memory>
#include <vector>

#include "app/DemoSystem.h"
#include "app/GameCareerWorld.h"
#include "app/GameCommandWorld.h"
#include "app/GameConversationWorld.h"
#include "app/GameMissionWorld.h"
#include "app/GameStoryWorld.h"
#include "app/GameTutorialWorld.h"
#include "app/GameActivityWorld.h"
#include "app/GameFlightWorld.h"
#include "app/GameBattleWorld.h"
#include "app/GameFleetWorld.h"
#include "app/GameInvasionWorld.h"
#include "app/GameNewsWorld.h"
#include "app/GamePirateWorld.h"
#include "app/GameAlienWorld.h"
#include "app/GameTacticWorld.h"
#include "app/GameJumpWorld.h"
#include "app/GameShipTaskWorld.h"
#include "app/GameStrategyWorld.h"
#include "console/ConsoleSystem.h"
#include "console/DiagnosticsSystem.h"
#include "app/GameDiagnosticsWorld.h"
#include "app/console/ConsoleCommands.h"
#include "core/EnumMap.h"
#include "app/LoadSaveSystem.h"
#include "core/LogSystem.h"
#include "core/OptionSystem.h"
#include "core/TextDirectory.h"
#include "core/TimeSystem.h"
#include "core/TimeResumeGroups.h"
#include "input/InputSystem.h"
#include "missions/SteamworksSystem.h"
#include "objects/Ship.h"
#include "objects/ShipFactory.h"
#include "platform/os/Os.h"
#include "platform/particles/ParticleManager.h"
#include "render/CameraSystem.h"
#include "render/GraphicsSystem.h"
#include "screens/GalaxyModel.h"
#include "screens/UITextMessage.h"
#include "sound/SoundSystem.h"
#include "story/StoryCamSystem.h"
#include "ui/UIScreen.h"
#include "core/UIScreenType.h"
#include "ui/UISystem.h"
#include "world/GalaxyHologram.h"
#include "world/Scene.h"
#include "world/ScenePreload.h"
#include "world/SceneSystem.h"

GameSystem::GameSystem() = default;

GameSystem::~GameSystem() = default;

// Run returns only after a normal shutdown, so the result is always 0; a standard exception ends
// in std::abort and never gets back here.
int RunGame()
{
    GameSystem::Create();
    GameSystem::Get()->Run();
    GameSystem::Destroy();
    return 0;
}

// Creation, frames and shutdown share one handler. After an exception neither Shutdown nor the
// destruction of the systems is attempted, because the failure may have left them half built.
void GameSystem::Run()
{
    try
    {
        CreateSystems();
        while (!ShouldQuit())
            Frame();
        Shutdown();
    }
    catch (const std::exception& e)
    {
        // The exception may come from creating the systems, the log among them.
        LogSystem* log = LogSystem::Get();
        // The log object can exist before it is ready to write, so both are checked.
        if (log && log->IsInitialized())
            log->FatalError(std::string("GameSystem::Run exception:  ") + e.what());
        std::abort();
    }
}

// The hooks go in last because they are set on systems, such as the clock, that the table has just
// created.
void GameSystem::CreateSystems()
{
    for (const SystemTable::Entry& system : SystemTable::Entries())
        system.create();
    InstallHooks();
}

namespace
{
// Pauses the game's sound with the clock, keeping in pausedGroups the groups
// it silenced, and resumes those with the clock.
void PauseGameSound(bool pause, bool withSound, std::vector<int>& pausedGroups)
{
    SoundSystem* sound = SoundSystem::Get();
    if (!pause)
    {
        // Only the groups this function silenced are resumed. A group that was already paused for
        // another reason was never put on the list and stays paused. Clearing the list keeps a
        // later resume from touching them again.
        for (int group : pausedGroups)
            sound->PauseChannelGroup(group, false);
        sound->PauseEventCategory("soundtrack", false);
        pausedGroups.clear();
        return;
    }
    if (!withSound)
        return;
    // The credits keep their music playing.
    UIScreen* credits = UISystem::Get()->GetScreen(UIScreen_Credits);
    const bool creditsMusic = credits && credits->IsActive() &&
                              sound->IsLibrarySoundStreamActive(GetEnum(EnumMap::SoundType, "EndOfGameSoundtrack"));
    for (int group :
         {SoundSystem::Group3D, SoundSystem::GroupSoundtrack, SoundSystem::GroupVoice, SoundSystem::GroupCutscene})
    {
        // This check also keeps the list free of duplicates when a second pause arrives before the
        // resume: the groups silenced the first time are found paused and passed over.
        if (sound->IsChannelGroupPaused(group))
            continue;
        if (group == SoundSystem::GroupCutscene && creditsMusic)
            continue;
        sound->PauseChannelGroup(group, true);
        pausedGroups.push_back(group);
    }
    sound->PauseEventCategory("soundtrack", true);
}

// While paused, the clock says so on screen unless a pausing screen is open.
void ShowPausedMessage()
{
    if (UISystem::Get()->GetPauseCount() <= 0)
        UITextMessage::Show(TextDirectory::Get()->LookupText("GAME_PAUSED"), 0.2f);
}
}

// Gives lower-level systems their way back to the game, through installed worlds and callbacks, so
// that they need not depend on this code. The callbacks look systems up when they are called and
// capture nothing, so they hold no pointers that could go stale.
void GameSystem::InstallHooks()
{
    GameActivityWorld::Install();
    GameFlightWorld::Install();
    GameTacticWorld::Install();
    GameCareerWorld::Install();
    GameMissionWorld::Install();
    GameStoryWorld::Install();
    GameCommandWorld::Install();
    GameConversationWorld::Install();
    GameTutorialWorld::Install();
    GameJumpWorld::Install();
    GameShipTaskWorld::Install();
    GameInvasionWorld::Install();
    GameFleetWorld::Install();
    GameBattleWorld::Install();
    GameNewsWorld::Install();
    GamePirateWorld::Install();
    GameAlienWorld::Install();
    GameStrategyWorld::Install();
    GameDiagnosticsWorld::Install();
    ConsoleSystem::SetCommandRegistrar(RegisterConsoleCommands);
    TimeSystem::Hooks hooks;
    // Game time stands still until the last initialization step is done, and also while a story
    // sequence plays; sequence 0 means none is playing.
    hooks.gameTimeRuns = [] {
        const GameSystem* game = GameSystem::Get();
        return game->IsInitialized() && StoryCamSystem::Get()->GetCurrentSequence() == 0;
    };
    hooks.pausedFrame = ShowPausedMessage;
    hooks.pauseChanged = [](bool pause, bool withSound) { PauseGameSound(pause, withSound, TimeResumeGroups()); };
    TimeSystem::Get()->SetHooks(hooks);
    particles::ParticleManager::Instance().SetErrorHandler([](const std::string& text) { LogErr(text, 2); });
    GalaxyHologram::SetMaker(GalaxyModel::MakeHologram);
    // (Tools and tests that make only some systems may have no ships.)
    ScenePreload::SetShipTemplateFinder([](const std::string& name) -> const Mobile* {
        const ShipFactory* ships = ShipFactory::Get();
        return ships ? ships->FindTemplate(name) : nullptr;
    });
}

// Reports a named call to the observer and returns its answer, or false if no observer is set.
// RunPhase ignores the answer, but InitializeSystems takes true to mean that the call has been
// dealt with and must not run.
bool GameSystem::Call(const std::string& name, float arg)
{
    return m_observer && m_observer(name, arg);
}

// Runs the phase's items in the order the table gives them. An item whose condition fails is
// neither run nor reported to the observer.
void GameSystem::RunPhase(SystemTable::Phase phase, float dt, float step)
{
    for (const SystemTable::TickItem* item : SystemTable::Ticks(phase))
    {
        if (item->when && !item->when())
            continue;
        // Each item declares which time it wants: the real frame time, the capped simulation step,
        // or none, which arrives as 0. One phase can therefore mix items that follow the clock
        // with items that need a bounded step.
        const float arg = item->arg == SystemTable::Arg::FrameTime        ? dt
                          : item->arg == SystemTable::Arg::SimulationStep ? step
                                                                          : 0.0f;
        Call(item->call, arg);
        item->run(arg);
    }
}

// Only sets a flag. The current frame runs to its end, and the loop in Run sees the request before
// starting the next one.
void GameSystem::RequestShutdown()
{
    LogMsg("GameSystem::RequestShutdown", 2);
    m_shutdownRequested = true;
}

bool GameSystem::IsStrategyPaused() const
{
    return DemoSystem::Get()->IsStrategyPaused();
}

bool GameSystem::IsDemoAutopilotOn() const
{
    return DemoSystem::Get()->IsActive();
}

void GameSystem::SetDemoAutopilot(bool on)
{
    DemoSystem::Get()->SetDemoMode(on);
}

void GameSystem::SetDemoAutoTarget(bool on)
{
    DemoSystem::Get()->SetSelectNextTargetPending(on);
}

// A closed window counts only if there is a render window; without one, a shutdown request is the
// sole way out.
bool GameSystem::ShouldQuit() const
{
    GraphicsSystem* graphics = GraphicsSystem::Get();
    if (graphics->GetRenderWindow())
        return graphics->IsWindowClosed() || m_shutdownRequested;
    return m_shutdownRequested;
}

void GameSystem::Frame()
{
    // The last frame's log lines reach the file (lines are buffered).
    LogSystem::Get()->Flush();
    GraphicsSystem* graphics = GraphicsSystem::Get();
    // An inactive window slows the loop to at most about four frames a second, leaving the
    // processor to other programs. Initialization is exempt, so loading goes on at full speed in
    // the background.
    if (m_initialized && !graphics->IsWindowActive())
        os::SleepMilliseconds(250);

    TimeSystem::Get()->Update();
    const float dt = TimeSystem::Get()->GetFrameTime();

    // While the device is lost only the Render phase runs; neither initialization nor the game
    // moves on.
    if (Tick())
    {
        RunPhase(SystemTable::Phase::Render, dt, dt);
        return;
    }
    if (!m_initialized)
    {
        // One step per frame, followed by drawing, is what lets the load screen show its new
        // caption and progress between steps.
        InitializeSystems();
        RunPhase(SystemTable::Phase::Render, dt, dt);
        return;
    }
    TickSystems(dt);
}

// Returns true while the graphics device is lost and the frame's work must wait. The logged flag
// limits the messages to one at the loss and one at the return, instead of one each frame. The
// check begins only after the first initialization step has been started.
bool GameSystem::Tick()
{
    if (m_initStep > 0 && OptionSystem::Get()->m_doDeviceLostCheck && GraphicsSystem::Get()->IsDeviceLost())
    {
        if (!m_deviceLostLogged)
        {
            LogMsg("GameSystem::Tick:  device lost - waiting until restore before resuming system Init/Tick.", 3);
            m_deviceLostLogged = true;
        }
        return true;
    }
    if (m_deviceLostLogged)
    {
        LogMsg("GameSystem::Tick:  device found.  yay!", 3);
        m_deviceLostLogged = false;
    }
    return false;
}

// The frame's calls in the mode the game is in: a story sequence, paused,
// behind a fade, or normal play. Each mode ends with the frame tail (sound,
// UI and stats) and drawing the frame.
void GameSystem::TickSystems(float dt)
{
    using Phase = SystemTable::Phase;
    // The timer started here must be stopped on each way out, which is why the early return for a
    // scene switch stops it as well.
    DiagnosticsSystem* diagnostics = DiagnosticsSystem::Get();
    diagnostics->StartTimer("TickSystems");
    RunPhase(Phase::Input, dt, dt);

    TimeSystem* time = TimeSystem::Get();
    UISystem* ui = UISystem::Get();
    // The order of these tests is the order of precedence: a story sequence wins over a pause, and
    // a pause wins over a fade. A paused story sequence therefore stays in this branch and merely
    // leaves out StoryPlaying.
    if (StoryCamSystem::Get()->GetCurrentSequence() != 0)
    {
        RunPhase(Phase::Story, dt, dt);
        if (!time->IsPaused())
            RunPhase(Phase::StoryPlaying, dt, dt);
        RunPhase(Phase::FrameTail, dt, dt);
        RunPhase(Phase::Render, dt, dt);
    }
    else if (time->IsPaused())
    {
        // The paused game has no scene tick: the closed galaxy map's scene
        // goes here.
        ui->DestroyGalaxyMapScene();
        RunPhase(Phase::Paused, dt, dt);
        RunPhase(Phase::FrameTail, dt, dt);
        RunPhase(Phase::Render, dt, dt);
        RunPhase(Phase::PausedAfterRender, dt, dt);
        // The watch camera can still be flown while the game is paused.
        if (InputSystem::Get()->GetActiveControllerKind() == InputSystem::ControllerWatchCam)
            RunPhase(Phase::PausedWatchCam, dt, dt);
    }
    else if (ui->IsFadingOut() || ui->IsFadedOut())
    {
        // No Simulation or World phase runs during a fade. FadedOut comes after Render, so its
        // work starts only once the fully faded frame has been drawn.
        RunPhase(Phase::FrameTail, dt, dt);
        RunPhase(Phase::Render, dt, dt);
        if (ui->IsFadedOut())
            RunPhase(Phase::FadedOut, dt, dt);
    }
    else
    {
        // After a long frame the simulation advances by the cap and not by the whole gap, so it
        // falls behind real time instead of taking one huge step. Items that ask for frame time
        // still receive the full dt.
        const float step = dt > kMaxSimulationStep ? kMaxSimulationStep : dt;
        RunPhase(Phase::Simulation, dt, step);
        // A requested scene switch ends the frame here, unrendered; the fade
        // it started takes over from the next frame.
        if (SceneSystem::Get()->IsDeactivateCurrentSceneRequested())
        {
            diagnostics->StopTimer("TickSystems");
            return;
        }
        RunPhase(Phase::World, dt, step);
        RunPhase(Phase::FrameTail, dt, dt);
        RunPhase(Phase::AfterTail, dt, dt);
        RunPhase(Phase::Render, dt, dt);
    }
    diagnostics->StopTimer("TickSystems");
}

namespace
{
void AddCaption(const char* caption)
{
    CameraSystem::Get()->AddLoadScreenLine(caption);
}
}

// The steps built from the system table: each system's calls and captions
// by step and slot. A step's last caption is the one added after its calls;
// the game's own work ends the list (the last caption, the start of play).
const std::vector<GameSystem::InitStep>& GameSystem::GetInitSteps()
{
    // Built once, on first use, and kept for the whole run. The steps hold pointers to the table's
    // items and into their caption strings, so the table must stay in place and unchanged
    // afterwards.
    static const std::vector<InitStep> steps = [] {
        std::vector<InitStep> all(kLastInitStep + 1);
        std::vector<const SystemTable::InitItem*> last(all.size(), nullptr);
        for (const SystemTable::InitItem* item : SystemTable::InitItems())
        {
            // An item without a call name is a caption. It is queued among the calls so that it
            // appears at its own place between them.
            if (item->call.empty())
                all[item->step].calls.push_back({"caption", [item] { AddCaption(item->caption.c_str()); }});
            else
                all[item->step].calls.push_back({item->call, item->run});
            last[item->step] = item;
        }
        // A caption that closes its step moves from the calls to the step's own caption field. For
        // example, a step listing call A, caption X, call B, caption Y keeps A, X and B as calls
        // and shows Y after them. The pop_back relies on the step's last item also being its last
        // call, so nothing may be appended to a step before this loop.
        for (size_t step = 0; step < all.size(); ++step)
            if (last[step] && last[step]->call.empty())
            {
                all[step].caption = last[step]->caption.c_str();
                all[step].calls.pop_back();
            }
        // Step 76's caption depends on the start-up save (see LastStepCaption).
        all[76].caption = nullptr;
        // Added after the loop above, which would otherwise remove it in place of a closing
        // caption.
        all[77].calls.push_back({"GameSystem::StartOfPlay", [] { GameSystem::Get()->StartOfPlay(); }});
        return all;
    }();
    return steps;
}

const char* GameSystem::LastStepCaption()
{
    return OptionSystem::Get()->m_savefileOverride.empty() ? "Loading synopsis" : "loading savefile override";
}

// Carries out the next step of the list and moves the load bar. The game counts as initialized
// only after the calls of the last step have run, and from the next frame on Frame goes to
// TickSystems instead.
void GameSystem::InitializeSystems()
{
    if (m_initialized)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // The counter moves on before the work is done, so the progress set at the end already
    // includes this step.
    const int step = m_initStep++;
    if (step > kLastInitStep)
    {
        GAME_ASSERT_FAIL();
    }
    else
    {
        const InitStep& entry = GetInitSteps()[step];
        for (const InitCall& call : entry.calls)
        {
            // Captions are always shown and never offered to the observer; any other call runs
            // only if the observer did not handle it.
            if (call.name == "caption" || !Call(call.name))
                call.run();
        }
        if (step == 76)
        {
            AddCaption(LastStepCaption());
            LogMsg("GameSystem::InitializeSystems: preparing to launch slideshow", 3);
        }
        else if (entry.caption && entry.caption[0])
        {
            AddCaption(entry.caption);
        }
        if (step == kLastInitStep)
            m_initialized = true;
    }
    CameraSystem::Get()->SetLoadProgress(static_cast<float>(m_initStep) / kLastInitStep);
}

// Chooses what the player sees first: the save named in the options, the camera effect test, or
// the intro slides. A save name whose file does not exist is passed over, and the choice goes on
// as if none had been given.
void GameSystem::StartOfPlay()
{
    const std::string saveName = OptionSystem::Get()->m_savefileOverride;
    LoadSaveSystem* saves = LoadSaveSystem::Get();
    if (!saveName.empty() && saves->SaveFileExists(saveName))
    {
        CameraSystem::Get()->HideLoadScreen();
        saves->LoadGame(saves->MakeSavePath(saveName), false);
        return;
    }
    // The developer's camera effect test owns the screen in place of the
    // front end: no slides or menu are drawn over its test scene.
    if (!OptionSystem::Get()->m_cameraEffectTest.empty())
    {
        CameraSystem::Get()->HideLoadScreen();
        return;
    }
    // The load screen is hidden only after the slide show has been made active, so that there is
    // already something to show behind it.
    UISystem::Get()->StartIntroSlideShow();
    if (UIScreen* slideShow = UISystem::Get()->GetScreen(UIScreen_SlideShow))
        slideShow->SetActive(true, false);
    else
        GAME_ASSERT_FAIL();
    CameraSystem::Get()->HideLoadScreen();
}

// Works from the most dependent part downwards: the scene first, then the unsaved Steam changes,
// which still need their system alive, and at last the systems themselves.
void GameSystem::Shutdown()
{
    LogMsg("GameSystem::Shutdown", 2);
    // The current scene's render, physics and sound objects go before their systems.
    if (SceneSystem::Get()->HasCurrentScene())
        SceneSystem::Get()->DeactivateCurrentScene();
    SteamworksSystem::Get()->StoreIfChanged();
    // The table supplies a separate order for destruction, so a new system's place in it matters
    // as much as its place in the creation order.
    for (const SystemTable::Entry* system : SystemTable::InShutdownOrder())
        system->destroy();
}
