#pragma once
#include "core/Singleton.h"
#include "core/XML.h"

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

// Station descriptions, loaded from station.xml.
class StationFactory : public XML, public Singleton<StationFactory>
{
public:
    StationFactory();
    ~StationFactory() override;

    void Init();
};
