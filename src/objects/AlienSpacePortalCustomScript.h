#pragma once
#include <cstdint>

#include "objects/CustomScript.h"

namespace Ogre
{
class Light;
}
namespace particles
{
class ParticleEffect;
}
class AlienFleet;
class Ship;

// An alien portal in a star system: it keeps a guard of fighters about it
// and, while the player is elsewhere, now and then sends a wave of them
// against a station of its star system. Its fleet is kept by the alien
// invasion under the portal's MID.
class AlienSpacePortalCustomScript : public CustomScript
{
public:
    using CustomScript::CustomScript;
    ~AlienSpacePortalCustomScript() override;

    void Update(float dt) override;
    void UpdateInactive(float dt) override;
    bool AddToScene(Scene* scene) override;
    void RemoveFromScene() override;
    void OnSceneCleared() override;
    void OnDestroy() override;

    // The guard: up to this many, one every short interval until that many
    // were ever made, then one every long interval.
    static constexpr int kMostDefenders = 25;
    static constexpr float kDefenderInterval = 3.0f;
    static constexpr float kDefenderLateInterval = 35.0f;
    // A wave goes out once the player has been away this long, with this
    // many fighters.
    static constexpr float kWaveDelay = 400.0f;
    static constexpr int kWaveSize = 26;
    // Fighters appear this far from the portal, on its upper side.
    static constexpr float kSpawnDistance = 500.0f;
    // Seconds a defender's pilot takes to react.
    static constexpr float kDefenderReactionTime = 0.5f;

private:
    // The owner's star system; null when its scene is none.
    Scene* GetStellar() const;
    void UpdateDefenders(AlienFleet& fleet);
    void UpdateAttackers(AlienFleet& fleet);
    // A fighter with its pilot aboard, brought in by a jump near the portal
    // and entered in the fleet in the role; null (reported) when either
    // template is missing.
    Ship* SpawnFighter(AlienFleet& fleet, int role, int activity, int32_t target);

    particles::ParticleEffect* m_particles = nullptr;
    Ogre::Light* m_light = nullptr;
};
