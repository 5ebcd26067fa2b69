#pragma once
#include <set>
#include <string>
#include <vector>

#include <OgreVector.h>

#include "core/SavedSystem.h"
#include "core/Singleton.h"
#include "core/XML.h"
#include "strategy/CommandDesc.h"

class Faction;
class Mission;
class Mobile;
class Person;
class Ship;

// The one place where faction commands are carried out, whether a
// computer-run faction gives them for its goals or the player from the
// command screens: every command is checked (its description, the unit that
// gives it, the faction's resources), handed to its handler and paid for.
// The system also decides who may command a faction, keeps the unlocked
// technologies and the player's communications access, fits units to their
// faction's upgrade levels and names them. Made by CommandSystem::Create (the
// singleton's) at start-up.
class CommandSystem : public XML, public SavedSystem, public Singleton<CommandSystem>
{
public:
    CommandSystem();
    ~CommandSystem() override;

    void Init();
    // Hails the player with a reminder of his communications access, at
    // most once every 30 seconds until he has heard its message.
    void Update();

    // --- Save game ---------------------------------------------------------
    XmlElement SaveState() override;
    void LoadState(const XmlElement& element) override;
    void ResetState() override { Reset(); }
    // Before a game is loaded: no access, no reminder time, no pending
    // screen, no technology; command logging keeps its value.
    void Reset();

    // --- Commands ----------------------------------------------------------
    // Gives a command of the faction through the unit that issues it (0 for
    // a command the faction gives by itself) at a target: checks the command,
    // the unit, the faction's resources and the command's own rules, carries
    // it out and takes its cost. False, with the reason's text in message,
    // when it is refused; with checkOnly nothing is carried out or taken.
    // With generateMission a station's attack becomes the player's mission.
    bool ExecuteCommand(int faction, MID unit, int command, std::string& message, bool checkOnly, MID target = 0,
                        bool generateMission = false);
    // The resources a CommandType costs; 0 for one without description.
    int GetCommandCost(int command) const;
    // Whether the faction's resources cover the command's cost.
    bool CanAffordCommand(int faction, int command) const;
    // A command was carried out: the strategy layer keeps it for the
    // faction's history and, with command logging on, the console shows it.
    void LogCommand(int command, const Mobile* unit, int faction, const std::string& detail);
    void SetCommandLogging(bool on) { m_commandLogging = on; }
    // Appends the faction's station ships and planets, in MID order.
    void GetFactionCommandUnits(int faction, std::vector<Mobile*>& stations, std::vector<Mobile*>& planets) const;

    // How many units a command base (a colony's planet or a station ship)
    // holds at most.
    int GetMaxShips(const Mobile* base) const;
    int GetMaxTroops(const Mobile* base) const;
    int GetMaxTurrets(const Mobile* base) const;
    int GetMaxFliers(const Mobile* base) const;
    int GetMaxMechs(const Mobile* base) const;

    // The colony commands: found a colony, add units, add a building.
    bool ColonizePlanet(int faction, MID planet, std::string& message, bool checkOnly);
    bool ColonyBuildTroop(MID planet, std::string& message, bool checkOnly);
    bool ColonyBuildTurret(MID planet, std::string& message, bool checkOnly);
    bool ColonyBuildFlier(MID planet, std::string& message, bool checkOnly);
    bool ColonyBuildMech(MID planet, std::string& message, bool checkOnly);
    bool ColonyBuildBuilding(MID planet, int command, int buildingType, std::string& message, bool checkOnly);

    // The station commands. Ordering a ship; false (with the reason in
    // message) when it cannot be ordered. With checkOnly nothing is changed.
    bool StationBuildShip(MID stationShip, std::string& message, bool checkOnly);
    bool StationBuildTroop(MID stationShip, std::string& message, bool checkOnly);
    // The station's one battleship, flown by a pilot of the faction, keeps
    // guard beside the station.
    bool StationBuildBattleShip(MID stationShip, std::string& message, bool checkOnly);
    // The station's fleet goes for a hostile station ship, or, with
    // generateMission while the player plays the station's faction, that
    // becomes the player's mission. One launched fleet a faction at a time.
    bool StationLaunchFleet(MID stationShip, MID targetShip, bool generateMission, std::string& message,
                            bool checkOnly);
    // The station's troops invade a hostile colony's planet without the
    // player, or it becomes the player's mission as above.
    bool StationInvadePlanet(MID stationShip, MID targetPlanet, bool generateMission, std::string& message,
                             bool checkOnly);
    // The station's mission officer gives the player the mission, while the
    // player commands his faction and stands in that station.
    void AssignMissionToPlayer(Ship* stationShip, Mission* mission, Person* player);

    // Founds a station of the faction in orbit of the planet (command 2).
    bool BuildStation(int faction, MID planet, std::string& message, bool checkOnly);
    // Makes a station of the faction in orbit of a planet, with its station
    // ship, fleet and invasion force, and answers the station ship; null
    // (reported) when a piece cannot be made, and then nothing is left.
    Ship* CreateStationAtPlanet(Mobile* planet, int faction);
    // Where a new station at the planet stands: three planet sizes towards
    // the star system's centre and one to the side.
    Ogre::Vector3 GetNewStationPosition(const Mobile* planet) const;

