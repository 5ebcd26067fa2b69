/*
 * Keeps what a person carries, wears, selects and uses in step with the world around him, on top
 * of the slot map in EquipmentData. An added item ends in CreateItemInSlot or joins a stack, a
 * deleted one passes through RemoveItemFromSlot, and a relocated one through MoveItem; these
 * change the map first and then bring health, windows and HUD in line. Using an item runs checks,
 * then its effect or kit, then bookkeeping and last consumption, so a refused use leaves the item
 * unspent. Weapon, belt and ship selection each step round a ring of slots to the next filled one.
 */
#include "items/EquipmentSystem.h"

#include <algorithm>
#include <utility>

#include <OgreEntity.h>
#include <OgreMesh.h>
#include <OgreMeshManager.h>
#include <OgreTagPoint.h>

#include "combat/CombatData.h"
#include "combat/CombatSystem.h"
#include "combat/DamageSystem.h"
#include "combat/DetectSystem.h"
#include "combat/WeaponStats.h"
#include "core/EnumMap.h"
#include "core/GameRun.h"
#include "core/GameScreens.h"
#include "core/Hud.h"
#include "core/ItemWindows.h"
#include "core/LogSystem.h"
#include "core/MathUtil.h"
#include "core/PlayerControl.h"
#include "objects/Mobile.h"
#include "core/TextDirectory.h"
#include "core/TimeSystem.h"
#include "items/EffectSystem.h"
#include "items/EquipmentData.h"
#include "items/Gun.h"
#include "items/ItemFactory.h"
#include "items/Rune.h"
#include "items/SkillItem.h"
#include "items/Weapon.h"
#include "missions/AccomplishmentsSystem.h"
#include "world/UniverseSystem.h"
#include "missions/Mission.h"
#include "missions/MissionData.h"
#include "missions/MissionSystem.h"
#include "missions/Skill.h"
#include "missions/SkillData.h"
#include "missions/SkillDirectory.h"
#include "missions/SkillSystem.h"
#include "platform/particles/ParticleEffect.h"
#include "objects/Action.h"
#include "objects/ActionData.h"
#include "objects/ActionDirectory.h"
#include "objects/ActionMap.h"
#include "objects/ActionSystem.h"
#include "objects/Person.h"
#include "objects/Ship.h"
#include "render/CameraSystem.h"
#include "objects/KitDevices.h"
#include "objects/PersonFactory.h"
#include "story/EventDesc.h"
#include "story/EventQueue.h"
#include "story/IntroSystem.h"
#include "story/TutorialSystem.h"
#include "strategy/Faction.h"
#include "strategy/FactionSystem.h"
#include "items/Kit.h"
#include "world/Landscape.h"
#include "world/Scene.h"
#include "world/SceneSystem.h"
#include "sound/SoundSystem.h"
#include "sound/UISoundType.h"
#include "core/UIScreenType.h"

namespace
{
// The windows that show the person's items, while he is the watched one.
ItemWindows* WindowsOf(const Person* person)
{
    // A null result means there is no window to bring up to date. Callers test it and skip the
    // window step, so the item data can change during start-up or for an unwatched person without
    // touching the screen.
    if (!person || !GameRun::Get()->IsInitialized() || !CameraSystem::Get()->IsWatching(person))
        return nullptr;
    return ItemWindows::Get();
}
}

namespace
{
// Takes a const person yet hands back data that may be changed, so the const queries and the
// changing methods share it. A null person asserts here, which is why callers test just the
// returned pointer and stay quiet themselves.
EquipmentData* DataOf(const Person* person)
{
    if (!person)
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    return person->GetEquipmentData();
}

// The type tag is tested before the static_cast, so a device or ship comes back as null instead of
// a wrongly typed pointer. Nothing asserts here; the caller decides whether a non-person is an
// error.
const Person* AsPerson(const Mobile* mobile)
{
    return mobile && mobile->IsMobileType(MobileType_Person) ? static_cast<const Person*>(mobile) : nullptr;
}

// Weapon and body slots count as worn; belt slots do not. A stim or rune entering the belt
// therefore reaches neither OnEquip nor OnUnequip, which both assert on items that are not
// equipment.
bool IsEquipmentSlot(int slot)
{
    return IsWeaponSlot(slot) || slot == EquipmentSlot_Body;
}

const std::string& Text(const char* id)
{
    return TextDirectory::Get()->LookupText(id);
}

// An item without weapon stats matches no fire type, so armor, kits and stims can be passed in
// without a test beforehand.
bool IsFireType(const Item* item, int fireType)
{
    const WeaponStats* stats = CombatSystem::FindWeaponStats(item);
    return stats && stats->GetFireType() == fireType;
}

// The item must not be null. Callers cast to Gun on the strength of a true result, so the
// equipment type test has to stay part of this check.
bool IsBombGun(const Item* item)
{
    return item->GetEquipmentType() == EquipmentType_Gun && IsFireType(item, FireType_Bomb);
}

// The weapon actions a change of weapon stops, in the order they stop.
const int kWeaponActions[] = {ActionType_Reload,
                              ActionType_ReloadAlt,
                              ActionType_FastAttack,
                              ActionType_SlowAttack,
                              ActionType_FastRepeatingWeapon,
                              ActionType_NonRepeatingWeapon,
                              ActionType_SlowChargedWeapon,
                              ActionType_TendrilWeapon,
                              ActionType_DeflectionOrb,
                              ActionType_ShieldGun};

// Slots a person's belt and ship cycle through.
constexpr int kShipSlotsWithComponents = 4;
// Slots 0 to 4 can be selected, one more than the four (0 to 3) that can hold a component. A
// direct selection may reach 4; stepping stays within 0 to 3.
constexpr int kMaxShipSlot = 4;
// Seconds of game time from a rune's pick-up to its dialog.
constexpr float kRuneDialogDelay = 3.0f;
}

EquipmentSystem::EquipmentSystem() = default;

EquipmentSystem::~EquipmentSystem() = default;

void EquipmentSystem::Init()
{
    LogMsg("EquipmentSystem::Init", 3);
}

// --- Queries -------------------------------------------------------------

Item* EquipmentSystem::GetItemInSlot(const Person* person, int slot) const
{
    const EquipmentData* data = DataOf(person);
    // An empty slot is an ordinary null result and does not assert; asking for no slot at all is
    // treated as a caller's mistake and does.
    if (!data || slot == EquipmentSlot_None)
    {
        GAME_ASSERT(data);
        GAME_ASSERT(slot != EquipmentSlot_None);
        return nullptr;
    }
    return data->GetItem(slot);
}

// Finds the item by identity, so two separate stacks with the same name are told apart. The
// pointer must be the held object itself, not its template.
int EquipmentSystem::GetSlotOfItem(const Person* person, const Item* item) const
{
    const EquipmentData* data = DataOf(person);
    if (!data || !item)
    {
        GAME_ASSERT(item);
        return EquipmentSlot_None;
    }
    return data->GetSlotOfItem(item);
}

// Matches on the name alone and walks the slots in ascending order, so with several stacks of one
// name the lowest slot wins. With inventoryOnly set, worn and belt items are passed over even when
// their name fits.
Item* EquipmentSystem::FindItem(const Person* person, const std::string& name, bool inventoryOnly) const
{
    const EquipmentData* data = DataOf(person);
    if (!data)
        return nullptr;
    for (const auto& entry : data->GetItems())
        if ((!inventoryOnly || IsInventorySlot(entry.first)) && entry.second->GetName() == name)
            return entry.second.get();
    return nullptr;
}

// Adds up units, not slots: stacks of 3 and 2 with the same name give 5. Worn, belt and inventory
// slots are all included.
int EquipmentSystem::CountItems(const Person* person, const std::string& name) const
{
    const EquipmentData* data = DataOf(person);
    int count = 0;
    if (data)
        for (const auto& entry : data->GetItems())
            if (entry.second->GetName() == name)
                count += entry.second->GetNumStacked();
    return count;
}

// Counts each piece of equipment once, worn or stored, and takes no account of its stack count,
// unlike CountItems.
int EquipmentSystem::CountEquipment(const Person* person) const
{
    const EquipmentData* data = DataOf(person);
    int count = 0;
    if (data)
        for (const auto& entry : data->GetItems())
            if (entry.second->GetItemType() == ItemType_Equipment)
                ++count;
    return count;
}

// Judges just the stack that FindItem meets first, in the lowest slot. Missing arguments answer
// true, so a caller that asks before adding will add nothing; an item the person does not hold
// answers false.
bool EquipmentSystem::IsStackFull(const Item* item, const Person* person) const
{
    if (!item || !DataOf(person))
    {
        GAME_ASSERT(item);
        return true;
    }
    const Item* held = FindItem(person, item->GetName(), false);
    if (!held)
        return false;
    // Stims are limited by the person's skills instead of kMaxStack, so this case has to come
    // before the general one.
    if (held->GetItemType() == ItemType_Stim)
        return held->GetNumStacked() >= SkillSystem::Get()->GetStimCapacity(person);
    return !held->IsStackable() || held->GetNumStacked() >= kMaxStack;
}

// The belt flag widens the search. With all inventory slots taken and one enabled belt slot free,
// the answer is true without the flag and false with it.
bool EquipmentSystem::IsInventoryFull(const Person* person, bool belt) const
{
    if (!DataOf(person))
        return true;
    if (FindFreeInventorySlot(person) != EquipmentSlot_None)
        return false;
    return !belt || FindFreeBeltSlot(person) == EquipmentSlot_None;
}

