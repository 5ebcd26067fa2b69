#include "objects/ShieldGen.h"

#include <algorithm>

void ShieldGen::LoadXML(const XmlElement& e)
{
    ShipComponent::LoadXML(e);
    ReadFloat(e, "health_restore", m_healthRestore, true);
    ReadFloat(e, "reset_time", m_resetTime, true);
    ReadInt(e, "charges", m_charges, true);
    ReadInt(e, "max_charges", m_maxCharges, true);
}

void ShieldGen::SetCharges(int charges)
{
    m_charges = std::clamp(charges, 0, std::max(m_maxCharges, 0));
}
