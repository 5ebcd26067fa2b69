#pragma once
#include "combat/WeaponStats.h"
#include "items/Equipment.h"

// A hand weapon that is not a gun (a blade, a tendril): carried in a weapon
// slot and used with its weapon statistics.
class Weapon : public Equipment
{
public:
    Weapon();
    // A held copy: never stacked, used on a double click, and it remembers
    // the template it was made from.
    Weapon(const Weapon& other);
    ~Weapon() override = default;

    void LoadXML(const XmlElement& element) override;
    template <class Io>
    void Fields(Io& io);
    bool CanGoInSlot(int slot) const override;
    bool IsEquippable() const override { return true; }
    std::vector<int> GetAllowedSlots() const override
    {
        return {EquipmentSlot_Weapon1, EquipmentSlot_Weapon2, EquipmentSlot_Weapon3};
    }

    const WeaponStats& GetWeaponStats() const { return m_weaponStats; }
    WeaponStats& GetWeaponStats() { return m_weaponStats; }
    // The template of a held copy; null for a template.
    const Weapon* GetTemplate() const { return m_template; }

private:
    WeaponStats m_weaponStats;
    const Weapon* m_template = nullptr;
};