// Gives the lowest empty inventory slot. The none value doubles as the sign of a full inventory,
// which IsInventoryFull and MakeRoomInInventory rely on.
int EquipmentSystem::FindFreeInventorySlot(const Person* person) const
{
    const EquipmentData* data = DataOf(person);
    if (data)
        for (int slot = EquipmentSlot_Inventory1; slot <= EquipmentSlot_Inventory12; ++slot)
            if (!data->GetItem(slot))
                return slot;
    return EquipmentSlot_None;
}

// The range test comes first, so the skill system is asked about belt slots and no others.
bool EquipmentSystem::IsBeltSlotEnabled(const Person* person, int slot) const
{
    return IsBeltSlot(slot) && SkillSystem::Get()->IsBeltSlotEnabled(person, slot);
}

// An empty slot that the person's skills have not enabled is skipped, so this can answer none
// while the belt still has gaps. Stims are placed with this search and so fill the belt from the
// front.
int EquipmentSystem::FindFreeBeltSlot(const Person* person) const
{
    const EquipmentData* data = DataOf(person);
    if (data)
        for (int slot = EquipmentSlot_Belt1; slot <= EquipmentSlot_Belt8; ++slot)
            if (IsBeltSlotEnabled(person, slot) && !data->GetItem(slot))
                return slot;
    return EquipmentSlot_None;
}

// Same test as FindFreeBeltSlot, run from the last slot down. Picked-up runes use it to stay clear
// of the stims: with slots 5 to 7 enabled and empty, a stim goes to 5 and a rune to 7.
int EquipmentSystem::FindFreeBeltSlotFromEnd(const Person* person) const
{
    const EquipmentData* data = DataOf(person);
    if (data)
        for (int slot = EquipmentSlot_Belt8; slot >= EquipmentSlot_Belt1; --slot)
            if (IsBeltSlotEnabled(person, slot) && !data->GetItem(slot))
                return slot;
    return EquipmentSlot_None;
}

// The order of the list is the order of preference, since the first free entry is returned.
int EquipmentSystem::FindFreeSlot(const std::vector<int>& slots, const Person* person) const
{
    const EquipmentData* data = DataOf(person);
    if (!data)
        return EquipmentSlot_None;
    for (int slot : slots)
    {
        // A number outside the slot range ends the whole search instead of being skipped, because
        // it means the list itself is wrong.
        if (slot <= EquipmentSlot_None || slot >= EquipmentSlot_Count)
        {
            GAME_ASSERT_FAIL();
            return EquipmentSlot_None;
        }
        // Belt slots have to be enabled as well as empty; weapon, body and inventory slots need
        // only be empty.
        if (IsBeltSlot(slot) && !IsBeltSlotEnabled(person, slot))
            continue;
        if (!data->GetItem(slot))
            return slot;
    }
    return EquipmentSlot_None;
}

Item* EquipmentSystem::FindBestItem(const Person* person, const std::function<bool(const Item&)>& passes, int first,
                                    int last, int* slot) const
{
    // The bounds are inclusive and the comparison is strict, so on equal tech levels the lowest
    // slot wins: with levels 3, 5 and 5 in ascending slots, the second item is returned. The slot
    // pointer may be null; when given, it is written in every case, with none if nothing passes.
    const EquipmentData* data = DataOf(person);
    Item* best = nullptr;
    int bestSlot = EquipmentSlot_None;
    if (data)
        for (const auto& entry : data->GetItems())
            if (entry.first >= first && entry.first <= last && entry.second && passes(*entry.second) &&
                (!best || entry.second->GetItemTechLevel() > best->GetItemTechLevel()))
            {
                best = entry.second.get();
                bestSlot = entry.first;
            }
    if (slot)
        *slot = bestSlot;
    return best;
}

// The range runs from the first weapon slot to the last inventory slot, so a better gun lying in
// the inventory beats the one worn. The result is thus not necessarily ready to fire.
Item* EquipmentSystem::FindBestWeaponByFireType(const Person* person, int fireType) const
{
    return FindBestItem(
        person,
        [fireType](const Item& item) {
            const WeaponStats* stats = CombatSystem::FindWeaponStats(&item);
            return stats && stats->GetFireType() == fireType;
        },
        EquipmentSlot_Weapon1, EquipmentSlot_Inventory12);
}

// Looks at worn and stored armor alike, so the armor already on the body can be the answer. The
// item type is tested along with the equipment type to leave out everything that is not equipment.
Item* EquipmentSystem::GetBestArmor(const Person* person) const
{
    return FindBestItem(
        person,
        [](const Item& item) {
            return item.GetItemType() == ItemType_Equipment && item.GetEquipmentType() == EquipmentType_BodyArmor;
        },
        EquipmentSlot_Weapon1, EquipmentSlot_Inventory12);
}

// Looks the item up through the selected slot on each call instead of keeping a pointer. Methods
// that switch or move weapons depend on this: the same call gives the old weapon before the change
// and the new one after it. Null means no selection or an empty selected slot.
Item* EquipmentSystem::GetEquippedWeapon(const Person* person) const
{
    const EquipmentData* data = DataOf(person);
    if (!data || data->GetSelectedWeaponSlot() == EquipmentSlot_None)
        return nullptr;
    return data->GetItem(data->GetSelectedWeaponSlot());
}

// --- Changes -------------------------------------------------------------

Item* EquipmentSystem::AddItem(int count, Person* person, const std::string& name, int itemType, int equipmentType,
                               bool notify)
{
    // Tries three places in turn: an existing stack, an enabled belt slot if the item is a stim,
    // and then the inventory. The returned item may therefore be an older stack whose count has
    // grown, not a new object.
    if (!DataOf(person))
        return nullptr;
    const Item* tmpl = ItemFactory::Get()->FindTemplateByType(name, itemType, equipmentType);
    if (!tmpl)
        return nullptr;
    // A stack is joined whole or not at all. If the held count plus the new count would pass
    // kMaxStack, nothing is topped up and the full new count goes to a slot of its own; were the
    // limit 10, 8 held and 3 added would become stacks of 8 and 3.
    if (tmpl->IsStackable())
        if (Item* held = FindItem(person, name, false); held && held->GetNumStacked() + count <= kMaxStack)
        {
            held->AddToStack(count);
            ShowItemCount(person, held);
            return held;
        }
    // Stims prefer the belt, but with no enabled slot free there they fall through to the
    // inventory like everything else.
    int slot = EquipmentSlot_None;
    if (itemType == ItemType_Stim)
        slot = FindFreeBeltSlot(person);
    if (slot == EquipmentSlot_None)
        slot = FindFreeInventorySlot(person);
    if (slot != EquipmentSlot_None)
        return CreateItemInSlot(person, name, itemType, equipmentType, slot, count, notify);
    // The null result tells the caller that nothing was added; the notice is extra and depends on
    // notify, so silent stocking of troops puts nothing on the screen.
    if (notify)
        ShowMessage("NO_INVENTORY_SPACE", 3.0f);
    return nullptr;
}

// Reads both types from the template, so the caller needs just the name. A name without a template
// gives null, and a full inventory is announced because notify is passed as true.
Item* EquipmentSystem::AddItemByName(Person* person, const std::string& name, int count)
{
    const Item* tmpl = ItemFactory::Get()->FindTemplate(name);
    if (!tmpl)
        return nullptr;
    return AddItem(count, person, name, tmpl->GetItemType(), tmpl->GetEquipmentType(), true);
}

Item* EquipmentSystem::CreateItemInSlot(Person* person, const std::string& name, int itemType, int equipmentType,
                                        int slot, int count, bool notify)
{
    EquipmentData* data = DataOf(person);
    if (!data)
        return nullptr;
    // Slot and occupancy are checked before anything is made. The occupancy test matters most:
    // AddItemToSlot deletes whatever held the slot.
    if (slot <= EquipmentSlot_None || slot >= EquipmentSlot_Count)
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    if (data->GetItem(slot))
    {
        if (notify)
            ShowMessage("NO_INVENTORY_SPACE", 3.0f);
        return nullptr;
    }
    const Item* tmpl = ItemFactory::Get()->FindTemplateByType(name, itemType, equipmentType);
    std::unique_ptr<Item> item = tmpl ? ItemFactory::Get()->CreateItemLike(*tmpl) : nullptr;
    if (!item)
    {
        // Asserts just when a template exists but could not be copied. A missing template takes
        // the same exit without an assertion here.
        GAME_ASSERT(!tmpl);
        return nullptr;
    }
    // A count below 1 is reported but corrected to 1, so the caller still gets an item instead of
    // an empty stack.
    if (count < 1)
    {
        GAME_ASSERT_FAIL();
        count = 1;
    }
    item->SetNumStacked(count);
    // The plain pointer is taken before the move, since the unique_ptr is empty afterwards. It
    // stays valid as long as the person holds the item, even if the item changes slot.
    Item* added = item.get();
    data->AddItemToSlot(slot, std::move(item));
    // Runs after the item is in the map because the health update is given just the person and no
    // item.
    if (slot == EquipmentSlot_Body)
        UpdateMaxHealth(person);
    if (ItemWindows* windows = WindowsOf(person))
        windows->CreateItemWindow(added, slot);
    RefreshScreens(person);
    // Comes last because it may move the rune on to the belt, and that move expects the item's
    // window to exist already. The start-up test keeps runes that are handed out while the game
    // loads from opening screens or queueing dialogs.
    if (added->GetItemType() == ItemType_Rune && IsWatched(person) && GameRun::Get()->IsInitialized())
        OnRunePickedUp(person, static_cast<Rune*>(added), slot);
    return added;
}

