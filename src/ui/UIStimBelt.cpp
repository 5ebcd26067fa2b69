/*
 * Mirrors the watched person's belt in eight slot windows. SetActive brings everything up to date
 * when the belt is shown, but Update only moves the slides, the recharge overlays and the tutorial
 * arrow, so a change of items, selection or unlocked slots needs a call to Refresh,
 * UpdateIndicators or LayoutBeltSlots. Item windows are created by the equipment screen, which
 * also handles drops on the slots. Boarding a drop ship takes two steps: ConfirmEnterDropShip
 * keeps the ship's id and opens the dialog, and OnDialogResult acts on the answer.
 */
#include "ui/UIStimBelt.h"

#include <CEGUI/CEGUI.h>

#include <algorithm>
#include <cmath>

#include "core/LogSystem.h"
#include "core/TextDirectory.h"
#include "core/TimeSystem.h"
#include "world/UniverseSystem.h"
#include "items/EquipmentData.h"
#include "items/EquipmentSystem.h"
#include "items/SkillItem.h"
#include "missions/Skill.h"
#include "missions/SkillData.h"
#include "missions/SkillDirectory.h"
#include "missions/SkillSystem.h"
#include "objects/Person.h"
#include "render/CameraSystem.h"
#include "screens/UIDialog.h"
#include "screens/UIEquipment.h"
#include "travel/DropShipSystem.h"
#include "ui/UISystem.h"

namespace
{
constexpr float kStimBeltSlideTime = 0.3f;
// The recharge overlays are redrawn at most this often (play time).
constexpr float kOverlayInterval = 0.163f;
// Where the slider stands for 1 to 8 unlocked slots.
constexpr float kSliderPositions[UIStimBelt::kSlotCount] = {0.77f, 0.66f, 0.55f, 0.44f, 0.33f, 0.22f, 0.11f, 0.0f};
// Both marks are negative so that they cannot be mistaken for a cut, which runs from 0 to below 1.
// They are passed on unchanged, which makes the exact comparisons in UpdateResetOverlays work.
constexpr float kOverlayHidden = -1.0f;
constexpr float kSlotSkipped = -2.0f;
const char* const kMedicTipColour = "ff5493ff";

std::string StimSlotPath(int k)
{
    return "StimBelt/Slot" + std::to_string(k);
}

void SetVisibleIfChanged(CEGUI::Window* window, bool show)
{
    if (window && window->isVisible() != show)
        window->setVisible(show);
}

// Whether the window is one of the slot's own layout windows (as opposed to
// an item window that the equipment screen put there).
bool IsLayoutPart(const CEGUI::Window* window)
{
    const CEGUI::String& name = window->getName();
    return name == "Indicator" || name == "ResetOverlay" || name == "SizerWidget" || name == "Clamp";
}
}

UIStimBelt::UIStimBelt() : UIScreen(ScreenAlign_KeepRight, kType, "StimBelt", false, false)
{
    for (int k = 1; k <= kSlotCount; ++k)
    {
        const std::string slot = StimSlotPath(k);
        m_slots[k - 1] = LayoutWindow(slot);
        m_indicators[k - 1] = LayoutWindow(slot + "/Indicator");
        m_resetOverlays[k - 1] = LayoutWindow(slot + "/ResetOverlay");
        m_sizers[k - 1] = LayoutWindow(slot + "/SizerWidget");
        m_clamps[k - 1] = LayoutWindow(slot + "/Clamp");
    }
    // Keeps the full overlay area from the layout before any overlay is cut. The first slot's area
    // serves for all eight slots.
    if (m_resetOverlays[0])
        m_overlayArea = m_resetOverlays[0]->getArea();
    m_slider = LayoutWindow("StimBelt/Slider");
    m_injectorMeter = LayoutWindow("StimBelt/Injector/Meter");
    m_injectorFill = LayoutWindow("StimBelt/Injector/Meter/Fill");
    m_tutorialArrow = LayoutWindow("StimBelt/TutorialArrow");
}

void UIStimBelt::Init()
{
    for (CEGUI::Window* slot : m_slots)
        if (slot)
            slot->subscribeEvent(CEGUI::Window::EventDragDropItemDropped,
                                 CEGUI::Event::Subscriber(&UIStimBelt::OnSlotDrop, this));
}

Person* UIStimBelt::WatchedPerson()
{
    return CameraSystem::Get()->GetWatchedPerson(false);
}

void UIStimBelt::SetActive(bool show, bool runHooks)
{
    if (show == m_active)
        return;
    // Comes before Refresh, which does nothing while m_active is false.
    UIScreen::SetActive(show, runHooks);
    if (show)
    {
        Refresh();
        UpdateIndicators();
        LayoutBeltSlots();
        SlideIn(Slide_Up, kStimBeltSlideTime);
    }
    else
    {
        SlideOut(Slide_Down, kStimBeltSlideTime);
        SetInjectorMeter(0.0f);
    }
}

