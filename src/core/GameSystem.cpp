/*
 * Builds the game's systems, starts them up step by step behind a load screen, then drives them
 * frame by frame until someone asks to quit, and takes them down again. RunGame makes the one
 * GameSystem and calls Run, which creates all the singletons, loops over Frame and ends with
 * Shutdown. Until start-up is over, a frame runs one entry of the step table and renders; after
 * that it goes to TickSystems, which picks one of four modes. The step counter m_initStep and the
 * flag m_initialized decide which of the two happens. Creating comes strictly before initializing,
 * so a step may reach a system whose own step is still to come. Most work is announced by name to
 * an optional observer, which can take the place of a start-up call.
 */
#include "core/GameSystem.h"

#include <exception>

#include "ai/ActivityDirectory.h"
#include "ai/ActivitySystem.h"
#include "ai/FlightSystem.h"
#include "ai/IndoorPathSystem.h"
#include "ai/KnowledgeSystem.h"
#include "ai/PathSystem.h"
#include "ai/TacticDirectory.h"
#include "ai/TacticSystem.h"
#include "ai/TaskDirectory.h"
#include "combat/BulletSystem.h"
#include "combat/CombatSystem.h"
#include "combat/DamageSystem.h"
#include "combat/DetectSystem.h"
#include "combat/ExplosionSystem.h"
#include "console/ConsoleSystem.h"
#include "console/DiagnosticsSystem.h"
#include "core/DemoSystem.h"
#include "core/LoadSaveSystem.h"
#include "core/LogSystem.h"
#include "core/OptionSystem.h"
#include "core/TextDirectory.h"
#include "core/TimeSystem.h"
#include "core/UniverseSystem.h"
#include "fleets/AlienInvasionSystem.h"
#include "fleets/BattleSimSystem.h"
#include "fleets/FleetSystem.h"
#include "fleets/NewsSystem.h"
#include "fleets/PirateSystem.h"
#include "input/InputSystem.h"
#include "items/EffectSystem.h"
#include "items/EquipmentSystem.h"
#include "items/ItemFactory.h"
#include "missions/AccomplishmentsSystem.h"
#include "missions/MissionBadgeDirectory.h"
#include "missions/MissionBriefDirectory.h"
#include "missions/MissionSystem.h"
#include "missions/RankSystem.h"
#include "missions/ShopSystem.h"
#include "missions/SkillDirectory.h"
#include "missions/SkillSystem.h"
#include "missions/SteamworksSystem.h"
#include "objects/ActionDirectory.h"
#include "objects/ActionSystem.h"
#include "objects/AnimationSystem.h"
#include "objects/AsteroidFactory.h"
#include "objects/BuildingFactory.h"
#include "objects/ComponentFactory.h"
#include "objects/DeviceFactory.h"
#include "objects/DropShipFactory.h"
#include "objects/FlierFactory.h"
#include "objects/PersonFactory.h"
#include "objects/ShipFactory.h"
#include "objects/SpaceTurretFactory.h"
#include "objects/TurretFactory.h"
#include "objects/UsageDirectory.h"
#include "objects/UsageSystem.h"
#include "objects/VehicleFactory.h"
#include "objects/WormholeFactory.h"
#include "physics/PhysicsFactory.h"
#include "physics/PhysicsSystem.h"
#include "render/CameraSystem.h"
#include "render/GraphicsSystem.h"
#include "sound/SoundSystem.h"
#include "story/ConversationDialogDirectory.h"
#include "story/ConversationScriptDirectory.h"
#include "story/ConversationSystem.h"
#include "story/EventSystem.h"
#include "story/IntroSystem.h"
#include "story/StoryCamSystem.h"
#include "story/StorySystem.h"
#include "story/TutorialSystem.h"
#include "strategy/ColonySystem.h"
#include "strategy/CommandDirectory.h"
#include "strategy/CommandSystem.h"
#include "strategy/FactionSystem.h"
#include "strategy/GoalDirectory.h"
#include "strategy/StrategySystem.h"
#include "travel/DockSystem.h"
#include "travel/DropShipSystem.h"
#include "travel/JumpSystem.h"
#include "travel/WormholeSystem.h"
#include "ui/UISystem.h"
#include "world/HoloScreenDirectory.h"
#include "world/RoomSystem.h"
#include "world/SceneSystem.h"
#include "world/StationFactory.h"
#include "screens/UISlideShow.h"
#include "ui/UIScreen.h"
#include "ui/UIScreenType.h"
#include "world/Scene.h"
#include "platform/os/Os.h"

// The GameRun base registers the new object in its own constructor, so GameRun::Get() already
// answers before the first system is created.
GameSystem::GameSystem() = default;

// GameRun::Get() turns null here. RunGame destroys the object only after Run has returned, so
// systems going down in Shutdown can still ask it about the run.
GameSystem::~GameSystem() = default;

// Returns 0 whenever it returns at all: a std::exception inside Run ends in std::abort, so neither
// Destroy nor the return is reached then.
int RunGame()
{
    GameSystem::Create();
    GameSystem::Get()->Run();
    GameSystem::Destroy();
    return 0;
}