// Makes a single unit in the slot named by the caller and puts up no notice if the slot is taken;
// the null result is the sign of failure.
Item* EquipmentSystem::CreateItemInSlotByName(Person* person, const std::string& name, int slot)
{
    const Item* tmpl = ItemFactory::Get()->FindTemplate(name);
    if (!tmpl)
        return nullptr;
    return CreateItemInSlot(person, name, tmpl->GetItemType(), tmpl->GetEquipmentType(), slot, 1, false);
}

// Gives ownership of the item to the caller; a caller that ignores the result destroys the item.
// The stack leaves whole, whatever its count.
std::unique_ptr<Item> EquipmentSystem::RemoveItemFromSlot(Person* person, int slot, const Item* item)
{
    EquipmentData* data = DataOf(person);
    if (!data || !item || slot == EquipmentSlot_None)
    {
        GAME_ASSERT(item);
        GAME_ASSERT(slot != EquipmentSlot_None);
        return nullptr;
    }
    // The caller names both slot and item, and they have to agree. This catches a pointer or slot
    // number that went out of date when the item was moved or replaced.
    if (data->GetItem(slot) != item)
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    // The item leaves the map before the updates, so they see the person without it. The local
    // unique_ptr keeps it alive for OnUnequip, which still reads its type and weapon stats.
    std::unique_ptr<Item> removed = data->RemoveSlot(slot);
    if (slot == EquipmentSlot_Body)
        UpdateMaxHealth(person);
    if (IsEquipmentSlot(slot))
        OnUnequip(person, removed.get());
    UpdateWeaponAttachments(person);
    if (ItemWindows* windows = WindowsOf(person))
        windows->RemoveItemWindow(slot);
    RefreshScreens(person);
    return removed;
}

// Takes the pointer by reference so that it can be cleared on success, leaving the caller no
// dangling copy in that variable. On failure the pointer and the item are unchanged.
bool EquipmentSystem::DeleteItem(Person* person, Item*& item, int slot)
{
    if (!person || !item)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    // The returned unique_ptr is a temporary that dies with this condition, and that is what
    // deletes the item.
    if (!RemoveItemFromSlot(person, slot, item))
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    item = nullptr;
    return true;
}

// Items that belong to no mission carry 0, so missionId has to be a real mission's number; 0 would
// select all the ordinary items.
void EquipmentSystem::DeleteMissionItems(Person* person, uint32_t missionId)
{
    EquipmentData* data = DataOf(person);
    if (!data)
        return;
    // The matches are gathered first because DeleteItem erases from the map, which would
    // invalidate the iterator of a loop still running over it.
    std::vector<std::pair<int, Item*>> found;
    for (const auto& entry : data->GetItems())
        if (entry.second && entry.second->GetAssociatedMission() == missionId)
            found.emplace_back(entry.first, entry.second.get());
    for (auto& entry : found)
        DeleteItem(person, entry.second, entry.first);
}

void EquipmentSystem::RemoveAllItems(Mobile* mobile)
{
    // Empties the map in one step, without the per-item work of RemoveItemFromSlot: no OnUnequip,
    // health update or mesh change happens here. Callers that need those effects have to bring
    // them about themselves.
    const Person* person = AsPerson(mobile);
    if (!person)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    if (EquipmentData* equipment = person->GetEquipmentData())
        equipment->RemoveAllItems();
    // The watched person's belt empties at once, during start-up too.
    if (Hud* hud = Hud::Get(); IsWatched(person) && hud->HasScreens())
        hud->RefreshStimBelt();
    // Unlike the belt refresh above, the window refresh waits until the game is initialized,
    // because WindowsOf gives null before that.
    if (ItemWindows* windows = WindowsOf(person))
        windows->RefreshSlots();
}

// Takes stims from the inventory as well as the belt. It goes straight to the map, since stims
// need none of the equip handling, and refreshes the screens once at the end instead of once per
// stim.
void EquipmentSystem::RemoveAllStims(Person* person)
{
    EquipmentData* data = DataOf(person);
    if (!data)
        return;
    // Slots are listed before any is emptied, as removing an entry during the walk would
    // invalidate the iterator. The items are destroyed when the result of RemoveSlot is dropped.
    std::vector<int> slots;
    for (const auto& entry : data->GetItems())
        if (entry.second->GetItemType() == ItemType_Stim)
            slots.push_back(entry.first);
    for (int slot : slots)
        data->RemoveSlot(slot);
    if (ItemWindows* windows = WindowsOf(person))
        windows->RefreshSlots();
    RefreshScreens(person);
}

// The lowest value is given up first. Equipment counts by tech level, so a level 4 gun goes before
// a stim (5), while a level 6 gun outlasts a stim but goes before a kit (7). The remaining types
// count 10, which only equipment above level 10 exceeds.
int EquipmentSystem::ValueForRoom(const Item& item)
{
    switch (item.GetItemType())
    {
    case ItemType_Equipment:
        return item.GetItemTechLevel();
    case ItemType_Kit:
        return 7;
    case ItemType_Stim:
        return 5;
    default:
        return 10;
    }
}

bool EquipmentSystem::MakeRoomInInventory(Person* person)
{
    EquipmentData* data = DataOf(person);
    if (!data)
        return false;
    // With a free slot already there, nothing is deleted, so the method may be called before each
    // pick-up at no cost.
    if (FindFreeInventorySlot(person) != EquipmentSlot_None)
        return true;
    // Every held item is weighed, worn and belt ones too: the cheapest may
    // be a worn gun, whose deletion frees no inventory slot.
    int cheapestSlot = EquipmentSlot_None;
    Item* cheapest = nullptr;
    // The comparison is strict, so among equally cheap items the one in the lowest slot goes. A
    // stack is weighed as one item and is lost whole, whatever its count.
    for (const auto& entry : data->GetItems())
        if (!cheapest || ValueForRoom(*entry.second) < ValueForRoom(*cheapest))
        {
            cheapest = entry.second.get();
            cheapestSlot = entry.first;
        }
    // The inventory was just found full, so a person without a single item here is a contradiction
    // and is asserted.
    if (!cheapest)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    return DeleteItem(person, cheapest, cheapestSlot);
}

// Does not ask whether the item may go in the target slot; the caller has to choose one that fits,
// as ToggleEquip does by drawing on the item's allowed slots.
bool EquipmentSystem::MoveItem(Person* person, Item* item, int from, int to)
{
    EquipmentData* data = DataOf(person);
    if (!data || !item || from == EquipmentSlot_None || to == EquipmentSlot_None)
    {
        GAME_ASSERT(item && from != EquipmentSlot_None && to != EquipmentSlot_None);
        return false;
    }
    // The target must be empty, because AddItemToSlot would delete its item. This also refuses a
    // move from a slot to itself, since that slot is then occupied.
    if (data->GetItem(from) != item || data->GetItem(to))
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    // RemoveSlot is evaluated before AddItemToSlot is entered, so the item is held by the passed
    // unique_ptr in between. The object keeps its address, and the item pointer stays good for the
    // steps below.
    data->AddItemToSlot(to, data->RemoveSlot(from));
    if (from == EquipmentSlot_Body || to == EquipmentSlot_Body)
        UpdateMaxHealth(person);
    // Just crossing the line between worn and not worn counts. Moving a gun from one weapon slot
    // to another calls neither handler. OnEquip has to follow the move, because it checks whether
    // the item now sits in the selected slot.
    if (IsEquipmentSlot(from) && !IsEquipmentSlot(to))
        OnUnequip(person, item);
    else if (!IsEquipmentSlot(from) && IsEquipmentSlot(to))
        OnEquip(item, person);
    UpdateWeaponAttachments(person);
    // The window call takes the target slot first and the source second, the reverse of this
    // method's own order.
    if (ItemWindows* windows = WindowsOf(person))
        windows->MoveItemWindow(to, from);
    RefreshScreens(person);
    return true;
}

bool EquipmentSystem::MergeStacks(int target, Person* person, int source)
{
    EquipmentData* data = DataOf(person);
    if (!data)
        return false;
    if (target == EquipmentSlot_None || source == EquipmentSlot_None)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    Item* into = data->GetItem(target);
    Item* from = data->GetItem(source);
    // Merging a slot with itself has to be refused: the stack would be doubled and then deleted as
    // its own source.
    if (!into || !from || into == from)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    // Items that do not match are an ordinary refusal without assertion or notice, so a caller may
    // simply try.
    if (!into->IsStackable() || !from->IsStackable() || into->GetItemType() != from->GetItemType() ||
        into->GetName() != from->GetName())
        return false;
    // The stacks are joined completely or stay as they are; the target is not topped up with a
    // part of the source.
    if (into->GetNumStacked() + from->GetNumStacked() > kMaxStack)
    {
        if (IsWatched(person))
            ShowMessage("STACK_TOO_BIG", 2.0f);
        return false;
    }
    // The source's count is read before DeleteItem, which destroys that item and nulls the local
    // pointer. The result reports the deletion.
    into->AddToStack(from->GetNumStacked());
    const bool deleted = DeleteItem(person, from, source);
    ShowItemCount(person, into);
    return deleted;
}

