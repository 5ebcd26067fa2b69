#pragma once
#include <map>
#include <string>

#include "core/Singleton.h"
#include "core/XML.h"
#include "world/StationDesc.h"

class Station;

// A person's job; the value is the index in OccupationName.
enum Occupation
{
    Occupation_None = 0,
    Occupation_MissionOfficer = 1,
    Occupation_CommunicationsOfficer = 2,
    Occupation_Cartographer = 3,
    Occupation_Armory = 4,
    Occupation_Medic = 5,
    Occupation_Engineer = 6,
    Occupation_Trainer = 7,
    Occupation_BountyOfficer = 8,
    Occupation_FlightInstructor = 9,
    Occupation_HoloSimulator = 10,
    Occupation_HoloTarget = 11,
    Occupation_FactionLeader = 12,
};

extern const char* const OccupationName[];

// How a person talks; the value is the index in PersonalityName.
enum Personality
{
    Personality_None = 0,
    Personality_Standard = 1,
    Personality_DroneUnity = 2,
    Personality_FreeNations = 3,
    Personality_Ostravine = 4,
    Personality_Zid = 5,
    Personality_DroneUnityAlt1 = 6,
    Personality_FreeNationsAlt1 = 7,
    Personality_OstravineAlt1 = 8,
    Personality_ZidAlt1 = 9,
    Personality_DroneUnityAlt2 = 10,
    Personality_FreeNationsAlt2 = 11,
    Personality_OstravineAlt2 = 12,
    Personality_ZidAlt2 = 13,
};

extern const char* const PersonalityName[];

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
