#pragma once
#include "objects/ShipComponent.h"

// Restores the ship's shield, limited by charges: each use adds its health
// evenly over the reset time (half as much again for the player's ship). A
// disruption stops the restoration and drops presses until it ends. The
// visible burst belongs to the combat code; the ship saves the charges and
// the disruption.
class ShieldGen : public ShipComponent
{
public:
    ShieldGen() : ShipComponent(ShipComponent_ShieldGen) {}
    ShieldGen(const ShieldGen& other) = default;

    // "health_restore", "reset_time", "charges", "max_charges" (all required).
    void LoadXML(const XmlElement& element) override;
    template <class Io>
    void Fields(Io& io);
    // The running restoration, then a pending press once ready.
    void Update(float dt) override;
    void OnExplode() override { m_firing = false; }
    void AddToScene(Scene* scene, Ogre::SceneNode* shipNode) override {}
    void RemoveFromScene() override { m_firing = false; }
    void OnSceneCleared() override { m_firing = false; }

    // The fire control pressed (true) or released. The player's press is
    // refused with a message while the shield is above 90 %, except during
    // the flight instruction.
    void SetFiring(bool pressed);
    bool IsFiring() const { return m_firing; }
    // Not disrupted, and the last restoration is over.
    bool IsReady() const;
    float GetHealthRestore() const { return m_healthRestore; }
    float GetResetTime() const { return m_resetTime; }
    float GetActivationTime() const { return m_timeActivated; }
    int GetCharges() const { return m_charges; }
    int GetMaxCharges() const { return m_maxCharges; }
    bool IsFull() const { return m_charges == m_maxCharges; }
    // Charges are kept within 0..maximum.
    void UseCharge() { SetCharges(m_charges - 1); }
    void SetCharges(int charges);
    void Refill() { m_charges = m_maxCharges; }
    // Game time until which the generator is disrupted; -1 when it is not.
    float GetDisruptedUntil() const { return m_disruptedUntil; }
    void SetDisruptedUntil(float time) { m_disruptedUntil = time; }

    // Above this share of its maximum the player's shield refuses a press.
    static constexpr float kFullShare = 0.9f;
    static constexpr float kPlayerRestoreFactor = 1.5f;

private:
    void Restore(float dt);

    bool m_firing = false;
    float m_timeActivated = -1.0f;
    float m_healthRestore = 10.0f;
    float m_resetTime = 1.0f;
    int m_charges = 10;
    int m_maxCharges = 10;
    float m_disruptedUntil = -1.0f;
};