    // --- Who may command ---------------------------------------------------
    // A person of rank 8 or more of a faction that is not defeated.
    bool CanCommandFaction(const Person* person) const;
    bool PlayerCanCommandFaction() const;
    // Whether the player may command the unit: not in a distant galaxy, and
    // of his faction (or of none, or checkFaction false) while he commands
    // it, else as the developer setting auto_faction_commander says.
    bool PlayerCanCommandUnit(const Mobile* unit, bool checkFaction) const;

    // --- Technologies ------------------------------------------------------
    bool IsTechUnlocked(int tech) const { return m_unlockedTechs.count(tech) != 0; }
    // Unlocks a TechType for the whole game; one unlocked already, or
    // "None", is reported.
    void UnlockTech(int tech);
    const std::set<int>& GetUnlockedTechs() const { return m_unlockedTechs; }

    // --- Communications access ---------------------------------------------
    // The player gets a faction leader's communications access, with its
    // story flag.
    void GrantComAccess();
    bool HasComAccess() const { return m_comAccess; }
    bool HasReceivedComAccessMessage() const { return m_receivedComAccessMessage; }
    void SetReceivedComAccessMessage(bool received) { m_receivedComAccessMessage = received; }

    // --- Command screens ---------------------------------------------------
    // The galaxy map asks for the colony (UIScreenType CommandColony),
    // planet (CommandPlanet) or station (CommandStation) command screen of a
    // planet or station ship; the request waits until no command screen is
    // up. Clearing it drops a request not yet served.
    void RequestCommandScreen(int screen, MID mid);
    void ClearCommandScreenRequest();
    int GetPendingCommandScreen() const { return m_pendingScreen; }
    // The planet or station ship of the command screen opened last.
    MID GetCommandScreenMID() const { return m_commandScreenMID; }
    // Serves the request: the command header goes, and once no command
    // screen is shown the asked one opens.
    void OpenPendingCommandScreen();

    // --- Units -------------------------------------------------------------
    // The troop upgrade levels a faction equips its troops for.
    static constexpr int kTroopLevels = 7;
    // Equips a troop person for a troop upgrade level (1-7) of its faction:
    // its weapons and body armour replace all it carried, its skills are the
    // level's, the level is stored on it, a troop named by its faction takes
    // the level's title and its stims are restocked for the level.
    void ApplyTroopUpgrade(Person* person, int level);
    // The fleet ship upgrade levels (1-5) of a faction's computer ships. The
    // factions' ship loadouts come with the battle loadouts: until then a
    // level out of range is reported and a ship keeps its template's
    // equipment.
    static constexpr int kShipLevels = 5;
    void ApplyShipUpgrade(Ship* ship, int level);
    // Where the station's battleship keeps guard: 6000 from the station,
    // square to the way from it to the star system's centre. Zero, with an
    // assertion, without a station.
    Ogre::Vector3 GetBattleshipPosition(const Ship* station) const;
    // After a promotion of the player: the main factions' troops and fleet
    // ships (not stations, battleships or the player's own) are fitted for
    // the levels his new rank gives.
    void UpgradeAllTroops();
    void UpgradeAllShips();
    // The name a unit named by its faction shows, from the faction's
    // localised patterns; "INVALID", reported, for an object of no such
    // name.
    std::string GetUnitName(const Mobile* object) const;
    // The faction carries out a mission nobody took in time: it sends the
    // home station's troops or fleet at the mission's target.
    void LaunchMissionFleet(int missionId);

    // The names the faction gives its new units, from its name patterns.
    static std::string FormatRankTitle(const Faction* faction, int rank);
    static std::string FormatUpgradedShipName(const Faction* faction, const std::string& base, int level);
    static std::string FormatShipName(const Faction* faction, const std::string& shipName);
    static std::string FormatBaseName(const Faction* faction, const std::string& base);
    static std::string FormatBattleshipName(const Faction* faction, const std::string& base);
    static std::string FormatStationName(const Faction* faction, const std::string& planet);
    static std::string GetNewTurretName(const Faction* faction, const std::string& base);
    static std::string GetNewMechName(const Faction* faction, const std::string& base);

private:
    // Refuses a command: message becomes the text of the reason.
    static bool Refuse(std::string& message, const char* reason, bool report);
    // The same with $PLANET$ filled by the planet's looked-up name.
    static bool RefuseAtPlanet(std::string& message, const char* reason, const Mobile* planet);
    // A colony unit command (troop, turret, flier or mech) given by the
    // colony's planet.
    bool OrderColonyUnit(MID planet, int command, std::string& message, bool checkOnly);
    // Whether invaders hold the planet: a troop force landed on its
    // landscape or the alien invasion.
    static bool IsPlanetInvaded(const Mobile* planet);

    int m_pendingScreen = 0;
    MID m_pendingMID = 0;
    MID m_commandScreenMID = 0;
    bool m_comAccess = false;
    bool m_receivedComAccessMessage = false;
    float m_tmLastComAccessMessage = -1.0f;
    std::set<int> m_unlockedTechs;
    bool m_commandLogging = false;
};