// One try block spans creation, the frame loop and the shutdown, so an exception derived from
// std::exception is handled alike in all three. Quitting is checked only between frames, which
// means a frame that has begun runs to its end first.
void GameSystem::Run()
{
    try
    {
        CreateSystems();
        while (!ShouldQuit())
            Frame();
        // Reached also when the player quits during start-up, with only part of the init steps
        // done. Teardown code therefore has to cope with systems that were created but not
        // initialized.
        Shutdown();
    }
    catch (const std::exception& e)
    {
        // The log may be missing (before its creation, or at the very end of Shutdown) or exist
        // without being initialized, since LogSystem::Init runs only in step 0. In those cases the
        // exception's text is not logged and the process just aborts.
        LogSystem* log = LogSystem::Get();
        if (log && log->IsInitialized())
            log->FatalError(std::string("GameSystem::Run exception:  ") + e.what());
        // Leaves at once, without Shutdown and without destructors, so nothing more is saved or
        // released after a failure.
        std::abort();
    }
}

// Only constructs the singletons; files, devices and data wait for the init steps. All of them
// exist before the first Frame, which the frame code relies on: it dereferences most Get() results
// without a null check. A system added here also needs its Destroy in Shutdown and, if it has to
// be initialized, a call in the step table.
void GameSystem::CreateSystems()
{
    // The log comes first here and goes last in Shutdown, so its lifetime encloses that of every
    // other system.
    LogSystem::Create();
    AsteroidFactory::Create();
    BuildingFactory::Create();
    ComponentFactory::Create();
    DeviceFactory::Create();
    DropShipFactory::Create();
    FlierFactory::Create();
    ItemFactory::Create();
    PersonFactory::Create();
    ShipFactory::Create();
    SpaceTurretFactory::Create();
    StationFactory::Create();
    TurretFactory::Create();
    VehicleFactory::Create();
    WormholeFactory::Create();
    PhysicsFactory::Create();
    ActionDirectory::Create();
    ActivityDirectory::Create();
    CommandDirectory::Create();
    ConversationDialogDirectory::Create();
    ConversationScriptDirectory::Create();
    GoalDirectory::Create();
    HoloScreenDirectory::Create();
    MissionBriefDirectory::Create();
    MissionBadgeDirectory::Create();
    SkillDirectory::Create();
    TacticDirectory::Create();
    TaskDirectory::Create();
    TextDirectory::Create();
    UsageDirectory::Create();
    AccomplishmentsSystem::Create();
    ActionSystem::Create();
    ActivitySystem::Create();
    AlienInvasionSystem::Create();
    AnimationSystem::Create();
    BattleSimSystem::Create();
    BulletSystem::Create();
    CameraSystem::Create();
    ColonySystem::Create();
    CombatSystem::Create();
    CommandSystem::Create();
    ConversationSystem::Create();
    ConsoleSystem::Create();
    DamageSystem::Create();
    DemoSystem::Create();
    DetectSystem::Create();
    DiagnosticsSystem::Create();
    DockSystem::Create();
    DropShipSystem::Create();
    EffectSystem::Create();
    EquipmentSystem::Create();
    EventSystem::Create();
    ExplosionSystem::Create();
    FactionSystem::Create();
    FleetSystem::Create();
    FlightSystem::Create();
    GraphicsSystem::Create();
    JumpSystem::Create();
    IndoorPathSystem::Create();
    InputSystem::Create();
    IntroSystem::Create();
    KnowledgeSystem::Create();
    LoadSaveSystem::Create();
    MissionSystem::Create();
    OptionSystem::Create();
    NewsSystem::Create();
    PathSystem::Create();
    PhysicsSystem::Create();
    PirateSystem::Create();
    RankSystem::Create();
    RoomSystem::Create();
    SceneSystem::Create();
    ShopSystem::Create();
    SkillSystem::Create();
    SoundSystem::Create();
    SteamworksSystem::Create();
    StorySystem::Create();
    StoryCamSystem::Create();
    StrategySystem::Create();
    TacticSystem::Create();
    TimeSystem::Create();
    TutorialSystem::Create();
    UISystem::Create();
    UniverseSystem::Create();
    UsageSystem::Create();
    WormholeSystem::Create();
}

// Tells the observer, if one is set, the name and argument of the call about to be made. True
// means the observer has dealt with it. Only InitializeSystems acts on the answer, by skipping the
// real call; the frame code ignores it and makes its call regardless. Without an observer the
// result is false, so start-up runs in full.
bool GameSystem::Call(const char* name, float arg)
{
    return m_observer && m_observer(name, arg);
}

// Each frame render goes through here, so the observer sees it in its place among the other calls
// of the frame.
void GameSystem::RenderFrame()
{
    Call("GraphicsSystem::RenderFrame");
    GraphicsSystem::Get()->RenderFrame();
}

// Only raises a flag, so it can be called in the middle of a tick: the systems stay alive until
// the frame is over and Run looks at ShouldQuit again.
void GameSystem::RequestShutdown()
{
    LogMsg("GameSystem::RequestShutdown", 2);
    m_shutdownRequested = true;
}

// Until there is a render window, the closed state cannot be asked for and the request flag alone
// decides. That covers the first pass of the loop, before step 0 has initialized graphics, and
// calls made once the graphics system is gone.
bool GameSystem::ShouldQuit() const
{
    GraphicsSystem* graphics = GraphicsSystem::Get();
    if (graphics && graphics->GetRenderWindow())
        return graphics->IsWindowClosed() || m_shutdownRequested;
    return m_shutdownRequested;
}

