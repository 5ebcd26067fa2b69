#pragma once

// Kinds of game object. Saves and spreadsheets keep these values: a new
// kind takes the next one and becomes MobileType_Last. Every kind has its
// row in the kind table (objects/MobileKinds.cpp), which the build checks.
enum MobileType
{
    MobileType_None = 0,
    MobileType_Asteroid = 1,
    MobileType_Building = 2,
    MobileType_Device = 3,
    MobileType_DropShip = 4,
    MobileType_Flier = 5,
    MobileType_Person = 6,
    MobileType_Planet = 7,
    MobileType_Ship = 8,
    MobileType_SpaceTurret = 9,
    MobileType_Turret = 10,
    MobileType_Vehicle = 11,
    MobileType_Wormhole = 12,
    MobileType_Last = MobileType_Wormhole,
};

// The kinds' names by value ("None" first, an empty string last), for keys
// that store a kind by name (core/EnumMap.h); taken from the kind table
// (objects/MobileKinds.cpp).
extern const char* const* const MobileTypeName;
