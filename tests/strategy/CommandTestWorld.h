/*
 * Fills the game's singletons with just enough data to give faction commands, and offers helpers
 * that place planets and ships and set stocks. The universe and the resource state are short XML
 * texts written here, while factions, commands, texts and people come from the game's own sheets,
 * so a change to those sheets reaches the tests. A test fixture holds one world as a member, adds
 * its units after construction and then calls the strategy systems directly. The state lives in
 * the singletons and not in this object, so two worlds alive at once would overwrite each other.
 */
#pragma once
// A small galaxy for the faction command tests: the star system Velmora of
// the home galaxy and Far Shore of another, planets with landscapes, the
// game's factions, commands and texts, and each main faction with a stock of
// resources.
#include <gtest/gtest.h>

#include <string>

#include "core/EnumMap.h"
#include "core/TextDirectory.h"
#include "objects/Planet.h"
#include "objects/PersonFactory.h"
#include "objects/Ship.h"
#include "strategy/CommandDirectory.h"
#include "strategy/FactionResources.h"
#include "strategy/FactionSystem.h"
#include "world/SceneWorld.h"
#include "world/Stellar.h"
#include "world/UniverseSystem.h"

namespace commandtest
{
inline const std::string kSheets = std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/";

class CommandTestWorld
{
public:
    // The landscapes of the planets the tests make.
    CommandTestWorld()
    {
        // Velmora and Far Shore are in different galaxies, which the tests of distant units need.
        // A landscape is looked up by the name of its planet, so a test that needs one for a new
        // planet must have its name added here.
        world.LoadUniverse("<universe><stellar><name>Velmora</name><galaxy>Virgo</galaxy><skybox>Sky/Test</skybox>"
                           "</stellar><stellar><name>Far Shore</name><galaxy>Andromeda</galaxy>"
                           "<skybox>Sky/Test</skybox></stellar>"
                           "<landscape><name>Velmora Prime</name></landscape><landscape><name>Kesh</name></landscape>"
                           "<landscape><name>Tarn</name></landscape><landscape><name>Outer Rim</name></landscape>"
                           "</universe>");
        FactionSystem* factions = FactionSystem::Get();
        factions->LoadFactions(XML::OpenDocument(kSheets + "faction.xml", "factions"));
        std::string resources = "<faction_system>";
        // Only these four factions get resources. The pirates are left out on purpose of the
        // tests, which expect their commands to be refused. Every count starts at zero.
        for (const char* faction : {"Dade Ruvizuz", "Ostravine", "Zid", "Zozar Ovizo"})
            resources += std::string("<faction_resource><name>") + faction +
                         "</name><resources>0</resources><built_troops>0</built_troops><built_ships>0</built_ships>"
                         "<built_battleships>0</built_battleships><built_stations>0</built_stations>"
                         "<built_buildings>0</built_buildings><built_turrets>0</built_turrets><built_fliers>0"
                         "</built_fliers><built_mechs>0</built_mechs><next_unique_name_index>0"
                         "</next_unique_name_index></faction_resource>";
        // Comes after the faction sheet, because the entries refer to the factions by name.
        factions->LoadState(scenetest::Parse(resources + "</faction_system>"));
        CommandDirectory::Get()->LoadXML(XML::OpenDocument(kSheets + "command.xml", "command_list"));
        TextDirectory::Get()->LoadXML(XML::OpenDocument(kSheets + "english_loc.xml", "text"));
        PersonFactory::Get()->LoadXML(XML::OpenDocument(kSheets + "person.xml", "people"));
    }

    // A planet of the size "small planet" at a place of a star system.
    Planet* AddPlanet(MID mid, const std::string& name, const std::string& stellar,
                      const Ogre::Vector3& position = Ogre::Vector3(0, 0, -200000), const std::string& faction = "none")
    {
        // The planet is handed to the scene and the caller gets a plain pointer, which the tests
        // use without deleting it.
        auto* planet = new Planet();
        planet->LoadXML(scenetest::Parse("<planet><MID>" + std::to_string(mid) + "</MID><name>" + name +
                                         "</name><faction>" + faction +
                                         "</faction><planet_type>rocky</planet_type><planet_size_type>small planet"
                                         "</planet_size_type><space_material>none</space_material>"
                                         "<galaxy_view_material>none</galaxy_view_material></planet>"));
        // The star system must be one of the two in the universe above.
        SceneSystem::Get()->EnterScene(planet, UniverseSystem::Get()->GetStellar(stellar, false), position);
        return planet;
    }
    // A ship of a faction at a place of a star system.
    Ship* AddShip(MID mid, const std::string& stellar, const Ogre::Vector3& position, const std::string& faction)
    {
        auto* ship = new Ship();
        // Name and MID go together, so ship 1301 is called "Ship 1301".
        ship->LoadXML(scenetest::Parse("<ship><MID>" + std::to_string(mid) + "</MID><name>Ship " + std::to_string(mid) +
                                       "</name><mesh>ShipFighter.mesh</mesh><faction>" + faction +
                                       "</faction></ship>"));
        SceneSystem::Get()->EnterScene(ship, UniverseSystem::Get()->GetStellar(stellar, false), position);
        return ship;
    }

    FactionResources* Resources(int faction) const { return FactionSystem::Get()->GetFactionResources(faction); }
    // Works only for a faction that has resources, one of the four set up in the constructor, as
    // the pointer is used unchecked.
    void SetResources(int faction, int stock) const
    {
        // The stock is reached by adding the difference: from 1000 to 100 it adds -900.
        Resources(faction)->AddResources(stock - Resources(faction)->GetResources());
    }
    // The text of a refusal, with the planet's name where it names one.
    static std::string Text(const std::string& id, const std::string& planet = "")
    {
        std::string text = TextDirectory::Get()->LookupText(id);
        // Without a planet's name the $PLANET$ mark, if the text has one, stays in it.
        if (!planet.empty())
            TextDirectory::InsertVar(text, "$PLANET$", planet);
        return text;
    }
    int Asserts() const { return world.Asserts(); }

    // Initialized before the constructor's body runs, which needs it at once to load the universe.
    scenetest::SceneWorld world{true, true};
};
}
