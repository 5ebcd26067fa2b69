// Saves and loads a universe of 10,000 objects and prints the time of each
// and the peak memory of the process.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "objects/Asteroid.h"
#include "support/ObjectWorld.h"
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
    ObjectWorld world;
    world.LoadUniverse("<universe><stellar><name>Field</name></stellar></universe>");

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
    return count == kObjects && code == 0 && loaded ? 0 : 1;
}
