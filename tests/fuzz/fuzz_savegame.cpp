// Save games: the check a load makes first, the load itself, and the
// deletion of everything it made, as the next load does.
#include <cstdint>
#include <memory>

#include "support/ObjectWorld.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/SaveFuzz.h"
#include "objects/MobileIds.h"

namespace
{
ObjectWorld& World()
{
    static ObjectWorld* world = [] {
        auto* made = new ObjectWorld();
        fuzz::MuteConsoleLog();
        UniverseSystem::Get()->LoadUniverse(fuzz::StageFolder() + "/media/spreadsheet/universe.xml");
        OptionSystem::Get()->m_initialGameSavefilePath = fuzz::StageFolder() + "/media/spreadsheet/initial_game.xml";
        // The fuzzed documents are read as saves; no new game is made.
        OptionSystem::Get()->m_skipCharGen = true;
        return made;
    }();
    return *world;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ObjectWorld& world = World();
    LoadSaveSystem& saves = *LoadSaveSystem::Get();
    world.Write("Documents/Ostravine Talmirek/Saved Games/input.xml",
                std::string(reinterpret_cast<const char*>(data), size));
    std::string error;
    if (saves.CheckSaveFile("input", error))
    {
        saves.LoadGame("input", false);
        saves.SaveGame("written");
    }
    fuzz::ForgetLoadedGame();
    return 0;
}
