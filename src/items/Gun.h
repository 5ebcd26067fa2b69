#pragma once
#include <string>

#include <OgreColourValue.h>

#include "combat/WeaponStats.h"
#include "items/Equipment.h"

// A hand gun: carried in a weapon slot, shown in the holder's hands while it
// is the selected weapon, fired with its weapon statistics.
class Gun : public Equipment
{
public:
    Gun();
    // A held copy: never stacked, used on a double click, and it remembers
    // the template it was made from (whose statistics it fires with); its
    // own statistics hold its ammunition.
    Gun(const Gun& other);
    ~Gun() override = default;

    void LoadXML(const XmlElement& element) override;
    template <class Io>
    void Fields(Io& io);
    bool CanGoInSlot(int slot) const override;
    bool IsEquippable() const override { return true; }
    std::vector<int> GetAllowedSlots() const override
    {
        return {EquipmentSlot_Weapon1, EquipmentSlot_Weapon2, EquipmentSlot_Weapon3};
    }

    const std::string& GetPrimaryHandMesh() const { return m_primaryHandMesh; }
    const std::string& GetSecondaryHandMesh() const { return m_secondaryHandMesh; }
    bool HasPrimaryHandMesh() const { return !m_primaryHandMesh.empty(); }
    bool HasSecondaryHandMesh() const { return !m_secondaryHandMesh.empty(); }
    const WeaponStats& GetWeaponStats() const { return m_weaponStats; }
    WeaponStats& GetWeaponStats() { return m_weaponStats; }
    const std::string& GetMuzzleFlashMaterial() const { return m_muzzleFlashMaterial; }
    bool HasMuzzleFlashMaterial() const { return !m_muzzleFlashMaterial.empty(); }
    const Ogre::ColourValue& GetMuzzleFlashColour() const { return m_muzzleFlashColour; }
    float GetMuzzleFlashSize() const { return m_muzzleFlashSize; }
    // The template of a held copy; null for a template.
    const Gun* GetTemplate() const { return m_template; }

private:
    std::string m_primaryHandMesh;
    std::string m_secondaryHandMesh;
    WeaponStats m_weaponStats;
    std::string m_muzzleFlashMaterial;
    Ogre::ColourValue m_muzzleFlashColour = Ogre::ColourValue::White;
    float m_muzzleFlashSize = 1.0f;
    const Gun* m_template = nullptr;
};
