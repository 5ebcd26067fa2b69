// A new game without rendering, as a player starts one from the
// character-creation screen: the sample initial game is loaded, the player's
// person and ship are made from the first character option and the start
// scene becomes current. Runs in the staged tree next to the program and
// reports the time of each run and the peak memory; exits with 1 when the
// new game went wrong and with 2 when the median run takes 1 s or more.
//
//   NewGameBench [runs]     (default 5)
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "BenchTiming.h"
#include "app/LoadSaveSystem.h"
#include "core/OptionSystem.h"
#include "world/UniverseSystem.h"
#include "objects/Person.h"
#include "story/IntroSystem.h"
#include "support/ObjectWorld.h"
#include "support/RenderTestFiles.h"
#include "support/SampleStartUp.h"
#include "world/Scene.h"
#include "world/SceneSystem.h"

namespace
{
long PeakKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}
}

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    std::string folder = argv[0];
    folder = folder.substr(0, folder.rfind('/') + 1) + "run/bin/game";
    if (chdir(folder.c_str()) != 0)
    {
        std::fprintf(stderr, "no staged tree at %s\n", folder.c_str());
        return 1;
    }
    ObjectWorld world;
    HeadlessRoot root(true);
    TempDir scripts;
    AddGeneratedModels(scripts, {"generated_models.material"}, Ogre::RGN_DEFAULT);
    const std::string sheets = "../../media/spreadsheet/";
    OptionSystem::Get()->m_initialGameSavefilePath = sheets + "initial_game.xml";
    OptionSystem::Get()->m_skipCharGen = false;
    LoadSampleStartUp(sheets);

    std::vector<double> times;
    for (int run = 0; run < runs; ++run)
    {
        SceneSystem* scenes = SceneSystem::Get();
        if (scenes->HasCurrentScene())
            scenes->DeactivateCurrentScene();
        const bench::Clock::time_point start = bench::Clock::now();
        LoadSaveSystem::Get()->StartNewGame();
        times.push_back(bench::Seconds(start));
        const Person* player = UniverseSystem::Get()->GetPlayerPerson();
        if (!player || !scenes->HasCurrentScene() || !player->GetScene() ||
            player->GetScene() != scenes->GetCurrentScene())
        {
            std::fprintf(stderr, "run %d: no player in the current start scene\n", run + 1);
            return 1;
        }
    }
    const double median = bench::Median(times);
    std::printf("new game (initial game load, player and ship, start scene activated): median %.3f s over %d runs, "
                "first %.3f s\n",
                median, runs, times.front());
    std::printf("peak memory: %.1f MiB\n", PeakKiB() / 1024.0);
    SceneSystem::Get()->DeactivateCurrentScene();
    return median < 1.0 ? 0 : 2;
}
