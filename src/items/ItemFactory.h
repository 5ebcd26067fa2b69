#pragma once
#include <map>
#include <memory>
#include <string>

#include "core/Singleton.h"
#include "core/XML.h"
#include "items/Armor.h"
#include "items/Equipment.h"
#include "items/ExperimentalShipTech.h"
#include "items/Gun.h"
#include "items/Kit.h"
#include "items/MissionItem.h"
#include "items/Rune.h"
#include "items/SkillItem.h"
#include "items/Stim.h"
#include "items/Weapon.h"

// The item templates of the game, loaded from item.xml, one map per kind.
// Every item a character holds is made here as a copy of a template.
class ItemFactory : public XML, public Singleton<ItemFactory>
{
public:
    ItemFactory();
    ~ItemFactory() override;

    void Init();
    // Reads the templates of every kind from the "items" root. A template
    // whose "item_type" does not fit its element is reported by name and
    // left out: it could never be copied as its own kind.
    void LoadXML(const XmlElement& root) override;

    // Finders: the template of that kind, or null (an assertion unless quiet).
    const Armor* FindArmor(const std::string& name, bool quiet = false) const;
    const Equipment* FindEquipment(const std::string& name, bool quiet = false) const;
    const ExperimentalShipTech* FindExperimentalShipTech(const std::string& name, bool quiet = false) const;
    const Gun* FindGun(const std::string& name, bool quiet = false) const;
    const Kit* FindKit(const std::string& name, bool quiet = false) const;
    const MissionItem* FindMissionItem(const std::string& name, bool quiet = false) const;
    const Rune* FindRune(const std::string& name, bool quiet = false) const;
    const SkillItem* FindSkillItem(const std::string& name, bool quiet = false) const;
    const Stim* FindStim(const std::string& name, bool quiet = false) const;
    const Weapon* FindWeapon(const std::string& name, bool quiet = false) const;

    // Creators: a new copy of the template of that kind, or null (with an
    // assertion) when no template of the kind bears the name.
    std::unique_ptr<Armor> CreateArmor(const std::string& name) const;
    std::unique_ptr<Equipment> CreateEquipment(const std::string& name) const;
    std::unique_ptr<ExperimentalShipTech> CreateExperimentalShipTech(const std::string& name) const;
    std::unique_ptr<Gun> CreateGun(const std::string& name) const;
    std::unique_ptr<Kit> CreateKit(const std::string& name) const;
    std::unique_ptr<MissionItem> CreateMissionItem(const std::string& name) const;
    std::unique_ptr<Rune> CreateRune(const std::string& name) const;
    std::unique_ptr<SkillItem> CreateSkillItem(const std::string& name) const;
    std::unique_ptr<Stim> CreateStim(const std::string& name) const;
    std::unique_ptr<Weapon> CreateWeapon(const std::string& name) const;

    // A copy of the template of that name, whatever its kind; the kinds are
    // searched armour first and weapons last.
    std::unique_ptr<Item> CreateItem(const std::string& name) const;
    // A new item of the kind and name of the given one (a template or a
    // held item); null for kinds the factory does not make.
    std::unique_ptr<Item> CreateItemLike(const Item& item) const;
    // The template of that name, whatever its kind; guns are searched first.
    const Item* FindTemplate(const std::string& name) const;
    // The template of that name in the map the item and equipment types
    // select; null (with an assertion) for other item types or a miss.
    const Item* FindTemplateByType(const std::string& name, int itemType, int equipmentType) const;
    // The first experimental ship technology, in name order, of that type.
    const ExperimentalShipTech* FindExperimentalShipTechByType(int type) const;

private:
    template <class T>
    using Map = std::map<std::string, std::unique_ptr<T>>;

    template <class T>
    void LoadKind(const XmlElement& root, const char* element, int itemType, Map<T>& map);
    template <class T>
    static const T* Find(const Map<T>& map, const std::string& name, bool quiet);
    template <class T>
    static std::unique_ptr<T> CopyOf(const Map<T>& map, const std::string& name);

    Map<Armor> m_armor;
    Map<Equipment> m_equipment;
    Map<ExperimentalShipTech> m_experimentalShipTech;
    Map<Gun> m_guns;
    Map<Kit> m_kits;
    Map<MissionItem> m_missionItems;
    Map<Rune> m_runes;
    Map<SkillItem> m_skillItems;
    Map<Stim> m_stims;
    Map<Weapon> m_weapons;
};
