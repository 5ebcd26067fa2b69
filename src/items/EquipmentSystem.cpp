#include "items/EquipmentSystem.h"

#include <utility>

#include "combat/CombatSystem.h"
#include "combat/DamageSystem.h"
#include "combat/WeaponStats.h"
#include "core/GameSystem.h"
#include "core/LogSystem.h"
#include "core/Mobile.h"
#include "core/TextDirectory.h"
#include "items/EquipmentData.h"
#include "items/Gun.h"
#include "items/ItemFactory.h"
#include "items/Weapon.h"
#include "missions/SkillSystem.h"
#include "objects/Person.h"
#include "render/CameraSystem.h"
#include "screens/UITextMessage.h"
#include "sound/SoundSystem.h"
#include "ui/UISoundType.h"
#include "ui/UISystem.h"
#include "ui/UIWeapon.h"

namespace
{
EquipmentData* DataOf(const Person* person)
{
    if (!person)
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    return person->GetEquipmentData();
}

const Person* AsPerson(const Mobile* mobile)
{
    return mobile && mobile->IsMobileType(MobileType_Person) ? static_cast<const Person*>(mobile) : nullptr;
}

bool IsEquipmentSlot(int slot)
{
    return IsWeaponSlot(slot) || slot == EquipmentSlot_Body;
}

const WeaponStats* StatsOf(const Item& item)
{
    if (item.GetItemType() != ItemType_Equipment)
        return nullptr;
    if (item.GetEquipmentType() == EquipmentType_Gun)
        return &static_cast<const Gun&>(item).GetWeaponStats();
    if (item.GetEquipmentType() == EquipmentType_Weapon)
        return &static_cast<const Weapon&>(item).GetWeaponStats();
    return nullptr;
}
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
    if (!data || slot == EquipmentSlot_None)
    {
        GAME_ASSERT(data);
        GAME_ASSERT(slot != EquipmentSlot_None);
        return nullptr;
    }
    return data->GetItem(slot);
}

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
    if (held->GetItemType() == ItemType_Stim)
        return held->GetNumStacked() >= SkillSystem::Get()->GetStimCapacity(person);
    return !held->IsStackable() || held->GetNumStacked() >= kMaxStack;
}

bool EquipmentSystem::IsInventoryFull(const Person* person, bool belt) const
{
    if (!DataOf(person))
        return true;
    if (FindFreeInventorySlot(person) != EquipmentSlot_None)
        return false;
    return !belt || FindFreeBeltSlot(person) == EquipmentSlot_None;
}

int EquipmentSystem::FindFreeInventorySlot(const Person* person) const
{
    const EquipmentData* data = DataOf(person);
    if (data)
        for (int slot = EquipmentSlot_Inventory1; slot <= EquipmentSlot_Inventory12; ++slot)
            if (!data->GetItem(slot))
                return slot;
    return EquipmentSlot_None;
}

bool EquipmentSystem::IsBeltSlotEnabled(const Person* person, int slot) const
{
    return IsBeltSlot(slot) && SkillSystem::Get()->GetBeltSlotCount(person) > slot - EquipmentSlot_Belt1;
}

int EquipmentSystem::FindFreeBeltSlot(const Person* person) const
{
    const EquipmentData* data = DataOf(person);
    if (data)
        for (int slot = EquipmentSlot_Belt1; slot <= EquipmentSlot_Belt8; ++slot)
            if (IsBeltSlotEnabled(person, slot) && !data->GetItem(slot))
                return slot;
    return EquipmentSlot_None;
}

int EquipmentSystem::FindFreeBeltSlotFromEnd(const Person* person) const
{
    const EquipmentData* data = DataOf(person);
    if (data)
        for (int slot = EquipmentSlot_Belt8; slot >= EquipmentSlot_Belt1; --slot)
            if (IsBeltSlotEnabled(person, slot) && !data->GetItem(slot))
                return slot;
    return EquipmentSlot_None;
}

int EquipmentSystem::FindFreeSlot(const std::vector<int>& slots, const Person* person) const
{
    const EquipmentData* data = DataOf(person);
    if (!data)
        return EquipmentSlot_None;
    for (int slot : slots)
    {
        if (slot <= EquipmentSlot_None || slot >= EquipmentSlot_Count)
        {
            GAME_ASSERT_FAIL();
            return EquipmentSlot_None;
        }
        if (IsBeltSlot(slot) && !IsBeltSlotEnabled(person, slot))
            continue;
        if (!data->GetItem(slot))
            return slot;
    }
    return EquipmentSlot_None;
}

Item* EquipmentSystem::FindBestWeaponByFireType(const Person* person, int fireType) const
{
    const EquipmentData* data = DataOf(person);
    Item* best = nullptr;
    if (data)
        for (const auto& entry : data->GetItems())
        {
            const WeaponStats* stats = StatsOf(*entry.second);
            if (stats && stats->GetFireType() == fireType &&
                (!best || entry.second->GetItemTechLevel() > best->GetItemTechLevel()))
                best = entry.second.get();
        }
    return best;
}

