#pragma once
#include "core/Singleton.h"
#include "core/XML.h"

// Drop ships carrying troops to planets.
class DropShipSystem : public XML, public Singleton<DropShipSystem>
{
public:
    DropShipSystem();
    ~DropShipSystem() override;

    void Init();
    void Update();
    void UpdateRetreatCountdown();
};
