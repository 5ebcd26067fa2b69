#pragma once
#include <set>
#include <string>

#include "core/MobileData.h"

// The kinds of timed effects; the value is the index in EffectTypeName.
enum EffectType
{
    EffectType_None = 0,
    EffectType_Speed = 1,
    EffectType_Health = 2,
    EffectType_Armor = 3,
    EffectType_Focus = 4,
    EffectType_Flame = 5,
    EffectType_Ghost = 6,
    EffectType_Berserk = 7,
    EffectType_LastStand = 8,
    EffectType_Replicate = 9,
    EffectType_EnergyDrain = 10,
    EffectType_UnleashRage = 11,
    EffectType_Summoning = 12,
    EffectType_Continuum = 13,
    EffectType_CelestialOblivion = 14,
    EffectType_RuneOfTheSun = 15,
    EffectType_RuneOfTheVoid = 16,
    EffectType_FireRing = 17,
};

extern const char* const EffectTypeName[];

// The timed effects running on a person, at most one of each kind, and the
// effect it has charged to unleash. The effects' own timing and behaviour
// come with the effect system; until then a running effect is only its kind.
class EffectData : public MobileData
{
public:
    explicit EffectData(Mobile* owner);
    EffectData(const EffectData& tmpl, Mobile* owner);

    void LoadXML(const XmlElement& element) override;
    XmlElement SaveXML(const std::string& name) override;
    bool OnAddToScene(Scene* scene) override { return true; }
    void OnRemoveFromScene() override {}
    void OnSceneCleared() override {}

    bool HasEffect(int type) const { return m_effects.count(type) != 0; }
    const std::string& GetStoredEffect() const { return m_storedEffect; }
    void ClearStoredEffect();
    float GetStoredEffectCharge() const { return m_storedEffectCharge; }

private:
    std::set<int> m_effects;
    std::string m_storedEffect;
    float m_storedEffectCharge = 0.0f;
};
