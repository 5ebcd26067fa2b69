/*
 * Fills the slot bar from the watched ship: UpdateMeter first records and draws what each slot
 * holds, then writes the counts from those records, sets the EMP glow and steps a visible arrow.
 * The selection mark is not part of that path and changes only through SetSelectedSlot, which
 * OnShown calls. OnShown also starts at most one arrow for a component the ship has, and the
 * tutorial system keeps which arrows were started. Both arrows share one alpha, direction and
 * clock, so only one may run at a time.
 */
#include "ui/UIShipSlots.h"

#include <CEGUI/CEGUI.h>

#include <string>

#include "core/LogSystem.h"
#include "core/TextDirectory.h"
#include "world/UniverseSystem.h"
#include "objects/EMP.h"
#include "objects/MissileBay.h"
#include "objects/ShieldGen.h"
#include "objects/Ship.h"
#include "objects/ShipComponent.h"
#include "render/CameraSystem.h"
#include "story/IntroSystem.h"
#include "story/TutorialSystem.h"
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
// Image names in CEGUI 0.8's "imageset/image" form.
const SlotLook kLooks[] = {
    {ShipComponent_MissileBay, "TaharezLook/shipcomponent_missile_bay", "TOOLTIP_MISSILE_BAY"},
    {ShipComponent_EMP, "TaharezLook/shipcomponent_emp", "TOOLTIP_EMP"},
    {ShipComponent_ShieldGen, "TaharezLook/shipcomponent_shield_gen", "TOOLTIP_SHIELD_GEN"},
    {ShipComponent_TeleportationDrive, "TaharezLook/shipcomponent_teleportation_drive", "TOOLTIP_TELEPORTATION_DRIVE"},
};

// Answers null for a kind without a table entry, so callers have to check the result.
const SlotLook* LookOf(int kind)
{
    for (const SlotLook& look : kLooks)
        if (look.kind == kind)
            return &look;
    return nullptr;
}

// The arrow pulses up and down over 2 s and is gone at a low point after
// this long, not counting fades.
constexpr float kArrowShowTime = 15.0f;
// Its text flashes light in every other 0.3 s of the first 3 s.
constexpr float kArrowFlash = 0.3f;
constexpr int kArrowFlashes = 5;
const char* const kArrowTextLight = "tl:ff73dcff tr:ff73dcff bl:ff73dcff br:ff73dcff";
const char* const kArrowTextBlue = "tl:ff5493ff tr:ff5493ff bl:ff5493ff br:ff5493ff";

// The light spans start at odd multiples of 0.3 s: 0.3 to 0.6, 0.9 to 1.2, and so on up to 2.7 to
// 3.0. At any other time, and for good after 3 s, the text is blue.
bool IsArrowTextLight(float time)
{
    for (int i = 0; i < kArrowFlashes; ++i)
    {
        const float from = (2 * i + 1) * kArrowFlash;
        if (time >= from && time < from + kArrowFlash)
            return true;
    }
    return false;
}

// Slot indices count from 0 but the layout names count from 1, so index 0 gives "ShipSlots/Slot1".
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
    m_newEmpArrow = LayoutWindow("ShipSlots/NewEMPIndicatorArrow");
    m_newTeleDriveArrow = LayoutWindow("ShipSlots/NewTeleDriveIndicatorArrow");
}

void UIShipSlots::SetSelectedSlot()
{
    Ship* ship = CameraSystem::Get()->GetWatchedShip();
    if (!ship)
        return;
    const int selected = ship->GetSelectedShipSlot();
    // A slot the bar does not have is reported; no slot is highlighted.
    if (selected < 0 || selected >= kSlots)
        GAME_ASSERT_FAIL();
    for (int i = 0; i < kSlots; ++i)
        if (m_indicators[i])
            m_indicators[i]->setVisible(i == selected);
}

void UIShipSlots::UpdateMeter(Ship* ship, float dt)
{
    for (int i = 0; i < kSlots; ++i)
    {
        const int kind = ship->GetSlotComponentKind(i);
        if (kind != 0)
            ShowSlot(i, kind);
        else if (m_slots[i])
            m_slots[i]->setVisible(false);
    }
    // Runs after the loop above because ShowCount reads the kinds that ShowSlot has just stored.
    for (int i = 0; i < kSlots; ++i)
        if (m_slotKinds[i] != 0)
            ShowCount(ship, i);
    if (m_empGlow)
        m_empGlow->setVisible(ShouldEMPGlow(ship));
    for (CEGUI::Window* arrow : {m_newEmpArrow, m_newTeleDriveArrow})
        if (arrow && arrow->isVisible())
            UpdateNewComponentArrow(arrow, dt);
}

