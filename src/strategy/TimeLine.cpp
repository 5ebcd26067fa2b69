#include "strategy/TimeLine.h"

#include "core/EnumMap.h"
#include "core/FieldReader.h"

template <class Io>
void TimeLineEvent::Fields(Io& io)
{
    io.Field("title", m_title, kRequired);
    io.Field("subtitle", m_subtitle, kRequired);
    io.Field("date", m_date, kRequired);
    io.Field("year", m_year, kRequired);
    io.Field("details", m_details, kRequired);
    io.Field("planet", m_planet);
}

void TimeLineEvent::LoadXML(const XmlElement& element)
{
    FieldReader::Load(*this, element);
}

template <class Io>
void TimeLine::Fields(Io& io)
{
    io.Enum("faction", m_faction, EnumMap::Faction, kRequired);
    io.Records("event", m_events);
    io.Field("troop_summary", m_troopSummary);
}

void TimeLine::LoadXML(const XmlElement& element)
{
    FieldReader::Load(*this, element);
}

const TimeLineEvent* TimeLine::GetEvent(int index) const
{
    return index >= 0 && index < GetNumEvents() ? &m_events[static_cast<size_t>(index)] : nullptr;
}
