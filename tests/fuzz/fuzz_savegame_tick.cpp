// A save game loaded into the sample galaxy, with its templates and
// factions, and then played for twelve seconds of game time by the systems
// that run the galaxy on their own (fleets, invasions, the strategy with its
// colonies' income and its commands, missions, events, news, pirates): what
// a save holds shows its faults once those systems act on it.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "fleets/AlienInvasionSystem.h"
#include "fleets/FleetSystem.h"
#include "fleets/NewsSystem.h"
#include "fleets/PirateSystem.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/SaveFuzz.h"
#include "items/ItemFactory.h"
#include "missions/MissionSystem.h"
#include "objects/ActionDirectory.h"
#include "objects/AsteroidFactory.h"
#include "objects/ComponentFactory.h"
#include "objects/DeviceFactory.h"
#include "objects/MobileIds.h"
#include "objects/PersonFactory.h"
#include "objects/ShipFactory.h"
#include "objects/WormholeFactory.h"
#include "story/EventSystem.h"
#include "strategy/ColonySystem.h"
#include "strategy/CommandSystem.h"
#include "strategy/FactionSystem.h"
#include "strategy/StrategySystem.h"
#include "support/ObjectWorld.h"
#include "travel/DropShipSystem.h"

namespace
{
// The universe and the saves name their places' files from the game's
// working folder: the harness works there while it reads and plays, and
// goes back for the next input (which may be named relative to where it
// was started).
class InGameFolder
{
public:
    InGameFolder() { std::filesystem::current_path(fuzz::StageFolder() + "/bin/game"); }
    ~InGameFolder() { std::filesystem::current_path(m_previous); }
    InGameFolder(const InGameFolder&) = delete;
    InGameFolder& operator=(const InGameFolder&) = delete;

private:
    const std::filesystem::path m_previous = std::filesystem::current_path();
};

std::string SampleSheet(const char* file)
{
    return fuzz::StageFolder() + "/media/spreadsheet/" + file;
}

ObjectWorld& TickWorld()
{
    static ObjectWorld* world = [] {
        auto* made = new ObjectWorld();
        fuzz::MuteConsoleLog();
        const InGameFolder folder;
        UniverseSystem::Get()->LoadUniverse(SampleSheet("universe.xml"));
        AsteroidFactory::Get()->LoadXML(XML::OpenDocument(SampleSheet("asteroid.xml"), "asteroids"));
        WormholeFactory::Get()->LoadXML(XML::OpenDocument(SampleSheet("wormhole.xml"), "wormholes"));
        ComponentFactory::Get()->LoadXML(XML::OpenDocument(SampleSheet("component.xml"), "components"));
        ShipFactory::Get()->LoadXML(XML::OpenDocument(SampleSheet("ship.xml"), "ships"));
        ActionDirectory::Get()->LoadXML(XML::OpenDocument(SampleSheet("action.xml"), "action_maps"));
        ItemFactory::Get()->LoadXML(XML::OpenDocument(SampleSheet("item.xml"), "items"));
        PersonFactory::Get()->LoadXML(XML::OpenDocument(SampleSheet("person.xml"), "people"));
        DeviceFactory::Get()->LoadXML(XML::OpenDocument(SampleSheet("device.xml"), "devices"));
        FactionSystem::Get()->LoadFactions(XML::OpenDocument(SampleSheet("faction.xml"), "factions"));
        OptionSystem::Get()->m_initialGameSavefilePath = SampleSheet("initial_game.xml");
        // The fuzzed documents are read as saves; no new game is made.
        OptionSystem::Get()->m_skipCharGen = true;
        return made;
    }();
    return *world;
}

// One second of the galaxy's own play, in the order of a frame.
void PlaySecond()
{
    TimeSystem::Get()->AddGameTime(1.0f);
    FleetSystem::Get()->Update();
    DropShipSystem::Get()->UpdateInvasionForces();
    DropShipSystem::Get()->UpdateRetreatCountdown();
    EventSystem::Get()->CheckEvents();
    EventSystem::Get()->RemoveFiredEvents();
    StrategySystem::Get()->Update();
    CommandSystem::Get()->Update();
    NewsSystem::Get()->Update();
    ColonySystem::Get()->Update();
    MissionSystem::Get()->Tick();
    AlienInvasionSystem::Get()->Update();
    PirateSystem::Get()->Update();
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TickWorld();
    const InGameFolder folder;
    LoadSaveSystem& saves = *LoadSaveSystem::Get();
    // Where the player's saves are now (the folders follow what was loaded).
    std::filesystem::create_directories(saves.GetSavedGamesFolder());
    std::ofstream(saves.MakeSavePath("input"), std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    std::string error;
    if (saves.CheckSaveFile("input", error))
    {
        saves.LoadGame("input", false);
        for (int second = 0; second < 12; ++second)
            PlaySecond();
    }
    fuzz::ForgetLoadedGame();
    return 0;
}
