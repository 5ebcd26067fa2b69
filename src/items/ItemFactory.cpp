/*
 * Holds the item templates, one map for each kind, keyed by item name. Loading fills the maps from
 * the item spreadsheet; after that, the Find methods lend out pointers to templates and the Create
 * methods return fresh copies that belong to the caller. Callers who know the kind go straight to
 * its map, while those with just a name go through a search whose order decides which kind wins.
 * Loading has to come before any lookup, since an empty map answers like an unknown name.
 */
#include "items/ItemFactory.h"

#include "core/EnumMap.h"
#include "core/LogSystem.h"
#include "core/MediaPaths.h"

ItemFactory::ItemFactory() = default;

ItemFactory::~ItemFactory() = default;

void ItemFactory::Init()
{
    LogMsg("ItemFactory::Init", 3);
    // If the document gives no root element, the maps stay as they are and later lookups find
    // nothing.
    if (XmlElement root = XML::OpenDocument(kSpreadsheetFolder + std::string("item.xml"), "items"))
        LoadXML(root);
}

// Builds one template for each child with the given element name and files it under the item's own
// name. The element picks the class and the map; the item type read from the data is just a
// cross-check.
template <class T>
void ItemFactory::LoadKind(const XmlElement& root, const char* element, int itemType, Map<T>& map)
{
    for (const XmlElement& e : root.Children(element))
    {
        auto item = std::make_unique<T>();
        item->LoadXML(e);
        // Armor, equipment, guns and weapons share one item type, so this test tells a kit from a
        // gun but not a gun from a weapon.
        if (item->GetItemType() != itemType)
        {
            GAME_BAD_DATA("item \"" + item->GetName() + "\" is a \"" + element + "\" but its item_type is \"" +
                          EnumMap::GetEnumName(EnumMap::ItemType, item->GetItemType()) + "\"; it is left out");
            continue;
        }
        // Looks in this kind's map alone, so the same name under two different kinds is not
        // reported.
        if (map.count(item->GetName()))
            GAME_BAD_DATA("item \"" + item->GetName() + "\" is listed twice; the later one is used");
        std::string name = item->GetName();
        // A repeated name destroys the earlier template here. Held guns keep a pointer to their
        // template, so loading again while such guns exist would leave them pointing at freed
        // memory.
        map[name] = std::move(item);
    }
}

// A new kind of item needs its line here, and also a branch in the name searches and type switches
// below.
void ItemFactory::LoadXML(const XmlElement& root)
{
    LoadKind(root, "armor", ItemType_Equipment, m_armor);
    LoadKind(root, "equipment", ItemType_Equipment, m_equipment);
    LoadKind(root, "experimental_ship_tech", ItemType_ExperimentalShipTech, m_experimentalShipTech);
    LoadKind(root, "gun", ItemType_Equipment, m_guns);
    LoadKind(root, "kit", ItemType_Kit, m_kits);
    LoadKind(root, "mission_item", ItemType_MissionItem, m_missionItems);
    LoadKind(root, "rune", ItemType_Rune, m_runes);
    LoadKind(root, "skill_item", ItemType_Skill, m_skillItems);
    LoadKind(root, "stim", ItemType_Stim, m_stims);
    LoadKind(root, "weapon", ItemType_Equipment, m_weapons);
}

// The result stays owned by the map and must not be deleted. With quiet set, an unknown name is an
// ordinary answer; otherwise it also raises an assertion. Both cases return null.
template <class T>
const T* ItemFactory::Find(const Map<T>& map, const std::string& name, bool quiet)
{
    auto it = map.find(name);
    if (it != map.end())
        return it->second.get();
    if (!quiet)
        GAME_ASSERT_FAIL();
    return nullptr;
}

// Copies through the kind's own copy constructor, so the full derived object is made and not just
// its Item part. An unknown name asserts in Find and comes back as null, so callers must test the
// result.
template <class T>
std::unique_ptr<T> ItemFactory::CopyOf(const Map<T>& map, const std::string& name)
{
    const T* tmpl = Find(map, name, false);
    return tmpl ? std::make_unique<T>(*tmpl) : nullptr;
}

