#pragma once
// Answering in a conversation as the player does: on the response screen.
#include <gtest/gtest.h>

#include <string>

#include "core/EnumMap.h"
#include "objects/Person.h"
#include "screens/UICommunicateResponse.h"
#include "story/Conversation.h"
#include "story/ConversationSystem.h"
#include "ui/UISystem.h"

// The other in the player's conversation has said the line "heard" last;
// the player picks the offered answer "answer" (a failure when either is
// not so).
inline void PickConversationAnswer(const Person* player, const std::string& heard, const std::string& answer)
{
    SCOPED_TRACE(heard + " -> " + answer);
    UICommunicateResponse* answers = UISystem::Get()->GetScreen<UICommunicateResponse>();
    ASSERT_TRUE(answers);
    const Conversation* talk = ConversationSystem::Get()->FindConversation(player->GetMID());
    ASSERT_TRUE(talk);
    ASSERT_FALSE(talk->GetLines().empty());
    EXPECT_EQ(talk->GetLines().back().dialog, GetEnum(EnumMap::DialogType, heard));
    const auto& offered = answers->GetResponses();
    for (size_t i = 0; i < offered.size(); ++i)
        if (offered[i].dialog == GetEnum(EnumMap::DialogType, answer))
        {
            answers->PickResponse(static_cast<int>(i));
            return;
        }
    ADD_FAILURE() << "not offered";
}
