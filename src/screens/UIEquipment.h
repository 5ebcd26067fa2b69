#pragma once
#include <string>

#include "ui/UIScreen.h"
#include "core/UIScreenType.h"

namespace CEGUI
{
class EventArgs;
}
class Item;

// The person's equipment and stim belt slots.
class UIEquipment : public UIScreen
{
public:
    static constexpr int kType = UIScreen_Equipment;

    UIEquipment();
    void Init() override;
    void Update(float dt) override;
    void SetActive(bool show, bool runHooks) override;

    // The window of an equipment slot. The stim belt's slots are the belt
    // screen's windows; the screen's own slots come with its layout, until
    // then null.
    CEGUI::Window* GetSlotWindow(int slot) const;
    // The slot to highlight and the play time until which it is.
    void SetHighlightSlot(int slot, float until)
    {
        m_highlightSlot = slot;
        m_highlightUntil = until;
    }
    int GetHighlightSlot() const { return m_highlightSlot; }
    float GetHighlightUntil() const { return m_highlightUntil; }
    // Puts a drag-and-drop window showing the item (its icon, name, sub-text
    // and, for a stackable item, its stack count) into the slot's window and
    // answers it; null when the slot has no window.
    CEGUI::Window* CreateItemWindow(const Item* item, int slot);
    // The stack count shown on the window of an item the watched person
    // holds: always on the stim belt, on the screen's own slots while it
    // is shown. An item the watched person does not hold asserts.
    void UpdateItemCount(const Item* item);
    void UpdateItemCountInSlot(int slot);
    // An item window dropped on a slot. The moving rules come with the
    // screen's item handling; until then nothing moves and the drop is left
    // unhandled (false).
    bool OnItemDropped(const CEGUI::EventArgs& args);

    // The tooltip markup of an item for every screen that shows one: name,
    // icon, the text of optionalTextId (none when empty), description, tech
    // level, stack size and cost. A null item asserts and gives "".
    static std::string GetItemTooltip(const Item* item, const std::string& optionalTextId);

private:
    // The item's window in a slot's window; null without one.
    CEGUI::Window* FindItemWindow(int slot) const;

private:
    int m_highlightSlot = -1;
    float m_highlightUntil = -1.0f;
};
