#pragma once
#include <string>
#include <vector>

#include "core/XML.h"

// What one faction is given when the player starts a new game with it, read
// from a "station_colony_setup" element of intro.xml: new stations in orbit
// of planets and new colonies on landscapes, each with its owner faction. The
// lists of each pair go position by position.
class StationColonySetup : public XML
{
public:
    void LoadXML(const XmlElement& element) override;
    template <class Io>
    void Fields(Io& io);

    int GetPlayerFaction() const { return m_playerFaction; }
    // Planet names: each planet gets a new station.
    const std::vector<std::string>& GetStations() const { return m_stations; }
    const std::vector<int>& GetStationFactions() const { return m_stationFactions; }
    // Landscape names: the planet of each gets a new colony.
    const std::vector<std::string>& GetColonies() const { return m_colonies; }
    const std::vector<int>& GetColonyFactions() const { return m_colonyFactions; }

private:
    int m_playerFaction = 0;
    std::vector<std::string> m_stations;
    std::vector<int> m_stationFactions;
    std::vector<std::string> m_colonies;
    std::vector<int> m_colonyFactions;
};
