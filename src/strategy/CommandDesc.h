#pragma once
#include "core/TechType.h"
#include "core/XML.h"

// The commands a faction can give; the names are CommandDesc::TypeNames.
enum CommandType
{
    Command_None = 0,
    Command_ColonizePlanet = 1,
    Command_BuildStation = 2,
    Command_Station_BuildShip = 3,
    Command_Station_LaunchFleet = 4,
    Command_Station_BuildTroop = 5,
    Command_Station_InvadePlanet = 6,
    Command_Station_BuildBattleShip = 7,
    Command_Colony_BuildTroop = 8,
    Command_Colony_BuildTurret = 9,
    Command_Colony_BuildFlier = 10,
    Command_Colony_BuildMech = 11,
    Command_Colony_BuildExtractor = 12,
    Command_Colony_BuildRefinery = 13,
    Command_Colony_BuildBarracks = 14,
    Command_Colony_BuildTurretFactory = 15,
    Command_Colony_BuildAirSupport = 16,
    Command_Colony_BuildMechFactory = 17,
    Command_Colony_BuildObservatory = 18,
};

// The colony building kind (BuildingType) a building command builds; 0 for
// any other command.
int GetCommandBuildingType(int command);

// What one command needs and costs, from command.xml.
class CommandDesc : public XML
{
public:
    // File names of CommandType.
    static const char* const TypeNames[];

    void LoadXML(const XmlElement& element) override;
    template <class Io>
    void Fields(Io& io);

    int GetType() const { return m_type; }
    // The kind of object (MobileType) that gives the command; 0 when the
    // faction gives it without one.
    int GetCommandUnitType() const { return m_commandUnitType; }
    int GetResourceCost() const { return m_resourceCost; }
    // Whether the command, issued by a goal of the player's own faction,
    // becomes the player's mission instead.
    bool GetGenerateMission() const { return m_generateMission; }

private:
    int m_type = 0;
    int m_commandUnitType = 0;
    int m_resourceCost = 0;
    bool m_generateMission = false;
};
