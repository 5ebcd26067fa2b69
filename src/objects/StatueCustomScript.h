#pragma once
#include <string>

#include "objects/CustomScript.h"

// The statue of an entombed soul: while the soul's nightmare runs its
// hands rise, grinding stone, and magic plays about them once they are up.
class StatueCustomScript : public CustomScript
{
public:
    using CustomScript::CustomScript;

    // Highest hand angle, in degrees; the magic plays only there.
    static constexpr float kHandsUp = 180.0f;
    static constexpr float kParticleCheckSeconds = 0.7f;
    static constexpr const char* kScrapeSound = "mission/stone_scrape.ogg";

    void Update(float dt) override;

    float GetLeftHandAngle() const { return m_leftHandAngle; }
    float GetRightHandAngle() const { return m_rightHandAngle; }
    std::string GetParticleName() const;

private:
    void UpdateHands(float dt);
    void UpdateParticles();

    float m_leftHandAngle = 0.0f;
    float m_rightHandAngle = 0.0f;
    float m_handSpeed = 30.0f;
    float m_timeLastParticleCheck = 0.0f;
    int m_scrapeSound = 0;
};
