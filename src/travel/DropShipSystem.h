#pragma once
#include "core/Singleton.h"
#include "core/XML.h"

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
    // A station ship was destroyed (or left the game): the troop invasion
    // force based at it goes with it.
    void OnStationDestroyed(Ship* ship);
    void OnStationRemoved(Ship* ship);
};
