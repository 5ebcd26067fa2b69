#pragma once
// What the game reads at start-up before any game, from the staged sample's
// spreadsheet folder "sheets" (relative to the game's working folder): the
// templates of its rocks, gates, ships (with their components) and persons
// (with their action maps), the factions, the new-game options and the
// universe with its places.
#include <string>

#include <unistd.h>

#include "app/LoadSaveSystem.h"
#include "core/OptionSystem.h"
#include "world/StationFactory.h"
#include "world/UniverseSystem.h"
#include "core/XML.h"
#include "items/ItemFactory.h"
#include "objects/ActionDirectory.h"
#include "objects/AsteroidFactory.h"
#include "objects/ComponentFactory.h"
#include "objects/PersonFactory.h"
#include "objects/ShipFactory.h"
#include "objects/WormholeFactory.h"
#include "story/IntroSystem.h"
#include "strategy/FactionSystem.h"

inline void LoadSampleStartUp(const std::string& sheets)
{
    AsteroidFactory::Get()->LoadXML(XML::OpenDocument(sheets + "asteroid.xml", "asteroids"));
    WormholeFactory::Get()->LoadXML(XML::OpenDocument(sheets + "wormhole.xml", "wormholes"));
    ComponentFactory::Get()->LoadXML(XML::OpenDocument(sheets + "component.xml", "components"));
    ShipFactory::Get()->LoadXML(XML::OpenDocument(sheets + "ship.xml", "ships"));
    ActionDirectory::Get()->LoadXML(XML::OpenDocument(sheets + "action.xml", "action_maps"));
    ItemFactory::Get()->LoadXML(XML::OpenDocument(sheets + "item.xml", "items"));
    PersonFactory::Get()->LoadXML(XML::OpenDocument(sheets + "person.xml", "people"));
    FactionSystem::Get()->Init();
    IntroSystem::Get()->Init();
    UniverseSystem::Get()->LoadUniverse(sheets + "universe.xml");
    // Saved games rebuild their stations from these descriptions.
    StationFactory::Get()->LoadDescriptors(XML::OpenDocument(sheets + "station.xml", "station_descriptors"));
}

// Links the staged media (generated meshes and all) into the game's working
// folder "folder", where the sample's spreadsheet folder
// "../../media/spreadsheet/" then leads; true when the link was made.
inline bool LinkStagedMedia(const std::string& folder)
{
    return symlink((std::string(TALMIREK_STAGE_DIR) + "/media").c_str(), (folder + "/media").c_str()) == 0;
}

// Starts the sample's new game from "sheets" as a saved game is read,
// without the character creation.
inline void LoadSampleNewGame(const std::string& sheets)
{
    OptionSystem::Get()->m_initialGameSavefilePath = sheets + "initial_game.xml";
    OptionSystem::Get()->m_skipCharGen = true;
    LoadSaveSystem::Get()->LoadGame(OptionSystem::Get()->m_initialGameSavefilePath, false);
    OptionSystem::Get()->m_skipCharGen = false;
}
