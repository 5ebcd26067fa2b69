#pragma once
#include <CEGUI/Rect.h>
#include <CEGUI/UDim.h>

#include <string>

#include "core/XML.h"

#include "ui/UIScreen.h"
#include "core/UIScreenType.h"

namespace CEGUI
{
class EventArgs;
}
class Person;

// The stim belt of the watched person on foot: up to eight belt slots with
// the items in them, the selected slot's mark, the slots the person has
// unlocked, recharge overlays over skill items that are still resetting and
// the injector meter of the stim effect that runs. It comes and goes with
// the weapon display.
class UIStimBelt : public UIScreen
{
public:
    static constexpr int kType = UIScreen_StimBelt;
    static constexpr int kSlotCount = 8;

    UIStimBelt();
    void Init() override;
    void Update(float dt) override;
    void SetActive(bool show, bool runHooks) override;
    void OnDialogResult(bool accepted) override;

    // Rebuilds the item windows of the eight slots from the person's belt.
    void Refresh();
    // Marks the selected belt slot.
    void UpdateIndicators();
    // Shows the unlocked slots and moves the slider to uncover them.
    void LayoutBeltSlots();
    // The part of the running stim effect's time that remains (0 empties
    // the meter).
    void SetInjectorMeter(float fraction);
    // Asks the player whether to board the drop ship without stims.
    void ConfirmEnterDropShip(const std::string& text, MID dropShip);
    // The tutorial's pulsing arrow at the belt.
    void ShowTutorialArrow(bool show);
    // The belt's slot window for belt index 0..7; another index asserts and
    // answers null.
    CEGUI::Window* GetEquipmentSlotWindow(int index) const;

private:
    bool OnSlotDrop(const CEGUI::EventArgs& args);
    void UpdateResetOverlays();
    // How much of slot k's overlay stays uncovered (0: it covers the whole
    // slot), or -1 when the overlay is hidden, or -2 when the slot is skipped.
    float OverlayCut(const Person* person, int slot) const;
    static Person* WatchedPerson();

    CEGUI::Window* m_slots[kSlotCount] = {};
    CEGUI::Window* m_indicators[kSlotCount] = {};
    CEGUI::Window* m_resetOverlays[kSlotCount] = {};
    CEGUI::URect m_overlayArea;
    float m_timeOverlays = -1.0f;
    CEGUI::Window* m_sizers[kSlotCount] = {};
    CEGUI::Window* m_clamps[kSlotCount] = {};
    CEGUI::Window* m_slider = nullptr;
    CEGUI::Window* m_injectorMeter = nullptr;
    CEGUI::Window* m_injectorFill = nullptr;
    // The meter starts empty, as the layout draws it: no stim runs before
    // one is used (a full meter on a first belt read as a running stim).
    float m_injectorValue = 0.0f;
    CEGUI::Window* m_tutorialArrow = nullptr;
    float m_timeArrowShown = -1.0f;
    MID m_pendingDropShip = 0;
};
