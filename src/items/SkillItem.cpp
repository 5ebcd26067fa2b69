/*
 * Sets a skill item's type, makes it unstackable and reads its skill after the base item's keys.
 */
#include "items/SkillItem.h"

#include "core/FieldReader.h"

SkillItem::SkillItem()
{
    m_itemType = ItemType_Skill;
    m_stackable = false;
}

template <class Io>
void SkillItem::Fields(Io& io)
{
    io.Field("associated_skill", m_associatedSkill, kRequired);
}

void SkillItem::LoadXML(const XmlElement& e)
{
    Item::LoadXML(e);
    FieldReader::Load(*this, e);
}
