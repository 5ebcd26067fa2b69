#pragma once
#include <string>
#include <vector>

#include "core/XML.h"
#include "story/ConversationTopic.h"

// How one character talks: its topics in file order; the first whose
// conditions hold is what it says.
class ConversationScript : public XML
{
public:
    void LoadXML(const XmlElement& element) override;
    template <class Io>
    void Fields(Io& io);

    std::string scriptName;
    std::vector<ConversationTopic> topics;
};
