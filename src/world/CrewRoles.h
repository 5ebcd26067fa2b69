#pragma once

// What a member of a crew does and how they talk; saves and spreadsheets keep
// the values, and files name them by the names below.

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
