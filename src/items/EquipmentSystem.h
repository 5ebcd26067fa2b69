#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/Singleton.h"
#include "core/XML.h"

#include <OgreVector.h>

namespace Ogre
{
class Entity;
}

class Item;
class Kit;
class Mobile;
class Person;
class Rune;
class Ship;

// Changes what persons carry: finds free slots, adds, stacks, moves, swaps,
// equips and deletes items. The person's equipment data is the whole state;
// items are made by the item factory.
class EquipmentSystem : public XML, public Singleton<EquipmentSystem>
{
public:
    // The most units one stack holds.
    static constexpr int kMaxStack = 30;
    static constexpr const char* kNanoSurgeryStim = "Stim Capsule: Nano-Surgery";
    static constexpr const char* kTurretKit = "Turret Kit";
    static constexpr const char* kConstructedTurret = "ZidConstructedTurret";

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
    // Of the person's items in slots first to last that pass the test, the
    // one of the highest tech level, the lowest slot winning a tie; its
    // slot goes to slot when asked (0 for none).
    Item* FindBestItem(const Person* person, const std::function<bool(const Item&)>& passes, int first, int last,
                       int* slot = nullptr) const;
    Item* FindBestWeaponByFireType(const Person* person, int fireType) const;
    Item* GetBestArmor(const Person* person) const;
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
    // when all are taken. Items worn, held as weapons or on the belt are
    // never deleted for it, however cheap: that frees no inventory slot, so
    // the item the room was made for (a rune picked up) still would not fit,
    // and the person would have lost his armour or gun for nothing.
    bool MakeRoomInInventory(Person* person);
    bool MoveItem(Person* person, Item* item, int from, int to);
    // Joins the source stack onto the target stack of the same item.
    bool MergeStacks(int target, Person* person, int source);
    bool SwapSlots(int a, Person* person, int b);
    // The equipment screen's equip command: equips an inventory item or
    // puts an equipped one back in the inventory.
    void ToggleEquip(Item* item, Person* person);
    // Restocks a troop (never the player) for its upgrade level: its
    // faction's nano-surgery stims for the level, and for a Zid troop one
    // to level turret kits in the inventory.
    void ReplenishTroopSupplies(Person* person);
    void UpdateMaxHealth(Person* person);

    // --- Using items -------------------------------------------------------
    // The person uses the item: the mission, place and cooldown checks, the
    // item's effect (and a kit's construction), then the use is recorded
    // and one unit consumed when the item is used up. True when it was
    // used; the item may be gone afterwards.
    bool UseItem(Person* person, Item* item);
    bool CheckMissionItem(const Item* item, Person* person);
    bool CheckUsableHere(const Item* item, const Person* person);
    bool ApplyItem(const Item* item, Person* person);
    void RecordUse(const Item* item, Person* person);
    void ConsumeItem(Person* person, Item*& item);

    // --- Weapon selection --------------------------------------------------
    const Item* FindEquippedWeapon(const Person* person) const { return GetEquippedWeapon(person); }
    int GetSelectedWeaponSlot(const Person* person) const;
    // Selects weapon slot 1-3: stops the weapon actions, runs the weapon
    // change hooks and hangs the gun's meshes on the hands. On refusal the
    // message says why; the caller shows it when show is set.
    bool SelectWeaponSlot(Person* person, int slot, std::string& message, bool& show);
    bool SelectNextWeapon(bool& show, Person* person, std::string& message);
    bool SelectPreviousWeapon(bool& show, Person* person, std::string& message);
    // The next (1 -> 2 -> 3 -> 1) or previous (1 -> 3 -> 2 -> 1) occupied
    // weapon slot after the given one; the given one when it is the only
    // one; 0 without weapons.
    int NextWeaponSlot(const Person* person, int slot) const;
    int PreviousWeaponSlot(const Person* person, int slot) const;
    bool HasNoWeapons(const Person* person) const;
    // The first gun in slots 1-3 (selected or not) of that fire type.
    Item* GetEquippedGunOfFireType(const Person* person, int fireType) const;
    void OnWeaponSelected(Person* person, const Item* item);
    void OnWeaponDeselected(Person* person, const Item* item);
    // Hangs the meshes of the selected gun on the person's hands.
    void UpdateHeldWeaponMeshes(Person* person);
    void AttachHandMesh(Person* person, const std::string& mesh, bool primary);
    void DetachHandMesh(Person* person, bool primary);
    Ogre::Entity* FindHandMeshEntity(const Person* person, bool primary) const;

