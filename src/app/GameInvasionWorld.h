/*
 * Lets the invasion code read and change the game through the InvasionWorld interface, whose
 * methods this class overrides. Callers pass mobiles, scenes and ids in on each call; the class
 * adds no data members, so nothing about a unit or a drop ship is kept in it. That is why even the
 * setters are const: whatever they change lies in their arguments or elsewhere in the game.
 * Forces, factions, ranks and mission ids are all plain int, so the compiler does not notice when
 * one is given in place of another.
 */
#pragma once
#include "travel/InvasionWorld.h"

// The game as the troop invasions see it.
class GameInvasionWorld : public InvasionWorld
{
public:
    // Makes the game's invasion world the current one, once.
    static void Install();

    // The number belongs to the SetForceId pair and is not the faction number that HasFaction and
    // the naming methods below take, though both are int.
    int GetForceId(const Mobile* unit) const override;
    void SetForceId(Mobile* unit, int force) const override;
    bool IsTroop(const Mobile* person) const override;
    bool IsMech(const Mobile* person) const override;
    MID GetHomeBase(const Mobile* mobile) const override;
    // The base's id and the planet's name are set in one call, so a caller moving a unit to
    // another base has to supply both; GetHomeBase hands back the id alone.
    void SetHomeBase(Mobile* mobile, MID homeBase, const std::string& planetName) const override;
    Mobile* GetPilot(const Mobile* dropShip) const override;
    // Drop ship first, pilot second: both are Mobile pointers, so swapped arguments still compile.
    void BindPilot(Mobile* dropShip, Mobile* pilot) const override;
    int CountTroopsAboard(const Mobile* dropShip) const override;
    void RestoreHealth(Mobile* mobile) const override;
    bool IsDying(const Mobile* person) const override;
    void ReplenishTroopSupplies(Mobile* person) const override;
    int CountStims(const Mobile* person) const override;
    bool HasWeaponInSlots(const Mobile* person) const override;
    bool GiveNanoSurgeryStim(Mobile* person) const override;
    int GetPersonRank(const Mobile* person) const override;
    KnowledgeData* GetKnowledgeData(Mobile* person) const override;

    DropShipSpecs GetDropShipSpecs(const Mobile* dropShip) const override;
    int GetDropSpot(const Mobile* dropShip) const override;
    void SetDropSpot(Mobile* dropShip, int index) const override;
    Ogre::Vector3 GetIntendedDirection(const Mobile* dropShip) const override;
    void SetIntendedDirection(Mobile* dropShip, const Ogre::Vector3& direction) const override;
    bool HasDropShipScript(const Mobile* dropShip) const override;
    float GetLegAngle(const Mobile* dropShip) const override;
    bool AreLegsDown(const Mobile* dropShip) const override;
    void LowerLegs(Mobile* dropShip) const override;
    void RaiseLegs(Mobile* dropShip) const override;
    void SetEngineTilt(Mobile* dropShip, float left, float right) const override;
    void StartEngineSound(Mobile* dropShip) const override;

    void SetPosition(Mobile* mobile, const Ogre::Vector3& position) const override;
    void SetOrientation(Mobile* mobile, const Ogre::Quaternion& orientation) const override;
    void EnterScene(Mobile* mobile, Scene* scene, const Ogre::Vector3& position, const Ogre::Quaternion& orientation,
                    const std::string& dockSpot) const override;
    void EnterMobile(Mobile* parent, Mobile* child) const override;
    void ExitDropShip(Mobile* person) const override;
    void EnterShip(Mobile* person, MID ship) const override;
    // Station ship first, then the drop ship that enters it; as with EnterMobile, the order of two
    // like pointers carries the meaning.
    void DropShipEnterStation(Mobile* stationShip, Mobile* dropShip) const override;
    void RemoveMobile(Mobile* mobile) const override;
    // Takes no mobile, so a caller cannot flush one removal by itself.
    void FlushRemovals() const override;
    bool IsCurrentScene(const Scene* scene) const override;
    bool IsSceneSwitchPending() const override;
    bool IsScenePendingDelete(const Scene* scene) const override;
    Landscape* GetPlanetLandscape(const Mobile* planet) const override;
    Landscape* GetLandscape(const std::string& name) const override;
    Scene* GetShipStation(MID stationShip) const override;
    bool IsStationShip(const Mobile* ship) const override;
    Mobile* GetStationShip(const Scene* station) const override;
    MID GetOrbitPlanet(const Scene* station) const override;
    std::vector<Ogre::Vector3> GetPathDestinations(const Scene* station) const override;
    Ogre::Vector3 GetTroopSpawnLocation(const Scene* station) const override;
    float GetTroopSpawnRadius(const Scene* station) const override;
    // The answer comes in two parts, the bool for success and the spot's name through the
    // reference, so spot should be read only after true.
    bool AssignDropShipSpot(Scene* station, Mobile* dropShip, std::string& spot) const override;
    void PlayParticlesAt(Scene* scene, const std::string& name, const std::string& particles,
                         const Ogre::Vector3& position, float seconds) const override;
    bool IsRuneWaiting(const Scene* scene) const override;

    Mobile* CreatePerson(const std::string& templateName) const override;
    Mobile* CreateDropShip(const std::string& templateName) const override;
    bool HasFaction(int faction) const override;
    std::string GetNewTroopTemplate(int faction) const override;
    std::string GetNewPilotTemplate(int faction) const override;
    std::string FormatRankTitle(int faction, int rank) const override;
    std::string FormatBaseName(int faction, const std::string& name) const override;
    std::string FormatShipName(int faction, const std::string& name) const override;
    // The counter is a non-const reference, so the call can alter the caller's own variable; a
    // literal or a temporary does not compile.
    int GetUnitRank(int& counter, int faction) const override;
    void ApplyTroopUpgrade(Mobile* troop, int rank) const override;

    Mobile* GetPlayerPerson() const override;
    MID GetPlayerShipMID() const override;
    bool IsPlayerControlled(const Mobile* mobile) const override;
    void ControlAndWatch(Mobile* mobile) const override;
    void Watch(Mobile* mobile) const override;
    int GetPlayerRank() const override;
    int GetPlayerFaction() const override;
    bool IsStoryCameraOn() const override;
    void ShowPersonHud() const override;
    void AskToBoardWithFewStims(const std::string& text, Mobile* dropShip) const override;
    void OnPlanetDescent(const Mobile* planet) const override;

    bool AreHostile(const Mobile* a, const Mobile* b) const override;
    bool HasColony(const Mobile* planet) const override;
    void RecordPlanetInvasion(int faction) const override;
    void QueueUnshownTimeLine(int faction) const override;
    void SimulatePlanetBattle(TroopInvasionForce* force) const override;
    void CountPlanetBattleFought() const override;
    // Defender, attacker and winner are three ints in a row, so their order has to be kept
    // exactly.
    void AddPlanetBattleNews(const Mobile* planet, int defender, int attacker, int winner, const std::string& baseName,
                             const std::vector<int>& losses) const override;
    std::string GetDisplayName(const Mobile* mobile) const override;
    // The mission comes back by value, so changing a field of the result does not change the
    // original; changes go by id through RemoveMission and SetMissionFriendlyUnits.
    InvasionMission FindPlayerInvasionMission() const override;
    InvasionMission FindInvasionMissionAgainst(MID planet) const override;
    void RemoveMission(int id) const override;
    void SetMissionFriendlyUnits(int id, int units) const override;
};
