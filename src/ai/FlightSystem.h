#pragma once
#include "core/Singleton.h"
#include "core/XML.h"

class Person;

// Flight and targeting of AI ships.
class FlightSystem : public XML, public Singleton<FlightSystem>
{
public:
    FlightSystem();
    ~FlightSystem() override;

    void Init();
    // The ship the person pilots stops charging its beam; pilots come with
    // the AI, so no person pilots a ship yet.
    void StopPilotFiring(Person* person) {}
    // The ship the person pilots loses its pilot (none does yet).
    void ClearPilot(Person* person) {}
    void Update();
};
