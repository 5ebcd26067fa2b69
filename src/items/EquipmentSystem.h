#pragma once
#include "core/Singleton.h"
#include "core/XML.h"

class Mobile;
class Person;

// What characters carry and wear.
class EquipmentSystem : public XML, public Singleton<EquipmentSystem>
{
public:
    EquipmentSystem();
    ~EquipmentSystem() override;

    void Init();

    // The effect of a construction kit's build animation; kits come with the
    // equipment system.
    void BuildConstructedObject(Person* person) {}
    // Hangs the meshes of the person's weapons on its hands; weapon meshes
    // come with the items.
    void UpdateWeaponAttachments(Person* person) {}
    // Whether the selected weapon slot holds a gun. Until items know their
    // kinds, every item in a weapon slot counts as a gun.
    bool HasEquippedGun(const Mobile* mobile) const;
    // The fire type of the equipped gun's weapon statistics; 0 (none) until
    // items carry their statistics.
    int GetEquippedGunFireType(const Mobile* mobile) const { return 0; }
    // Takes every item out of the person's slots and inventory.
    void RemoveAllItems(Mobile* mobile);
};
