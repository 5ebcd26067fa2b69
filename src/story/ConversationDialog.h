#pragma once
#include <string>
#include <vector>

#include "core/XML.h"

// One line a conversation can say, as one personality says it: the text id
// of its words and the voice recordings that may be played with it.
class ConversationDialog : public XML
{
public:
    void LoadXML(const XmlElement& element) override;
    template <class Io>
    void Fields(Io& io);

    int GetType() const { return m_type; }
    // The text id (a "\n" in the file is a line break here).
    const std::string& GetText() const { return m_text; }
    const std::vector<std::string>& GetVoiceOvers() const { return m_voiceOver; }

private:
    int m_type = 0;
    std::string m_text;
    std::vector<std::string> m_voiceOver;
};
