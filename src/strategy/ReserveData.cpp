/*
 * Keeps counts of units by kind and template, adds to them, takes single units out again, and
 * moves the list to and from XML. Most kinds are counted by their object kind alone, but troops
 * and mechs are both persons, so CountUnits asks the PersonFactory for each person template's
 * combat data.
 */
#include "strategy/ReserveData.h"

#include "core/LogSystem.h"
#include "core/Numbers.h"
#include "objects/Mobile.h"
#include "combat/CombatData.h"
#include "objects/Person.h"
#include "objects/PersonFactory.h"

namespace
{
// A reserve is expected to stay below this many entries.
constexpr size_t kMaxEntries = 100;
}

// Joins the units to an entry of the same kind and template, or appends a new entry. Adding 5 and
// then 3 of one troop template leaves one entry of 8. The number is taken as given, so callers
// pass a positive one.
void ReserveData::AddUnits(int type, const std::string& templateName, int number)
{
    GAME_ASSERT(m_units.size() < kMaxEntries);
    if (!GetMobileKind(type).reservable)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    for (ReserveUnit& unit : m_units)
        if (unit.m_type == type && unit.m_template == templateName)
        {
            // Each building stands once in a colony.
            GAME_ASSERT(type != MobileType_Building);
            unit.m_number = AddSaturated(unit.m_number, number);
            return;
        }
    m_units.emplace_back(type, templateName, number);
}

const ReserveUnit* ReserveData::FindUnit(int type, const std::string& templateName) const
{
    for (const ReserveUnit& unit : m_units)
        if (unit.m_type == type && unit.m_template == templateName)
            return &unit;
    return nullptr;
}

int ReserveData::CountOfType(int type) const
{
    int count = 0;
    for (const ReserveUnit& unit : m_units)
        if (unit.m_type == type)
            count = AddSaturated(count, unit.m_number);
    return count;
}

namespace
{
enum PersonKind
{
    PersonKind_Other,
    PersonKind_Troop,
    PersonKind_Mech,
    PersonKind_Unknown
};

// The troop test comes first, so a template that passes both tests counts as a troop. A missing
// template gets a kind of its own, so that CountUnits does not mistake it for an unarmed person.
PersonKind KindOfPerson(const std::string& templateName)
{
    const PersonFactory* factory = PersonFactory::Get();
    const Person* person = factory->FindTemplate(templateName);
    if (!person)
    {
        // The factory reports the missing template.
        LogErr("ReserveData: no person template " + templateName + " to count", 2);
        return PersonKind_Unknown;
    }
    const CombatData* combat = person->GetCombatData();
    if (combat && combat->IsTroop())
        return PersonKind_Troop;
    if (combat && combat->IsMech())
        return PersonKind_Mech;
    return PersonKind_Other;
}
}

// Each GetNum call of the header runs this whole pass, template look-ups included, so a caller
// that needs several numbers does better to take the Counts once.
ReserveData::Counts ReserveData::CountUnits() const
{
    Counts counts;
    for (const ReserveUnit& unit : m_units)
    {
        switch (unit.m_type)
        {
        case MobileType_Ship:
            counts.ships = AddSaturated(counts.ships, unit.m_number);
            break;
        case MobileType_DropShip:
            counts.dropShips = AddSaturated(counts.dropShips, unit.m_number);
            break;
        case MobileType_Turret:
            counts.turrets = AddSaturated(counts.turrets, unit.m_number);
            break;
        case MobileType_Flier:
            counts.fliers = AddSaturated(counts.fliers, unit.m_number);
            break;
        case MobileType_Building:
            counts.buildings = AddSaturated(counts.buildings, unit.m_number);
            break;
        case MobileType_Person:
            switch (KindOfPerson(unit.m_template))
            {
            case PersonKind_Troop:
                counts.troops = AddSaturated(counts.troops, unit.m_number);
                break;
            case PersonKind_Mech:
                counts.mechs = AddSaturated(counts.mechs, unit.m_number);
                break;
            case PersonKind_Other:
                counts.otherPersons = AddSaturated(counts.otherPersons, unit.m_number);
                break;
            case PersonKind_Unknown:
                break;
            }
            break;
        default:
            // An entry of a kind no reserve holds (an unknown kind read from
            // a save) counts nothing.
            GAME_ASSERT_FAIL();
            LogErr("ReserveData: an entry of kind " + std::to_string(unit.m_type) + " (" + unit.m_template +
                       ") is no unit a reserve holds",
                   2);
            break;
        }
    }
    return counts;
}

std::string ReserveData::TakeOneUnit(int type)
{
    // The first entry of the kind in list order is used, so its templates are used up one after
    // another rather than in turn.
    for (auto it = m_units.begin(); it != m_units.end(); ++it)
    {
        if (it->m_type != type)
            continue;
        // Copied before the count goes down, because erasing the entry destroys its string. An
        // entry of 2 stays with 1; an entry of 1 is erased.
        const std::string templateName = it->m_template;
        if (--it->m_number < 1)
            m_units.erase(it);
        return templateName;
    }
    GAME_ASSERT_FAIL();
    return std::string();
}

void ReserveData::EraseUnitsOfType(int type)
{
    m_units.remove_if([type](const ReserveUnit& unit) { return unit.m_type == type; });
}

void ReserveData::LoadXML(const XmlElement& e)
{
    const xmlp::ChildRange entries = e.Children("entry");
    if (entries.Empty())
        return;
    m_units.clear();
    for (const XmlElement& node : entries)
    {
        // Entries are kept as written, without the merging of AddUnits, so two with the same kind
        // and template stay separate and FindUnit finds the first.
        ReserveUnit unit;
        unit.LoadXML(node);
        m_units.push_back(unit);
    }
}

XmlElement ReserveData::SaveXML(const std::string& name)
{
    XmlElement e = XmlElement::Create(name);
    for (ReserveUnit& unit : m_units)
    {
        XmlElement entry = unit.SaveXML("entry");
        e.AttachChild(entry);
    }
    return e;
}

void ReserveData::ReadChild(const std::string& name, const XmlElement& parent)
{
    if (name.empty())
    {
        LoadXML(parent);
        return;
    }
    const XmlElement child = parent.GetChild(name);
    if (child)
        LoadXML(child);
}

void ReserveData::WriteChild(XmlElement& parent)
{
    // An empty reserve leaves no element behind, and ReadChild leaves the reserve unchanged when
    // it finds none. An emptied reserve therefore loads as empty only into an object that holds no
    // entries yet.
    if (m_units.empty())
        return;
    XmlElement e = SaveXML("reserves");
    parent.AttachChild(e);
}
