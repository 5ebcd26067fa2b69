#pragma once
#include <string>
#include <vector>

#include "core/UIScreenType.h"
#include "core/ItemWindows.h"
#include "ui/UIScreen.h"

namespace CEGUI
{
class EventArgs;
}
class Item;
class Person;

// The watched person's equipment panel: the body slot, three weapon slots
// and twelve inventory slots, each showing its item as a window the player
// drags, drops and double-clicks. The eight belt slots are the stim belt's
// windows; this screen keeps their item windows too.
class UIEquipment : public UIScreen, public ItemWindows
{
public:
    static constexpr int kType = UIScreen_Equipment;

    UIEquipment();
    void Init() override;
    void Update(float dt) override;
    void SetActive(bool show, bool runHooks) override;
    bool OnSelectButtonDown() override { return false; }
    // A gamepad select equips, unequips or uses the focused item as a
    // double click does.
    bool OnSelectButtonUp() override;
    void OnDialogResult(bool accepted) override;

    // The window of an equipment slot (the stim belt's for the belt); any
    // other value asserts and answers null.
    CEGUI::Window* GetSlotWindow(int slot) const;
    // The slot of a slot window, the belt's included; 0 (with an
    // assertion) for any other window.
    int GetSlotForWindow(const CEGUI::Window* window) const;
    // The item window in a slot; null without one.
    CEGUI::Window* GetItemWindow(int slot) const;

    // The item windows of the watched person's slots. Only the belt's
    // change while the screen is hidden.
    CEGUI::Window* CreateItemWindow(const Item* item, int slot) override;
    void RemoveItemWindow(int slot) override;
    void MoveItemWindow(int toSlot, int fromSlot) override;
    void SwapSlotWindows(int slotA, int slotB) override;
    void RefreshSlots() override;
    // The stack count shown on the window of an item the watched person
    // holds (an item he does not hold asserts).
    void UpdateItemCount(const Item* item);
    void UpdateItemCountInSlot(int slot);
    // The watched person's credits.
    void UpdateCreditsText();

    // The tutorial points at an item (itemSlot) and where it should go
    // (targetSlot) with two blinking lights; 0 for none.
    void SetBlinkSlots(int itemSlot, int targetSlot);
    void HideBlinkLights();
    // Flashes the item light on a slot's item until a play time.
    void SetHighlightSlot(int slot, float until)
    {
        m_flashSlot = slot;
        m_flashUntil = until;
    }
    int GetBlinkItemSlot() const { return m_blinkItemSlot; }
    int GetBlinkTargetSlot() const { return m_blinkTargetSlot; }

    // Drops and double clicks of item windows, on this screen and on the
    // stim belt; true when handled.
    bool OnItemDropped(const CEGUI::EventArgs& args);
    bool OnItemDoubleClicked(const CEGUI::EventArgs& args);
    // Asks whether to throw the item away.
    void RequestDiscard(CEGUI::Window* itemWindow, Item* item);
    void CompleteDiscard(bool ok);
    // Asks once per opening, when the screen closes, whether to leave a
    // piece of equipment unused that could be worn or held now; true when
    // it asked.
    bool CheckIdleEquipment();

    // The tooltip markup of an item for every screen that shows one: name,
    // icon, the text of optionalTextId (none when empty), description, tech
    // level, stack size and cost. A null item asserts and gives "".
    static std::string GetItemTooltip(const Item* item, const std::string& optionalTextId);

private:
    void SetItemTooltip(CEGUI::Window* itemWindow, const Item* item) const;
    void StartOpenAnimation();
    void UpdateOpenAnimation();
    void UpdateBlinkLights(float dt);
    void BuildDPadMap();
    // Whether item windows of the slot change now: always on the belt,
    // elsewhere while the screen is shown.
    bool ShowsSlot(int slot) const;
    // A tutorial step decides what may be moved now.
    static bool TutorialStepInForce();
    // Shows a refusal on the message line with the error sound.
    static void Refuse(const std::string& text, float seconds);
    static void RefuseText(const char* textId, float seconds);
    // The tutorial's refusals of an item that is not the blinking one;
    // true when refused.
    bool RefusedByTutorial(int slot) const;
    static Person* WatchedPerson();
    bool OnDragStarted(const CEGUI::EventArgs& args);
    bool OnDragEnded(const CEGUI::EventArgs& args);
    bool OnCloseClicked(const CEGUI::EventArgs& args);
    bool OnCloseHovered(const CEGUI::EventArgs& args);

    bool m_dragging = false;
    std::vector<CEGUI::Window*> m_sizers;
    std::vector<CEGUI::Window*> m_labels;
    float m_openStart = -1.0f;
    bool m_openDone = false;
    // Body, weapons 1-3, inventory 1-12.
    std::vector<CEGUI::Window*> m_slotWindows;
    Item* m_pendingDiscard = nullptr;
    CEGUI::Window* m_pendingDiscardWindow = nullptr;
    int m_blinkItemSlot = 0;
    int m_blinkTargetSlot = 0;
    bool m_itemLightFalling = false;
    bool m_slotLightsFalling = false;
    float m_itemLightAlpha = 0.5f;
    float m_slotLightsAlpha = 0.5f;
    int m_flashSlot = 0;
    float m_flashUntil = -1.0f;
    bool m_idleEquipmentAsked = false;
    CEGUI::Window* m_root = nullptr;
    CEGUI::Window* m_cursor = nullptr;
    CEGUI::Window* m_credits = nullptr;
    CEGUI::Window* m_itemBlinkLight = nullptr;
    CEGUI::Window* m_slotBlinkLight = nullptr;
    CEGUI::Window* m_beltBlinkLight = nullptr;
    CEGUI::Window* m_closeButton = nullptr;
};
