#pragma once
#include <map>
#include <string>

#include "core/Singleton.h"
#include "core/XML.h"
#include "world/StationDesc.h"

class Station;

// Station descriptions, loaded from station.xml, and the stations factions
// build from them during play.
class StationFactory : public XML, public Singleton<StationFactory>
{
public:
    StationFactory();
    ~StationFactory() override;

    void Init();
    // Reads every "station_descriptor" of station.xml; a name met again
    // replaces the earlier description, with an assertion.
    void LoadDescriptors();
    void LoadDescriptors(const XmlElement& root);

    // Null (with an assertion) when there is no such description.
    const StationDesc* FindStationDesc(const std::string& name) const;
    // Empty (with an assertion) when there is no such description.
    std::string GetShipTemplate(const std::string& name) const;

    // A new station of a description, registered as built during play,
    // named stationName and owned by the description's faction; with its
    // crew when spawnCrew is set (a saved game brings the crew back as
    // saved objects). Null when the description, its station file or (for
    // a crew) the faction's record is missing: nothing is then registered.
    Station* CreateStation(const std::string& descriptor, const std::string& stationName, bool spawnCrew);

private:
    void SpawnCrew(Station* station, const StationDesc& desc, int seed) const;

    std::map<std::string, StationDesc> m_descriptors;
};
