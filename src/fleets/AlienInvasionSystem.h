#pragma once
#include "core/Singleton.h"
#include "core/XML.h"

// The alien invasion.
class AlienInvasionSystem : public XML, public Singleton<AlienInvasionSystem>
{
public:
    AlienInvasionSystem();
    ~AlienInvasionSystem() override;

    void Init();
    void Update();
};
