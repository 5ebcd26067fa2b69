/*
 * Reads one rank row from XML: Fields lists the six entries, each marked as required, and LoadXML
 * hands that list to FieldReader.
 */
#include "missions/RankEntry.h"

#include "core/FieldReader.h"

template <class Io>
void RankEntry::Fields(Io& io)
{
    io.Field("number", m_number, kRequired);
    io.Field("required_rank_points", m_requiredRankPoints, kRequired);
    io.Field("title", m_title, kRequired);
    io.Field("privilege", m_privilege, kRequired);
    io.Field("privilege_brief", m_privilegeBrief, kRequired);
    io.Field("voice", m_voice, kRequired);
}

void RankEntry::LoadXML(const XmlElement& element)
{
    FieldReader::Load(*this, element);
}
