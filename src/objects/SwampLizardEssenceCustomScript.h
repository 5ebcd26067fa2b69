#pragma once
#include "objects/CustomScript.h"

namespace particles
{
class ParticleEffect;
}

// The essence a swamp lizard leaves: it glows, and the player who uses it
// takes it as a mission item.
class SwampLizardEssenceCustomScript : public CustomScript
{
public:
    using CustomScript::CustomScript;

    bool AddToScene(Scene* scene) override;
    void RemoveFromScene() override;
    void OnSceneCleared() override;
    void OnUse(Mobile* user) override;

private:
    particles::ParticleEffect* m_particles = nullptr;
};