const Armor* ItemFactory::FindArmor(const std::string& name, bool quiet) const
{
    return Find(m_armor, name, quiet);
}
const Equipment* ItemFactory::FindEquipment(const std::string& name, bool quiet) const
{
    return Find(m_equipment, name, quiet);
}
const ExperimentalShipTech* ItemFactory::FindExperimentalShipTech(const std::string& name, bool quiet) const
{
    return Find(m_experimentalShipTech, name, quiet);
}
const Gun* ItemFactory::FindGun(const std::string& name, bool quiet) const
{
    return Find(m_guns, name, quiet);
}
const Kit* ItemFactory::FindKit(const std::string& name, bool quiet) const
{
    return Find(m_kits, name, quiet);
}
const MissionItem* ItemFactory::FindMissionItem(const std::string& name, bool quiet) const
{
    return Find(m_missionItems, name, quiet);
}
const Rune* ItemFactory::FindRune(const std::string& name, bool quiet) const
{
    return Find(m_runes, name, quiet);
}
const SkillItem* ItemFactory::FindSkillItem(const std::string& name, bool quiet) const
{
    return Find(m_skillItems, name, quiet);
}
const Stim* ItemFactory::FindStim(const std::string& name, bool quiet) const
{
    return Find(m_stims, name, quiet);
}
const Weapon* ItemFactory::FindWeapon(const std::string& name, bool quiet) const
{
    return Find(m_weapons, name, quiet);
}

std::unique_ptr<Armor> ItemFactory::CreateArmor(const std::string& name) const
{
    return CopyOf(m_armor, name);
}
std::unique_ptr<Equipment> ItemFactory::CreateEquipment(const std::string& name) const
{
    return CopyOf(m_equipment, name);
}
std::unique_ptr<ExperimentalShipTech> ItemFactory::CreateExperimentalShipTech(const std::string& name) const
{
    return CopyOf(m_experimentalShipTech, name);
}
// The copy constructor makes the new gun remember the template in this map, so the factory must
// outlive the guns it creates.
std::unique_ptr<Gun> ItemFactory::CreateGun(const std::string& name) const
{
    return CopyOf(m_guns, name);
}
std::unique_ptr<Kit> ItemFactory::CreateKit(const std::string& name) const
{
    return CopyOf(m_kits, name);
}
std::unique_ptr<MissionItem> ItemFactory::CreateMissionItem(const std::string& name) const
{
    return CopyOf(m_missionItems, name);
}
std::unique_ptr<Rune> ItemFactory::CreateRune(const std::string& name) const
{
    return CopyOf(m_runes, name);
}
std::unique_ptr<SkillItem> ItemFactory::CreateSkillItem(const std::string& name) const
{
    return CopyOf(m_skillItems, name);
}
std::unique_ptr<Stim> ItemFactory::CreateStim(const std::string& name) const
{
    return CopyOf(m_stims, name);
}
std::unique_ptr<Weapon> ItemFactory::CreateWeapon(const std::string& name) const
{
    return CopyOf(m_weapons, name);
}

// The first map that holds the name wins, with armor asked before guns. FindTemplate asks guns
// first, so for a name listed as both armor and gun, this creates the armor while FindTemplate
// returns the gun.
std::unique_ptr<Item> ItemFactory::CreateItem(const std::string& name) const
{
    if (m_armor.count(name))
        return CreateArmor(name);
    if (m_equipment.count(name))
        return CreateEquipment(name);
    if (m_experimentalShipTech.count(name))
        return CreateExperimentalShipTech(name);
    if (m_guns.count(name))
        return CreateGun(name);
    if (m_kits.count(name))
        return CreateKit(name);
    if (m_missionItems.count(name))
        return CreateMissionItem(name);
    if (m_runes.count(name))
        return CreateRune(name);
    if (m_skillItems.count(name))
        return CreateSkillItem(name);
    if (m_stims.count(name))
        return CreateStim(name);
    if (m_weapons.count(name))
        return CreateWeapon(name);
    GAME_ASSERT_FAIL();
    return nullptr;
}