// One pass of the main loop, with three outcomes tried in order: a lost device only renders,
// unfinished start-up runs one step and renders, and otherwise the systems tick. Rendering after
// each step is what lets the load screen show its new caption and progress before the next,
// possibly long, step blocks the loop.
void GameSystem::Frame()
{
    // An inactive window holds the loop to at most four frames a second (1000 / 250 ms). Start-up
    // is exempt, so loading goes on at full speed while the player is in another window.
    GraphicsSystem* graphics = GraphicsSystem::Get();
    if (m_initialized && !graphics->IsWindowActive())
        os::SleepMilliseconds(250);

    // Runs on every pass, even during start-up and while the device is lost. On the first pass
    // that is before TimeSystem::Init, which belongs to step 0, so Update has to work on a merely
    // constructed object.
    TimeSystem::Get()->Update();
    const float dt = TimeSystem::Get()->GetFrameTime();

    if (Tick())
    {
        RenderFrame();
        return;
    }
    if (!m_initialized)
    {
        InitializeSystems();
        RenderFrame();
        return;
    }
    TickSystems(dt);
}

// Despite its name it advances nothing: it answers whether the frame must be held because the
// graphics device is lost. True makes Frame skip both the init step and the system ticks, so
// start-up and simulation resume where they stopped once the device is back.
bool GameSystem::Tick()
{
    // The step counter is tested first because options and graphics are initialized in step 0.
    // Before that, neither the option nor the device state means anything yet.
    if (m_initStep > 0 && OptionSystem::Get()->do_device_lost_check && GraphicsSystem::Get()->IsDeviceLost())
    {
        // The flag keeps the log to one line per loss, although this branch runs every frame until
        // the device returns. It also tells the code below that a recovery is worth reporting, and
        // is cleared there, ready for the next loss.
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

// The sound, UI and stats calls that end every frame of the special modes.
void GameSystem::FrameTail(float dt)
{
    // The ordinary frame ends with these calls too. Sound, interface and Steam therefore keep
    // running through pauses, story sequences and fades, always with the unclamped frame time.
    // They do not run during start-up, while the device is lost, or in a frame cut short by a
    // scene switch.
    Call("SoundSystem::Tick", dt);
    SoundSystem::Get()->Tick(dt);
    Call("UISystem::Update", dt);
    UISystem::Get()->Update(dt);
    SteamworksSystem* steam = SteamworksSystem::Get();
    Call("SteamworksSystem::RunCallbacks");
    steam->RunCallbacks();
    // Asked again each frame until the system reports the request as made, so a first attempt that
    // does not get through is simply repeated. The answer arrives through the callbacks run above.
    if (!steam->IsStatsRequested())
    {
        Call("SteamworksSystem::RequestStats");
        steam->RequestStats();
    }
}

// Runs one frame of the started game in exactly one of four modes, tested in this order: a story
// camera sequence, pause, fade-out, ordinary play. The order matters where states overlap: a
// sequence during a pause still takes the first branch, and a pause during a fade takes the
// second, which holds back the scene switch. Only ordinary play advances the simulation.
void GameSystem::TickSystems(float dt)
{
    DiagnosticsSystem* diagnostics = DiagnosticsSystem::Get();
    // Every way out of this method has to stop this timer, including the early return in ordinary
    // play.
    diagnostics->StartTimer("TickSystems");

    // Input comes before the choice of mode, so a pause or a sequence triggered by a key already
    // counts in this frame.
    Call("InputSystem::Tick", dt);
    InputSystem::Get()->Tick(dt);

    TimeSystem* time = TimeSystem::Get();
    UISystem* ui = UISystem::Get();

    // While a sequence plays, the simulation, missions and scene switching stand still; only the
    // sequence and the camera move. The console and diagnostics stay in use.
    if (StoryCamSystem::Get()->GetCurrentSequence() != 0)
    {
        Call("ConsoleSystem::Tick");
        ConsoleSystem::Get()->Tick();
        Call("DiagnosticsSystem::Tick");
        diagnostics->Tick();
        // A pause freezes the sequence and its camera but not the frame: interface and sound still
        // update and the picture is still drawn, so the pause can be ended from there.
        if (!time->IsPaused())
        {
            // A queued sequence is begun before the update, so it gets its first advance in the
            // same frame, and the camera ticks last to follow what the sequence has just set.
            Call("StoryCamSystem::BeginQueuedSequence");
            StoryCamSystem::Get()->BeginQueuedSequence();
            Call("StoryCamSystem::UpdateSequence", dt);
            StoryCamSystem::Get()->UpdateSequence(dt);
            Call("CameraSystem::Tick", dt);
            CameraSystem::Get()->Tick(dt);
        }
        FrameTail(dt);
        RenderFrame();
    }
    else if (time->IsPaused())
    {
        Call("ConsoleSystem::Tick");
        ConsoleSystem::Get()->Tick();
        Call("DiagnosticsSystem::Tick");
        diagnostics->Tick();
        // The tutorial goes on during a pause, unlike the missions and the story.
        Call("TutorialSystem::Tick", dt);
        TutorialSystem::Get()->Tick(dt);
        FrameTail(dt);
        RenderFrame();
        // Must follow the render: the screens that own scenes put off their closing until the
        // frame that may still draw those scenes is done.
        Call("UISystem::PostRender");
        ui->PostRender();
        // The watch camera can still be flown while the game is paused.
        if (InputSystem::Get()->GetActiveControllerKind() == InputSystem::ControllerWatchCam)
        {
            // This is the second input tick of the frame, added only for the watch camera. Since
            // both calls come after the render, the movement becomes visible in the next frame.
            Call("InputSystem::Tick", dt);
            InputSystem::Get()->Tick(dt);
            Call("CameraSystem::Tick", dt);
            CameraSystem::Get()->Tick(dt);
        }
    }
    else if (ui->IsFadingOut() || ui->IsFadedOut())
    {
        // The interface update in here is what moves the fade on, so the fade may complete within
        // this very frame. That is why IsFadedOut is asked afresh below instead of reusing the
        // result from the branch condition.
        FrameTail(dt);
        RenderFrame();
        if (ui->IsFadedOut())
        {
            // The scene system ticks only once the view is fully covered, and after the render, so
            // a switch of scenes is not seen halfway through the fade.
            Call("SceneSystem::Tick", dt);
            SceneSystem::Get()->Tick(dt);
        }
    }
    else
    {
        // Caps the time the simulation moves in one frame. If a frame took three times
        // kMaxSimulationStep, physics, bullets and universe advance by one kMaxSimulationStep and
        // the game world slows down instead of jumping. The calls given dt, such as camera, sound
        // and interface, still follow the real frame time.
        const float step = dt > kMaxSimulationStep ? kMaxSimulationStep : dt;

        // These updates run ahead of the physics step, so whatever they hand to physics is in
        // place when it moves. Bullets and the universe come after it and see the new positions.
        Call("FleetSystem::Update");
        FleetSystem::Get()->Update();
        Call("FlightSystem::Update");
        FlightSystem::Get()->Update();
        Call("DropShipSystem::Update");
        DropShipSystem::Get()->Update();
        Call("DropShipSystem::UpdateRetreatCountdown");
        DropShipSystem::Get()->UpdateRetreatCountdown();
        Call("CombatSystem::Update");
        CombatSystem::Get()->Update();
        Call("ExplosionSystem::Update");
        ExplosionSystem::Get()->Update();

        Call("PhysicsSystem::Tick", step);
        PhysicsSystem::Get()->Tick(step);
        Call("BulletSystem::Update", step);
        BulletSystem::Get()->Update(step);
        Call("UniverseSystem::Tick", step);
        UniverseSystem::Get()->Tick(step);

        // A requested scene switch ends the frame here, unrendered; the fade
        // it started takes over from the next frame.
        if (SceneSystem::Get()->IsDeactivateCurrentSceneRequested())
        {
            // The timer is stopped by hand because this return bypasses the stop at the end of the
            // method.
            diagnostics->StopTimer("TickSystems");
            return;
        }

        // From here on the current scene is known to stay for this frame, so strategy, missions
        // and story do not work on a scene that is about to go.
        Call("DemoSystem::Tick");
        DemoSystem::Get()->Tick();
        // Fired events are removed in a separate pass after the check, so the list is not
        // shortened while it is being gone through.
        Call("EventSystem::CheckEvents");
        EventSystem::Get()->CheckEvents();
        Call("EventSystem::RemoveFiredEvents");
        EventSystem::Get()->RemoveFiredEvents();
        Call("StrategySystem::Update");
        StrategySystem::Get()->Update();
        Call("CommandSystem::Update");
        CommandSystem::Get()->Update();
        Call("NewsSystem::Update");
        NewsSystem::Get()->Update();
        Call("ColonySystem::Update");
        ColonySystem::Get()->Update();
        Call("TutorialSystem::Tick", dt);
        TutorialSystem::Get()->Tick(dt);
        // Rooms are ticked only while a station is the active scene.
        if (SceneSystem::Get()->IsStationActive())
        {
            Call("RoomSystem::Tick");
            RoomSystem::Get()->Tick();
        }
        Call("MissionSystem::Tick");
        MissionSystem::Get()->Tick();
        Call("StorySystem::Tick");
        StorySystem::Get()->Tick();
        Call("StoryCamSystem::Tick", dt);
        StoryCamSystem::Get()->Tick(dt);
        Call("BattleSimSystem::UpdateStationAlarm");
        BattleSimSystem::Get()->UpdateStationAlarm();
        Call("AlienInvasionSystem::Update");
        AlienInvasionSystem::Get()->Update();
        Call("PirateSystem::Update");
        PirateSystem::Get()->Update();
        // The camera follows the simulation, story and missions, so the frame is drawn from where
        // these have left things. It gets the full dt, not the capped step.
        Call("CameraSystem::Tick", dt);
        CameraSystem::Get()->Tick(dt);
        Call("JumpSystem::Update", dt);
        JumpSystem::Get()->Update(dt);
        Call("ConversationSystem::Tick");
        ConversationSystem::Get()->Tick();
        Call("ConsoleSystem::Tick");
        ConsoleSystem::Get()->Tick();
        Call("DiagnosticsSystem::Tick");
        diagnostics->Tick();
        FrameTail(dt);
        // In ordinary play the scene system ticks before the render, unlike in the fade branch,
        // where it comes after.
        Call("SceneSystem::Tick", dt);
        SceneSystem::Get()->Tick(dt);
        RenderFrame();
    }

    diagnostics->StopTimer("TickSystems");
}

namespace
{
// A free function, so that the captureless lambdas of the step table can call it without an
// object. It needs no more than the camera system, which owns the load screen.
void AddCaption(const char* caption)
{
    CameraSystem::Get()->AddLoadScreenLine(caption);
}
}

// Pairs the name shown to the observer with the code to run. The unary plus turns the captureless
// lambda into a plain function pointer, so a body cannot use local variables and has to go through
// Get(). A comma in the body must stand inside parentheses, or the preprocessor takes it for
// another macro argument.
#define STEP_CALL(name, body)                                                                                          \
    GameSystem::InitCall                                                                                               \
    {                                                                                                                  \
        name, +[] { body; }                                                                                            \
    }

// The start-up sequence, one entry per frame, indexed by m_initStep. Positions matter:
// InitializeSystems treats number 76 specially and stops at kLastInitStep, so inserting or
// removing an entry shifts both. Entries without calls keep their number and just cost a frame.
const std::vector<GameSystem::InitStep>& GameSystem::GetInitSteps()
{
    // A caption is added after its entry's calls, so it names the work of the next entry:
    // "Initializing sound system" ends step 0 and stands on the screen while step 1 runs. Step 0
    // adds more captions as calls of its own, because no load screen exists before ShowLoadScreen,
    // which in turn needs graphics, camera and the intro resources. OptionSystem::Init leads,
    // since the copying of demo saves already reads an option. The table is built once, on the
    // first call.
    static const std::vector<InitStep> steps = {
        /* 0 */ {{STEP_CALL("OptionSystem::Init", OptionSystem::Get()->Init()),
                  STEP_CALL("LoadSaveSystem::InitFolders", LoadSaveSystem::Get()->InitFolders()),
                  STEP_CALL("LoadSaveSystem::CopyDemoSaves",
                            if (OptionSystem::Get()->copy_demo_savefiles) LoadSaveSystem::Get()->CopyDemoSaves()),
                  STEP_CALL("LogSystem::Init", LogSystem::Get()->Init()),
                  STEP_CALL("SteamworksSystem::Init", SteamworksSystem::Get()->Init()),
                  STEP_CALL("GraphicsSystem::Init", GraphicsSystem::Get()->Init()),
                  STEP_CALL("CameraSystem::Init", CameraSystem::Get()->Init()),
                  STEP_CALL("GraphicsSystem::LoadIntroResources", GraphicsSystem::Get()->LoadIntroResources()),
                  STEP_CALL("CameraSystem::ShowLoadScreen", CameraSystem::Get()->ShowLoadScreen()),
                  STEP_CALL("caption", AddCaption("Initializing graphics system")),
                  STEP_CALL("caption", AddCaption("Initializing camera system")),
                  STEP_CALL("TimeSystem::Init", TimeSystem::Get()->Init()),
                  STEP_CALL("caption", AddCaption("Initializing time system"))},
                 "Initializing sound system"},
        /* 1 */ {{STEP_CALL("SoundSystem::Init", SoundSystem::Get()->Init())}, "loading graphics"},
        /* 2 */
        {{STEP_CALL("GraphicsSystem::LoadResources", GraphicsSystem::Get()->LoadResources())},
         "Initializing physics system"},
        /* 3 */ {{STEP_CALL("PhysicsSystem::Init", PhysicsSystem::Get()->Init())}, "Initializing physics factory"},
        /* 4 */ {{STEP_CALL("PhysicsFactory::Init", PhysicsFactory::Get()->Init())}, "Initializing item factory"},
        /* 5 */ {{STEP_CALL("ItemFactory::Init", ItemFactory::Get()->Init())}, "Initializing building factory"},
        /* 6 */ {{STEP_CALL("BuildingFactory::Load", BuildingFactory::Get()->Load())}, "Initializing asteroid factory"},
        /* 7 */
        {{STEP_CALL("AsteroidFactory::Load", AsteroidFactory::Get()->Load())}, "Initializing component factory"},
        /* 8 */ {{STEP_CALL("ComponentFactory::Load", ComponentFactory::Get()->Load())}, "Initializing ship factory"},
        /* 9 */ {{STEP_CALL("ShipFactory::Load", ShipFactory::Get()->Load())}, "Initializing station factory"},
        /* 10 */ {{STEP_CALL("StationFactory::Init", StationFactory::Get()->Init())}, "Initializing turret factory"},
        /* 11 */
        {{STEP_CALL("TurretFactory::Load", TurretFactory::Get()->Load()),
          STEP_CALL("SpaceTurretFactory::Load", SpaceTurretFactory::Get()->Load()),
          STEP_CALL("WormholeFactory::Load", WormholeFactory::Get()->Load()),
          STEP_CALL("FlierFactory::Load", FlierFactory::Get()->Load())},
         "Initializing vehicle factory"},
        /* 12 */ {{STEP_CALL("VehicleFactory::Load", VehicleFactory::Get()->Load())}, "Initializing drop ship factory"},
        /* 13 */ {{STEP_CALL("DropShipFactory::Load", DropShipFactory::Get()->Load())}, "Initializing device factory"},
        /* 14 */ {{STEP_CALL("DeviceFactory::Load", DeviceFactory::Get()->Load())}, "Initializing person factory"},
        /* 15 */ {{STEP_CALL("PersonFactory::Load", PersonFactory::Get()->Load())}, "Initializing activity directory"},
        /* 16 */
        {{STEP_CALL("ActivityDirectory::Load", ActivityDirectory::Get()->Load())}, "Initializing task directory"},
        /* 17 */ {{STEP_CALL("TaskDirectory::Init", TaskDirectory::Get()->Init())}, "Initializing tactic directory"},
        /* 18 */ {{STEP_CALL("TacticDirectory::Load", TacticDirectory::Get()->Load())}, "Initializing tactic system"},
        /* 19 */ {{STEP_CALL("TacticSystem::Init", TacticSystem::Get()->Init())}, "Initializing action system"},
        /* 20 */ {{STEP_CALL("ActionDirectory::Load", ActionDirectory::Get()->Load())}, "Initializing action system"},
        /* 21 */
        {{STEP_CALL("ActionSystem::Init", ActionSystem::Get()->Init()),
          STEP_CALL("AnimationSystem::Init", AnimationSystem::Get()->Init())},
         "Initializing knowledge system"},
        /* 22 */ {{STEP_CALL("KnowledgeSystem::Init", KnowledgeSystem::Get()->Init())}, "Initializing flight system"},
        /* 23 */ {{STEP_CALL("FlightSystem::Init", FlightSystem::Get()->Init())}, "Initializing path system"},
        /* 24 */
        {{STEP_CALL("PathSystem::Init", PathSystem::Get()->Init()),
          STEP_CALL("IndoorPathSystem::Init", IndoorPathSystem::Get()->Init())},
         "Initializing combat system"},
        /* 25 */ {{STEP_CALL("CombatSystem::Init", CombatSystem::Get()->Init())}, "Initializing conversation system"},
        /* 26 */ {{}, ""},
        /* 27 */
        {{STEP_CALL("ConversationSystem::Init", ConversationSystem::Get()->Init())}, "Initializing script directory"},
        /* 28 */
        {{STEP_CALL("ConversationScriptDirectory::Load", ConversationScriptDirectory::Get()->Load())},
         "Initializing dialog directory"},
        /* 29 */
        {{STEP_CALL("ConversationDialogDirectory::Load", ConversationDialogDirectory::Get()->Load())},
         "Initializing console system"},
        /* 30 */ {{STEP_CALL("ConsoleSystem::Init", ConsoleSystem::Get()->Init())}, "Initializing faction system"},
        /* 31 */ {{STEP_CALL("FactionSystem::Init", FactionSystem::Get()->Init())}, "Initializing damage system"},
        /* 32 */ {{STEP_CALL("DamageSystem::Init", DamageSystem::Get()->Init())}, "Initializing tutorial system"},
        /* 33 */ {{}, ""},
        /* 34 */ {{STEP_CALL("TutorialSystem::Init", TutorialSystem::Get()->Init())}, "Initializing load save system"},
        /* 35 */ {{}, "Initializing universe system"},
        /* 36 */ {{STEP_CALL("UniverseSystem::Init", UniverseSystem::Get()->Init())}, ""},
        /* 37 */ {{}, "Initializing activity system"},
        /* 38 */ {{STEP_CALL("ActivitySystem::Init", ActivitySystem::Get()->Init())}, "Initializing bullet system"},
        /* 39 */ {{STEP_CALL("BulletSystem::Init", BulletSystem::Get()->Init())}, "Initializing fleet system"},
        /* 40 */ {{STEP_CALL("FleetSystem::Init", FleetSystem::Get()->Init())}, "Initializing input system"},
        /* 41 */ {{STEP_CALL("InputSystem::Init", InputSystem::Get()->Init())}, "Initializing scene system"},
        /* 42 */ {{STEP_CALL("SceneSystem::Init", SceneSystem::Get()->Init())}, "Initializing room system"},
        /* 43 */ {{STEP_CALL("RoomSystem::Init", RoomSystem::Get()->Init())}, "Initializing dock system"},
        /* 44 */ {{STEP_CALL("DockSystem::Init", DockSystem::Get()->Init())}, "Initializing drop ship system"},
        /* 45 */ {{STEP_CALL("DropShipSystem::Init", DropShipSystem::Get()->Init())}, "Initializing wormhole system"},
        /* 46 */ {{STEP_CALL("WormholeSystem::Init", WormholeSystem::Get()->Init())}, "Initializing detect system"},
        /* 47 */ {{STEP_CALL("DetectSystem::Init", DetectSystem::Get()->Init())}, "Initializing effect system"},
        /* 48 */ {{STEP_CALL("EffectSystem::Init", EffectSystem::Get()->Init())}, "Initializing equipment system"},
        /* 49 */
        {{STEP_CALL("EquipmentSystem::Init", EquipmentSystem::Get()->Init())}, "Initializing explosion system"},
        /* 50 */ {{STEP_CALL("ExplosionSystem::Init", ExplosionSystem::Get()->Init())}, "Initializing jump system"},
        /* 51 */ {{STEP_CALL("JumpSystem::Init", JumpSystem::Get()->Init())}, "Initializing usage directory"},
        /* 52 */ {{STEP_CALL("UsageDirectory::Load", UsageDirectory::Get()->Load())}, "Initializing usage system"},
        /* 53 */ {{}, "Initializing mission system"},
        /* 54 */ {{STEP_CALL("MissionSystem::Init", MissionSystem::Get()->Init())}, "Initializing story system"},
        /* 55 */
        {{STEP_CALL("StorySystem::Init", StorySystem::Get()->Init()),
          STEP_CALL("StoryCamSystem::Init", StoryCamSystem::Get()->Init())},
         ""},
        /* 56 */ {{}, "Initializing rank system"},
        /* 57 */ {{STEP_CALL("RankSystem::Init", RankSystem::Get()->Init())}, "Initializing shop system"},
        /* 58 */ {{STEP_CALL("ShopSystem::Init", ShopSystem::Get()->Init())}, "Initializing colony system"},
        /* 59 */
        {{STEP_CALL("ColonySystem::Init", ColonySystem::Get()->Init())}, "Initializing mission brief directory"},
        /* 60 */
        {{STEP_CALL("MissionBriefDirectory::Load", MissionBriefDirectory::Get()->Load()),
          STEP_CALL("MissionBadgeDirectory::Load", MissionBadgeDirectory::Get()->Load())},
         "Initializing pirate system"},
        /* 61 */
        {{STEP_CALL("PirateSystem::LoadPirateDirectory", PirateSystem::Get()->LoadPirateDirectory())},
         "Initializing strategy system"},
        /* 62 */ {{STEP_CALL("StrategySystem::Init", StrategySystem::Get()->Init())}, "Initializing command directory"},
        /* 63 */
        {{STEP_CALL("CommandDirectory::LoadCommands", CommandDirectory::Get()->LoadCommands())},
         "Initializing command system"},
        /* 64 */ {{STEP_CALL("CommandSystem::Init", CommandSystem::Get()->Init())}, "Initializing battle sim system"},
        /* 65 */ {{}, ""},
        /* 66 */
        {{STEP_CALL("BattleSimSystem::Init", BattleSimSystem::Get()->Init()),
          STEP_CALL("AlienInvasionSystem::Init", AlienInvasionSystem::Get()->Init())},
         "Initializing goal directory"},
        /* 67 */
        {{STEP_CALL("GoalDirectory::LoadGoals", GoalDirectory::Get()->LoadGoals())}, "Initializing event system"},
        /* 68 */ {{STEP_CALL("EventSystem::Init", EventSystem::Get()->Init())}, "Initializing news system"},
        /* 69 */ {{STEP_CALL("NewsSystem::Init", NewsSystem::Get()->Init())}, "Initializing skill directory"},
        /* 70 */ {{STEP_CALL("SkillDirectory::Load", SkillDirectory::Get()->Load())}, "Initializing skill system"},
        /* 71 */ {{STEP_CALL("SkillSystem::Init", SkillSystem::Get()->Init())}, "Initializing accomplishments system"},
        /* 72 */
        {{STEP_CALL("AccomplishmentsSystem::Init", AccomplishmentsSystem::Get()->Init())}, "Initializing intro system"},
        /* 73 */ {{STEP_CALL("IntroSystem::Init", IntroSystem::Get()->Init())}, "Initializing user interface"},
        /* 74 */
        {{STEP_CALL("TextDirectory::Load", TextDirectory::Get()->Load()),
          STEP_CALL("UISystem::Init", UISystem::Get()->Init()),
          STEP_CALL("HoloScreenDirectory::Init", HoloScreenDirectory::Get()->Init())},
         "Initializing diagnostics system"},
        /* 75 */ {{STEP_CALL("DiagnosticsSystem::Init", DiagnosticsSystem::Get()->Init())}, "Initializing demo system"},
        // Step 76's caption depends on the start-up save (see LastStepCaption).
        /* 76 */ {{STEP_CALL("DemoSystem::Init", DemoSystem::Get()->Init())}, nullptr},
        /* 77 */ {{STEP_CALL("GameSystem::StartOfPlay", GameSystem::Get()->StartOfPlay())}, ""},
        /* 78 */ {{}, ""},
    };
    return steps;
}

#undef STEP_CALL

// Cannot be a fixed entry in the table, which is built in step 0 before the options are read; it
// is worked out when step 76 ends. It looks only at whether a save is named. Whether that file
// exists is settled by StartOfPlay in the following step.
const char* GameSystem::LastStepCaption()
{
    return OptionSystem::Get()->savefile_override.empty() ? "Loading synopsis" : "loading savefile override";
}

// Runs the next entry of the step table and moves the load progress. Frame calls it once per pass
// until m_initialized is set; a call after that asserts and changes nothing.
void GameSystem::InitializeSystems()
{
    if (m_initialized)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // The counter moves on before the calls run, so during step 0 it already reads 1. From the
    // next frame on, that opens the device check in Tick.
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
            // Captions are compared first and always run, without being reported to the observer.
            // For the other calls an answer of true from the observer means the real
            // initialization is skipped.
            if (std::string(call.name) == "caption" || !Call(call.name))
                call.run();
        }
        if (step == 76)
        {
            AddCaption(LastStepCaption());
            LogMsg("GameSystem::InitializeSystems: preparing to launch slideshow", 3);
        }
        else if (entry.caption && entry.caption[0])
        {
            // Both a null and an empty caption add no line, so the load screen keeps the previous
            // one.
            AddCaption(entry.caption);
        }
        // Set only after the last entry's calls, so code running inside a step still finds
        // start-up unfinished. The next frame is the first to reach TickSystems.
        if (step == kLastInitStep)
            m_initialized = true;
    }
    // The counter already includes the step just run: after step 0 the bar stands at 1 /
    // kLastInitStep. The cast keeps the division from being done in integers, which would give 0
    // for nearly the whole start-up.
    CameraSystem::Get()->SetLoadProgress(static_cast<float>(m_initStep) / kLastInitStep);
}

