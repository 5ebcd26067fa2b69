#pragma once
#include <string>
#include <vector>

#include "core/XML.h"
#include "strategy/TimeLineEvent.h"

// The illustrated history of one faction, a "time_line" of story.xml: its
// events in the order they are shown and the text id shown with the
// faction's troop picture. The story system keeps them by faction; never
// saved.
class TimeLine : public XML
{
public:
    // Reads "faction", the "event" children (at least one replaces the
    // events, in document order) and "troop_summary".
    void LoadXML(const XmlElement& element) override;
    template <class Io>
    void Fields(Io& io);

    int GetFaction() const { return m_faction; }
    const std::vector<TimeLineEvent>& GetEvents() const { return m_events; }
    int GetNumEvents() const { return static_cast<int>(m_events.size()); }
    // The event at a 0-based index; null (reported) out of range.
    const TimeLineEvent* GetEvent(int index) const;
    const std::string& GetTroopSummary() const { return m_troopSummary; }

private:
    int m_faction = 0;
    std::vector<TimeLineEvent> m_events;
    std::string m_troopSummary;
};
