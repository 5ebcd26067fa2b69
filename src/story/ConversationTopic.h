#pragma once
#include <string>
#include <vector>

#include "core/XML.h"
#include "story/ConversationCondition.h"
#include "story/ConversationResponse.h"

// One turn of a character: the lines it says, when it says them, the
// answers it offers, the story flags it changes and the tutorial step it
// sets.
class ConversationTopic : public XML
{
public:
    void LoadXML(const XmlElement& element) override;
    template <class Io>
    void Fields(Io& io);

    std::vector<int> dialogs;
    std::vector<ConversationCondition> conditions;
    std::vector<ConversationResponse> responses;
    int addStoryFlagToPlayer = 0;
    int addStoryFlagToNPC = 0;
    std::vector<int> removeStoryFlagFromPlayer;
    int removeStoryFlagFromNpc = 0;
    int tutorialSetup = 0;
    int tutorialSolved = 0;
    std::string hintText;
    int hintControl = 0;
    std::string hintTextJoystick;
    int hintControlJoystick = 0;
};
