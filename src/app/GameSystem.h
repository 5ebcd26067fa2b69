#pragma once
#include <functional>
#include <string>
#include <vector>

#include "core/GameRun.h"
#include "core/Singleton.h"
#include "app/SystemTable.h"

// The application: creates every system of the system table
// (app/SystemTable.h), runs the staged initialisation one step per frame
// behind the loading screen, then calls the systems each frame in the
// table's order, and shuts everything down in order.
class GameSystem : public Singleton<GameSystem>, public GameRun
{
public:
    // The system itself; GameRun::Get() gives its interface.
    using Singleton<GameSystem>::Get;

    static constexpr int kLastInitStep = 78;
    static constexpr float kMaxSimulationStep = 0.1f;

    // One call of an initialisation step, or a loading-screen line.
    struct InitCall
    {
        std::string name;  // "System::Method"; "caption" for a loading-screen line
        std::function<void()> run;
    };
    struct InitStep
    {
        std::vector<InitCall> calls;
        // The caption added after the calls; empty for none, null when the
        // game decides it as the step runs.
        const char* caption = "";
    };

    // Sees each system call of a frame or an initialisation step by name, with
    // its time argument (0 when it takes none). Returning true skips an
    // initialisation call; frame calls always run.
    using CallObserver = std::function<bool(const std::string& call, float arg)>;

    GameSystem();
    ~GameSystem();

    void Run();
    void CreateSystems();
    void Frame();
    // The device check of a frame; true while the device is lost.
    bool Tick();
    void InitializeSystems();
    void TickSystems(float dt);
    void Shutdown();

    void RequestShutdown() override;
    bool ShouldQuit() const override;
    bool IsInitialized() const override { return m_initialized; }
    bool IsStrategyPaused() const override;
    bool IsDemoAutopilotOn() const override;
    void SetDemoAutopilot(bool on) override;
    void SetDemoAutoTarget(bool on) override;
    int GetInitStep() const { return m_initStep; }

    static const std::vector<InitStep>& GetInitSteps();
    void SetCallObserver(CallObserver observer) { m_observer = std::move(observer); }

    // Connects the basics to the systems they report to (the clock pauses
    // the sound and shows its message through these); part of creating the
    // systems, and done by test fixtures that create systems themselves.
    static void InstallHooks();

private:
    bool Call(const std::string& name, float arg = 0.0f);
    // Calls the systems of one part of the frame (see SystemTable::Phase).
    void RunPhase(SystemTable::Phase phase, float dt, float step);
    void StartOfPlay();
    static const char* LastStepCaption();

    bool m_deviceLostLogged = false;
    bool m_shutdownRequested = false;
    bool m_initialized = false;
    int m_initStep = 0;
    CallObserver m_observer;
};

// Runs the game and returns the process exit code.
int RunGame();
