#include "missions/ShopData.h"

ShopData::ShopData(Mobile* owner) : MobileData(MobileData_Shop)
{
    m_owner = owner;
}

ShopData::ShopData(const ShopData& tmpl, Mobile* owner) : MobileData(MobileData_Shop), m_items(tmpl.m_items)
{
    m_owner = owner;
}

void ShopData::LoadXML(const XmlElement& e)
{
    ReadStringVector(e, "item", m_items, false);
}
