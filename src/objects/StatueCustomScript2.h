#pragma once
#include <string>

#include "objects/CustomScript.h"

namespace particles
{
class ParticleEffect;
}

// A statue of the swamp riddle: it rises out of the ground with the others,
// takes the lizard essences the player places in its bowl and burns the
// brighter the more it holds, and asks for more fire a while after each.
class StatueCustomScript2 : public CustomScript
{
public:
    using CustomScript::CustomScript;

    static constexpr float kRiseSeconds = 6.0f;
    static constexpr float kMoreFireDelay = 3.0f;
    static constexpr const char* kMoreFireText = "STATUE_RIDDLE_MORE_FIRE";
    static constexpr const char* kEssence = "Swamp Lizard Essence";

    void Update(float dt) override;
    void RemoveFromScene() override;
    void OnSceneCleared() override;
    void OnTriggerEnter(Mobile* mobile, const ActorUserData* triggerData) override;
    void OnTriggerLeave(Mobile* mobile, const ActorUserData* triggerData) override;
    void OnUse(Mobile* user) override;

    // The size of the bowl's fire for the essences it holds; a statue that
    // talks or whose riddle is solved burns with none placed at full size.
    static float FireScale(int essences);
    std::string GetFireName() const;

private:
    void Rise();
    void UpdateFire();
    void AskForMoreFire();
    int CountEssences() const;
    bool IsTalking() const;
    // The user begins the conversation the placed essence opens.
    void BeginEssenceConversation(Mobile* user);

    bool m_moreFireTold = false;
    float m_timeLastEssence = -1.0f;
    particles::ParticleEffect* m_fire = nullptr;
};
