/*
 * Reads one history event through a single field list and writes its year into date texts.
 */
#include "strategy/TimeLineEvent.h"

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

void TimeLineEvent::LoadXML(const XmlElement& e)
{
    FieldReader::Load(*this, e);
}

// Each fill replaces the first occurrence of its token: year 2500 gives 27 for "$YEARS_AGO$" and
// 2500 for "$YEAR$".
void TimeLineEvent::InsertDateVars(std::string& text) const
{
    // A date text may name either, both or neither.
    const auto fill = [&text](const std::string& token, int value) {
        const size_t at = text.find(token);
        if (at != std::string::npos)
            text.replace(at, token.size(), std::to_string(value));
    };
    // Neither token contains the other, so the order of the fills is free.
    fill("$YEARS_AGO$", kPresentYear - m_year);
    fill("$YEAR$", m_year);
}
