#pragma once
#include <set>

#include <OgreVector.h>

#include "core/Singleton.h"
#include "core/XML.h"

class Person;
class Planet;
class Ship;

// The technologies a faction's research unlocks; one set for the whole game.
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
// The technologies' names in files (index = value), ended by an empty string.
extern const char* const TechTypeName[];

// Commands given by a faction commander.
class CommandSystem : public XML, public Singleton<CommandSystem>
{
public:
    CommandSystem();
    ~CommandSystem() override;

    void Init();
    void Update();

    // Whether the player may command the faction (set once granted).
    bool HasComAccess() const { return m_comAccess; }
    void GrantComAccess() { m_comAccess = true; }
    // Whether the player was told of his command access.
    bool HasReceivedComAccessMessage() const { return m_receivedComAccessMessage; }
    void SetReceivedComAccessMessage(bool received) { m_receivedComAccessMessage = received; }

    // Founds a station of a faction in orbit of a planet and answers its
    // station ship. Stations are founded by the strategy layer's station
    // commands; until they exist here no station can be founded: an error
    // line and null.
    Ship* CreateStationAtPlanet(Planet* planet, int faction);
    // Orders a ship from a station; false (with the reason in message) when
    // it cannot be ordered. With checkOnly nothing is changed.
    bool StationBuildShip(MID stationShip, std::string& message, bool checkOnly);
    // The station orders a troop for its invasion force, up to the most a
    // force holds; false (the reason in message) when it cannot.
    bool StationBuildTroop(MID stationShip, std::string& message, bool checkOnly);
    static constexpr int kMaxTroops = 20;

    // The troop upgrade levels a faction equips its troops for.
    static constexpr int kTroopLevels = 7;
    // Equips a troop person for a troop upgrade level (1-7) of its faction:
    // its weapons and body armour replace all it carried, the level is
    // stored on it and its stims are restocked for the level.
    void ApplyTroopUpgrade(Person* person, int level);

    // The faction's names of new units: a troop of a rank (the rank's
    // title), a pilot of a ship and a drop ship of a base.
    std::string FormatRankTitle(int faction, int rank) const;
    std::string FormatShipName(int faction, const std::string& shipName) const;
    std::string FormatBaseName(int faction, const std::string& baseName) const;

    // The resources a CommandType costs; 0 for one without description.
    int GetCommandCost(int command) const;
    // Whether the faction's resources cover the command's cost.
    bool CanAffordCommand(int faction, int command) const;
    // Gives a command of the faction through the unit that issues it: checks
    // the command, the unit and the faction's resources, carries it out and
    // takes its cost. False, with the reason's text in message, when it is
    // refused; with checkOnly nothing is carried out or taken.
    bool ExecuteCommand(int faction, MID unit, int command, std::string& message, bool checkOnly);
    // Whether the player has risen far enough to command his faction.
    bool PlayerCanCommandFaction() const;
    // Where the station's battleship keeps guard: 6000 from the station,
    // square to the way from it to the star system's centre. Zero, with an
    // assertion, without a station.
    Ogre::Vector3 GetBattleshipGuardPosition(const Ship* station) const;
    // After a promotion of the player: the troops and the fleet ships of the
    // main factions other than his are re-equipped for his new rank. The
    // units are kept by the strategy rules; until they come, nothing is
    // re-equipped.
    void UpgradeAllTroops() {}
    void UpgradeAllShips() {}
    // The faction carries out a mission nobody took in time: it sends the
    // home station's forces at the mission's target. An invasion sends the
    // station's troops; the fleets' orders come with the strategy rules,
    // until then they are logged.
    void LaunchMissionFleet(int missionId);
    // The station's troops invade a hostile colony's planet, without the
    // player. False, with the reason's text in message, when the station,
    // its troops or the colony are gone, the planet is friendly or an
    // invasion of it is under way; with checkOnly nothing is launched.
    bool StationInvadePlanet(MID stationShip, MID targetPlanet, std::string& message, bool checkOnly);

    // The names of a colony's new units: its turrets and its mech by the
    // planet they guard, its troops by their rank's title in the faction (FormatRankTitle).
    std::string GetNewTurretName(int faction, const std::string& planetName) const;
    std::string GetNewMechName(int faction, const std::string& planetName) const;

    // The set of unlocked technologies (TechType values).
    bool IsTechUnlocked(int tech) const { return m_unlockedTechs.count(tech) != 0; }
    void UnlockTech(int tech) { m_unlockedTechs.insert(tech); }

private:
    // Refuses a command: message becomes the text of the reason.
    static bool Refuse(std::string& message, const char* reason, bool report);

    bool m_comAccess = false;
    bool m_receivedComAccessMessage = false;
    std::set<int> m_unlockedTechs;
};
