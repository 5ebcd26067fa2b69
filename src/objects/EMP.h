#pragma once
#include "objects/ShipComponent.h"

// Releases an electromagnetic pulse around the ship, limited by charges: a
// press fires once the reset time since the last pulse is over. The pulse
// itself belongs to the combat code; the ship saves the charges.
class EMP : public ShipComponent
{
public:
    EMP() : ShipComponent(ShipComponent_EMP) {}
    // A copy of a template: its range, reset time and charges, idle.
    EMP(const EMP& other);

    // "range", "reset_time", "charges", "max_charges" (all required).
    void LoadXML(const XmlElement& element) override;
    template <class Io>
    void Fields(Io& io);
    // Fires a pending press once the EMP is ready.
    void Update(float dt) override;
    void OnExplode() override { m_firing = false; }
    void AddToScene(Scene* scene, Ogre::SceneNode* shipNode) override {}
    void RemoveFromScene() override { m_firing = false; }
    void OnSceneCleared() override { m_firing = false; }

    void SetFiring(bool firing) { m_firing = firing; }
    bool IsFiring() const { return m_firing; }
    // The last pulse lies at least the reset time back.
    bool IsReady() const;
    // The pulse's radius, five times as far with the long-range EMP.
    float GetRange() const;
    float GetResetTime() const { return m_resetTime; }
    int GetCharges() const { return m_charges; }
    int GetMaxCharges() const { return m_maxCharges; }
    bool IsFull() const { return m_charges == m_maxCharges; }
    // Charges are kept within 0..maximum.
    void UseCharge() { SetCharges(m_charges - 1); }
    void SetCharges(int charges);
    void Refill() { m_charges = m_maxCharges; }

    static constexpr float kLongRangeFactor = 5.0f;

private:
    bool m_firing = false;
    float m_timeLastPulse = -1.0f;
    float m_range = 250.0f;
    float m_resetTime = 1.0f;
    int m_charges = 10;
    int m_maxCharges = 10;
};
