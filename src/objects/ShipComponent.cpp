#include "objects/ShipComponent.h"

#include "core/LogSystem.h"

ShipComponent::ShipComponent(const ShipComponent& other)
    : Item(other), m_kind(other.m_kind), m_componentTechLevel(other.m_componentTechLevel), m_ship(other.m_ship)
{
    GAME_ASSERT(!other.m_ship);
}

void ShipComponent::LoadXML(const XmlElement& e)
{
    Item::LoadXML(e);
    ReadInt(e, "tech_level", m_componentTechLevel, false);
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