// Needs an item in both slots; moving one to an empty slot is MoveItem's work.
bool EquipmentSystem::SwapSlots(int a, Person* person, int b)
{
    EquipmentData* data = DataOf(person);
    if (!data)
        return false;
    if (a == EquipmentSlot_None || b == EquipmentSlot_None)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    Item* itemA = data->GetItem(a);
    Item* itemB = data->GetItem(b);
    if (!itemA || !itemB)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    // Both directions are tested before either item moves, so a refusal leaves both slots as they
    // were.
    if (!itemA->CanGoInSlot(b) || !itemB->CanGoInSlot(a))
        return false;
    // Both items are taken out before either is put back. Placing one into a slot that is still
    // occupied would delete the item there.
    std::unique_ptr<Item> takenA = data->RemoveSlot(a);
    std::unique_ptr<Item> takenB = data->RemoveSlot(b);
    data->AddItemToSlot(a, std::move(takenB));
    data->AddItemToSlot(b, std::move(takenA));
    if (a == EquipmentSlot_Body || b == EquipmentSlot_Body)
        UpdateMaxHealth(person);
    if (ItemWindows* windows = WindowsOf(person))
        windows->SwapSlotWindows(a, b);
    RefreshScreens(person);
    return true;
}

// One command for both directions: where the item lies now decides what happens. From the
// inventory it goes to the first free slot it is allowed in; from anywhere else it goes to the
// first free inventory slot.
void EquipmentSystem::ToggleEquip(Item* item, Person* person)
{
    EquipmentData* data = DataOf(person);
    if (!data || !item)
    {
        GAME_ASSERT(item);
        return;
    }
    if (!item->IsEquippable())
    {
        GAME_ASSERT_FAIL();
        return;
    }
    const int slot = data->GetSlotOfItem(item);
    if (!IsInventorySlot(slot))
    {
        const int free = FindFreeInventorySlot(person);
        if (free == EquipmentSlot_None)
        {
            PlayUISound(UISound_Error);
            ShowMessage("INVENTORY_FULL", 3.0f);
        }
        else if (MoveItem(person, item, slot, free))
            PlayUISound(UISound_Accept);
        else
        {
            PlayUISound(UISound_Error);
            ShowMessage("CANNOT_UNEQUIP_ITEM", 3.0f);
        }
        return;
    }
    // Nothing worn is swapped out to make way. If each allowed slot is taken or not enabled, the
    // person is told and the item stays where it is.
    const int free = FindFreeSlot(item->GetAllowedSlots(), person);
    if (free == EquipmentSlot_None)
    {
        PlayUISound(UISound_Error);
        ShowMessage("NO_OPEN_SLOTS", 2.0f);
    }
    else if (MoveItem(person, item, slot, free))
        PlayUISound(UISound_Accept);
    else
    {
        PlayUISound(UISound_Error);
        ShowMessage("CANNOT_EQUIP_ITEM", 3.0f);
    }
}

void EquipmentSystem::ReplenishTroopSupplies(Person* person)
{
    if (!person)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // The player keeps what he has; only troops are stocked.
    const IntroSystem* intro = IntroSystem::Get();
    if (person->GetMID() == intro->GetPlayerMID() || !person->IsTroop())
        return;
    const Faction* faction = FactionSystem::Get()->GetFaction(person->GetFaction(), true);
    if (!faction)
        return;
    // Level 1 is the first configuration; a level below 1 selects none.
    const int level = person->GetUpgradeLevel();
    const std::vector<TroopConfig>& configs = faction->GetTroopUpgrades();
    // The test below 1 comes first, so a negative level cannot become a huge number in the cast.
    // With three configurations, levels 1 to 3 pass and use entries 0 to 2; level 4 is refused.
    if (level < 1 || static_cast<size_t>(level) > configs.size())
    {
        GAME_ASSERT_FAIL();
        return;
    }
    const int stims = configs[static_cast<size_t>(level - 1)].GetNumNanoSurgeryStims();
    // The count is set, not added, so repeated calls bring the stock to the configured figure
    // instead of piling it up. A person holding more than that ends with less.
    if (Item* held = FindItem(person, kNanoSurgeryStim, false))
        held->SetNumStacked(stims);
    else
    {
        // CreateItemInSlot refuses a taken slot, so anything else in the first belt slot has to go
        // before the stims can be placed.
        Item* inTheWay = GetItemInSlot(person, EquipmentSlot_Belt1);
        if (inTheWay)
        {
            GAME_ASSERT_FAIL();
            DeleteItem(person, inTheWay, EquipmentSlot_Belt1);
        }
        if (!CreateItemInSlot(person, kNanoSurgeryStim, ItemType_Stim, EquipmentType_None, EquipmentSlot_Belt1, stims,
                              false))
            GAME_ASSERT_FAIL();
    }
    // Zid troops also build turrets: one kit or more, up to their level.
    if (person->GetFaction() != Faction_Zid)
        return;
    const int kits = MathUtil::RandomInt(1, level);
    if (kits < 1)
        return;
    // Looks in the inventory alone, which is where AddItem puts kits. The count found there is
    // replaced by the new draw, so it can fall as well as rise.
    if (Item* held = FindItem(person, kTurretKit, true))
        held->SetNumStacked(kits);
    else if (!AddItem(kits, person, kTurretKit, ItemType_Kit, EquipmentType_None, false))
        GAME_ASSERT_FAIL();
}

// To be called after each change to the body slot, once the map is up to date; the creating,
// removing, moving and swapping methods all do so.
void EquipmentSystem::UpdateMaxHealth(Person* person)
{
    DamageSystem::Get()->UpdateMaxHealth(person);
}

// The item must already be in its slot when this runs, since the test below looks it up through
// the person.
void EquipmentSystem::OnEquip(Item* item, Person* person)
{
    if (item->GetItemType() != ItemType_Equipment || item->GetEquipmentType() == EquipmentType_None)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    LogMsg(person->GetName() + " has equipped " + item->GetName(), 2);
    // A weapon goes into the hand just when it lands in the selected slot. With slot 1 selected, a
    // gun put into slot 2 is logged and nothing more; SelectWeaponSlot brings it out later.
    if (item->GetEquipmentType() != EquipmentType_BodyArmor && GetEquippedWeapon(person) == item)
    {
        OnWeaponSelected(person, item);
        UpdateHeldWeaponMeshes(person);
    }
}

// Works from the item alone, because after RemoveItemFromSlot the person no longer holds it. The
// equipment type is tested before the cast to Gun.
void EquipmentSystem::OnUnequip(Person* person, Item* item)
{
    if (item->GetItemType() != ItemType_Equipment || item->GetEquipmentType() == EquipmentType_None)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    if (item->GetEquipmentType() == EquipmentType_Gun &&
        static_cast<const Gun*>(item)->GetWeaponStats().GetFireType() == FireType_Bomb)
        CombatSystem::Get()->FadeOutHeldBomb(person);
}

// --- Least forms -----------------------------------------------------------

bool EquipmentSystem::HasEquippedGun(const Mobile* mobile) const
{
    const Person* person = AsPerson(mobile);
    return person && CombatSystem::Get()->GetSelectedGunItem(person);
}

// Gives 0 when there is no gun in hand. The cast needs HasEquippedGun to have passed first, which
// also rules out a null mobile and one that is not a person.
int EquipmentSystem::GetEquippedGunFireType(const Mobile* mobile) const
{
    if (!HasEquippedGun(mobile))
        return 0;
    return static_cast<const Gun*>(GetEquippedWeapon(AsPerson(mobile)))->GetWeaponStats().GetFireType();
}

// --- Screens and sounds ----------------------------------------------------

bool EquipmentSystem::IsWatched(const Person* person) const
{
    const CameraSystem* camera = CameraSystem::Get();
    return camera->IsWatching(person);
}

// Can be called after any change without a test beforehand: it does nothing for an unwatched
// person, before the game is initialized, or without screens.
void EquipmentSystem::RefreshScreens(const Person* person) const
{
    if (!IsWatched(person) || !GameRun::Get()->IsInitialized())
        return;
    Hud* hud = Hud::Get();
    if (!hud->HasScreens())
        return;
    hud->RefreshWeapons();
    // The stim belt shows the belt's items, their counts and the selection.
    hud->RefreshStimBelt();
}

// Finds the slot from the item, so the item must still be held. After a merge or partial use this
// is called with the surviving stack.
void EquipmentSystem::ShowItemCount(const Person* person, const Item* item) const
{
    if (!IsWatched(person) || !GameRun::Get()->IsInitialized())
        return;
    if (Hud* hud = Hud::Get(); hud->HasScreens())
        hud->UpdateItemCount(GetSlotOfItem(person, item));
}

// Takes finished text, for messages with names filled in; ShowMessage takes a text id instead.
// Neither asks whose message it is, so callers that may act for an unwatched person have to check
// that first.
void EquipmentSystem::ShowText(const std::string& text, float seconds)
{
    if (Hud* hud = Hud::Get(); hud->HasScreens())
        hud->ShowNotice(text, seconds);
}

void EquipmentSystem::ShowMessage(const char* textId, float seconds)
{
    // Without screens there is no one to tell.
    Hud* hud = Hud::Get();
    if (!hud->HasScreens())
        return;
    const TextDirectory* texts = TextDirectory::Get();
    hud->ShowNotice(texts->LookupText(textId), seconds);
}

void EquipmentSystem::PlayUISound(int sound)
{
    SoundSystem::Get()->PlayUISound(sound, false);
}

// --- Runes ---------------------------------------------------------------

