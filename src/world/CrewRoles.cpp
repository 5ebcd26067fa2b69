/*
 * Holds the name tables for crew jobs and personalities, which CrewDesc hands over when its enum
 * fields are processed.
 */
#include "world/CrewRoles.h"

// Indexes count from 0, so "Medic" sits at 5; inserting a name before it shifts every later one.
const char* const OccupationName[] = {
    "None",    "MissionOfficer", "CommunicationsOfficer", "Cartographer",  "Armory",     "Medic",         "Engineer",
    "Trainer", "BountyOfficer",  "FlightInstructor",      "HoloSimulator", "HoloTarget", "FactionLeader", ""};

const char* const PersonalityName[] = {"None",           "Standard",        "DroneUnity",
                                       "FreeNations",    "Ostravine",       "Zid",
                                       "DroneUnityAlt1", "FreeNationsAlt1", "OstravineAlt1",
                                       "ZidAlt1",        "DroneUnityAlt2",  "FreeNationsAlt2",
                                       "OstravineAlt2",  "ZidAlt2",         ""};
