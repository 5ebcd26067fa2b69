#pragma once
#include <string>

#include "items/Effect.h"

class Scene;

// Calls a strengthened "cheyenosaur" to the side of the person the player
// controls, eight units ahead of him on a planet's surface. A spot under
// a static object is refused: the creature would stand inside it.
class SummoningEffect : public Effect
{
public:
    SummoningEffect() : Effect(EffectType_Summoning) {}
    bool Start(Mobile* target) override;

    // Whether a static object (not the terrain, not a person) stands
    // anywhere up to 1,000 units above the spot in the scene.
    static bool IsSpotBlocked(const Scene& scene, const Ogre::Vector3& spot);
};
