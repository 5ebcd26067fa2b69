#pragma once
#include "core/MobileData.h"

// A person's part in fights: whether it is a troop or a mech, whether it is
// in combat, and whether a combat tactic ran for it in its last update.
// Weapons, targets and charge-up effects come with the combat system.
class CombatData : public MobileData
{
public:
    explicit CombatData(Mobile* owner);
    CombatData(const CombatData& tmpl, Mobile* owner);

    void LoadXML(const XmlElement& element) override;
    XmlElement SaveXML(const std::string& name) override;
    template <class Io>
    void Fields(Io& io);
    bool OnAddToScene(Scene* scene) override { return true; }
    void OnRemoveFromScene() override {}
    void OnSceneCleared() override {}

    // Per-frame timing of the charge-up particle effect; there is none yet.
    void UpdateChargeEffect() {}

    bool IsTroop() const { return m_isTroop; }
    bool IsMech() const { return m_isMech; }
    bool IsInCombat() const { return m_inCombat; }
    void SetInCombat(bool inCombat) { m_inCombat = inCombat; }
    // Written by the person each frame.
    // Whether the person holds its shield up; blasts it faces do not reach
    // it. Raised and lowered by the shield gun.
    bool IsShieldRaised() const { return m_shieldRaised; }
    void SetShieldRaised(bool raised) { m_shieldRaised = raised; }
    bool IsTacticRunning() const { return m_tacticRunning; }
    void SetTacticRunning(bool running) { m_tacticRunning = running; }

private:
    bool m_isTroop = false;
    bool m_isMech = false;
    bool m_inCombat = false;
    bool m_tacticRunning = false;
    bool m_shieldRaised = false;
};
