#pragma once
#include "objects/ShipComponent.h"

// Restores the ship's shield over a short time, limited by charges, and can
// be disrupted. The restoration belongs to the combat code; the ship saves
// the charges and the disruption.
class ShieldGen : public ShipComponent
{
public:
    ShieldGen() : ShipComponent(ShipComponent_ShieldGen) {}
    ShieldGen(const ShieldGen& other) = default;

    // "health_restore", "reset_time", "charges", "max_charges" (all required).
    void LoadXML(const XmlElement& element) override;
    void AddToScene(Scene* scene, Ogre::SceneNode* shipNode) override {}
    void RemoveFromScene() override {}
    void OnSceneCleared() override {}

    float GetHealthRestore() const { return m_healthRestore; }
    float GetResetTime() const { return m_resetTime; }
    int GetCharges() const { return m_charges; }
    int GetMaxCharges() const { return m_maxCharges; }
    // Kept within 0..maximum.
    void SetCharges(int charges);
    // Game time until which the generator is disrupted; -1 when it is not.
    float GetDisruptedUntil() const { return m_disruptedUntil; }
    void SetDisruptedUntil(float time) { m_disruptedUntil = time; }

private:
    float m_healthRestore = 10.0f;
    float m_resetTime = 1.0f;
    int m_charges = 10;
    int m_maxCharges = 10;
    float m_disruptedUntil = -1.0f;
};
