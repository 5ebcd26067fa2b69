#pragma once
#include <array>
#include <memory>
#include <string>
#include <vector>

#include <OgreColourValue.h>
#include <OgreVector.h>

#include "objects/MobileData.h"

namespace Ogre
{
class Entity;
}
namespace particles
{
class ParticleEffect;
}
class DamageRecord;

// The particle effect an object shows when hurt by one damage type.
class DamageParticleDesc : public XML
{
public:
    void LoadXML(const XmlElement& element) override;
    template <class Io>
    void Fields(Io& io);
    bool operator==(const DamageParticleDesc& o) const
    {
        return m_damageType == o.m_damageType && m_particles == o.m_particles &&
               m_particlesPlayer == o.m_particlesPlayer && m_boneName == o.m_boneName &&
               m_meshEmitter == o.m_meshEmitter;
    }

    int m_damageType = 0;
    std::string m_particles;
    std::string m_particlesPlayer;
    std::string m_boneName;
    bool m_meshEmitter = false;
};

// How much an object can take before it dies, what shields it, and the last
// hits it took.
class HealthData : public MobileData
{
public:
    explicit HealthData(Mobile* owner);
    // A copy of a template's health for a new owner: the values, not the
    // history (no hits, no last damager).
    HealthData(const HealthData& source, Mobile* owner);
    ~HealthData() override;
    HealthData& operator=(const HealthData&) = delete;

    void LoadXML(const XmlElement& element) override;
    // Only what differs from the owner's template.
    XmlElement SaveXML(const std::string& name) override;
    template <class Io>
    void Fields(Io& io);
    bool OnAddToScene(Scene* scene) override;
    void OnRemoveFromScene() override;
    void OnSceneCleared() override;

    float GetHealthFraction() const { return m_maxHealth > 0.0f ? m_health / m_maxHealth : 0.0f; }
    float GetHealth() const { return m_health; }
    float GetMaxHealth() const { return m_maxHealth; }
    // f in (0, 1]: the health becomes that part of the maximum.
    void SetHealthFraction(float fraction);
    // Adds, never above the maximum; answers the new health.
    float AddHealth(float amount);
    // Takes damage off the health, never below 0; answers what is left.
    float SubtractHealth(float damage);
    // A new maximum that keeps the part of it the health is.
    void SetMaxHealth(float maxHealth);
    void SetBaseHealth(float baseHealth);
    void SetHealthToMax() { m_health = m_maxHealth; }
    bool IsDead() const { return m_health <= 0.0f; }
    // Health to 0; the owner explodes.
    void Kill();

    // One of the damage sounds, at random; empty without any.
    std::string GetRandomDamageSound() const;
    bool HasDamageSounds() const { return !m_damageSounds.empty(); }
    void SetDamageSounds(const std::vector<std::string>& sounds) { m_damageSounds = sounds; }
    float GetDamageSoundMinDelay() const { return m_damageSoundMinDelay; }

    // An accepted hit: the record, the last damager and how directly the
    // owner faced him.
    void OnDamaged(MID attacker, int attackerFaction, float damage, int fireType, Ogre::ColourValue colour);
    // Made at the first hit or the first look: most objects are never hurt.
    DamageRecord& GetDamageRecord() const;
    float GetLastDamageTime() const { return m_lastDamageTime; }
    MID GetLastDamager() const { return m_lastDamager; }
    float GetDamagerAimRating() const { return m_damagerAimRating; }
    int GetImmuneToDamageFromFaction() const { return m_immuneToDamageFromFaction; }
    float GetSecFullHealthRegen() const { return m_secFullHealthRegen; }

    // The damage effect of that damage type, made on first use in the
    // owner's scene; null when the object has none.
    particles::ParticleEffect* GetDamageParticles(int damageType);
    void PlayDamageParticles(int damageType);
    void DestroyDamageParticles();

    // Hit marks: recent hit points the object's material paints.
    void AddHitPoint(const Ogre::Vector3& worldPosition);
    void UpdateHitMarks();
    float GetHitMarkRadius() const;

    // Starts the timed effect of the entity's materials (a death flash): the
    // custom parameter kShaderTimeParameter of every sub-entity gets the
    // current controller time; ClearShaderTime sets it back to 0.
    static void StampShaderTime(Ogre::Entity* entity);
    static void ClearShaderTime(Ogre::Entity* entity);
    static constexpr size_t kShaderTimeParameter = 6;
    static constexpr size_t kFirstHitMarkParameter = 51;
    static constexpr int kNumHitMarks = 8;
    bool Equals(const HealthData& other) const;

    bool m_canBeDamaged = true;
    bool m_neverDie = false;
    float m_maxHealth = 1.0f;
    float m_health = 1.0f;
    // The health a person's maximum is made from (before bonuses).
    float m_baseHealth = 1.0f;
    float m_percentDamageReduction = 0.0f;
    float m_pointsDamageReduction = 0.0f;
    bool m_usesDamageTexturePass = false;

private:
    particles::ParticleEffect* GetDamageParticlesIn(Scene* scene, int damageType);
    void ResetHitMarks();
    void ClearEntityShaderTimes();

    float m_secFullHealthRegen = 300.0f;
    int m_immuneToDamageFromFaction = 0;
    std::vector<std::string> m_damageSounds;
    float m_damageSoundMinDelay = 0.3f;
    float m_lastDamageTime = -1.0f;
    MID m_lastDamager = 0;
    float m_damagerAimRating = 0.0f;
    Ogre::ColourValue m_damageShaderOverride = Ogre::ColourValue::Black;
    mutable std::unique_ptr<DamageRecord> m_damageRecord;
    std::vector<DamageParticleDesc> m_damageParticleDescs;
    // (particle template, effect): one effect per template, at most one per
    // damage type.
    std::vector<std::pair<std::string, particles::ParticleEffect*>> m_activeDamageParticles;
    // The recent hit points, (position in the owner's frame, game time);
    // made at the first mark, as few objects are ever marked.
    struct HitMarks
    {
        std::array<Ogre::Vector4, kNumHitMarks> marks;
        int cursor = 0;
    };
    std::unique_ptr<HitMarks> m_hitMarks;
};
