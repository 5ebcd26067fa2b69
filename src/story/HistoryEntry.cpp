/*
 * Reads a date, a title and a description, all required, through one list of keys and members.
 */
#include "story/HistoryEntry.h"

#include "core/FieldReader.h"

template <class Io>
void HistoryEntry::Fields(Io& io)
{
    io.Field("date", m_date, kRequired);
    io.Field("title", m_title, kRequired);
    io.Field("description", m_description, kRequired);
}

void HistoryEntry::LoadXML(const XmlElement& e)
{
    FieldReader::Load(*this, e);
}
