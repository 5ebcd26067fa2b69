#pragma once
#include "core/Singleton.h"
#include "core/XML.h"

// Faction strategy.
class StrategySystem : public XML, public Singleton<StrategySystem>
{
public:
    StrategySystem();
    ~StrategySystem() override;

    void Init();
    void Update();
};
