#pragma once
#include "core/Singleton.h"
#include "core/XML.h"

class Ship;

// Faction strategy.
class StrategySystem : public XML, public Singleton<StrategySystem>
{
public:
    StrategySystem();
    ~StrategySystem() override;

    void Init();
    void Update();
    // A station ship left the game: its faction's goals forget it.
    void RemoveUnitGoals(Ship* unit);
};
