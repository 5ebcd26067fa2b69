#pragma once
#include <string>

#include "objects/CustomScript.h"

namespace particles
{
class ParticleEffect;
}

// A glowing nebula in space: flying straight at it slowly fills a pull
// that warps the view, hums louder and at last draws the player's ship
// through into the alien star system; looking away lets it fade fast. The
// three red stars behave the same through the shared steps below.
class ShimmeringNebulaCustomScript : public CustomScript
{
public:
    using CustomScript::CustomScript;

    // Seconds of flying straight at it until the ship is pulled through;
    // looking away drains the pull this many times as fast.
    static constexpr float kFillSeconds = 20.0f;
    static constexpr float kDrainFactor = 7.5f;
    // Widest angle, in degrees, between the ship's nose and the phenomenon
    // that still counts as flying at it.
    static constexpr float kAimDegrees = 3.0f;
    static constexpr const char* kDrone = "wormhole/DronePulsing TBD01_37.ogg";

    bool AddToScene(Scene* scene) override;
    void RemoveFromScene() override;
    void OnSceneCleared() override;
    void Update(float dt) override;
    bool IsStoryTarget() override { return true; }
    bool HasSelectionText() override { return true; }
    std::string GetSelectionText() override;
    bool HasPortrait() override { return true; }
    std::string GetPortrait() override { return "ShimmeringNebulaPortrait"; }

    float GetIntensity() const { return m_intensity; }

    // The steps both phenomena share. Hides the owner's model and shows the
    // particle template in its place; null when either is missing.
    static particles::ParticleEffect* ShowParticles(Mobile* owner, Scene* scene, const std::string& templateName);
    // One frame of the pull for an owner at that intensity: the new
    // intensity. At full intensity the ship goes through.
    static float Pull(const Mobile* owner, float intensity, float dt);
    // The drone fades out, unless the scene being cleared makes way for the
    // alien star system (then it carries on there).
    static void StopDrone(bool sceneCleared);
    static std::string SelectionText(const Mobile* owner);
    // A scene switch is under way (a scene requested or the current one
    // going).
    static bool IsSwitchingScenes();

private:
    float m_intensity = 0.0f;
    particles::ParticleEffect* m_particles = nullptr;
};
