#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/Singleton.h"
#include "core/XML.h"

class Item;
class Mobile;
class Person;

// Changes what persons carry: finds free slots, adds, stacks, moves, swaps,
// equips and deletes items. The person's equipment data is the whole state;
// items are made by the item factory.
class EquipmentSystem : public XML, public Singleton<EquipmentSystem>
{
public:
    // The most units one stack holds.
    static constexpr int kMaxStack = 30;
    static constexpr const char* kNanoSurgeryStim = "Stim Capsule: Nano-Surgery";

    EquipmentSystem();
    ~EquipmentSystem() override;

    void Init();

    // --- Queries -----------------------------------------------------------
    Item* GetItemInSlot(const Person* person, int slot) const;
    const Item* FindItemInSlot(const Person* person, int slot) const { return GetItemInSlot(person, slot); }
    bool HasItemInSlot(const Person* person, int slot) const { return GetItemInSlot(person, slot) != nullptr; }
    int GetSlotOfItem(const Person* person, const Item* item) const;
    // The first held item of that template name in slot order; with the
    // flag, the inventory only.
    Item* FindItem(const Person* person, const std::string& name, bool inventoryOnly) const;
    // The units held of that name, over all stacks.
    int CountItems(const Person* person, const std::string& name) const;
    // The number of held pieces of equipment.
    int CountEquipment(const Person* person) const;
    // Whether the held stack of the item's name cannot take one more unit.
    bool IsStackFull(const Item* item, const Person* person) const;
    // No inventory slot free (and, with the flag, no usable belt slot).
    bool IsInventoryFull(const Person* person, bool belt) const;
    int FindFreeInventorySlot(const Person* person) const;
    // The lowest (or, from the end, the highest) usable empty belt slot.
    int FindFreeBeltSlot(const Person* person) const;
    int FindFreeBeltSlotFromEnd(const Person* person) const;
    // The first empty slot of the list, usable belt slots only; 0 for none.
    int FindFreeSlot(const std::vector<int>& slots, const Person* person) const;
    // Whether the person's belt slot is usable now.
    bool IsBeltSlotEnabled(const Person* person, int slot) const;
    Item* FindBestWeaponByFireType(const Person* person, int fireType) const;
    Item* GetBestArmor(const Person* person) const;
    int CountNanoSurgeryStims(const Person* person) const;
    // The item in the selected weapon slot; null when it is empty.
    Item* GetEquippedWeapon(const Person* person) const;

    // --- Changes -----------------------------------------------------------
    // Adds units of a template: onto a held stack of that name when it has
    // room, else into a free slot (stims on the belt first). Answers the item
    // that took them, or null (with "NO_INVENTORY_SPACE" when notifying).
    Item* AddItem(int count, Person* person, const std::string& name, int itemType, int equipmentType, bool notify);
    Item* AddItemByName(Person* person, const std::string& name, int count);
    // A new item of that template in an empty slot.
    Item* CreateItemInSlot(Person* person, const std::string& name, int itemType, int equipmentType, int slot,
                           int count, bool notify);
    Item* CreateItemInSlotByName(Person* person, const std::string& name, int slot);
    // Takes the item out of its slot and hands it to the caller; null when
    // the slot does not hold exactly that item.
    std::unique_ptr<Item> RemoveItemFromSlot(Person* person, int slot, const Item* item);
    // Takes the item out and deletes it; the pointer is cleared.
    bool DeleteItem(Person* person, Item*& item, int slot);
    void DeleteMissionItems(Person* person, uint32_t missionId);
    void RemoveAllItems(Mobile* mobile);
    void RemoveAllStims(Person* person);
    // Frees an inventory slot, deleting the least valuable inventory item
    // when all are taken. Items worn or on the belt are never deleted for
    // it: that would free no inventory slot.
    bool MakeRoomInInventory(Person* person);
    bool MoveItem(Person* person, Item* item, int from, int to);
    // Joins the source stack onto the target stack of the same item.
    bool MergeStacks(int target, Person* person, int source);
    bool SwapSlots(int a, Person* person, int b);
    // The equipment screen's equip command: equips an inventory item or
    // puts an equipped one back in the inventory.
    void ToggleEquip(Item* item, Person* person);
    void UpdateMaxHealth(Person* person);

    // --- Least forms used by the person ------------------------------------
    // The effect of a construction kit's build animation; kits come with the
    // equipment system.
    void BuildConstructedObject(Person* person) {}
    // Hangs the meshes of the person's weapons on its hands; weapon meshes
    // come with the items.
    void UpdateWeaponAttachments(Person* person) {}
    // Whether the selected weapon slot holds a gun.
    bool HasEquippedGun(const Mobile* mobile) const;
    // The fire type of the equipped gun's weapon statistics; 0 (none)
    // without a gun.
    int GetEquippedGunFireType(const Mobile* mobile) const;

private:
    void OnEquip(Item* item, Person* person);
    void OnUnequip(Person* person, Item* item);
    // The screens follow the watched person's slots.
    void RefreshWeaponScreen(const Person* person) const;
    bool IsWatched(const Person* person) const;
    static void ShowMessage(const char* textId, float seconds);
    static void PlayUISound(int sound);
    static int ValueForRoom(const Item& item);
};
