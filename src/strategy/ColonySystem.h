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
};
