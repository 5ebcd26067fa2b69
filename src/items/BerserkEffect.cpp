/*
 * Ties the effect to a rapid-fire gun in the person's weapon slots and steers the watched person
 * back to it while the effect runs. CannonSlot is the shared test: CanStart only asks whether it
 * finds a slot, while Update searches again on each call, so a gun gained or lost meanwhile
 * counts. There is no End, so the weapon selected last stays in hand.
 */
#include "items/BerserkEffect.h"

#include "combat/WeaponStats.h"
#include "core/LogSystem.h"
#include "core/PlayerControl.h"
#include "core/TextDirectory.h"
#include "items/EffectSystem.h"
#include "items/EquipmentData.h"
#include "items/EquipmentSystem.h"
#include "items/Gun.h"
#include "objects/Action.h"
#include "objects/ActionSystem.h"
#include "objects/Mobile.h"
#include "objects/Person.h"
#include "render/CameraSystem.h"

namespace
{
// The weapon slot of the person's cannon: of the rapid-fire guns in the
// weapon slots the one of the highest tech level, the earlier slot on a tie;
// none without one.
int CannonSlot(const Person& person)
{
    if (!person.GetEquipmentData())
        return EquipmentSlot_None;
    int slot = EquipmentSlot_None;
    EquipmentSystem::Get()->FindBestItem(
        &person,
        [](const Item& item) {
            return IsGunItem(&item) && static_cast<const Gun&>(item).GetWeaponStats().m_handling.m_attackAction ==
                                           ActionType_FastRepeatingWeapon;
        },
        EquipmentSlot_Weapon1, EquipmentSlot_Weapon3, &slot);
    return slot;
}
}

bool BerserkEffect::CanStart(Mobile* target, std::string& message)
{
    if (!target)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    // The message stays empty here, so the refusal shows no text.
    if (!target->IsMobileType(MobileType_Person))
        return false;
    if (CannonSlot(*target->AsPerson()) == EquipmentSlot_None)
    {
        message = TextDirectory::Get()->LookupText("BERSERK_NEED_CANNON");
        return false;
    }
    return true;
}

bool BerserkEffect::Start(Mobile* target)
{
    if (!target)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    // This only moves the focus effect's expiry to now; the person's next UpdateEffects pass ends
    // it.
    if (target->IsMobileType(MobileType_Person))
        EffectSystem::Get()->ExpireFocusEffect(target->AsPerson());
    return true;
}

void BerserkEffect::Update(Mobile* target)
{
    if (!target)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    if (!target->IsMobileType(MobileType_Person))
        return;
    Person* person = target->AsPerson();
    const int cannon = CannonSlot(*person);
    // A reload is left to finish: until then neither the attack is stopped nor the weapon changed.
    if (cannon == EquipmentSlot_None || !CameraSystem::Get()->IsWatching(person) ||
        ActionSystem::Get()->IsReloading(person, false))
        return;
    // Standing before the slot check, this also runs when the cannon is already in hand.
    PlayerControl::Get()->StopPersonAttack();
    EquipmentSystem* equipment = EquipmentSystem::Get();
    if (equipment->GetSelectedWeaponSlot(person) == cannon)
        return;
    std::string message;
    bool show = false;
    equipment->SelectWeaponSlot(person, cannon, message, show);
}