    // --- Stim belt selection -----------------------------------------------
    int GetSelectedBeltSlot(const Person* person) const;
    bool SelectBeltSlot(Person* person, int slot);
    bool SelectNextBeltSlot(Person* person);
    bool SelectPreviousBeltSlot(Person* person);
    // The next (5 -> ... -> 12 -> 5) or previous occupied belt slot after
    // the given one; the given one when it is the only one; 0 for an empty
    // belt.
    int NextOccupiedBeltSlot(const Person* person, int slot) const;
    int PreviousOccupiedBeltSlot(const Person* person, int slot) const;

    // --- Ship slot selection -----------------------------------------------
    int GetSelectedShipSlot(const Ship* ship) const;
    bool SelectShipSlot(int slot, Ship* ship);
    bool SelectNextShipSlot(Ship* ship);
    bool SelectPreviousShipSlot(Ship* ship);
    // The next or previous of slots 0-3 that holds a component, wrapping;
    // 0 when none does.
    int NextShipSlot(int slot, const Ship* ship) const;
    int PreviousShipSlot(int slot, const Ship* ship) const;
    bool HasNoShipSlots(const Ship* ship) const;

    // --- Construction kits -------------------------------------------------
    // Whether the kit may build here now; the message says why not.
    bool CanConstruct(const Person* person, const Kit* kit, std::string& message) const;
    bool ConstructNow(Person* person, const Kit* kit);
    // Where the kit's object goes: the creation offset in the person's
    // frame, on the ground (not below the water) when the kit asks for it.
    Ogre::Vector3 GetConstructionPosition(const Kit* kit, const Person* person) const;
    bool IsConstructionSiteClear(const Ogre::Vector3& position, const Person* person, const Kit* kit,
                                 float radius) const;
    // A person keeps at most three objects of a kit played with Construct.
    bool HasTooManyConstructed(const Person* person, const Kit* kit) const;
    void ShowConstructionParticles(const Person* person, const Kit* kit);
    // The constructed turrets of the current scene; own counts those the
    // owner built.
    int CountConstructedTurrets(MID owner, int& own) const;
    // The effect of a construction kit's build animation: builds the
    // object of the person's stored kit.
    bool BuildConstructedObject(Person* person);
    // Hangs the meshes of the person's weapons on its hands (the person
    // entering the current scene).
    void UpdateWeaponAttachments(Person* person) { UpdateHeldWeaponMeshes(person); }
    // Whether the selected weapon slot holds a gun.
    bool HasEquippedGun(const Mobile* mobile) const;
    // The fire type of the equipped gun's weapon statistics; 0 (none)
    // without a gun.
    int GetEquippedGunFireType(const Mobile* mobile) const;

private:
    void OnEquip(Item* item, Person* person);
    // A rune the watched person picks up: onto the belt when it equips
    // itself, else the equipment screen shows it; its story flags are set.
    void OnRunePickedUp(Person* person, Rune* rune, int slot);
    // The kit branch of applying an item: builds at once or starts the
    // construction action.
    bool UseKit(const Kit* kit, Person* person);
    int StepWeaponSlot(const Person* person, int slot, int step) const;
    int StepBeltSlot(const Person* person, int slot, int step) const;
    int StepShipSlot(int slot, const Ship* ship, int step) const;
    // Guns and weapons; anything else asserts.
    static bool IsWeaponItem(const Item* item);
    // Whether the object is of the kind and template the kit builds.
    static bool IsConstructedKind(const Mobile* mobile, const Kit* kit);
    void OnUnequip(Person* person, Item* item);
    // The screens follow the watched person's slots.
    void RefreshScreens(const Person* person) const;
    // The watched person's item window shows the item's stack count again.
    void ShowItemCount(const Person* person, const Item* item) const;
    bool IsWatched(const Person* person) const;
    static void ShowMessage(const char* textId, float seconds);
    static void ShowText(const std::string& text, float seconds);
    static void PlayUISound(int sound);
    static int ValueForRoom(const Item& item);
};