Item* EquipmentSystem::GetBestArmor(const Person* person) const
{
    const EquipmentData* data = DataOf(person);
    Item* best = nullptr;
    if (data)
        for (const auto& entry : data->GetItems())
            if (entry.second->GetItemType() == ItemType_Equipment &&
                entry.second->GetEquipmentType() == EquipmentType_BodyArmor &&
                (!best || entry.second->GetItemTechLevel() > best->GetItemTechLevel()))
                best = entry.second.get();
    return best;
}

int EquipmentSystem::CountNanoSurgeryStims(const Person* person) const
{
    const Item* stim = FindItem(person, kNanoSurgeryStim, false);
    return stim ? stim->GetNumStacked() : 0;
}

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
    if (!DataOf(person))
        return nullptr;
    const Item* tmpl = ItemFactory::Get()->FindTemplateByType(name, itemType, equipmentType);
    if (!tmpl)
        return nullptr;
    if (tmpl->IsStackable())
        if (Item* held = FindItem(person, name, false); held && held->GetNumStacked() + count <= kMaxStack)
        {
            held->AddToStack(count);
            return held;
        }
    int slot = EquipmentSlot_None;
    if (itemType == ItemType_Stim)
        slot = FindFreeBeltSlot(person);
    if (slot == EquipmentSlot_None)
        slot = FindFreeInventorySlot(person);
    if (slot != EquipmentSlot_None)
        return CreateItemInSlot(person, name, itemType, equipmentType, slot, count, notify);
    if (notify)
        ShowMessage("NO_INVENTORY_SPACE", 3.0f);
    return nullptr;
}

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
    if (!data || slot <= EquipmentSlot_None || slot >= EquipmentSlot_Count)
    {
        GAME_ASSERT(data);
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
        GAME_ASSERT(!tmpl);
        return nullptr;
    }
    if (count < 1)
    {
        GAME_ASSERT_FAIL();
        count = 1;
    }
    item->SetNumStacked(count);
    Item* added = item.get();
    data->AddItemToSlot(slot, std::move(item));
    if (slot == EquipmentSlot_Body)
        UpdateMaxHealth(person);
    RefreshWeaponScreen(person);
    return added;
}

Item* EquipmentSystem::CreateItemInSlotByName(Person* person, const std::string& name, int slot)
{
    const Item* tmpl = ItemFactory::Get()->FindTemplate(name);
    if (!tmpl)
        return nullptr;
    return CreateItemInSlot(person, name, tmpl->GetItemType(), tmpl->GetEquipmentType(), slot, 1, false);
}

std::unique_ptr<Item> EquipmentSystem::RemoveItemFromSlot(Person* person, int slot, const Item* item)
{
    EquipmentData* data = DataOf(person);
    if (!data || !item || slot == EquipmentSlot_None)
    {
        GAME_ASSERT(item);
        GAME_ASSERT(slot != EquipmentSlot_None);
        return nullptr;
    }
    if (data->GetItem(slot) != item)
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    std::unique_ptr<Item> removed = data->RemoveSlot(slot);
    if (slot == EquipmentSlot_Body)
        UpdateMaxHealth(person);
    if (IsEquipmentSlot(slot))
        OnUnequip(person, removed.get());
    UpdateWeaponAttachments(person);
    RefreshWeaponScreen(person);
    return removed;
}

bool EquipmentSystem::DeleteItem(Person* person, Item*& item, int slot)
{
    if (!person || !item)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    if (!RemoveItemFromSlot(person, slot, item))
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    item = nullptr;
    return true;
}

void EquipmentSystem::DeleteMissionItems(Person* person, uint32_t missionId)
{
    EquipmentData* data = DataOf(person);
    if (!data)
        return;
    std::vector<std::pair<int, Item*>> found;
    for (const auto& entry : data->GetItems())
        if (entry.second->GetAssociatedMission() == missionId)
            found.emplace_back(entry.first, entry.second.get());
    for (auto& entry : found)
        DeleteItem(person, entry.second, entry.first);
}

void EquipmentSystem::RemoveAllItems(Mobile* mobile)
{
    const Person* person = AsPerson(mobile);
    if (!person)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    if (EquipmentData* equipment = person->GetEquipmentData())
        equipment->RemoveAllItems();
}

void EquipmentSystem::RemoveAllStims(Person* person)
{
    EquipmentData* data = DataOf(person);
    if (!data)
        return;
    std::vector<int> slots;
    for (const auto& entry : data->GetItems())
        if (entry.second->GetItemType() == ItemType_Stim)
            slots.push_back(entry.first);
    for (int slot : slots)
        data->RemoveSlot(slot);
    RefreshWeaponScreen(person);
}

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
    if (FindFreeInventorySlot(person) != EquipmentSlot_None)
        return true;
    int cheapestSlot = EquipmentSlot_None;
    Item* cheapest = nullptr;
    for (const auto& entry : data->GetItems())
        if (IsInventorySlot(entry.first) && (!cheapest || ValueForRoom(*entry.second) < ValueForRoom(*cheapest)))
        {
            cheapest = entry.second.get();
            cheapestSlot = entry.first;
        }
    if (!cheapest)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    return DeleteItem(person, cheapest, cheapestSlot);
}

