// Every sample save that holds a station gives it what a new game gives
// every station: a fleet and a troop force at home at its station ship. A
// station without them makes the fleet's and the factions' look-ups of it
// assert whenever the station is left or weighed.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "core/XML.h"

namespace
{
const std::string kSampleStationSheets = std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/";

// The home bases that the named section of a save lists for its units.
std::set<std::string> SampleHomeBases(const XmlElement& save, const char* section, const char* unit)
{
    std::set<std::string> bases;
    for (const XmlElement& system : save.Children(section))
        for (const XmlElement& entry : system.Children(unit))
        {
            std::string base;
            if (entry.GetChild("home_base").GetText(base))
                bases.insert(base);
        }
    return bases;
}
}

TEST(SampleStations, EverySampleStationHasAFleetAndATroopForceAtHomeThere)
{
    std::vector<std::string> checked;
    for (const auto& file : std::filesystem::directory_iterator(kSampleStationSheets))
    {
        if (file.path().extension() != ".xml")
            continue;
        const std::string name = file.path().filename().string();
        std::string error;
        const XmlElement save = XML::TryOpenDocument(file.path().string(), "savegame", error);
        if (!save || save.CountChildren("station") == 0)
            continue;
        SCOPED_TRACE(name);
        checked.push_back(name);
        const std::set<std::string> fleets = SampleHomeBases(save, "FleetSystem", "fleet");
        const std::set<std::string> forces = SampleHomeBases(save, "DropShipSystem", "troop_invasion_force");
        for (const XmlElement& station : save.Children("station"))
        {
            std::string stationName, ship;
            station.GetChild("name").GetText(stationName);
            ASSERT_TRUE(station.GetChild("mid_associated_ship").GetText(ship)) << stationName;
            EXPECT_EQ(fleets.count(ship), 1u) << stationName << " has no fleet";
            EXPECT_EQ(forces.count(ship), 1u) << stationName << " has no troop force";
        }
    }
    // The travel samples are among them.
    for (const char* travel : {"demo_invasion.xml", "demo_wormhole.xml"})
        EXPECT_NE(std::find(checked.begin(), checked.end(), travel), checked.end()) << travel;
}
