#include "items/SkillItem.h"

SkillItem::SkillItem()
{
    m_itemType = ItemType_Skill;
    m_stackable = false;
}

void SkillItem::LoadXML(const XmlElement& e)
{
    Item::LoadXML(e);
    ReadStdString(e, "associated_skill", m_associatedSkill, true);
}
