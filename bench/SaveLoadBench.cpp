// Saves and loads a universe of 10,000 objects and prints the time of each
// and the peak memory of the process.
#include <sys/resource.h>

#include <boost/filesystem.hpp>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/DemoSystem.h"
#include "core/LoadSaveSystem.h"
#include "core/LogSystem.h"
#include "core/Mobile.h"
#include "core/OptionSystem.h"
#include "core/TextDirectory.h"
#include "core/TimeSystem.h"
#include "core/UniverseSystem.h"
#include "input/InputSystem.h"
#include "objects/Asteroid.h"
#include "render/CameraSystem.h"
#include "story/IntroSystem.h"
#include "travel/WormholeSystem.h"
#include "world/SceneSystem.h"
#include "world/Stellar.h"

namespace
{
double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}
}

int main()
{
    char folder[] = "/tmp/talmirek-bench-XXXXXX";
    if (!mkdtemp(folder))
        return 1;
    setenv("HOME", folder, 1);
    unsetenv("XDG_DATA_HOME");
    const std::string universePath = std::string(folder) + "/universe.xml";
    if (FILE* out = std::fopen(universePath.c_str(), "w"))
    {
        std::fputs("<universe><stellar><name>Field</name></stellar></universe>", out);
        std::fclose(out);
    }

    OptionSystem::Create();
    TimeSystem::Create();
    InputSystem::Create();
    CameraSystem::Create();
    IntroSystem::Create();
    WormholeSystem::Create();
    SceneSystem::Create();
    LoadSaveSystem::Create();
    LoadSaveSystem::Get()->InitFolders();
    TextDirectory::Create();
    DemoSystem::Create();
    UniverseSystem::Create();
    UniverseSystem::Get()->LoadUniverse(universePath);

    constexpr int kObjects = 10000;
    Stellar* field = UniverseSystem::Get()->GetStellar("Field", false);
    for (int i = 0; i < kObjects; ++i)
    {
        Asteroid tmpl;
        tmpl.SetTemplate(false);
        auto* rock = new Asteroid(tmpl);
        rock->SetName("Rock " + std::to_string(i));
        SceneSystem::Get()->EnterScene(rock, field, Ogre::Vector3(i, 0.5f * i, -i));
    }

    auto start = std::chrono::steady_clock::now();
    const int code = LoadSaveSystem::Get()->SaveGame("bench");
    const double saveTime = Seconds(start);
    start = std::chrono::steady_clock::now();
    const bool loaded = LoadSaveSystem::Get()->LoadGameImpl("bench");
    const double loadTime = Seconds(start);
    const size_t count = UniverseSystem::Get()->GetMobiles().size();

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("objects: %zu (save code %d, loaded %s)\n", count, code, loaded ? "yes" : "no");
    std::printf("save: %.3f s\nload: %.3f s\npeak memory: %ld KiB\n", saveTime, loadTime, usage.ru_maxrss);

    LoadSaveSystem::Get()->DeleteAllMobiles();
    UniverseSystem::Destroy();
    DemoSystem::Destroy();
    TextDirectory::Destroy();
    LoadSaveSystem::Destroy();
    SceneSystem::Destroy();
    WormholeSystem::Destroy();
    IntroSystem::Destroy();
    CameraSystem::Destroy();
    InputSystem::Destroy();
    TimeSystem::Destroy();
    OptionSystem::Destroy();
    boost::filesystem::remove_all(folder);
    return count == kObjects && code == 0 && loaded ? 0 : 1;
}