bool EquipmentSystem::MoveItem(Person* person, Item* item, int from, int to)
{
    EquipmentData* data = DataOf(person);
    if (!data || !item || from == EquipmentSlot_None || to == EquipmentSlot_None)
    {
        GAME_ASSERT(item && from != EquipmentSlot_None && to != EquipmentSlot_None);
        return false;
    }
    if (data->GetItem(from) != item || data->GetItem(to))
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    data->AddItemToSlot(to, data->RemoveSlot(from));
    if (from == EquipmentSlot_Body || to == EquipmentSlot_Body)
        UpdateMaxHealth(person);
    if (IsEquipmentSlot(from) && !IsEquipmentSlot(to))
        OnUnequip(person, item);
    else if (!IsEquipmentSlot(from) && IsEquipmentSlot(to))
        OnEquip(item, person);
    UpdateWeaponAttachments(person);
    RefreshWeaponScreen(person);
    return true;
}

bool EquipmentSystem::MergeStacks(int target, Person* person, int source)
{
    EquipmentData* data = DataOf(person);
    if (!data || target == EquipmentSlot_None || source == EquipmentSlot_None)
    {
        GAME_ASSERT(data);
        return false;
    }
    Item* into = data->GetItem(target);
    Item* from = data->GetItem(source);
    if (!into || !from || into == from)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    if (!into->IsStackable() || !from->IsStackable() || into->GetItemType() != from->GetItemType() ||
        into->GetName() != from->GetName())
        return false;
    if (into->GetNumStacked() + from->GetNumStacked() > kMaxStack)
    {
        if (IsWatched(person))
            ShowMessage("STACK_TOO_BIG", 2.0f);
        return false;
    }
    into->AddToStack(from->GetNumStacked());
    return DeleteItem(person, from, source);
}

bool EquipmentSystem::SwapSlots(int a, Person* person, int b)
{
    EquipmentData* data = DataOf(person);
    if (!data || a == EquipmentSlot_None || b == EquipmentSlot_None)
    {
        GAME_ASSERT(data);
        return false;
    }
    Item* itemA = data->GetItem(a);
    Item* itemB = data->GetItem(b);
    if (!itemA || !itemB)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    if (!itemA->CanGoInSlot(b) || !itemB->CanGoInSlot(a))
        return false;
    std::unique_ptr<Item> takenA = data->RemoveSlot(a);
    std::unique_ptr<Item> takenB = data->RemoveSlot(b);
    data->AddItemToSlot(a, std::move(takenB));
    data->AddItemToSlot(b, std::move(takenA));
    if (a == EquipmentSlot_Body || b == EquipmentSlot_Body)
        UpdateMaxHealth(person);
    RefreshWeaponScreen(person);
    return true;
}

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

void EquipmentSystem::UpdateMaxHealth(Person* person)
{
    if (DamageSystem* damage = DamageSystem::Get())
        damage->UpdateMaxHealth(person);
}

void EquipmentSystem::OnEquip(Item* item, Person* person)
{
    if (item->GetItemType() != ItemType_Equipment || item->GetEquipmentType() == EquipmentType_None)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    LogMsg(person->GetName() + " has equipped " + item->GetName(), 2);
}

void EquipmentSystem::OnUnequip(Person* person, Item* item)
{
    if (item->GetItemType() != ItemType_Equipment || item->GetEquipmentType() == EquipmentType_None)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    if (item->GetEquipmentType() == EquipmentType_Gun &&
        static_cast<const Gun*>(item)->GetWeaponStats().GetFireType() == FireType_Bomb && CombatSystem::Get())
        CombatSystem::Get()->FadeOutHeldBomb(person);
}

// --- Least forms -----------------------------------------------------------

bool EquipmentSystem::HasEquippedGun(const Mobile* mobile) const
{
    const Person* person = AsPerson(mobile);
    const Item* weapon = person ? GetEquippedWeapon(person) : nullptr;
    return weapon && weapon->GetItemType() == ItemType_Equipment && weapon->GetEquipmentType() == EquipmentType_Gun;
}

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
    return camera && camera->IsWatching(person);
}

void EquipmentSystem::RefreshWeaponScreen(const Person* person) const
{
    if (!IsWatched(person) || !GameSystem::Get() || !GameSystem::Get()->IsInitialized())
        return;
    UISystem* ui = UISystem::Get();
    if (ui && ui->HasScreens())
        if (UIWeapon* weapons = ui->GetScreen<UIWeapon>())
            weapons->Refresh();
}

void EquipmentSystem::ShowMessage(const char* textId, float seconds)
{
    // Without screens there is no one to tell.
    if (!UISystem::Get() || !UISystem::Get()->HasScreens())
        return;
    const TextDirectory* texts = TextDirectory::Get();
    UITextMessage::Show(texts ? texts->LookupText(textId) : std::string(textId), seconds);
}

void EquipmentSystem::PlayUISound(int sound)
{
    if (SoundSystem* sounds = SoundSystem::Get())
        sounds->PlayUISound(sound, false);
}
