#include "combat/CombatSystem.h"

#include "strategy/FactionSystem.h"
#include "objects/Person.h"
#include "items/EquipmentData.h"
#include "core/Mobile.h"

#include "core/LogSystem.h"

CombatSystem::CombatSystem() = default;

CombatSystem::~CombatSystem() = default;

void CombatSystem::Init()
{
    LogMsg("CombatSystem::Init", 3);
}

void CombatSystem::Update() {}

bool CombatSystem::HasAmmoInSelectedWeapon(const Mobile* mobile) const
{
    if (!mobile)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    if (!mobile->IsMobileType(MobileType_Person))
        return true;
    const EquipmentData& equipment = *static_cast<const Person*>(mobile)->GetEquipmentData();
    const EquipmentData::HeldItem* weapon = equipment.GetItem(equipment.GetSelectedWeaponSlot());
    return !weapon || weapon->ammo != 0;
}

bool CombatSystem::IsHostile(const Mobile* a, const Mobile* b) const
{
    if (!a || !b)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    return FactionSystem::Get()->GetRelation(b->GetFaction(), a->GetFaction()) == Relation_Hostile;
}
