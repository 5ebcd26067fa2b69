/*
 * Describes single commands: the names they bear in XML, the fields read for each, and the
 * building a construction command stands for. LoadXML hands the record to FieldReader, and Fields
 * ties each XML name to a member. The name tables are positional, so they have to keep step with
 * the enums whose numbers index them.
 */
#include "strategy/CommandDesc.h"

#include "core/FieldReader.h"
#include "core/MobileType.h"
#include "strategy/Faction.h"

// The position is the CommandType number, and each name is the enumerator without "Command_":
// "Colony_BuildExtractor" stands at index 12, the value of Command_Colony_BuildExtractor. A new
// command goes in at the same place in both.
const char* const CommandDesc::TypeNames[] = {"none",
                                              "ColonizePlanet",
                                              "BuildStation",
                                              "Station_BuildShip",
                                              "Station_LaunchFleet",
                                              "Station_BuildTroop",
                                              "Station_InvadePlanet",
                                              "Station_BuildBattleShip",
                                              "Colony_BuildTroop",
                                              "Colony_BuildTurret",
                                              "Colony_BuildFlier",
                                              "Colony_BuildMech",
                                              "Colony_BuildExtractor",
                                              "Colony_BuildRefinery",
                                              "Colony_BuildBarracks",
                                              "Colony_BuildTurretFactory",
                                              "Colony_BuildAirSupport",
                                              "Colony_BuildMechFactory",
                                              "Colony_BuildObservatory",
                                              ""};

// SaveState writes a technology by its name here and LoadState searches the name again, so
// renaming an entry makes older saves lose that technology. That search stops at the closing
// entry, which must stay last.
const char* const TechTypeNames[] = {"None",       "BuildingDefenseBeam",
                                     "AirSupport", "BuildingTurretArmor",
                                     "Battleship", "TurretFirePower",
                                     "Mech",       "SpaceTurretPower",
                                     "GiantMech",  ""};

int GetCommandBuildingType(int command)
{
    // The building commands number their buildings in an order of their own.
    switch (command)
    {
    case Command_Colony_BuildExtractor:
        return Building_Extractor;
    case Command_Colony_BuildRefinery:
        return Building_Refinery;
    case Command_Colony_BuildBarracks:
        return Building_Barracks;
    case Command_Colony_BuildTurretFactory:
        return Building_TurretFactory;
    case Command_Colony_BuildAirSupport:
        return Building_AirSupport;
    case Command_Colony_BuildMechFactory:
        return Building_MechFactory;
    case Command_Colony_BuildObservatory:
        return Building_Observatory;
    // Troop, turret, flier, mech and station commands end here; ExecuteCommand asks for the seven
    // building commands alone.
    default:
        return Building_None;
    }
}

template <class Io>
void CommandDesc::Fields(Io& io)
{
    io.Enum("type", m_type, TypeNames, kRequired);
    io.Enum("command_unit_type", m_commandUnitType, MobileTypeName, kRequired);
    io.Field("resource_cost", m_resourceCost, kRequired);
    io.Field("generate_mission", m_generateMission, Omit(false));
}

void CommandDesc::LoadXML(const XmlElement& e)
{
    // Fields is a template defined in this source file, so a use with a further Io type has to be
    // instantiated here as well.
    FieldReader::Load(*this, e);
}
