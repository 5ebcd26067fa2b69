#include "ui/UIShipSlots.h"

#include <CEGUI/CEGUI.h>

#include <string>

#include "core/LogSystem.h"
#include "core/TextDirectory.h"
#include "core/UniverseSystem.h"
#include "objects/EMP.h"
#include "objects/MissileBay.h"
#include "objects/ShieldGen.h"
#include "objects/Ship.h"
#include "objects/ShipComponent.h"
#include "render/CameraSystem.h"
#include "ui/UISelection.h"
#include "ui/UISystem.h"

namespace
{
struct SlotLook
{
    int kind;
    const char* image;
    const char* tooltip;
};
const SlotLook kLooks[] = {
    {ShipComponent_MissileBay, "TaharezLook/shipcomponent_missile_bay", "TOOLTIP_MISSILE_BAY"},
    {ShipComponent_EMP, "TaharezLook/shipcomponent_emp", "TOOLTIP_EMP"},
    {ShipComponent_ShieldGen, "TaharezLook/shipcomponent_shield_gen", "TOOLTIP_SHIELD_GEN"},
    {ShipComponent_TeleportationDrive, "TaharezLook/shipcomponent_teleportation_drive", "TOOLTIP_TELEPORTATION_DRIVE"},
};

const SlotLook* LookOf(int kind)
{
    for (const SlotLook& look : kLooks)
        if (look.kind == kind)
            return &look;
    return nullptr;
}

std::string SlotPath(int index)
{
    return "ShipSlots/Slot" + std::to_string(index + 1);
}
}

UIShipSlots::UIShipSlots() : UIShipMeter(ScreenAlign_KeepRight, kType, "ShipSlots", Slide_Up, Slide_Down)
{
    for (int i = 0; i < kSlots; ++i)
    {
        m_indicators[i] = LayoutWindow(SlotPath(i) + "/Indicator");
        m_slots[i] = LayoutWindow(SlotPath(i));
        m_texts[i] = LayoutWindow(SlotPath(i) + "/Text");
    }
    m_empGlow = LayoutWindow("ShipSlots/EMPGlow");
}

void UIShipSlots::SetSelectedSlot()
{
    Ship* ship = CameraSystem::Get()->GetWatchedShip();
    if (!ship)
        return;
    const int selected = ship->GetSelectedShipSlot();
    for (int i = 0; i < kSlots; ++i)
        if (m_indicators[i])
            m_indicators[i]->setVisible(i == selected);
}

void UIShipSlots::UpdateMeter(Ship* ship, float)
{
    for (int i = 0; i < kSlots; ++i)
    {
        const int kind = ship->GetSlotComponentKind(i);
        if (kind != 0)
            ShowSlot(i, kind);
        else if (m_slots[i])
            m_slots[i]->setVisible(false);
    }
    for (int i = 0; i < kSlots; ++i)
        if (m_slotKinds[i] != 0)
            ShowCount(ship, i);
    if (m_empGlow)
        m_empGlow->setVisible(ShouldEMPGlow(ship));
}

void UIShipSlots::ShowSlot(int index, int kind)
{
    m_slotKinds[index] = kind;
    CEGUI::Window* slot = m_slots[index];
    if (!slot)
        return;
    slot->setVisible(true);
    const SlotLook* look = LookOf(kind);
    GAME_ASSERT(look);
    const CEGUI::String image = look ? look->image : "";
    if (slot->getProperty("Image") != image)
    {
        slot->setProperty("Image", image);
        slot->setTooltipText(look ? TextDirectory::Get()->LookupText(look->tooltip) : "");
    }
}

void UIShipSlots::ShowCount(Ship* ship, int index)
{
    CEGUI::Window* text = m_texts[index];
    const int kind = m_slotKinds[index];
    if (kind == ShipComponent_TeleportationDrive)
    {
        if (text)
            text->setVisible(false);
        return;
    }
    if (!ship->HasComponent(kind))
        return;
    // What is left: missiles in the bay, charges of the EMP and generator.
    const MissileBay* bay = kind == ShipComponent_MissileBay ? ship->GetMissileBay() : nullptr;
    const EMP* emp = kind == ShipComponent_EMP ? ship->GetEMP() : nullptr;
    const ShieldGen* generator = kind == ShipComponent_ShieldGen ? ship->GetShieldGen() : nullptr;
    if (!bay && !emp && !generator)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    const int count = bay ? bay->GetNumMissiles() : emp ? emp->GetCharges() : generator->GetCharges();
    if (!text)
        return;
    text->setVisible(true);
    text->setText(std::to_string(count));
}

bool UIShipSlots::ShouldEMPGlow(Ship* ship)
{
    if (!ship || !ship->HasExperimentalTech(ShipTech_ShieldGenDisruptor))
        return false;
    const UISelection* selection = UISystem::Get()->GetScreen<UISelection>();
    Mobile* mobile = selection ? UniverseSystem::Get()->GetMobileInActiveScene(selection->GetTarget()) : nullptr;
    Ship* target = mobile ? mobile->AsShip() : nullptr;
    if (!target || !target->HasComponent(ShipComponent_ShieldGen))
        return false;
    const float gap = ship->GetPosition().distance(target->GetPosition()) - 0.9f * target->GetBoundingRadius();
    return gap <= kEMPGlowReach;
}
