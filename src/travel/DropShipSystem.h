#pragma once
#include <map>
#include <memory>
#include <string>

#include "core/Singleton.h"
#include "core/XML.h"

class Flier;
class Landscape;
class Mobile;
class Person;
class Ship;
class Station;
class TroopInvasionForce;

// Drop ships carrying troops to planets.
class DropShipSystem : public XML, public Singleton<DropShipSystem>
{
public:
    DropShipSystem();
    ~DropShipSystem() override;

    void Init();
    void Update();
    void UpdateRetreatCountdown();
    // Invasions and troop invasion forces come with the drop ships: a
    // casualty, a force member leaving and boarding change nothing yet.
    void CountInvasionCasualty(Person* person) {}
    void RemoveFromTroopInvasionForce(Person* person) {}
    // The player boards a drop ship parked in his station. The invasion it
    // would carry him to, and the checks of his weapons and stims before,
    // come with the invasions: until then he only boards.
    void PlayerEnterDropShip(Mobile* person, Mobile* dropShip, bool checkStims);
    // Asks (query) for or orders the player's troops' retreat; false, with
    // the reason in text, when there is none to order. Retreats come with
    // the invasions: until then none is possible.
    bool RequestRetreat(bool query, std::string& text) { return false; }
    // A station ship was destroyed (or left the game): the troop invasion
    // force based at it goes with it.
    void OnStationDestroyed(Ship* ship);
    void OnStationRemoved(Ship* ship);
    // Adds a troop of the template to the force's reserve.
    void BuildForceTroop(TroopInvasionForce* force, const std::string& troopTemplate);

    // The station's troops come into its interior while it is active and go
    // back into the force's reserves after. Troops are put into the world
    // with the invasions: until then they stay in their reserves.
    void InstantiateEntireTroopInvasionForce(Station* station) {}
    void UninstantiateTroopInvasionForce(Station* station) {}

    // A new force of the station with the next id; returns the id.
    int CreateTroopInvasionForce(MID homeBase, int faction);
    // The force of that id; null with an assertion when there is none.
    TroopInvasionForce* GetTroopInvasionForce(int id) const;
    // The first force (in id order) of that station ship; null, with an
    // assertion unless quiet, when there is none.
    TroopInvasionForce* FindTroopInvasionForceByHomeBase(MID homeBase, bool quiet) const;
    // The first landed force (in id order) whose target planet is the
    // landscape's planet; null when none (with an assertion for a
    // landscape without a planet).
    TroopInvasionForce* FindTroopInvasionForceOnPlanet(const Landscape* landscape) const;
    // The same for the planet of that MID.
    TroopInvasionForce* FindTroopInvasionForceOnPlanet(MID planet) const;
    // The tally of the ground battle: a building, turret or flier of the
    // target faction of the force landed where it stood was destroyed.
    void OnBuildingKilled(const Mobile* building);
    void CountEnemyTurretDestroyed(const Mobile* turret);
    void CountEnemyFlierDestroyed(Flier* flier);

private:
    // The landed force fighting the object's faction where the object
    // stands; null when none (with an assertion for an object in no scene).
    TroopInvasionForce* FindForceAgainst(const Mobile* mobile) const;

    std::map<int, std::unique_ptr<TroopInvasionForce>> m_forces;
    int m_forceIdAllocator = 1;
};
