#include "objects/EMP.h"

#include <algorithm>

void EMP::LoadXML(const XmlElement& e)
{
    ShipComponent::LoadXML(e);
    ReadFloat(e, "range", m_range, true);
    ReadFloat(e, "reset_time", m_resetTime, true);
    ReadInt(e, "charges", m_charges, true);
    ReadInt(e, "max_charges", m_maxCharges, true);
}

void EMP::SetCharges(int charges)
{
    m_charges = std::clamp(charges, 0, std::max(m_maxCharges, 0));
}
