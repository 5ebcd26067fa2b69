// The frame work of scenes without rendering: the current scene's update over
// 1,000 objects, the player's ship among them and hostile ships near it (so
// the combat and suspense tests find something), plus 8 other scenes of 500
// objects ticked in the background; then a switch between two scenes of the
// same size, in milliseconds and frames. It exits with 2 when a frame takes
// 1 ms or more.
//
//   SceneBench [frames]     (default 300)
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "BenchTiming.h"
#include "core/LogSystem.h"
#include "objects/Ship.h"
#include "render/CameraSystem.h"
#include "story/IntroSystem.h"
#include "support/ObjectWorld.h"
#include "support/RenderTestFiles.h"
#include "support/TestSupport.h"
#include "ui/UISystem.h"
#include "world/SceneSystem.h"
#include "world/Stellar.h"

namespace
{
constexpr int kCurrentObjects = 1000;
constexpr int kBackgroundScenes = 8;
constexpr int kBackgroundObjects = 500;
constexpr float kFrame = 1.0f / 60.0f;

// Fills a scene with ships of two factions on a grid; the first scene's
// ships of faction 2 stand within combat range of the origin.
void Fill(Stellar* scene, int count, MID& nextMID)
{
    for (int i = 0; i < count; ++i)
    {
        Ship* ship = new Ship();
        const char* faction = i % 2 ? "Ostravine" : "Dade Ruvizuz";
        const Ogre::Vector3 at(float(i % 40) * 20.0f, 0.0f, float(i / 40) * 20.0f);
        ship->LoadXML(ParseElement("<ship><MID>" + std::to_string(nextMID++) + "</MID><faction>" + faction +
                                   "</faction><mesh>Ship.mesh</mesh></ship>"));
        SceneSystem::Get()->EnterScene(ship, scene, at);
    }
}
}

int main(int argc, char** argv)
{
    const int frames = argc > 1 ? std::atoi(argv[1]) : 300;
    ObjectWorld world;
    HeadlessRoot root(true);
    TempDir scripts;
    AddGeneratedModels(scripts, {"generated_models.material"}, Ogre::RGN_DEFAULT);
    std::string universe = "<universe>";
    for (int i = 0; i <= kBackgroundScenes + 1; ++i)
        universe += "<stellar><name>Place" + std::to_string(i) + "</name></stellar>";
    world.LoadUniverse(universe + "</universe>");
    std::vector<Stellar*> scenes;
    for (int i = 0; i <= kBackgroundScenes + 1; ++i)
        scenes.push_back(UniverseSystem::Get()->GetStellar("Place" + std::to_string(i), false));

    MID nextMID = 1000;
    Fill(scenes[0], kCurrentObjects, nextMID);
    for (int i = 1; i <= kBackgroundScenes; ++i)
        Fill(scenes[i], kBackgroundObjects, nextMID);
    Fill(scenes[kBackgroundScenes + 1], kCurrentObjects, nextMID);
    IntroSystem::Get()->SetPlayerMIDs(0, 1000);
    // The camera watches the player's ship: its faction is the one the
    // combat tests judge the others by.
    CameraSystem::Get()->SetWatchedMID(1000);

    SceneSystem* sceneSystem = SceneSystem::Get();
    sceneSystem->ActivateScene(scenes[0]);
    if (sceneSystem->GetCurrentScene() != scenes[0])
    {
        std::fprintf(stderr, "the first scene did not become current\n");
        return 1;
    }

    // Preloading runs first, one asset a frame and then the camera's turn.
    int preloadFrames = 0;
    for (; scenes[0]->Preload().IsPreloading() && preloadFrames < 10000; ++preloadFrames)
        scenes[0]->Update(kFrame);
    if (scenes[0]->Preload().IsPreloading())
    {
        std::fprintf(stderr, "preloading did not end\n");
        return 1;
    }
    std::printf("preloading: %d frames\n", preloadFrames);

    std::vector<double> frameTimes;
    for (int frame = 0; frame < frames; ++frame)
    {
        const bench::Clock::time_point start = bench::Clock::now();
        scenes[0]->Update(kFrame);
        for (int i = 1; i <= kBackgroundScenes; ++i)
            scenes[i]->UpdateInactive(kFrame);
        frameTimes.push_back(bench::Seconds(start));
    }
    const double median = bench::Median(frameTimes) * 1000.0;
    std::printf("frame: %d objects current + %d scenes x %d in the background: median %.3f ms over %d frames\n",
                kCurrentObjects, kBackgroundScenes, kBackgroundObjects, median, frames);

    // A switch as the game carries it out at the first scene tick after the
    // fade: the old scene goes, the new one comes with all its objects.
    const bench::Clock::time_point start = bench::Clock::now();
    sceneSystem->RequestDeactivateCurrentScene();
    sceneSystem->RequestActivateScene(scenes[kBackgroundScenes + 1]->GetName(), Scene::KindStellar);
    sceneSystem->ProcessSceneRequests();
    const double switchMs = bench::Seconds(start) * 1000.0;
    if (sceneSystem->GetCurrentScene() != scenes[kBackgroundScenes + 1])
    {
        std::fprintf(stderr, "the switch did not make the second scene current\n");
        return 1;
    }
    std::printf("switch between two scenes of %d objects: %.1f ms (%.1f frames at 60 Hz)\n", kCurrentObjects, switchMs,
                switchMs / (1000.0 * kFrame));
    sceneSystem->DeactivateCurrentScene();
    return median < 1.0 ? 0 : 2;
}
