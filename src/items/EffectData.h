#pragma once
#include <map>
#include <string>

#include "objects/MobileData.h"
#include "items/Effect.h"

// The timed effects running on a person, at most one of each kind, which it
// owns, and the effect it has charged to unleash with its charge (0 to 1).
class EffectData : public MobileData
{
public:
    explicit EffectData(Mobile* owner);
    // A person made from a template takes its stored effect and charge; the
    // template's running effects stay with the template.
    EffectData(const EffectData& tmpl, Mobile* owner);
    ~EffectData() override;
    EffectData(const EffectData&) = delete;
    EffectData& operator=(const EffectData&) = delete;

    void LoadXML(const XmlElement& element) override;
    XmlElement SaveXML(const std::string& name) override;
    template <class Io>
    void Fields(Io& io);
    // Puts back the stim shader value and override materials of the
    // running effects, then lets each effect enter the scene.
    bool OnAddToScene(Scene* scene) override;
    void OnRemoveFromScene() override;
    void OnSceneCleared() override;

    Effect* FindEffect(int type) const;
    bool HasEffect(int type) const { return m_effects.count(type) != 0; }
    // Takes ownership. An effect displaced from its kind is destroyed.
    void AddEffect(Effect* effect);
    // Takes the kind's effect out without destroying it.
    void RemoveEffect(int type);
    // The running effects in kind order.
    const std::map<int, Effect*>& GetEffects() const { return m_effects; }

    // Adds to the charge, kept within 0..1; answers the new charge.
    float AddCharge(float amount);
    const std::string& GetStoredEffect() const { return m_storedEffect; }
    void SetStoredEffect(const std::string& id) { m_storedEffect = id; }
    void ClearStoredEffect();
    float GetStoredEffectCharge() const { return m_storedEffectCharge; }

private:
    std::map<int, Effect*> m_effects;
    std::string m_storedEffect;
    float m_storedEffectCharge = 0.0f;
};
