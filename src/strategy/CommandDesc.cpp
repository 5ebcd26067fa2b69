#include "strategy/CommandDesc.h"

#include "core/FieldReader.h"
#include "core/MobileType.h"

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
    FieldReader::Load(*this, e);
}
