#pragma once
#include "objects/ShipComponent.h"

// The ship's store of energy: the beam, the boost and the strafe thrusters
// spend it, the reactor refills it.
class EnergyBank : public ShipComponent
{
public:
    EnergyBank() : ShipComponent(ShipComponent_EnergyBank) {}
    EnergyBank(const EnergyBank& other) = default;

    // "max_energy" (required); a bank read from the spreadsheet starts full.
    void LoadXML(const XmlElement& element) override;
    template <class Io>
    void Fields(Io& io);
    // Refills from the ship's reactor; when the watched ship's bank is full
    // again after running low, a beep says the beam can fire again.
    void Update(float dt) override;
    void AddToScene(Scene* scene, Ogre::SceneNode* shipNode) override {}
    void RemoveFromScene() override {}
    void OnSceneCleared() override {}

    float GetEnergy() const { return m_energy; }
    int GetMaxEnergy() const { return m_maxEnergy; }
    // More than the maximum asserts and is kept all the same.
    void SetEnergy(float energy);
    // Takes the amount without any check: the bank can go below 0.
    void UseEnergy(float amount) { m_energy -= amount; }
    bool HasEnergy(float amount) const { return amount <= m_energy; }
    bool IsFull() const;
    void Refill() { m_energy = static_cast<float>(m_maxEnergy); }
    // energy / max_energy; 0 without a maximum.
    float GetEnergyFraction() const;

    // The refill beep of the watched ship.
    static constexpr const char* kRefillBeep = "weapon/chargeup/ComputerBeep SFSE02_19_2.ogg";

private:
    float m_energy = 0.0f;
    int m_maxEnergy = 0;
    // Set when the energy fell below 80 % of the maximum.
    bool m_low = false;
};