void UIShipSlots::ShowNewComponentArrows()
{
    Ship* ship = CameraSystem::Get()->GetWatchedShip();
    TutorialSystem* tutorial = TutorialSystem::Get();
    if (!ship)
        return;
    // The shown flag is set as soon as the arrow starts. At the next showing this is therefore
    // false, which hides the EMP arrow and lets the drive arrow have its turn.
    const bool emp = !tutorial->HasShownEMPIndicator() && ship->HasComponent(ShipComponent_EMP);
    if (emp)
    {
        StartArrow(m_newEmpArrow);
        tutorial->SetShownEMPIndicator();
    }
    else if (m_newEmpArrow)
        m_newEmpArrow->setVisible(false);
    // A drive gained with the EMP waits for a later showing.
    if (!emp && !tutorial->HasShownTeleportationDriveIndicator() &&
        ship->HasComponent(ShipComponent_TeleportationDrive))
    {
        StartArrow(m_newTeleDriveArrow);
        tutorial->SetShownTeleportationDriveIndicator();
    }
    else if (m_newTeleDriveArrow)
        m_newTeleDriveArrow->setVisible(false);
}

void UIShipSlots::StartArrow(CEGUI::Window* arrow)
{
    // The shared pulse state is reset even when the window is missing. Each arrow begins fully
    // transparent and rising.
    m_arrowAlpha = 0.0f;
    m_arrowTime = 0.0f;
    m_arrowFalling = false;
    if (!arrow)
        return;
    arrow->setVisible(true);
    arrow->setAlpha(0.0f);
}

void UIShipSlots::UpdateNewComponentArrow(CEGUI::Window* arrow, float dt)
{
    Ship* ship = CameraSystem::Get()->GetWatchedShip();
    if (!ship || ship->GetMID() != IntroSystem::Get()->GetPlayerShipMID())
    {
        arrow->setVisible(false);
        return;
    }
    // The clock stands still during a screen fade, so the 15 s count only time outside fades. The
    // pulse below keeps moving meanwhile.
    if (!UISystem::Get()->IsFading())
        m_arrowTime += dt;
    // Waits until the alpha is smaller than one step, so the arrow does not vanish while bright.
    // With a dt of 0.016 it goes once the alpha is below 0.016.
    if (m_arrowTime > kArrowShowTime && dt > m_arrowAlpha)
    {
        arrow->setVisible(false);
        return;
    }
    // The alpha moves by 1 per second, one second up and one second down. It is held at 0 or 1
    // where the direction turns, so a long frame cannot push it out of range.
    if (m_arrowFalling)
    {
        m_arrowAlpha -= dt;
        if (m_arrowAlpha <= 0.0f)
        {
            m_arrowAlpha = 0.0f;
            m_arrowFalling = false;
        }
    }
    else
    {
        m_arrowAlpha += dt;
        if (m_arrowAlpha >= 1.0f)
        {
            m_arrowAlpha = 1.0f;
            m_arrowFalling = true;
        }
    }
    arrow->setAlpha(m_arrowAlpha);
    // The text to recolour is the arrow's first child; an arrow without children still pulses but
    // reports the failure on each step.
    if (arrow->getChildCount() == 0)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    arrow->getChildAtIdx(0)->setProperty("TextColours",
                                         IsArrowTextLight(m_arrowTime) ? kArrowTextLight : kArrowTextBlue);
}

void UIShipSlots::ShowSlot(int index, int kind)
{
    // Stored before the window check, so the count is still worked out for a slot whose window is
    // missing.
    m_slotKinds[index] = kind;
    CEGUI::Window* slot = m_slots[index];
    if (!slot)
        return;
    slot->setVisible(true);
    const SlotLook* look = LookOf(kind);
    GAME_ASSERT(look);
    const CEGUI::String image = look ? look->image : "";
    // Image and tooltip come from the same table entry, so a changed image is the sign that both
    // need setting. An unchanged slot skips the text lookup.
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
    // The teleportation drive has no count, so its text is hidden. The text of another kind is
    // made visible again further down.
    if (kind == ShipComponent_TeleportationDrive)
    {
        if (text)
            text->setVisible(false);
        return;
    }
    // m_slotKinds keeps the last kind of a slot that has become empty, so the component may be
    // gone from the ship by now.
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
    // At most one of the three pointers is set, since each needs a different kind, and the check
    // above rules out that none is.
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
    // The target has to be in the active scene; without a selection screen or a target there is no
    // glow.
    Ship* target = selection ? UniverseSystem::Get()->GetShipInActiveScene(selection->GetTarget()) : nullptr;
    if (!target || !target->HasComponent(ShipComponent_ShieldGen))
        return false;
    // With a bounding radius of 100, the glow shows up to a centre distance of 340: 340 - 90 =
    // 250, which still counts as in reach.
    const float gap = ship->GetPosition().distance(target->GetPosition()) - 0.9f * target->GetBoundingRadius();
    return gap <= kEMPGlowReach;
}
