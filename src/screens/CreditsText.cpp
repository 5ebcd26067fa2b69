#include "screens/CreditsText.h"

#include <cctype>

#include "core/FieldReader.h"

template <class Io>
void CreditsText::Fields(Io& io)
{
    io.Field("start", m_start, kRequired);
    io.Field("end", m_end, kRequired);
    io.Field("text", m_text, kRequired);
    io.Field("text_colour", m_textColour);
}

void CreditsText::LoadXML(const XmlElement& element)
{
    FieldReader::Load(*this, element);
    // The colour goes into the caption's markup: anything but eight
    // hexadecimal digits would change the markup itself.
    bool valid = m_textColour.size() == 8;
    for (char c : m_textColour)
        valid = valid && std::isxdigit(static_cast<unsigned char>(c));
    if (!valid)
    {
        GAME_BAD_DATA("the credits caption \"" + m_text + "\" has the text_colour \"" + m_textColour +
                      "\", not eight hexadecimal digits; it is drawn in white");
        m_textColour = "FFFFFFFF";
    }
}
