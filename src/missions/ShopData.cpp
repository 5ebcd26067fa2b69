/*
 * Keeps a vendor's goods and description as a departure from a template: construction copies the
 * template's, loading overlays what the element holds, and saving compares with the template again
 * to write only the differences.
 */
#include "missions/ShopData.h"

#include "core/LogSystem.h"

ShopData::ShopData(Mobile* owner) : MobileData(MobileData_Shop)
{
    m_owner = owner;
}

ShopData::ShopData(const ShopData& tmpl, Mobile* owner) : MobileData(MobileData_Shop)
{
    // The copy belongs to the new object, not to the template's owner.
    m_owner = owner;
    m_items = tmpl.m_items;
    m_vendorDescription = tmpl.m_vendorDescription;
}

void ShopData::LoadXML(const XmlElement& e)
{
    if (e.CountChildren("shop_item") > 0)
    {
        m_items.clear();
        for (const XmlElement& child : e.Children("shop_item"))
        {
            m_items.emplace_back();
            m_items.back().LoadXML(child);
        }
    }
    XML::ReadStdString(e, "vendor_description", m_vendorDescription, false);
}

XmlElement ShopData::SaveXML(const std::string& name)
{
    XmlElement e = XmlElement::Create(name);
    const auto* tmplShop = static_cast<const ShopData*>(GetTemplatePart());
    if (!tmplShop)
    {
        GAME_ASSERT_FAIL();
        return e;
    }
    // The list is written whole even for one changed item, because loading clears the old list
    // before it reads the rows.
    if (m_items != tmplShop->m_items)
        for (ShopItemDesc& item : m_items)
        {
            XmlElement child = item.SaveXML("shop_item");
            e.AttachChild(child);
        }
    if (m_vendorDescription != tmplShop->m_vendorDescription)
        XML::WriteStdString(e, "vendor_description", m_vendorDescription);
    return e;
}
