#pragma once
// Sheets for the ship screen's tests: component templates of the nine
// upgradable kinds at levels 1 to 5, each with its own price, and the game's
// factions with the player's faction's upgrade levels made of them.
#include <fstream>
#include <sstream>
#include <string>

#include "core/ShipComponentKind.h"

namespace shipsheets
{
// The nine kinds as the component sheet names them, each with a price step.
struct ShipTestKind
{
    int kind;
    const char* element;
    const char* label;
    const char* extra;
};
inline const ShipTestKind kShipTestKinds[] = {
    {ShipComponent_Engine, "engine", "Engine", "<max_speed>120</max_speed>"},
    {ShipComponent_Shield, "shield", "Shield", "<max_health>200</max_health>"},
    {ShipComponent_ShieldGen, "shield_gen", "ShieldGen", "<charges>10</charges><max_charges>10</max_charges>"},
    {ShipComponent_EMP, "emp", "EMP", "<charges>6</charges><max_charges>6</max_charges>"},
    {ShipComponent_TeleportationDrive, "teleportation_drive", "TeleportationDrive", ""},
    {ShipComponent_Beam, "beam_weapon", "Beam",
     "<weapon_stats><fire_type>Bullet</fire_type><bullet_desc>beam bolt</bullet_desc><range>1500</range>"
     "<energy_cost>10</energy_cost></weapon_stats>"},
    {ShipComponent_EnergyBank, "energy_bank", "EnergyBank", ""},
    {ShipComponent_Reactor, "reactor", "Reactor", ""},
    {ShipComponent_MissileBay, "missile_bay", "MissileBay",
     "<weapon_stats><max_ammo>8</max_ammo><ammo>8</ammo><fire_type>Rocket</fire_type></weapon_stats>"},
};

inline std::string ShipTestTemplate(const ShipTestKind& kind, int level)
{
    return std::string(kind.label) + " L" + std::to_string(level);
}

// Level L of the kind at index i costs L thousand and i tens.
inline int ShipTestPrice(int kindIndex, int level)
{
    return level * 1000 + kindIndex * 10;
}

inline std::string ShipTestComponents()
{
    std::string xml = "<components>";
    for (size_t i = 0; i < std::size(kShipTestKinds); ++i)
        for (int level = 1; level <= 5; ++level)
        {
            const ShipTestKind& k = kShipTestKinds[i];
            xml += std::string("<") + k.element + "><name>" + ShipTestTemplate(k, level) +
                   "</name><description>d</description><item_type>ship component</item_type><cost>" +
                   std::to_string(ShipTestPrice(static_cast<int>(i), level)) + "</cost><tech_level>" +
                   std::to_string(level) + "</tech_level>" + k.extra + "</" + k.element + ">";
        }
    return xml + "</components>";
}

// The game's factions with the player's faction's upgrade levels replaced by
// `levels` levels of the test's templates.
inline std::string ShipTestFactions(int levels)
{
    std::ifstream in(std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/faction.xml");
    std::stringstream buffer;
    buffer << in.rdbuf();
    std::string xml = buffer.str();
    const size_t start = xml.find("<name>Ostravine</name>");
    size_t end = xml.find("</faction>", start);
    for (size_t row = xml.find("<player_ship_upgrade>", start); row != std::string::npos && row < end;
         row = xml.find("<player_ship_upgrade>", start))
    {
        const std::string close = "</player_ship_upgrade>";
        xml.erase(row, xml.find(close, row) + close.size() - row);
        end = xml.find("</faction>", start);
    }
    std::string rows;
    for (int level = 1; level <= levels; ++level)
    {
        rows += "<player_ship_upgrade><ID>test level " + std::to_string(level) + "</ID>";
        for (const ShipTestKind& k : kShipTestKinds)
        {
            const std::string element = k.kind == ShipComponent_Beam ? "beam" : k.element;
            rows += "<" + element + ">" + ShipTestTemplate(k, level) + "</" + element + ">";
        }
        rows += "</player_ship_upgrade>";
    }
    xml.insert(end, rows);
    return xml;
}
}
