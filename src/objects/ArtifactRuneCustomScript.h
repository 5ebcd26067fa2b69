#pragma once
#include <string>

#include "objects/CustomScript.h"

namespace particles
{
class ParticleEffect;
}

// A rune lying on the ground: it turns and glows, reminds the player after
// a while that it can be picked up, and goes into the user's pack when used.
class ArtifactRuneCustomScript : public CustomScript
{
public:
    using CustomScript::CustomScript;

    bool AddToScene(Scene* scene) override;
    void PostAddToScene(Scene* scene) override;
    void OnSceneCleared() override;
    void Update(float dt) override;
    void OnUse(Mobile* user) override;

    // The material of a rune by its name; empty for a name that is no rune.
    static std::string GetRuneMaterial(const std::string& runeName);
    static constexpr float kHintDelay = 25.0f;
    static constexpr const char* kHintText = "RUNE_PICK_UP_HINT";

private:
    particles::ParticleEffect* m_particles = nullptr;
    bool m_hintShown = false;
};
