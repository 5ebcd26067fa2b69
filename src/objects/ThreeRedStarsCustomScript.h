#pragma once
#include <string>

#include "objects/CustomScript.h"

namespace particles
{
class ParticleEffect;
}

// Three red stars in space that pull a ship flying straight at them into
// the alien star system, like the shimmering nebula.
class ThreeRedStarsCustomScript : public CustomScript
{
public:
    using CustomScript::CustomScript;

    bool AddToScene(Scene* scene) override;
    void RemoveFromScene() override;
    void OnSceneCleared() override;
    void Update(float dt) override;
    bool IsStoryTarget() override { return true; }
    bool HasSelectionText() override { return true; }
    std::string GetSelectionText() override;
    bool HasPortrait() override { return true; }
    std::string GetPortrait() override { return "ThreeRedStarsPortrait"; }

    float GetIntensity() const { return m_intensity; }

private:
    float m_intensity = 0.0f;
    particles::ParticleEffect* m_particles = nullptr;
};