// Makes a fresh item from the template with the same name and kind, not a duplicate of the given
// one: a stack of 5 yields an item with the template's own count. Since the kind picks the map, a
// name shared between kinds is not ambiguous here.
std::unique_ptr<Item> ItemFactory::CreateItemLike(const Item& item) const
{
    const std::string& name = item.GetName();
    switch (item.GetItemType())
    {
    case ItemType_Equipment:
        switch (item.GetEquipmentType())
        {
        case EquipmentType_BodyArmor:
            return CreateArmor(name);
        case EquipmentType_Gun:
            return CreateGun(name);
        case EquipmentType_Weapon:
            return CreateWeapon(name);
        // Equipment of no special sub-kind lives in the general equipment map.
        default:
            return CreateEquipment(name);
        }
    case ItemType_ExperimentalShipTech:
        return CreateExperimentalShipTech(name);
    case ItemType_Kit:
        return CreateKit(name);
    case ItemType_MissionItem:
        return CreateMissionItem(name);
    case ItemType_Rune:
        return CreateRune(name);
    case ItemType_Stim:
        return CreateStim(name);
    case ItemType_Skill:
        return CreateSkillItem(name);
    // Ship components, miscellaneous items and items of no kind have no map in this factory.
    default:
        GAME_ASSERT_FAIL();
        return nullptr;
    }
}

const Item* ItemFactory::FindTemplate(const std::string& name) const
{
    // Guns are asked first, which settles a shared name in their favour and skips the other nine
    // lookups.
    if (const Item* item = FindGun(name, true))
        return item;
    // The lookups are quiet because a miss in most maps is expected. They all run before the loop,
    // and the order of the list decides which match is returned.
    const Item* const found[] = {
        FindArmor(name, true),     FindWeapon(name, true),
        FindEquipment(name, true), FindExperimentalShipTech(name, true),
        FindKit(name, true),       FindMissionItem(name, true),
        FindRune(name, true),      FindSkillItem(name, true),
        FindStim(name, true),
    };
    for (const Item* item : found)
        if (item)
            return item;
    // Reached when no map knows the name; this is the one place where the search complains.
    GAME_ASSERT_FAIL();
    return nullptr;
}

// Uses the same choice of map as CreateItemLike but lends out the template itself. The equipment
// type matters just for equipment and is ignored for the other kinds.
const Item* ItemFactory::FindTemplateByType(const std::string& name, int itemType, int equipmentType) const
{
    switch (itemType)
    {
    case ItemType_Equipment:
        switch (equipmentType)
        {
        case EquipmentType_BodyArmor:
            return FindArmor(name);
        case EquipmentType_Gun:
            return FindGun(name);
        case EquipmentType_Weapon:
            return FindWeapon(name);
        default:
            return FindEquipment(name);
        }
    case ItemType_ExperimentalShipTech:
        return FindExperimentalShipTech(name);
    case ItemType_Kit:
        return FindKit(name);
    case ItemType_MissionItem:
        return FindMissionItem(name);
    case ItemType_Rune:
        return FindRune(name);
    case ItemType_Stim:
        return FindStim(name);
    case ItemType_Skill:
        return FindSkillItem(name);
    default:
        GAME_ASSERT_FAIL();
        return nullptr;
    }
}

// The map is keyed by name, so a search by type has to walk through it. If two entries share a
// type, the first in the map's order is returned.
const ExperimentalShipTech* ItemFactory::FindExperimentalShipTechByType(int type) const
{
    for (const auto& entry : m_experimentalShipTech)
        if (entry.second->GetExperimentalShipTechType() == type)
            return entry.second.get();
    GAME_ASSERT_FAIL();
    return nullptr;
}
