#include "objects/ShipComponent.h"

#include "core/FieldCopier.h"
#include "core/FieldReader.h"
#include "core/LogSystem.h"

ShipComponent::ShipComponent(const ShipComponent& other) : Item(other), m_kind(other.m_kind), m_ship(other.m_ship)
{
    // A template belongs to no ship. A copy of a ship's component still names
    // that ship, so that no second ship takes it.
    GAME_ASSERT(!other.m_ship);
    FieldCopier::Copy(*this, other);
}

// The component's keys after the item's: its own tech level.
template <class Io>
void ShipComponent::Fields(Io& io)
{
    io.Field("tech_level", m_componentTechLevel);
}

void ShipComponent::LoadXML(const XmlElement& e)
{
    Item::LoadXML(e);
    FieldReader::Load(*this, e);
}

XmlElement ShipComponent::SaveXML(const std::string& name)
{
    return XmlElement::Create(name);
}

bool ShipComponent::SetShip(Ship* ship)
{
    m_ship = ship;
    return true;
}
