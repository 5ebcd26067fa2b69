#pragma once
#include "objects/ShipComponent.h"

// Releases an electromagnetic pulse around the ship, limited by charges. The
// pulse itself belongs to the combat code; the ship saves the charges.
class EMP : public ShipComponent
{
public:
    EMP() : ShipComponent(ShipComponent_EMP) {}
    EMP(const EMP& other) = default;

    // "range", "reset_time", "charges", "max_charges" (all required).
    void LoadXML(const XmlElement& element) override;
    void AddToScene(Scene* scene, Ogre::SceneNode* shipNode) override {}
    void RemoveFromScene() override {}
    void OnSceneCleared() override {}

    float GetRange() const { return m_range; }
    float GetResetTime() const { return m_resetTime; }
    int GetCharges() const { return m_charges; }
    int GetMaxCharges() const { return m_maxCharges; }
    // Kept within 0..maximum.
    void SetCharges(int charges);

private:
    float m_range = 250.0f;
    float m_resetTime = 1.0f;
    int m_charges = 10;
    int m_maxCharges = 10;
};
