#include "missions/ShopData.h"

#include "core/FieldCopier.h"
#include "core/FieldReader.h"

ShopData::ShopData(Mobile* owner) : MobileData(MobileData_Shop)
{
    m_owner = owner;
}

ShopData::ShopData(const ShopData& tmpl, Mobile* owner) : MobileData(MobileData_Shop)
{
    m_owner = owner;
    FieldCopier::Copy(*this, tmpl);
}

// Read from the template; nothing of it is saved.
template <class Io>
void ShopData::Fields(Io& io)
{
    io.List("item", m_items, kReadOnly);
}

void ShopData::LoadXML(const XmlElement& e)
{
    FieldReader::Load(*this, e);
}
