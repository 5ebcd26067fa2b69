#pragma once

namespace CEGUI
{
class Window;
}
class Item;

// The windows that show the watched person's items: the equipment screen's
// slots while it is open, the stim belt's slots always. The equipment
// system tells them every change of the watched person's slots, so that
// they always mirror his equipment. The equipment screen implements it;
// Get() is that screen while it exists, null before and after.
class ItemWindows
{
public:
    static ItemWindows* Get() { return s_current; }

    ItemWindows(const ItemWindows&) = delete;
    ItemWindows& operator=(const ItemWindows&) = delete;

    // A window for an item that came into a slot; null when none was made.
    virtual CEGUI::Window* CreateItemWindow(const Item* item, int slot) = 0;
    // The item of a slot left it.
    virtual void RemoveItemWindow(int slot) = 0;
    // The item of fromSlot moved to toSlot, which was empty.
    virtual void MoveItemWindow(int toSlot, int fromSlot) = 0;
    // The items of two slots changed places.
    virtual void SwapSlotWindows(int slotA, int slotB) = 0;
    // Every window shows the watched person's items again.
    virtual void RefreshSlots() = 0;

protected:
    ItemWindows() { s_current = this; }
    virtual ~ItemWindows()
    {
        if (s_current == this)
            s_current = nullptr;
    }

private:
    static inline ItemWindows* s_current = nullptr;
};