void UIStimBelt::Update(float dt)
{
    // Runs for a hidden belt too, so that it can finish sliding out.
    UpdateSlideIn();
    UpdateSlideOut();
    if (!m_active)
    {
        // Hiding the belt ends the arrow's pulse; ShowTutorialArrow has to be called again to
        // restart it.
        m_timeArrowShown = -1.0f;
        return;
    }
    UpdateResetOverlays();
    // The pulse starts at 0, is brightest after about 1.57 s and is back at 0 after about 3.14 s.
    // The absolute value keeps the alpha from going negative.
    if (m_timeArrowShown != -1.0f && m_tutorialArrow)
        m_tutorialArrow->setAlpha(std::fabs(std::sin(RealNow() - m_timeArrowShown)));
}

void UIStimBelt::Refresh()
{
    Person* person = WatchedPerson();
    if (!m_active || !person)
        return;
    // The item windows go; the slot's own marks, overlay, sizer and clamp
    // stay.
    for (CEGUI::Window* slot : m_slots)
    {
        if (!slot)
            continue;
        // Counts down because destroying a child shifts the ones after it to lower indices. The
        // test comes before the decrement takes effect in the body, so the unsigned index is never
        // used below 0.
        for (size_t i = slot->getChildCount(); i-- > 0;)
        {
            CEGUI::Window* child = slot->getChildAtIdx(i);
            if (!IsLayoutPart(child))
                CEGUI::WindowManager::getSingleton().destroyWindow(child);
        }
    }
    const EquipmentData* equipment = person->GetEquipmentData();
    UIEquipment* screen = UISystem::Get()->GetScreen<UIEquipment>();
    if (equipment && screen)
        for (const auto& entry : equipment->GetItems())
            if (IsBeltSlot(entry.first))
                screen->CreateItemWindow(entry.second.get(), entry.first);
    // The recharge overlay and the selection mark lie over the item.
    for (int i = 0; i < kSlotCount; ++i)
    {
        if (m_resetOverlays[i])
            m_resetOverlays[i]->moveToFront();
        // Moved after the overlay, so the mark lies over the overlay as well as the item.
        if (m_indicators[i])
            m_indicators[i]->moveToFront();
    }
    UpdateIndicators();
}

void UIStimBelt::UpdateIndicators()
{
    const Person* person = WatchedPerson();
    const EquipmentData* equipment = person ? person->GetEquipmentData() : nullptr;
    if (!equipment)
        return;
    // The selected slot is an equipment slot number, so k = 1 stands for EquipmentSlot_Belt1. If
    // the selection is outside the belt, every mark is hidden.
    for (int k = 1; k <= kSlotCount; ++k)
        SetVisibleIfChanged(m_indicators[k - 1], equipment->GetSelectedBeltSlot() == k + EquipmentSlot_Belt1 - 1);
}

void UIStimBelt::LayoutBeltSlots()
{
    const Person* person = WatchedPerson();
    if (!person)
        return;
    const int unlocked = SkillSystem::Get()->GetBeltSlotCount(person);
    // Starts at 2: the sizer and clamp of the first slot are left as they are, whatever the
    // unlocked count.
    for (int k = 2; k <= kSlotCount; ++k)
    {
        SetVisibleIfChanged(m_sizers[k - 1], k <= unlocked);
        SetVisibleIfChanged(m_clamps[k - 1], k <= unlocked);
    }
    // The clamp keeps the table index within 0 to 7 even for a count of 0 or above eight. Three
    // unlocked slots give index 2 and the position 0.55.
    const int index = std::clamp(unlocked, 1, kSlotCount) - 1;
    if (m_slider)
        m_slider->setPosition(CEGUI::UVector2(CEGUI::UDim(kSliderPositions[index], 0), CEGUI::UDim(0, 0)));
}

float UIStimBelt::OverlayCut(const Person* person, int k) const
{
    // The checks below go from the item to its skill and stop at the first that settles the
    // overlay. An empty slot hides it.
    const Item* item = EquipmentSystem::Get()->GetItemInSlot(person, k + EquipmentSlot_Belt1 - 1);
    if (!item)
        return kOverlayHidden;
    // An activated item of this kind is covered completely, with no recharge over time. This is
    // tested before the item type, so it holds for items that are not skills too.
    if (item->IsUsableOncePerLandscape() && SkillSystem::Get()->IsItemActivated(item))
        return 0.0f;
    if (item->GetItemType() != ItemType_Skill)
        return kOverlayHidden;
    const Skill* skill = SkillDirectory::Get()->FindSkill(static_cast<const SkillItem*>(item)->GetAssociatedSkill());
    // Skipping leaves the overlay as it was last drawn, unlike hiding it.
    if (!skill)
        return kSlotSkipped;
    const SkillData* skills = person->GetSkillData();
    if (!skills || skills->IsSkillReady(skill))
        return kOverlayHidden;
    const float period = skill->GetUsageResetPeriod();
    if (period <= 0.0f)
    {
        GAME_ASSERT_FAIL();
        return kSlotSkipped;
    }
    const float elapsed = TimeSystem::Get()->GetGameTime() - skills->GetSkillUsageTime(skill);
    GAME_ASSERT(elapsed >= 0.0f);
    // A skill with a period of 60 s that was used 15 s ago gives 0.25, so the top quarter of the
    // overlay is uncovered.
    const float fraction = elapsed / period;
    GAME_ASSERT(fraction >= 0.0f && fraction <= 1.0f);
    return fraction >= 1.0f ? kOverlayHidden : fraction;
}

