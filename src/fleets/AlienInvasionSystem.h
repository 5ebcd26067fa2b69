#pragma once
#include "core/Singleton.h"
#include "core/XML.h"

class Ship;

// The alien invasion.
class AlienInvasionSystem : public XML, public Singleton<AlienInvasionSystem>
{
public:
    AlienInvasionSystem();
    ~AlienInvasionSystem() override;

    void Init();
    void Update();
    // A ship left the game: the alien fleets forget it.
    void OnShipRemoved(Ship* ship);
};
