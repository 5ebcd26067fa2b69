#include "combat/ExplosionDesc.h"

#include "core/FieldReader.h"

template <class Io>
void ExplosionDesc::Fields(Io& io)
{
    io.Field("name", m_name, kRequired);
    io.Field("deletion_delay", m_deletionDelay);
}

void ExplosionDesc::LoadXML(const XmlElement& e)
{
    FieldReader::Load(*this, e);
}
