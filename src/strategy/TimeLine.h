#pragma once
#include <string>
#include <vector>

#include "core/XML.h"

// One event of a faction's illustrated history, as the time line screen
// shows it: text ids of its title, subtitle, date line and description, its
// year, and the planet scene it belongs to (empty for none).
class TimeLineEvent : public XML
{
public:
    template <class Io>
    void Fields(Io& io);
    void LoadXML(const XmlElement& element) override;

    const std::string& GetTitle() const { return m_title; }
    const std::string& GetSubtitle() const { return m_subtitle; }
    const std::string& GetDate() const { return m_date; }
    int GetYear() const { return m_year; }
    const std::string& GetDetails() const { return m_details; }
    const std::string& GetPlanet() const { return m_planet; }

private:
    std::string m_title;
    std::string m_subtitle;
    std::string m_date;
    int m_year = 0;
    std::string m_details;
    std::string m_planet;
};

// A faction's history: its events in the order they are shown and the text
// shown with the faction's troop picture. Read from story.xml, never saved.
class TimeLine : public XML
{
public:
    template <class Io>
    void Fields(Io& io);
    void LoadXML(const XmlElement& element) override;

    int GetFaction() const { return m_faction; }
    int GetNumEvents() const { return static_cast<int>(m_events.size()); }
    // The event at a 0-based index; null outside the list.
    const TimeLineEvent* GetEvent(int index) const;
    const std::string& GetTroopSummary() const { return m_troopSummary; }

private:
    int m_faction = 0;
    std::vector<TimeLineEvent> m_events;
    std::string m_troopSummary;
};