void EquipmentSystem::OnRunePickedUp(Person* person, Rune* rune, int slot)
{
    if (rune->IsAutoEquipOnPickUp())
    {
        // The rune itself opens the belt slot it goes to.
        if (Hud* hud = Hud::Get(); hud->HasScreens())
            hud->UpdateBeltSlotCount();
        // The search has to follow the rune's arrival in the inventory and starts from the end of
        // the belt. If no slot is free, the rune stays in the slot where it was created.
        const int belt = FindFreeBeltSlotFromEnd(person);
        GAME_ASSERT(belt != EquipmentSlot_None);
        if (belt != EquipmentSlot_None)
            MoveItem(person, rune, slot, belt);
    }
    else if (GameScreens* screens = GameScreens::Get(); screens->HasScreens())
        screens->ShowScreen(UIScreen_Equipment, true, true);
    GAME_ASSERT(!rune->GetAcquireStoryFlags().empty());
    // Each rune the player finds is also his accomplishment.
    if (MissionData* missions = person->GetMissionData())
        for (int flag : rune->GetAcquireStoryFlags())
            missions->AddStoryFlag(flag);
    // The rune's dialog a few seconds after the pick-up.
    EventDesc dialog;
    dialog.m_type = EventType_RuneDialog;
    dialog.m_trigger = EventTrigger_GameTime;
    // The moment is fixed now as an absolute game time: a rune picked up at 120 seconds has its
    // dialog due at 123.
    dialog.m_gameTime = TimeSystem::Get()->GetGameTime() + kRuneDialogDelay;
    dialog.m_dialog = rune->GetName();
    EventQueue::Get()->AddEvent(dialog);
}

// --- Using items ---------------------------------------------------------

bool EquipmentSystem::UseItem(Person* person, Item* item)
{
    if (!person || !item)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    // The order counts, and the first refusal ends the use. The mission check comes first and
    // ApplyItem last, because ApplyItem is the step that acts on the person and the scene. None of
    // the recording or consuming below happens after a refusal.
    if (!CheckMissionItem(item, person) || !CheckUsableHere(item, person) || !ApplyItem(item, person))
        return false;
    // Marks the use only once it has succeeded, so a refused skill item does not start its waiting
    // time.
    RecordUse(item, person);
    if (item->GetItemType() == ItemType_Stim)
    {
        MissionSystem::Get()->RecordPlayerItemUse(person->GetMID(), item->GetName());
        // The mission system hears of each person's stims, the accomplishments just of the
        // player's own.
        if (person->GetMID() == IntroSystem::Get()->GetPlayerMID())
            AccomplishmentsSystem::Get()->OnStimUsed();
    }
    if (item->UsesInvokePowerAction())
    {
        ActionData* actions = person->GetActionData();
        // A member of this faction in the middle of the special attack still gets the item's
        // effect, but the invoke action is not requested on top of the attack.
        const bool attacking =
            person->GetFaction() == Faction_ZozarOvizo && actions->IsActionCurrent(ActionType_SpecialAttack1);
        if (!attacking)
            actions->RequestAction(ActionType_InvokePower);
    }
    // Has to be last, because it may delete the item that the steps above still read. The caller
    // passed its pointer by value and must not use it after a true result without looking the item
    // up again.
    ConsumeItem(person, item);
    return true;
}

bool EquipmentSystem::CheckMissionItem(const Item* item, Person* person)
{
    // Mission number 0 marks an ordinary item, which passes without asking the mission system.
    if (item->GetAssociatedMission() == 0)
        return true;
    MissionSystem* missions = MissionSystem::Get();
    // A mission that is gone is reported by the look-up.
    const Mission* mission = missions->GetMission(static_cast<int>(item->GetAssociatedMission()));
    if (!mission)
        return false;
    std::string message;
    // At the target the mission itself decides and supplies the reason for a refusal; elsewhere
    // the message names the mission the item belongs to. UseMissionItem is the use itself as far
    // as the mission is concerned, not just a question.
    if (missions->IsPlayerAtMissionTarget(mission))
    {
        if (mission->UseMissionItem(item, person->GetMID(), message))
            return true;
    }
    else
    {
        // Copies the directory's text before filling in the title, so the stored text keeps its
        // placeholder for the next time.
        message = Text("MISSION_REQUIRED_FOR_ITEM");
        TextDirectory::InsertVar(message, "$MISSION$", missions->GetMissionTitle(mission));
    }
    if (IsWatched(person))
    {
        PlayUISound(UISound_Error);
        ShowText(message, 4.0f);
    }
    return false;
}

bool EquipmentSystem::CheckUsableHere(const Item* item, const Person* person)
{
    const Scene* scene = person->GetScene();
    if (!scene)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    // This case returns in both directions, so an item limited to once per landscape is not tested
    // for skill readiness as well. The place is checked before the earlier use, which decides the
    // message when both would refuse.
    if (item->IsUsableOncePerLandscape())
    {
        const char* refusal = nullptr;
        if (!scene->IsLandscape())
            refusal = "ITEM_ACTIVATE_PLANET_ONLY";
        else if (SkillSystem::Get()->IsItemActivated(item))
            refusal = "ITEM_ACTIVATE_ONCE_PER_PLANET_ONLY";
        if (!refusal)
            return true;
        if (IsWatched(person))
        {
            std::string message = Text(refusal);
            TextDirectory::Get()->InsertVarText(message, "$ITEM$", item->GetName());
            ShowText(message, 4.0f);
        }
        return false;
    }
    if (item->GetItemType() == ItemType_Skill)
    {
        const Skill* skill =
            SkillDirectory::Get()->FindSkill(static_cast<const SkillItem*>(item)->GetAssociatedSkill());
        // An item whose skill cannot be found is refused here, which lets RecordUse look the skill
        // up again later without testing it.
        if (!skill)
            return false;
        if (person->GetSkillData()->IsSkillReady(skill))
            return true;
        if (IsWatched(person))
        {
            std::string message = Text("WAIT_FOR_SKILL_RESET");
            TextDirectory::Get()->InsertVarText(message, "$SKILL$", skill->GetName());
            ShowText(message, 3.0f);
        }
        return false;
    }
    return true;
}

// Items with neither an effect nor a kit succeed without doing anything here, and so go on to be
// recorded and consumed.
bool EquipmentSystem::ApplyItem(const Item* item, Person* person)
{
    if (!item || !person)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    // The effect comes before the kit, and a failed effect stops the construction too. An empty
    // effect name means that the item has none.
    if (!item->GetUsageEffect().empty() &&
        !EffectSystem::Get()->ApplyEffect(person, item->GetUsageEffect(), person->GetMID(), person->GetFaction()))
        return false;
    if (item->GetItemType() != ItemType_Kit)
        return true;
    return UseKit(static_cast<const Kit*>(item), person);
}

void EquipmentSystem::RecordUse(const Item* item, Person* person)
{
    if (!item || !person)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // Mirrors the cases of CheckUsableHere in the same order: what is marked here is what that
    // method tests next time. If one side gains a case, the other needs it as well.
    if (item->IsUsableOncePerLandscape())
        SkillSystem::Get()->SetItemActivated(item);
    else if (item->GetItemType() == ItemType_Skill)
        person->GetSkillData()->SetSkillUsageTime(
            SkillDirectory::Get()->FindSkill(static_cast<const SkillItem*>(item)->GetAssociatedSkill()));
}

void EquipmentSystem::ConsumeItem(Person* person, Item*& item)
{
    if (!person || !item)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // Items that survive their use keep their count, so they can be used again without limit on
    // this side.
    if (!item->IsDestroyedOnUse())
        return;
    // The last unit takes the item with it, and DeleteItem then nulls the reference. A stack of 3
    // becomes 2 and stays in its slot; a stack of 1 is deleted.
    if (item->GetNumStacked() < 2)
    {
        DeleteItem(person, item, GetSlotOfItem(person, item));
        return;
    }
    item->RemoveOneFromStack();
    ShowItemCount(person, item);
}

// --- Weapon selection ------------------------------------------------------

int EquipmentSystem::GetSelectedWeaponSlot(const Person* person) const
{
    const EquipmentData* data = DataOf(person);
    return data ? data->GetSelectedWeaponSlot() : EquipmentSlot_None;
}

bool EquipmentSystem::SelectWeaponSlot(Person* person, int slot, std::string& message, bool& show)
{
    // Message and show are written on failure and left alone on success, so callers should set
    // them beforehand. A false show marks failures that are not meant for the player.
    EquipmentData* data = DataOf(person);
    if (!data)
    {
        show = false;
        return false;
    }
    if (!TutorialSystem::Get()->CanSelectWeaponSlot(slot))
    {
        message = Text("NO_SWITCH_WEAPON_TUTORIAL");
        show = true;
        return false;
    }
    if (!IsWeaponSlot(slot))
    {
        GAME_ASSERT_FAIL();
        message = "Invalid weapon slot.";
        show = false;
        return false;
    }
    if (!data->GetItem(slot))
    {
        message = Text("NO_WEAPON_IN_SLOT");
        show = true;
        return false;
    }
    ActionData* actions = person->GetActionData();
    // The old weapon's actions are stopped while it is still the selected one, so whatever ends
    // them can still look it up.
    for (int type : kWeaponActions)
        if (actions->IsActionCurrent(type))
            ActionSystem::Get()->StopAction(person, type);
    // Has to come before the slot changes, since GetEquippedWeapon reads the selected slot; the
    // same call further down then gives the new weapon. Choosing the slot already selected runs
    // both handlers, so a held bomb is faded out and made again.
    if (const Item* previous = GetEquippedWeapon(person))
        OnWeaponDeselected(person, previous);
    data->SetSelectedWeaponSlot(slot);
    if (const Item* selected = GetEquippedWeapon(person))
        OnWeaponSelected(person, selected);
    UpdateHeldWeaponMeshes(person);
    GameScreens* screens = GameScreens::Get();
    if (IsWatched(person) && screens->HasScreens())
    {
        if (!screens->IsScreenActive(UIScreen_Weapon))
            screens->ShowScreen(UIScreen_Weapon, true, true);
        Hud::Get()->SelectWeaponSlot(slot, true);
    }
    // A charge built up for the old weapon is not carried to the new one.
    if (CombatData* combat = person->GetCombatData())
        if (particles::ParticleEffect* chargeUp = combat->GetChargeUpParticles())
            chargeUp->Stop();
    // Stopping the current actions does not cover attacks that are merely requested; left in
    // place, they would go to the new weapon.
    ActionSystem::Get()->CancelAttackRequests(person);
    PlayerControl* input = PlayerControl::Get();
    if (input->IsControlled(person))
        input->StopPersonAttack();
    return true;
}

