#pragma once
#include <string>

#include "core/XML.h"

// One line of the back story shown on the main menu's time line, read from a
// "history" element of intro.xml.
class HistoryEntry : public XML
{
public:
    void LoadXML(const XmlElement& element) override;
    template <class Io>
    void Fields(Io& io);

    // A text id.
    const std::string& GetDate() const { return m_date; }
    const std::string& GetTitle() const { return m_title; }
    const std::string& GetDescription() const { return m_description; }

private:
    std::string m_date;
    std::string m_title;
    std::string m_description;
};
