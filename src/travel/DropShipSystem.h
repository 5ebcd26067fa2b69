#pragma once
#include <string>

#include "core/Singleton.h"
#include "core/XML.h"

class Mobile;
class Person;
class Ship;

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
    void PlayerEnterDropShip(Person* person, Mobile* dropShip, bool checkStims) {}
    // Asks (query) for or orders the player's troops' retreat; false, with
    // the reason in text, when there is none to order. Retreats come with
    // the invasions: until then none is possible.
    bool RequestRetreat(bool query, std::string& text) { return false; }
    // A station ship was destroyed (or left the game): the troop invasion
    // force based at it goes with it.
    void OnStationDestroyed(Ship* ship);
    void OnStationRemoved(Ship* ship);
};
