#pragma once
#include <string>

#include "core/XML.h"

// One caption of the credits: its text id, the seconds from the start of
// the credits during which it shows, and the colour its text is drawn in.
class CreditsText : public XML
{
public:
    void LoadXML(const XmlElement& element) override;
    template <class Io>
    void Fields(Io& io);

    float GetStart() const { return m_start; }
    float GetEnd() const { return m_end; }
    const std::string& GetText() const { return m_text; }
    // Eight hexadecimal digits, alpha first.
    const std::string& GetTextColour() const { return m_textColour; }

private:
    float m_start = 0.0f;
    float m_end = 0.0f;
    std::string m_text;
    std::string m_textColour = "FFFFFFFF";
};
