#pragma once
#include "core/MobileData.h"

namespace Ogre
{
class Entity;
}

// How much an object can take before it dies, and what shields it.
class HealthData : public MobileData
{
public:
    explicit HealthData(Mobile* owner);
    // A copy of a template's health for a new owner.
    HealthData(const HealthData& source, Mobile* owner);

    void LoadXML(const XmlElement& element) override;
    XmlElement SaveXML(const std::string& name) override;
    template <class Io>
    void Fields(Io& io);
    bool OnAddToScene(Scene* scene) override { return true; }
    void OnRemoveFromScene() override {}
    void OnSceneCleared() override {}

    // The part of the maximum health left (0 without a maximum).
    float GetHealthFraction() const { return m_maxHealth > 0.0f ? m_health / m_maxHealth : 0.0f; }
    // Takes damage off the health, never below 0; answers what is left.
    float SubtractHealth(float damage);
    // The damage look of the owner's entity; nothing to show yet.
    void UpdateDamageShader() {}
    // Starts the timed effect of the entity's materials (a death flash): the
    // custom parameter kShaderTimeParameter of every sub-entity gets the
    // current controller time.
    static void StampShaderTime(Ogre::Entity* entity);
    static constexpr size_t kShaderTimeParameter = 6;
    bool Equals(const HealthData& other) const;

    // The health a person's maximum is made from (before bonuses).
    float m_baseHealth = 100.0f;
    float m_health = 100.0f;
    float m_maxHealth = 100.0f;
    float m_percentDamageReduction = 0.0f;
    float m_pointsDamageReduction = 0.0f;
    bool m_neverDie = false;
    // False for objects that weapons cannot harm (their health is not shown).
    bool m_canBeDamaged = true;
    bool m_usesDamageTexturePass = false;
};
