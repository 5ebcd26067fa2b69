#include "strategy/ReserveData.h"

#include "core/LogSystem.h"
#include "objects/Mobile.h"
#include "combat/CombatData.h"
#include "objects/Person.h"
#include "objects/PersonFactory.h"

namespace
{
// A reserve is expected to stay below this many entries.
constexpr size_t kMaxEntries = 100;
}

void ReserveData::AddUnits(int type, const std::string& templateName, int number)
{
    if (!GetMobileKind(type).reservable)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    GAME_ASSERT(m_units.size() < kMaxEntries);
    for (ReserveUnit& unit : m_units)
        if (unit.m_type == type && unit.m_template == templateName)
        {
            // Each building stands once in a colony.
            GAME_ASSERT(type != MobileType_Building);
            unit.m_number += number;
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
            count += unit.m_number;
    return count;
}

int ReserveData::GetNumFliers() const
{
    return CountOfType(MobileType_Flier);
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

PersonKind KindOfPerson(const std::string& templateName)
{
    const PersonFactory* factory = PersonFactory::Get();
    const Person* person = factory->FindTemplate(templateName);
    if (!person)
    {
        GAME_ASSERT_FAIL();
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

int CountPersons(const std::list<ReserveUnit>& units, PersonKind kind)
{
    int count = 0;
    for (const ReserveUnit& unit : units)
        if (unit.m_type == MobileType_Person && KindOfPerson(unit.m_template) == kind)
            count += unit.m_number;
    return count;
}
}

int ReserveData::GetNumTroops() const
{
    return CountPersons(m_units, PersonKind_Troop);
}

int ReserveData::GetNumMechs() const
{
    return CountPersons(m_units, PersonKind_Mech);
}

std::string ReserveData::TakeOneUnit(int type)
{
    for (auto it = m_units.begin(); it != m_units.end(); ++it)
    {
        if (it->m_type != type)
            continue;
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
    for (const XmlElement& node : e.Children("entry"))
    {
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
