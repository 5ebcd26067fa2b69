/*
 * Reads a reactor from XML, the common component fields first, then its required rate.
 */
#include "objects/Reactor.h"

#include "core/FieldReader.h"

template <class Io>
void Reactor::Fields(Io& io)
{
    io.Field("regen_per_sec", m_regenPerSec, kRequired);
}

void Reactor::LoadXML(const XmlElement& e)
{
    ShipComponent::LoadXML(e);
    FieldReader::Load(*this, e);
}
