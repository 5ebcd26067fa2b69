#pragma once
#include "core/Singleton.h"
#include "core/XML.h"

// Fleets across the galaxy.
class FleetSystem : public XML, public Singleton<FleetSystem>
{
public:
    FleetSystem();
    ~FleetSystem() override;

    void Init();
    void Update();
};