// Hands over from loading to playing, as the call of step 77. It goes straight into the save named
// in the options if that file exists; with no name, or a name without a file, the intro slide show
// starts instead.
void GameSystem::StartOfPlay()
{
    const std::string saveName = OptionSystem::Get()->savefile_override;
    LoadSaveSystem* saves = LoadSaveSystem::Get();
    if (!saveName.empty() && saves->SaveFileExists(saveName))
    {
        // The load screen goes before the game is loaded here, whereas the slide show below is
        // brought up first and the load screen hidden after it.
        CameraSystem::Get()->HideLoadScreen();
        saves->LoadGame(saves->MakeSavePath(saveName), false);
        return;
    }
    UISystem::Get()->StartIntroSlideShow();
    if (UIScreen* slideShow = UISystem::Get()->GetScreen(UIScreen_SlideShow))
        slideShow->SetActive(true, false);
    else
        GAME_ASSERT_FAIL();
    CameraSystem::Get()->HideLoadScreen();
}

// Undoes CreateSystems, but not in simple reverse order: factories and directories go first, then
// the game systems, and the services many others lean on go last. The checks for null and for a
// current scene let it run after an unfinished start-up as well.
void GameSystem::Shutdown()
{
    LogMsg("GameSystem::Shutdown", 2);
    // The current scene's render, physics and sound objects go before their systems.
    if (SceneSystem* scenes = SceneSystem::Get())
        if (scenes->HasCurrentScene())
            scenes->DeactivateCurrentScene();
    // Stats are stored only when they have been received and then changed, and before the Steam
    // system is destroyed below. Storing without having received them would send values that never
    // came from the player's account.
    if (SteamworksSystem* steam = SteamworksSystem::Get())
        if (steam->HaveStatsBeenReceived() && steam->HaveStatsChanged())
            steam->Store();

    AsteroidFactory::Destroy();
    BuildingFactory::Destroy();
    ComponentFactory::Destroy();
    DeviceFactory::Destroy();
    DropShipFactory::Destroy();
    FlierFactory::Destroy();
    ItemFactory::Destroy();
    PersonFactory::Destroy();
    ShipFactory::Destroy();
    SpaceTurretFactory::Destroy();
    StationFactory::Destroy();
    TurretFactory::Destroy();
    VehicleFactory::Destroy();
    WormholeFactory::Destroy();
    ActionDirectory::Destroy();
    ActivityDirectory::Destroy();
    CommandDirectory::Destroy();
    ConversationDialogDirectory::Destroy();
    ConversationScriptDirectory::Destroy();
    GoalDirectory::Destroy();
    HoloScreenDirectory::Destroy();
    MissionBriefDirectory::Destroy();
    MissionBadgeDirectory::Destroy();
    PirateSystem::Destroy();
    SkillDirectory::Destroy();
    TacticDirectory::Destroy();
    TaskDirectory::Destroy();
    TextDirectory::Destroy();
    UsageDirectory::Destroy();
    AccomplishmentsSystem::Destroy();
    ActionSystem::Destroy();
    ActivitySystem::Destroy();
    AlienInvasionSystem::Destroy();
    AnimationSystem::Destroy();
    BattleSimSystem::Destroy();
    ColonySystem::Destroy();
    CombatSystem::Destroy();
    CommandSystem::Destroy();
    ConversationSystem::Destroy();
    ConsoleSystem::Destroy();
    DamageSystem::Destroy();
    DemoSystem::Destroy();
    DetectSystem::Destroy();
    DiagnosticsSystem::Destroy();
    DockSystem::Destroy();
    DropShipSystem::Destroy();
    EffectSystem::Destroy();
    EquipmentSystem::Destroy();
    EventSystem::Destroy();
    ExplosionSystem::Destroy();
    FactionSystem::Destroy();
    FleetSystem::Destroy();
    FlightSystem::Destroy();
    JumpSystem::Destroy();
    IntroSystem::Destroy();
    KnowledgeSystem::Destroy();
    LoadSaveSystem::Destroy();
    MissionSystem::Destroy();
    NewsSystem::Destroy();
    RankSystem::Destroy();
    RoomSystem::Destroy();
    ShopSystem::Destroy();
    SkillSystem::Destroy();
    SteamworksSystem::Destroy();
    StorySystem::Destroy();
    StoryCamSystem::Destroy();
    StrategySystem::Destroy();
    TacticSystem::Destroy();
    TutorialSystem::Destroy();
    UsageSystem::Destroy();
    WormholeSystem::Destroy();
    // What is left from here on serves the systems already destroyed. Moving one of these up means
    // checking first that no later destructor still calls its Get().
    UniverseSystem::Destroy();
    TimeSystem::Destroy();
    PhysicsFactory::Destroy();
    CameraSystem::Destroy();
    InputSystem::Destroy();
    PathSystem::Destroy();
    IndoorPathSystem::Destroy();
    SoundSystem::Destroy();
    // Bullets go before physics, so a bullet's physics objects can still be released through a
    // living physics system.
    BulletSystem::Destroy();
    PhysicsSystem::Destroy();
    // Scene and interface go before graphics, as both work with objects that belong to the
    // renderer.
    SceneSystem::Destroy();
    UISystem::Destroy();
    OptionSystem::Destroy();
    GraphicsSystem::Destroy();
    // Last, so that the destructors above can still write to the log.
    LogSystem::Destroy();
}