bool EquipmentSystem::SelectNextWeapon(bool& show, Person* person, std::string& message)
{
    const int selected = GetSelectedWeaponSlot(person);
    // Without a selection the search starts from the first slot and steps before it looks. With
    // weapons in slots 1 and 2, the first call thus chooses 2.
    const int slot = NextWeaponSlot(person, selected == EquipmentSlot_None ? EquipmentSlot_Weapon1 : selected);
    if (slot == EquipmentSlot_None)
    {
        PlayUISound(UISound_Error);
        return false;
    }
    return SelectWeaponSlot(person, slot, message, show);
}

bool EquipmentSystem::SelectPreviousWeapon(bool& show, Person* person, std::string& message)
{
    const int selected = GetSelectedWeaponSlot(person);
    // Going back from the first slot wraps round, so a person without a selection gets the weapon
    // in slot 3 if there is one.
    const int slot = PreviousWeaponSlot(person, selected == EquipmentSlot_None ? EquipmentSlot_Weapon1 : selected);
    if (slot == EquipmentSlot_None)
    {
        PlayUISound(UISound_Error);
        return false;
    }
    return SelectWeaponSlot(person, slot, message, show);
}

namespace
{
// Whether any slot of first to last holds an item.
bool AnySlotOccupied(const EquipmentSystem& equipment, const Person* person, int first, int last)
{
    for (int slot = first; slot <= last; ++slot)
        if (equipment.HasItemInSlot(person, slot))
            return true;
    return false;
}

// The slot of first to last that holds an item, stepping from slot (one of
// them) by step and wrapping round; none when all are empty.
int StepToOccupiedSlot(const EquipmentSystem& equipment, const Person* person, int slot, int first, int last, int step)
{
    // This guard is what ends the loop below: with no filled slot in the range, it would run for
    // ever.
    if (!AnySlotOccupied(equipment, person, first, last))
        return EquipmentSlot_None;
    const int count = last - first + 1;
    int next = slot;
    // Works on the offset from first, and adding count keeps it from going negative for a step of
    // -1. For weapon slots 1 to 3, stepping on from 3 gives 1 + (2 + 1 + 3) % 3 = 1, and back from
    // 1 gives 1 + (0 - 1 + 3) % 3 = 3. The step comes before the test, so the starting slot is
    // returned only after a full round, when it is the one filled slot.
    do
        next = first + (next - first + step + count) % count;
    while (!equipment.HasItemInSlot(person, next));
    return next;
}
}

int EquipmentSystem::NextWeaponSlot(const Person* person, int slot) const
{
    return StepWeaponSlot(person, slot, 1);
}

int EquipmentSystem::PreviousWeaponSlot(const Person* person, int slot) const
{
    return StepWeaponSlot(person, slot, -1);
}

int EquipmentSystem::StepWeaponSlot(const Person* person, int slot, int step) const
{
    // The ring arithmetic needs a starting slot inside the range, so any other number is refused
    // before stepping.
    if (!IsWeaponSlot(slot))
    {
        GAME_ASSERT_FAIL();
        return EquipmentSlot_None;
    }
    if (HasNoWeapons(person))
        return EquipmentSlot_None;
    return StepToOccupiedSlot(*this, person, slot, EquipmentSlot_Weapon1, EquipmentSlot_Weapon3, step);
}

bool EquipmentSystem::HasNoWeapons(const Person* person) const
{
    return !AnySlotOccupied(*this, person, EquipmentSlot_Weapon1, EquipmentSlot_Weapon3);
}

// Covers the worn guns whether selected or not, and gives the one in the lowest slot. Guns in the
// inventory do not count, unlike in FindBestWeaponByFireType.
Item* EquipmentSystem::GetEquippedGunOfFireType(const Person* person, int fireType) const
{
    for (int slot = EquipmentSlot_Weapon1; slot <= EquipmentSlot_Weapon3; ++slot)
    {
        Item* item = GetItemInSlot(person, slot);
        if (item && item->GetEquipmentType() == EquipmentType_Gun && IsFireType(item, fireType))
            return item;
    }
    return nullptr;
}

// A bomb is made just for a gun that has ammunition, and for a person who has a scene node to
// carry it. IsBombGun has to stand before the cast to Gun.
void EquipmentSystem::OnWeaponSelected(Person* person, const Item* item)
{
    if (!IsWeaponItem(item))
        return;
    // A bomb gun chosen away from the current scene shows its bomb when the
    // person enters it.
    if (IsBombGun(item) && static_cast<const Gun*>(item)->GetWeaponStats().HasAmmo() && person->GetSceneNode() &&
        SceneSystem::Get()->IsCurrentScene(person->GetScene()))
        CombatSystem::Get()->CreateHeldBomb(person);
}

// Fades the bomb without asking about ammunition or scene, since the state may have changed after
// the bomb was made.
void EquipmentSystem::OnWeaponDeselected(Person* person, const Item* item)
{
    if (!IsWeaponItem(item))
        return;
    if (IsBombGun(item))
        CombatSystem::Get()->FadeOutHeldBomb(person);
}

// Asserts by itself when the item is null, armor or something other than equipment, so the callers
// can just return.
bool EquipmentSystem::IsWeaponItem(const Item* item)
{
    const bool weapon =
        item && item->GetItemType() == ItemType_Equipment &&
        (item->GetEquipmentType() == EquipmentType_Gun || item->GetEquipmentType() == EquipmentType_Weapon);
    GAME_ASSERT(weapon);
    return weapon;
}

// --- Hand meshes -----------------------------------------------------------

namespace
{
// Null covers all the reasons why a hand can hold nothing: no action map or no bone named in it.
// The pointer leads into the action map's own string, so it is for immediate use and not for
// keeping.
const std::string* HandBone(const Person* person, bool primary)
{
    const ActionData* actions = person->GetActionData();
    const ActionMap* map = actions && actions->HasActionMap()
                               ? ActionDirectory::Get()->GetActionMap(actions->GetActionMapName())
                               : nullptr;
    if (!map)
        return nullptr;
    const std::string& bone = primary ? map->GetPrimaryHandBone() : map->GetSecondaryHandBone();
    return bone.empty() ? nullptr : &bone;
}

// With no current scene the answer is false even if the person has none either; comparing the two
// null pointers alone would say true.
bool IsInCurrentScene(const Person* person)
{
    const Scene* current = SceneSystem::Get()->GetCurrentScene();
    return current && person->GetScene() == current;
}
}

void EquipmentSystem::UpdateHeldWeaponMeshes(Person* person)
{
    if (!person || !IsInCurrentScene(person) || person->GetTemplateName() == "holo simulator")
        return;
    const Item* weapon = GetEquippedWeapon(person);
    // Each hand is settled separately, so changing from a two-handed gun to one with just a
    // primary mesh clears the other hand. A weapon that is not a gun, or no weapon, clears both.
    if (IsGunItem(weapon))
    {
        const Gun* gun = static_cast<const Gun*>(weapon);
        if (gun->HasPrimaryHandMesh())
            AttachHandMesh(person, gun->GetPrimaryHandMesh(), true);
        else
            DetachHandMesh(person, true);
        if (gun->HasSecondaryHandMesh())
            AttachHandMesh(person, gun->GetSecondaryHandMesh(), false);
        else
            DetachHandMesh(person, false);
    }
    else
    {
        DetachHandMesh(person, true);
        DetachHandMesh(person, false);
    }
    // Follows the mesh changes, so the animations are chosen for what the hands now hold.
    ActionSystem::Get()->RefreshAnimations(person);
}

void EquipmentSystem::AttachHandMesh(Person* person, const std::string& mesh, bool primary)
{
    const std::string* bone = HandBone(person, primary);
    Ogre::Entity* body = person->GetEntity();
    if (!bone || !body)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    if (Ogre::Entity* held = FindHandMeshEntity(person, primary))
    {
        // The right mesh is already in the hand, so the entity is kept instead of being destroyed
        // and built again.
        if (held->getMesh()->getName() == mesh)
            return;
        body->detachObjectFromBone(held);
        person->GetScene()->Graph().DestroyEntity(held);
    }
    // The name depends on the person and the hand, not on the mesh. The old entity has to be
    // destroyed above before its successor can take the same name.
    const std::string name = person->GetDebugName() + (primary ? " primary gun" : " secondary gun");
    Ogre::Entity* entity = person->GetScene()->Graph().CreateEntity(nullptr, name, mesh);
    if (!entity)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // The person uses -1 for no limit, while Ogre uses 0 for that, so the value is translated
    // here.
    entity->setRenderingDistance(person->GetMaxRenderDistance() == -1.0f ? 0.0f : person->GetMaxRenderDistance());
    entity->setRenderQueueGroup(body->getRenderQueueGroup());
    Ogre::TagPoint* tag = body->attachObjectToBone(*bone, entity);
    if (!tag)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    tag->setInheritParentEntityOrientation(true);
    if (TutorialSystem::Get()->IsInHoloRoom())
        entity->setCastShadows(false);
}

