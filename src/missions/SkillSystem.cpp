#include "missions/SkillSystem.h"

#include "core/LogSystem.h"
#include "items/EquipmentData.h"
#include "items/Rune.h"
#include "missions/SkillData.h"
#include "missions/SkillDirectory.h"
#include "objects/Person.h"

SkillSystem::SkillSystem() = default;

SkillSystem::~SkillSystem() = default;

void SkillSystem::Init()
{
    LogMsg("SkillSystem::Init", 3);
}

bool SkillSystem::HasSkill(const Person* person, const std::string& name) const
{
    if (!person)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    // The directory reports a name it does not know.
    if (const SkillDirectory* directory = SkillDirectory::Get())
        directory->FindSkill(name);
    else
        GAME_ASSERT_FAIL();
    const SkillData* skills = person->GetSkillData();
    return skills && skills->HasSkill(name);
}

int SkillSystem::GetBeltSlotCount(const Person* person) const
{
    int count = 1;
    const EquipmentData* equipment = person ? person->GetEquipmentData() : nullptr;
    if (!equipment)
        return count;
    for (const auto& entry : equipment->GetItems())
        if (entry.second->GetItemType() == ItemType_Rune &&
            static_cast<const Rune&>(*entry.second).IsAutoEquipOnPickUp())
            ++count;
    return count;
}

bool SkillSystem::IsItemActivated(const Item* item) const
{
    if (!item)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    return m_activatedItems.count(item->GetName()) != 0;
}

void SkillSystem::SetItemActivated(const Item* item)
{
    if (!item)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    m_activatedItems.insert(item->GetName());
}

XmlElement SkillSystem::SaveState()
{
    XmlElement e = XmlElement::Create("SkillSystem");
    for (const std::string& name : m_activatedItems)
        WriteStdString(e, "activated_item", name);
    return e;
}

void SkillSystem::LoadState(const XmlElement& e)
{
    ReadStringSet(e, "activated_item", m_activatedItems);
}
