#pragma once
#include "core/MobileData.h"

// How much an object can take before it dies, and what shields it.
class HealthData : public MobileData
{
public:
    explicit HealthData(Mobile* owner);
    // A copy of a template's health for a new owner.
    HealthData(const HealthData& source, Mobile* owner);

    void LoadXML(const XmlElement& element) override;
    XmlElement SaveXML(const std::string& name) override;
    bool OnAddToScene(Scene* scene) override { return true; }
    void OnRemoveFromScene() override {}
    void OnSceneCleared() override {}

    // Takes damage off the health, never below 0; answers what is left.
    float SubtractHealth(float damage);
    // The damage look of the owner's entity; nothing to show yet.
    void UpdateDamageShader() {}
    void StampShaderTime() {}
    bool Equals(const HealthData& other) const;

    // The health a person's maximum is made from (before bonuses).
    float base_health = 100.0f;
    float health = 100.0f;
    float max_health = 100.0f;
    float m_fPercentDamageReduction = 0.0f;
    float m_fPointsDamageReduction = 0.0f;
    bool never_die = false;
    bool uses_damage_texture_pass = false;
};
