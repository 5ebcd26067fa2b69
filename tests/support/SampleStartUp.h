#pragma once
// What the game reads at start-up before any game, from the staged sample's
// spreadsheet folder "sheets" (relative to the game's working folder): the
// templates of its rocks, gates, ships (with their components) and persons
// (with their action maps), the factions, the new-game options and the
// universe with its places.
#include <string>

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
}
