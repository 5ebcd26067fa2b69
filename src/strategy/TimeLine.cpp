/*
 * Loads one faction's history through a single field list and hands out its events by checked
 * index.
 */
#include "strategy/TimeLine.h"

#include "core/EnumMap.h"
#include "core/FieldReader.h"
#include "core/LogSystem.h"

template <class Io>
void TimeLine::Fields(Io& io)
{
    io.Enum("faction", m_faction, EnumMap::Faction, kRequired);
    io.Records("event", m_events);
    io.Field("troop_summary", m_troopSummary);
}

void TimeLine::LoadXML(const XmlElement& e)
{
    FieldReader::Load(*this, e);
}

const TimeLineEvent* TimeLine::GetEvent(int index) const
{
    if (index < 0 || index >= GetNumEvents())
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    // Points into m_events, so a load that replaces the events leaves it dangling.
    return &m_events[static_cast<size_t>(index)];
}
