#pragma once
#include "core/Singleton.h"
#include "core/XML.h"

// Faction colonies.
class ColonySystem : public XML, public Singleton<ColonySystem>
{
public:
    ColonySystem();
    ~ColonySystem() override;

    void Init();
    void Update();
    // A colony's troop or mech is gone; colonies come with the strategy
    // layer.
    void OnTroopDestroyed(uint32_t colonyId, MID mid) {}
    void OnMechDestroyed(uint32_t colonyId, MID mid) {}
};
