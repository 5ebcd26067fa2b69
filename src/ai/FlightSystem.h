#pragma once
#include "core/Singleton.h"
#include "core/XML.h"

// Flight and targeting of AI ships.
class FlightSystem : public XML, public Singleton<FlightSystem>
{
public:
    FlightSystem();
    ~FlightSystem() override;

    void Init();
    void Update();
};
