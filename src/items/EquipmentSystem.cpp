#include "items/EquipmentSystem.h"
#include "objects/Person.h"
#include "items/EquipmentData.h"
#include "core/Mobile.h"

#include "core/LogSystem.h"

EquipmentSystem::EquipmentSystem() = default;

EquipmentSystem::~EquipmentSystem() = default;

void EquipmentSystem::Init()
{
    LogMsg("EquipmentSystem::Init", 3);
}

bool EquipmentSystem::HasEquippedGun(const Mobile* mobile) const
{
    if (!mobile || !mobile->IsMobileType(MobileType_Person))
        return false;
    const EquipmentData& equipment = *static_cast<const Person*>(mobile)->GetEquipmentData();
    return equipment.GetItem(equipment.GetSelectedWeaponSlot()) != nullptr;
}

void EquipmentSystem::RemoveAllItems(Mobile* mobile)
{
    if (!mobile || !mobile->IsMobileType(MobileType_Person))
    {
        GAME_ASSERT_FAIL();
        return;
    }
    if (EquipmentData* equipment = static_cast<Person*>(mobile)->GetEquipmentData())
        equipment->RemoveAllItems();
}
