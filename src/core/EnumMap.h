#pragma once
#include "core/XML.h"

// Name tables of the enumerations that files store by name. Entry v is the
// name of value v; an empty string ends the table.
// GetEnum: the value whose entry equals the name without regard
// to (ASCII) case. A null name gives 0 silently; the empty name gives the
// number of names; a name not in the table reports an assertion and, once the
// log is initialised, the error "GetEnum bad lookup for "<name>" in table with
// first entry "<entry 1>"", and gives 0.
int GetEnum(EnumTable table, const char* name);
inline int GetEnum(EnumTable table, const std::string& name)
{
    return GetEnum(table, name.c_str());
}

namespace EnumMap
{
// The name of a value (the table entry at its index).
const char* GetEnumName(EnumTable table, int value);
// The text whose id is the value's name, in the player's language.
const std::string& GetEnumText(EnumTable table, int value);
// The number of names in a table (the index of its terminator).
int Count(EnumTable table);

extern const char* const Faction[];
extern const char* const FactionRace[];
extern const char* const FactionBehavior[];
extern const char* const BuildingType[];
extern const char* const FactionRelation[];
extern const char* const SceneKind[];
extern const char* const CameraKind[];
extern const char* const TerrainQuality[];
extern const char* const TextureQuality[];
extern const char* const ShadowQuality[];
extern const char* const CollisionGroup[];
extern const char* const CustomScriptKind[];
extern const char* const SoundType[];
extern const char* const StoryFlag[];
extern const char* const ActivityType[];
extern const char* const TriggerFunction[];
extern const char* const SceneScriptType[];
extern const char* const ShipComponentKind[];
extern const char* const FlightControl[];
extern const char* const ExperimentalShipTech[];
extern const char* const ItemType[];
extern const char* const WormholeStability[];
extern const char* const PlanetType[];
extern const char* const PlanetSizeType[];
extern const char* const SurfaceTrait[];
extern const char* const InputControl[];
extern const char* const ControlSchemeType[];
extern const char* const InputDevice[];
}