void EquipmentSystem::DetachHandMesh(Person* person, bool primary)
{
    if (!IsInCurrentScene(person))
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // A hand without a bone, or a person without a body, holds nothing.
    if (!HandBone(person, primary) || !person->GetEntity())
        return;
    if (Ogre::Entity* held = FindHandMeshEntity(person, primary))
    {
        // Detached first, so the body's skeleton keeps no link to an entity that no longer exists.
        person->GetEntity()->detachObjectFromBone(held);
        person->GetScene()->Graph().DestroyEntity(held);
    }
}

Ogre::Entity* EquipmentSystem::FindHandMeshEntity(const Person* person, bool primary) const
{
    // No pointer to the hand mesh is stored anywhere; it is found again from the body each time.
    // The callers make sure of bone and body first, because a missing one asserts here.
    const std::string* bone = person && IsInCurrentScene(person) ? HandBone(person, primary) : nullptr;
    Ogre::Entity* body = person ? person->GetEntity() : nullptr;
    if (!bone || !body)
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    for (Ogre::MovableObject* attached : body->getAttachedObjects())
    {
        // An object attached to a bone hangs on a tag point whose parent is that bone, so
        // comparing the parent's name tells the hands apart. The type test keeps particle systems
        // on the same bone from being cast to an entity.
        auto* tag = dynamic_cast<Ogre::TagPoint*>(attached->getParentNode());
        if (tag && tag->getParent() && tag->getParent()->getName() == *bone &&
            attached->getMovableType() == Ogre::EntityFactory::FACTORY_TYPE_NAME)
            return static_cast<Ogre::Entity*>(attached);
    }
    return nullptr;
}

// --- Stim belt selection ---------------------------------------------------

int EquipmentSystem::GetSelectedBeltSlot(const Person* person) const
{
    const EquipmentData* data = DataOf(person);
    return data ? data->GetSelectedBeltSlot() : EquipmentSlot_None;
}

bool EquipmentSystem::SelectBeltSlot(Person* person, int slot)
{
    EquipmentData* data = DataOf(person);
    if (!data)
        return false;
    // Does not ask whether the slot holds anything, so an empty one can be chosen directly; the
    // next and previous methods pass just filled ones.
    data->SetSelectedBeltSlot(slot);
    if (IsWatched(person))
    {
        if (GameScreens* screens = GameScreens::Get(); screens->HasScreens())
        {
            if (!screens->IsScreenActive(UIScreen_StimBelt))
                screens->ShowScreen(UIScreen_StimBelt, true, true);
            Hud::Get()->ShowSelectedBeltSlot();
        }
        PlayUISound(UISound_Modify);
    }
    return true;
}

bool EquipmentSystem::SelectNextBeltSlot(Person* person)
{
    const int selected = GetSelectedBeltSlot(person);
    // With nothing selected the walk starts at the first belt slot and steps before looking, so
    // the second slot is the first one tried.
    const int slot = NextOccupiedBeltSlot(person, selected == EquipmentSlot_None ? EquipmentSlot_Belt1 : selected);
    if (slot == EquipmentSlot_None)
    {
        PlayUISound(UISound_Error);
        return false;
    }
    return SelectBeltSlot(person, slot);
}

bool EquipmentSystem::SelectPreviousBeltSlot(Person* person)
{
    const int selected = GetSelectedBeltSlot(person);
    // From the first belt slot a step back wraps to the last one, so a person without a selection
    // gets the filled slot nearest the end.
    const int slot = PreviousOccupiedBeltSlot(person, selected == EquipmentSlot_None ? EquipmentSlot_Belt1 : selected);
    if (slot == EquipmentSlot_None)
    {
        PlayUISound(UISound_Error);
        return false;
    }
    return SelectBeltSlot(person, slot);
}

int EquipmentSystem::NextOccupiedBeltSlot(const Person* person, int slot) const
{
    return StepBeltSlot(person, slot, 1);
}

int EquipmentSystem::PreviousOccupiedBeltSlot(const Person* person, int slot) const
{
    return StepBeltSlot(person, slot, -1);
}

// Filled slots are what counts; whether a slot is enabled is not asked. The belt runs from 5 to
// 12, so a step on from 12 gives 5 + (7 + 1 + 8) % 8 = 5.
int EquipmentSystem::StepBeltSlot(const Person* person, int slot, int step) const
{
    if (!IsBeltSlot(slot))
    {
        GAME_ASSERT_FAIL();
        return EquipmentSlot_None;
    }
    return StepToOccupiedSlot(*this, person, slot, EquipmentSlot_Belt1, EquipmentSlot_Belt8, step);
}

// --- Ship slot selection -----------------------------------------------------

int EquipmentSystem::GetSelectedShipSlot(const Ship* ship) const
{
    // The 0 given for a missing ship is also a real slot number, so it cannot serve as a sign of
    // failure.
    if (!ship)
    {
        GAME_ASSERT_FAIL();
        return 0;
    }
    return ship->GetSelectedShipSlot();
}

bool EquipmentSystem::SelectShipSlot(int slot, Ship* ship)
{
    if (!ship)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    // Valid slots are 0 to 4; for another number the ship keeps its earlier selection, and the
    // screen shows that one.
    if (slot < 0 || slot > kMaxShipSlot)
        GAME_ASSERT_FAIL();
    else
        ship->SetSelectedShipSlot(static_cast<unsigned>(slot));
    const CameraSystem* camera = CameraSystem::Get();
    GameScreens* screens = GameScreens::Get();
    if (camera->IsWatching(ship) && screens->HasScreens())
    {
        if (!screens->IsScreenActive(UIScreen_ShipSlots))
            screens->ShowScreen(UIScreen_ShipSlots, true, true);
        Hud::Get()->ShowSelectedShipSlot();
    }
    return true;
}

bool EquipmentSystem::SelectNextShipSlot(Ship* ship)
{
    return SelectShipSlot(NextShipSlot(GetSelectedShipSlot(ship), ship), ship);
}

bool EquipmentSystem::SelectPreviousShipSlot(Ship* ship)
{
    return SelectShipSlot(PreviousShipSlot(GetSelectedShipSlot(ship), ship), ship);
}

int EquipmentSystem::NextShipSlot(int slot, const Ship* ship) const
{
    return StepShipSlot(slot, ship, 1);
}

int EquipmentSystem::PreviousShipSlot(int slot, const Ship* ship) const
{
    return StepShipSlot(slot, ship, -1);
}

int EquipmentSystem::StepShipSlot(int slot, const Ship* ship, int step) const
{
    if (slot < 0)
    {
        GAME_ASSERT_FAIL();
        slot = 0;
    }
    // Ends the method for a null ship, which counts as having no slots, and makes sure that the
    // loop below finds something to stop at.
    if (HasNoShipSlots(ship))
        return 0;
    // The fifth selectable slot holds no component kind: cycling leaves it.
    slot %= kShipSlotsWithComponents;
    // Adding the slot count keeps a step back from going negative: from 0 it gives (0 - 1 + 4) % 4
    // = 3. A selection of 4 has just been reduced to 0, so from there the next slot tried is 1 and
    // the previous one is 3.
    do
        slot = (slot + step + kShipSlotsWithComponents) % kShipSlotsWithComponents;
    while (!ship->HasSlotComponent(slot));
    return slot;
}

bool EquipmentSystem::HasNoShipSlots(const Ship* ship) const
{
    if (!ship)
    {
        GAME_ASSERT_FAIL();
        return true;
    }
    for (int slot = 0; slot < kShipSlotsWithComponents; ++slot)
        if (ship->HasSlotComponent(slot))
            return false;
    return true;
}

// --- Construction kits -------------------------------------------------------

namespace
{
// Numbers the construction particle systems for the whole run.
int g_constructionParticleCount = 0;
// Applies per builder and per kind of object within the current scene, not to everything he has
// built.
constexpr int kMostConstructed = 3;
}

bool EquipmentSystem::UseKit(const Kit* kit, Person* person)
{
    std::string message;
    // All the refusals come before any action is requested, and a false result also keeps UseItem
    // from consuming the kit.
    if (!CanConstruct(person, kit, message))
    {
        if (IsWatched(person))
        {
            ShowText(message, 3.0f);
            PlayUISound(UISound_Error);
        }
        return false;
    }
    // Action 0 means that the object appears at once. With any other action it appears later,
    // through BuildConstructedObject, while the kit is already spent when this method returns
    // true.
    if (kit->GetConstructionAction() == 0)
        return ConstructNow(person, kit);
    person->GetActionData()->RequestAction(kit->GetConstructionAction());
    // The kit passed in is the held item, which UseItem may delete right after this. The equipment
    // keeps the template of the same name instead, and that outlives the item.
    person->GetEquipmentData()->SetConstructionKit(kit);
    ShowConstructionParticles(person, kit);
    if (IsWatched(person) && GameScreens::Get()->HasScreens())
        GameScreens::Get()->ShowScreen(UIScreen_Equipment, false, false);
    return true;
}

