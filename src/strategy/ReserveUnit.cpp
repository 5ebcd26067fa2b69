/*
 * Moves one reserve entry, its kind by name, its template and its number, to and from XML through
 * a single Fields template for both directions.
 */
#include "strategy/ReserveUnit.h"

#include "core/FieldReader.h"
#include "core/FieldWriter.h"
#include "core/MobileType.h"

template <class Io>
void ReserveUnit::Fields(Io& io)
{
    io.Enum("type", m_type, MobileTypeName, kRequired);
    io.Field("template", m_template, kRequired);
    io.Field("number", m_number, AsCount(Omit(1)));
}

void ReserveUnit::LoadXML(const XmlElement& e)
{
    FieldReader::Load(*this, e);
}

XmlElement ReserveUnit::SaveXML(const std::string& name)
{
    return FieldWriter<ReserveUnit>::Save(*this, name);
}
