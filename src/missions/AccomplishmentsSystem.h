#pragma once
#include "core/Singleton.h"
#include "core/XML.h"

class Mobile;
class Planet;
class Scene;

// The player's accomplishments.
class AccomplishmentsSystem : public XML, public Singleton<AccomplishmentsSystem>
{
public:
    AccomplishmentsSystem();
    ~AccomplishmentsSystem() override;

    void Init();
    // Counts one stim used by the player; the counts come with the
    // accomplishments.
    void OnStimUsed() {}
    // The player's visits: a planet descended to, a star system entered.
    // The sets of places visited come with the accomplishments.
    void OnPlanetDescent(Planet* planet) {}
    void OnStellarVisited(Scene* stellar) {}
    // A kill by the player, on foot or in his ship. The statistics and
    // awards of kills come with the accomplishments.
    void OnPlayerKill(const Mobile* victim) {}
};
