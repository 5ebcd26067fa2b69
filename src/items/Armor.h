#pragma once
#include "items/Equipment.h"

// Body armour: worn in the body slot, it raises the wearer's maximum health.
class Armor : public Equipment
{
public:
    Armor();
    // A held copy; it remembers the template it was made from.
    Armor(const Armor& other);
    ~Armor() override = default;

    void LoadXML(const XmlElement& element) override;
    template <class Io>
    void Fields(Io& io);
    bool CanGoInSlot(int slot) const override;
    bool IsEquippable() const override { return true; }
    std::vector<int> GetAllowedSlots() const override { return {EquipmentSlot_Body}; }

    float GetBaseHealthMultiplier() const { return m_baseHealthMultiplier; }
    // The template of a held copy; null for a template.
    const Armor* GetTemplate() const { return m_template; }

private:
    float m_baseHealthMultiplier = 0.0f;
    const Armor* m_template = nullptr;
};
