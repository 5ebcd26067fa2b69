#pragma once
#include "core/EnumMap.h"

// What a member of a crew does and how they talk; saves and spreadsheets keep
// the values, and files name them by the names below (the enums and their
// tables live with the other name tables, core/EnumMap.h).
inline const EnumTable OccupationName = EnumMap::Occupation;
inline const EnumTable PersonalityName = EnumMap::Personality;
