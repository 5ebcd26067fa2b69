#pragma once

// The technologies unlocked once for the whole game; the names are
// TechTypeNames.
enum TechType
{
    TechType_None = 0,
    TechType_BuildingDefenseBeam = 1,
    TechType_AirSupport = 2,
    TechType_BuildingTurretArmor = 3,
    TechType_Battleship = 4,
    TechType_TurretFirePower = 5,
    TechType_Mech = 6,
    TechType_SpaceTurretPower = 7,
    TechType_GiantMech = 8,
};
extern const char* const TechTypeNames[];
