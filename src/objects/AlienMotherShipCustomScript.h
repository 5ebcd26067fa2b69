#pragma once
#include "objects/CustomScript.h"

namespace physics
{
class Actor;
}
class AlienStellarSceneScript;

// The alien mother ship: a sphere above it keeps ships off while its arms
// stand, and becomes the wormhole into the alien home world once they are
// gone; its death takes the remaining arms with it.
class AlienMotherShipCustomScript : public CustomScript
{
public:
    using CustomScript::CustomScript;

    void PostAddToScene(Scene* scene) override;
    void RemoveFromScene() override;
    void OnSceneCleared() override;
    void OnDamage(float amount) override;

    // The sphere while arms stand, the wormhole's trigger once all are gone.
    void UpdateWormholeTrigger();

    // Radius of the sphere and the trigger, and the height of their centre
    // above the ship.
    static constexpr float kWormholeRadius = 625.0f;
    static constexpr float kWormholeHeight = 1088.75f;
    // What the ship's death does to each arm still standing.
    static constexpr float kArmDeathDamage = 100000.0f;
    static constexpr int kArmsBroughtDown = 3;

private:
    // The star system's script while the owner's scene is current; null
    // (reported) otherwise.

    physics::Actor* m_extendedActor = nullptr;
};
