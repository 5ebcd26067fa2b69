#include "objects/Reactor.h"

void Reactor::LoadXML(const XmlElement& e)
{
    ShipComponent::LoadXML(e);
    ReadFloat(e, "regen_per_sec", m_regenPerSec, true);
}
