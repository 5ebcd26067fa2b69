#pragma once
#include <vector>

#include "core/XML.h"
#include "story/ConversationCondition.h"

// An answer the player may give: the line he says, when it is offered, and
// what it changes.
class ConversationResponse : public XML
{
public:
    ConversationResponse() = default;
    ConversationResponse(int dialog, bool endConversation) : dialog(dialog), endConversation(endConversation) {}

    void LoadXML(const XmlElement& element) override;
    template <class Io>
    void Fields(Io& io);

    int dialog = 0;
    std::vector<ConversationCondition> conditions;
    bool endConversation = false;
    int addStoryFlagToPlayer = 0;
    int removeStoryFlagFromPlayer = 0;
};
