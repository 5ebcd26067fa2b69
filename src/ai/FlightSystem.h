#pragma once
#include "core/Singleton.h"
#include "core/XML.h"

#include <OgreVector.h>

class Person;
class Ship;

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
    // The person the ship names as its pilot (only while aboard it when
    // asked); null when there is none.
    Person* GetPilotOfShip(const Ship* ship, bool aboardOnly) const;
    // The strength of the ship's side against the enemies around it, 1
    // meaning even; the strengths come with the AI's battle judgement, so
    // every side is even yet.
    float GetForceRatio(const Ship* ship, const Person* pilot) const { return 1.0f; }
    // Where the player's ship will be after the seconds, going on as it
    // flies now; zero when the player is in no ship.
    Ogre::Vector3 PredictPlayerShipPosition(float seconds) const;
};