void UIStimBelt::UpdateResetOverlays()
{
    // Limits the redraws to one per interval, since each one looks up the item and skill of every
    // unlocked slot.
    if (RealNow() < m_timeOverlays + kOverlayInterval)
        return;
    m_timeOverlays = RealNow();
    const Person* person = WatchedPerson();
    const int unlocked = person ? SkillSystem::Get()->GetBeltSlotCount(person) : 0;
    for (int k = 1; k <= kSlotCount; ++k)
    {
        CEGUI::Window* overlay = m_resetOverlays[k - 1];
        if (!overlay)
        {
            GAME_ASSERT_FAIL();
            continue;
        }
        // A locked slot's overlay is left as it was.
        if (!person || (k > 1 && k > unlocked))
            continue;
        const float cut = OverlayCut(person, k);
        if (cut == kSlotSkipped)
            continue;
        if (cut == kOverlayHidden)
        {
            SetVisibleIfChanged(overlay, false);
            continue;
        }
        SetVisibleIfChanged(overlay, true);
        // The overlay covers what is still recharging and shrinks from the
        // top as the skill resets.
        CEGUI::URect area = m_overlayArea;
        // Cuts from the kept full area, not from the overlay's current one, or the cuts would add
        // up from redraw to redraw. With a top of 0.1, a bottom of 0.9 and a cut of 0.25, the new
        // top is 0.3.
        area.d_min.d_y.d_scale += cut * (m_overlayArea.d_max.d_y.d_scale - m_overlayArea.d_min.d_y.d_scale);
        overlay->setArea(area);
    }
}

void UIStimBelt::SetInjectorMeter(float fraction)
{
    if (fraction == m_injectorValue)
        return;
    m_injectorValue = fraction;
    // The fill stands on the bottom edge and only its top moves: a fraction of 0.25 puts the top
    // at 0.75 of the meter's height.
    if (m_injectorFill)
        m_injectorFill->setArea(
            CEGUI::URect(CEGUI::UDim(0, 0), CEGUI::UDim(1.0f - fraction, 0), CEGUI::UDim(1, 0), CEGUI::UDim(1, 0)));
}

void UIStimBelt::ConfirmEnterDropShip(const std::string& text, MID dropShip)
{
    // Stored before the dialog opens, because OnDialogResult gets only the answer and not the ship
    // it is about.
    m_pendingDropShip = dropShip;
    UISystem::Get()->GetScreen<UIDialog>()->ShowOKCancel(this, text, "Continue", "Cancel", "");
}

void UIStimBelt::OnDialogResult(bool accepted)
{
    if (accepted)
    {
        Person* person = UniverseSystem::Get()->GetPlayerPerson();
        // The ship is looked up by id only now, as it may have gone while the dialog was open. An
        // id of 0 means that no ship is waiting.
        Mobile* dropShip = m_pendingDropShip != 0 ? UniverseSystem::Get()->GetMobile(m_pendingDropShip) : nullptr;
        if (!person || !dropShip || !dropShip->IsMobileType(MobileType_DropShip))
        {
            GAME_ASSERT_FAIL();
            return;
        }
        // Asked once: boarding now goes ahead without the stim warning.
        DropShipSystem::Get()->PlayerEnterDropShip(person, dropShip, false);
    }
    else
        UISystem::Get()->GetScreen<UIDialog>()->ShowOK(
            TextDirectory::Get()->LookupTextOrSame("ENTER_DROPSHIP_STIM_MEDIC_TIP"), kMedicTipColour, "OK");
    m_pendingDropShip = 0;
}

void UIStimBelt::ShowTutorialArrow(bool show)
{
    if (m_tutorialArrow)
        m_tutorialArrow->setVisible(show);
    // The start time also serves as the switch for the pulse in Update, where -1 means no arrow.
    m_timeArrowShown = show ? RealNow() : -1.0f;
}

CEGUI::Window* UIStimBelt::GetEquipmentSlotWindow(int index) const
{
    if (index < 0 || index >= kSlotCount)
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    // Belt index 0 is EquipmentSlot_Belt1. The window comes from the equipment screen, not from
    // m_slots.
    return UISystem::Get()->GetScreen<UIEquipment>()->GetSlotWindow(index + EquipmentSlot_Belt1);
}

bool UIStimBelt::OnSlotDrop(const CEGUI::EventArgs& args)
{
    return UISystem::Get()->GetScreen<UIEquipment>()->OnItemDropped(args);
}