bool EquipmentSystem::CanConstruct(const Person* person, const Kit* kit, std::string& message) const
{
    // The tests run from the scene through the builder's limit to the site, and the first one to
    // fail supplies the message. With a missing scene, person or kit the message is left as it
    // was.
    const Scene* scene = SceneSystem::Get()->GetCurrentScene();
    if (!scene || !person || !kit)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    // Two conditions have to hold: the kind of scene must be allowed, and if the kit names a
    // scene, it must be this one. An empty name leaves all scenes of the allowed kinds open.
    if (!kit->IsAllowedInScene(scene->GetKind()) ||
        (!kit->GetAllowedSceneName().empty() && kit->GetAllowedSceneName() != scene->GetName()))
    {
        message = Text("KIT_CANNOT_BE_USED");
        return false;
    }
    if (HasTooManyConstructed(person, kit))
    {
        message = Text("TURRET_TOO_MANY_CONSTRUCTED");
        return false;
    }
    const Ogre::Vector3 position = GetConstructionPosition(kit, person);
    // The distance is kept from objects of the same kind, whoever built them. A separation of 0 or
    // less switches the test off.
    if (kit->GetMinSeparation() > 0.0f)
        for (const Mobile* mobile : DetectSystem::Get()->QueryNearbyMobiles(position, kit->GetMinSeparation()))
            if (IsConstructedKind(mobile, kit))
            {
                message = Text("KIT_MIN_SEPARATION_DISTANCE");
                TextDirectory::InsertVar(message, "$DISTANCE$", kit->GetMinSeparation());
                return false;
            }
    // The negative radius makes the site check derive its own from the kit.
    if (!IsConstructionSiteClear(position, person, kit, -1.0f))
    {
        message = Text("KIT_CONSTRUCTION_BLOCKED");
        return false;
    }
    return true;
}

// Both the type and the template have to agree, so a person and a device that share a template
// name are not confused.
bool EquipmentSystem::IsConstructedKind(const Mobile* mobile, const Kit* kit)
{
    return mobile->GetMobileType() == kit->GetConstructedObjectType() &&
           mobile->GetTemplateName() == kit->GetConstructedObjectTemplate();
}

bool EquipmentSystem::HasTooManyConstructed(const Person* person, const Kit* kit) const
{
    // The limit holds for kits built with this action; other kits, including those built at once,
    // are not counted.
    if (kit->GetConstructionAction() != ActionType_Construct)
        return false;
    const Scene* scene = SceneSystem::Get()->GetCurrentScene();
    if (!scene)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    int count = 0;
    for (const auto& entry : scene->GetMobiles())
        if (entry.second->GetConstructedBy() == person->GetMID() && IsConstructedKind(entry.second, kit))
            ++count;
    // With two standing, a third may be built; with three, the next is refused. Destroyed objects
    // free their place once they are out of the scene, as nothing is counted elsewhere.
    return count >= kMostConstructed;
}

Ogre::Vector3 EquipmentSystem::GetConstructionPosition(const Kit* kit, const Person* person) const
{
    Scene* scene = SceneSystem::Get()->GetCurrentScene();
    if (!scene || !kit || !person)
    {
        GAME_ASSERT_FAIL();
        return Ogre::Vector3::ZERO;
    }
    // The kit's offset is in the person's own frame and turns with him. For an unrotated person at
    // (10, 0, 5), an offset of (0, 0, -3) gives (10, 0, 2).
    Ogre::Vector3 position = person->GetPosition() + person->GetOrientation() * kit->GetCreationOffset();
    if (kit->IsAlignedWithGround() && scene->IsLandscape())
    {
        const Landscape* landscape = static_cast<const Landscape*>(scene);
        landscape->ProjectOntoTerrain(position, false);
        // Over water the object stands on the surface and not on the bottom: terrain at 4 under
        // water at 6 gives a height of 6.
        position.y = std::max(position.y, landscape->GetWaterPlaneHeight());
    }
    return position;
}

bool EquipmentSystem::IsConstructionSiteClear(const Ogre::Vector3& position, const Person* person, const Kit* kit,
                                              float radius) const
{
    if (!kit)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    // Without a given radius the length of the offset is used, so an offset of (0, 0, -3) clears 3
    // units around the site, about as far as the builder himself.
    const float r = radius > 0.0f ? radius : kit->GetCreationOffset().length();
    GAME_ASSERT(r > 0.0f);
    const DetectSystem* detect = DetectSystem::Get();
    if (!detect->QueryNearbyStaticObjects(position, r, true).empty())
        return false;
    // The builder stands at the edge of the default radius and would block his own site, so he is
    // left out.
    for (const Mobile* mobile : detect->QueryNearbyMobiles(position, r))
        if (mobile != person)
            return false;
    return true;
}

bool EquipmentSystem::ConstructNow(Person* person, const Kit* kit)
{
    Scene* scene = SceneSystem::Get()->GetCurrentScene();
    if (!scene || !person || !kit)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    Mobile* made = nullptr;
    // Devices and persons are the kinds that can be built; another type leaves the pointer null
    // and ends in the assertion below.
    switch (kit->GetConstructedObjectType())
    {
    case MobileType_Device:
        made = MakeKitDevice(kit->GetConstructedObjectTemplate(), kit->GetName(), person->GetMID());
        break;
    case MobileType_Person:
        made = PersonFactory::Get()->Instantiate(kit->GetConstructedObjectTemplate());
        break;
    default:
        break;
    }
    if (!made)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    Ogre::Vector3 position = GetConstructionPosition(kit, person);
    // The ground point is raised by half the object's height, so that its base and not its middle
    // rests there: a height of 2 on ground at 4 gives 5.
    position.y += made->GetHeight() * 0.5f;
    SceneSystem::Get()->EnterScene(made, scene, position, person->GetOrientation());
    if (!kit->GetConstructionSound().empty())
        SoundSystem::Get()->PlaySound3DAt(kit->GetConstructionSound(), made->GetPosition(), 5.0f, 0.8f, 0.7f, false,
                                          -1.0f, -1.0f);
    // A built person is its builder's as much as a built device: it counts
    // against the builder's limit and credits him with its kills.
    made->SetConstructedBy(person->GetMID());
    return true;
}

// Second half of a kit whose construction takes an action: UseKit must have stored the kit in the
// person's equipment beforehand.
bool EquipmentSystem::BuildConstructedObject(Person* person)
{
    EquipmentData* data = DataOf(person);
    const Kit* kit = data ? data->GetConstructionKit() : nullptr;
    if (!SceneSystem::Get()->GetCurrentScene() || !kit)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    // The site was checked when the kit was used; the unit is spent, so the
    // object is built where the person now stands. The kit stays stored.
    ConstructNow(person, kit);
    return true;
}

void EquipmentSystem::ShowConstructionParticles(const Person* person, const Kit* kit)
{
    if (kit->GetConstructionParticles().empty())
        return;
    Scene* scene = SceneSystem::Get()->GetCurrentScene();
    if (!scene)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // The counter goes up with each use, so two constructions do not share a name. The scene node
    // and the particle system both take this one.
    const std::string name = "Construction" + std::to_string(++g_constructionParticleCount);
    Ogre::Vector3 position = GetConstructionPosition(kit, person);
    std::string mesh;
    // The mesh is not shown; it is needed for its height, because the object itself does not exist
    // yet.
    if (kit->GetConstructedObjectType() == MobileType_Device)
        mesh = KitDeviceMesh(kit->GetConstructedObjectTemplate());
    else if (kit->GetConstructedObjectType() == MobileType_Person)
    {
        if (const Person* tmpl = PersonFactory::Get()->FindTemplate(kit->GetConstructedObjectTemplate()))
            mesh = tmpl->GetMeshName();
    }
    if (mesh.empty())
    {
        GAME_ASSERT_FAIL();
        return;
    }
    Ogre::MeshPtr loaded;
    // Ogre throws when a mesh cannot be loaded. The exception is dropped here so that the failure
    // shows as the null pointer tested below, and the construction goes on without particles.
    try
    {
        loaded = Ogre::MeshManager::getSingleton().load(mesh, Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME);
    }
    catch (const Ogre::Exception&)
    {
    }
    if (!loaded)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // Raised by half the mesh's height, as ConstructNow does with the finished object, so the
    // particles are centred on the place where it will stand.
    position.y += loaded->getBounds().getSize().y * 0.5f;
    Ogre::SceneNode* node = scene->Graph().CreateSceneNode(name, position, person->GetOrientation());
    scene->Graph().CreateParticleSystem(name, kit->GetConstructionParticles(), node, true,
                                        kit->GetSecDeleteConstructionParticles());
}

int EquipmentSystem::CountConstructedTurrets(MID owner, int& own) const
{
    // Cleared first, so the caller gets a defined number even without a scene. The result counts
    // the turrets of all builders and own just this owner's share: five standing, two of them his,
    // gives 5 and 2.
    own = 0;
    const Scene* scene = SceneSystem::Get()->GetCurrentScene();
    if (!scene)
    {
        GAME_ASSERT_FAIL();
        return 0;
    }
    int count = 0;
    for (const auto& entry : scene->GetMobiles())
        if (entry.second->IsMobileType(MobileType_Device) && entry.second->GetTemplateName() == kConstructedTurret)
        {
            ++count;
            if (entry.second->GetConstructedBy() == owner)
                ++own;
        }
    return count;
}
