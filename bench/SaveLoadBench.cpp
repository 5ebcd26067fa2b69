// Saves and loads a universe of 10,000 objects, and handles the same save
// document with pugixml alone in the same run (parsing the file; writing the
// document and syncing it to disk), so that the price of the game's own work
// shows as a ratio. The peak memory is taken after a first save and load of
// the game alone; then the game and pugixml take turns, and the median time
// of each is printed (the machine may be busy).
//
//   SaveLoadBench [repeats]     (default 5)
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <boost/filesystem.hpp>
#include <pugixml.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "BenchTiming.h"
#include "objects/Asteroid.h"
#include "support/ObjectWorld.h"
#include "world/Stellar.h"

namespace
{
using bench::Clock;
using bench::Median;
using bench::Seconds;

long PeakKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

bool Sync(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}
}

int main(int argc, char** argv)
{
    const int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    ObjectWorld world;
    world.LoadUniverse("<universe><stellar><name>Field</name></stellar></universe>");

    constexpr int kObjects = 10000;
    Stellar* field = UniverseSystem::Get()->GetStellar("Field", false);
    // What any load of this universe must do besides reading the file: delete
    // the objects there are, then make as many from the template and enter
    // them into the scene. Timed with no XML at all, as the least a load can
    // cost against the bare parse.
    auto makeAndEnter = [field]() {
        for (int i = 0; i < kObjects; ++i)
        {
            Asteroid tmpl;
            tmpl.SetTemplate(false);
            auto* rock = new Asteroid(tmpl);
            rock->SetName("Rock " + std::to_string(i));
            SceneSystem::Get()->EnterScene(rock, field, Ogre::Vector3(i, 0.5f * i, -i));
        }
    };
    makeAndEnter();

    // A first round of the game alone: its peak memory, and every later
    // round starts from memory the process already has.
    LoadSaveSystem* game = LoadSaveSystem::Get();
    int code = game->SaveGame("bench");
    bool loaded = game->LoadGameImpl("bench");
    const long peak = PeakKiB();
    const std::string savePath = game->MakeSavePath("bench");
    const auto saveBytes = boost::filesystem::file_size(savePath);

    // Then the game and pugixml alone in turns on the same document, so that
    // whatever else the machine does falls on both alike. The game saves
    // and loads what it saved (the load replaces the objects, so every round
    // saves the same universe); pugixml parses that file, and writes what it
    // parsed and syncs it.
    std::vector<double> saveTimes, loadTimes, parseTimes, writeTimes, objectTimes;
    const std::string copyPath = world.Write("pugixml.xml", "");
    bool libraryOk = true;
    size_t count = UniverseSystem::Get()->GetMobiles().size();
    for (int i = 0; i < repeats; ++i)
    {
        auto start = Clock::now();
        code |= game->SaveGame("bench");
        saveTimes.push_back(Seconds(start));
        {
            pugi::xml_document document;
            start = Clock::now();
            libraryOk = document.load_file(savePath.c_str()) && libraryOk;
            parseTimes.push_back(Seconds(start));
            start = Clock::now();
            libraryOk = document.save_file(copyPath.c_str(), "    ", pugi::format_default | pugi::format_write_bom,
                                           pugi::encoding_utf8) &&
                        Sync(copyPath) && libraryOk;
            writeTimes.push_back(Seconds(start));
        }
        start = Clock::now();
        game->DeleteAllMobiles();
        makeAndEnter();
        objectTimes.push_back(Seconds(start));
        start = Clock::now();
        loaded = game->LoadGameImpl("bench") && loaded;
        loadTimes.push_back(Seconds(start));
        count = UniverseSystem::Get()->GetMobiles().size();
        loaded = loaded && count == kObjects;
    }

    const double save = Median(saveTimes), load = Median(loadTimes);
    const double write = Median(writeTimes), parse = Median(parseTimes);
    std::printf("objects: %zu (save code %d, loaded %s), save document %.1f MB, median of %d runs\n", count, code,
                loaded ? "yes" : "no", saveBytes / 1e6, repeats);
    std::printf("save: %.3f s   pugixml write + sync: %.3f s   ratio %.2fx\n", save, write, save / write);
    std::printf("load: %.3f s   pugixml parse:        %.3f s   ratio %.2fx\n", load, parse, load / parse);
    const double objects = Median(objectTimes);
    std::printf("of which the objects alone (delete, make, enter; no XML): %.3f s = %.2fx the parse\n", objects,
                objects / parse);
    std::printf("peak memory after the game's first save and load: %ld KiB\n", peak);

    return loaded && code == 0 && libraryOk ? 0 : 1;
}
