#pragma once

// The kinds of "use"; the value is the index in UsageTypeName.
enum UsageType
{
    UsageType_None = 0,
    UsageType_EnterShip = 1,
    UsageType_EnterDropShip = 2,
    UsageType_Talk = 3,
    UsageType_HailRequest = 4,
    UsageType_Hail = 5,
    UsageType_MissionContact = 6,
    UsageType_GalacticNews = 7,
    UsageType_StoredEffect = 8,
    UsageType_Device = 9,
    UsageType_Interact = 10,
    UsageType_ActivateRune = 11,
    UsageType_ComAccess = 12,
    UsageType_Scan = 13,
    UsageType_Count = 14,
};

extern const char* const UsageTypeName[];
