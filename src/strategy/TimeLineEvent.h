#pragma once
#include <string>

#include "core/XML.h"

// One event of a faction's illustrated history, read from a "time_line" of
// story.xml: the text ids of its title, subtitle, date line and details, its
// year and the planet scene it belongs to (empty for none). Never saved.
class TimeLineEvent : public XML
{
public:
    void LoadXML(const XmlElement& element) override;
    template <class Io>
    void Fields(Io& io);

    const std::string& GetTitle() const { return m_title; }
    const std::string& GetSubtitle() const { return m_subtitle; }
    const std::string& GetDate() const { return m_date; }
    int GetYear() const { return m_year; }
    const std::string& GetDetails() const { return m_details; }
    const std::string& GetPlanet() const { return m_planet; }
    // Fills a date text's "$YEAR$" with the year and "$YEARS_AGO$" with the
    // years between it and the present, 2527; a token the text lacks is no
    // fault.
    void InsertDateVars(std::string& text) const;
    static constexpr int kPresentYear = 2527;

private:
    std::string m_title;
    std::string m_subtitle;
    std::string m_date;
    int m_year = 0;
    std::string m_details;
    std::string m_planet;
};
