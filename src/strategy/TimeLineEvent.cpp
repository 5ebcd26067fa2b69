#include "strategy/TimeLineEvent.h"

#include "core/FieldReader.h"
#include "core/TextDirectory.h"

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

void TimeLineEvent::InsertDateVars(std::string& text) const
{
    TextDirectory::InsertVar(text, "$YEARS_AGO$", kPresentYear - m_year);
    TextDirectory::InsertVar(text, "$YEAR$", m_year);
}
