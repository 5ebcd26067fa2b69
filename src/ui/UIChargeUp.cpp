/*
 * Polls the watched person each tick and shows a meter for the first of three sources that
 * applies: a charging action, a stored effect, then a bomb throw. Each Show method tests its own
 * conditions and, when they hold, activates the screen, passes its value to SetChargeValue and
 * returns true. When none does, Update hides the screen, so Update has to run while the screen is
 * hidden too.
 */
#include "ui/UIChargeUp.h"

#include <CEGUI/CEGUI.h>

#include <algorithm>

#include "combat/CombatSystem.h"
#include "combat/WeaponStats.h"
#include "core/LogSystem.h"
#include "items/EquipmentSystem.h"
#include "items/EffectData.h"
#include "items/Gun.h"
#include "items/Weapon.h"
#include "objects/ActionData.h"
#include "objects/ActionDirectory.h"
#include "objects/Person.h"
#include "render/CameraSystem.h"
#include "strategy/Faction.h"
#include "ui/UISystem.h"

namespace
{
// CEGUI colour rectangles with one value for each corner; all four are alike, so the tint is flat.
const char* const kChargeBlue = "tl:ff364aab tr:ff364aab bl:ff364aab br:ff364aab";
const char* const kChargeRed = "tl:ffac2703 tr:ffac2703 bl:ffac2703 br:ffac2703";
}

UIChargeUp::UIChargeUp() : UIScreen(ScreenAlign_KeepCentre, kType, "ChargeUp", false, false)
{
    m_meter = LayoutWindow("ChargeUp/Meter");
    m_percentText = LayoutWindow("ChargeUp/Meter/Percent");
    m_rangeText = LayoutWindow("ChargeUp/RangeText");
}

void UIChargeUp::Init() {}

void UIChargeUp::SetActive(bool show, bool runHooks)
{
    // The Show methods call this on each tick that they apply, so a repeated call must end here
    // without touching the window.
    if (show == m_active)
        return;
    SetWindowVisible(show);
    UIScreen::SetActive(show, runHooks);
}

void UIChargeUp::Update(float dt)
{
    Person* person = CameraSystem::Get()->GetWatchedPerson(false);
    if (!person || !(ShowActionCharge(person) || ShowStoredEffectCharge(person) || ShowBombRange(person)))
        SetActive(false, false);
}

bool UIChargeUp::ShowActionCharge(Person* person)
{
    if (!person)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    const ActionData* actions = person->GetActionData();
    if (!actions)
        return false;
    const ActionDirectory* directory = ActionDirectory::Get();
    for (const auto& current : actions->GetCurrent())
    {
        const int type = current.first;
        if (!directory->FindAction(type, actions->GetActionMapName()))
        {
            GAME_ASSERT_FAIL();
            continue;
        }
        // The action must be the one that charges, still be requested, and not yet be unleashing
        // its charge. The distance of -1 hides the range text.
        if (type == actions->GetChargeAction() && actions->IsActionRequested(type) && !actions->IsUnleashingChargeup())
        {
            SetActive(true, false);
            SetChargeValue(actions->GetChargeProgress(type), -1.0f);
            return true;
        }
    }
    return false;
}

bool UIChargeUp::ShowStoredEffectCharge(Person* person)
{
    if (!person)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    const Item* item = EquipmentSystem::Get()->GetEquippedWeapon(person);
    // Without an equipped item of the equipment type the kind is None, and both branches below are
    // skipped. The casts to Gun and Weapon rely on this kind, which also implies that item is not
    // null.
    const int kind = item && item->GetItemType() == ItemType_Equipment ? item->GetEquipmentType() : EquipmentType_None;
    bool charging = false;
    if (person->GetFaction() == Faction_Ostravine && kind == EquipmentType_Gun)
    {
        // The tendrils charge it while they drain.
        const WeaponStats& stats = CombatSystem::GetShotStats(static_cast<const Gun&>(*item));
        const ActionData* actions = person->GetActionData();
        charging = stats.GetFireType() == FireType_Tendril && actions &&
                   actions->IsActionCurrent(stats.m_handling.m_attackAction);
    }
    else if (person->GetFaction() == Faction_ZozarOvizo && kind == EquipmentType_Weapon)
        charging = UISystem::Get()->IsScreenActive(UIScreen_Crosshairs) &&
                   !static_cast<const Weapon&>(*item).GetWeaponStats().m_storedEffectName.empty();
    // A person without effect data has no charge to read, so the meter is left to the next source.
    const EffectData* effects = person->GetEffectData();
    if (!charging || !effects)
        return false;
    SetActive(true, false);
    SetChargeValue(effects->GetStoredEffectCharge(), -1.0f);
    return true;
}

bool UIChargeUp::ShowBombRange(Person* person)
{
    if (!person)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    const Item* item = EquipmentSystem::Get()->GetEquippedWeapon(person);
    if (!IsGunItem(item))
        return false;
    const WeaponStats& stats = CombatSystem::GetShotStats(static_cast<const Gun&>(*item));
    if (stats.GetFireType() != FireType_Bomb)
        return false;
    const float range = stats.GetRange();
    // Guards the division below against a gun without a positive range.
    if (range <= 0.0f)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    const ActionData* actions = person->GetActionData();
    if (!actions || !actions->IsActionCurrent(stats.m_handling.m_attackAction))
        return false;
    const float distance = CombatSystem::Get()->GetBombAimDistance(person);
    SetActive(true, false);
    // An aim distance of 300 with a range of 1200 gives 0.25: a quarter of the meter, "25" as the
    // percent, and the distance as text.
    SetChargeValue(distance / range, distance);
    return true;
}

void UIChargeUp::SetChargeValue(float fraction, float distance)
{
    // Values from 1 up clamp to exactly 1, which makes the equality test for the full colour
    // reliable. The percent is cut, not rounded: 0.999 reads 99 and keeps the blue.
    const float a = std::min(std::max(fraction, 0.0f), 1.0f);
    if (m_meter)
    {
        m_meter->setWidth(CEGUI::UDim(a, 0.0f));
        m_meter->setProperty("ImageColours", a == 1.0f ? kChargeRed : kChargeBlue);
    }
    if (m_percentText)
        m_percentText->setText(std::to_string(static_cast<int>(a * 100.0f)));
    if (!m_rangeText)
        return;
    if (distance > 0.0f)
        m_rangeText->setText(UISystem::FormatDistance(distance, false));
    // A distance of 0 or less hides the text and leaves its old content in place.
    m_rangeText->setVisible(distance > 0.0f);
}
