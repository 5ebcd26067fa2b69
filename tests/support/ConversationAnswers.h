#pragma once
// Answering in a conversation as the player does: on the response screen.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include <CEGUI/CEGUI.h>

#include "core/EnumMap.h"
#include "objects/Person.h"
#include "screens/UICommunicateResponse.h"
#include "story/Conversation.h"
#include "story/ConversationSystem.h"
#include "ui/UISystem.h"

// The shown option button that answers with the dialog entry; null while
// none does.
inline CEGUI::Window* ShownConversationAnswer(int dialog)
{
    for (int option = 1; option <= UICommunicateResponse::kOptionCount; ++option)
    {
        CEGUI::Window* button = UISystem::FindWindow("CommunicateResponse/Option" + std::to_string(option) + "/Button");
        if (button && button->isVisible() && !button->isDisabled() && static_cast<int>(button->getID()) == dialog)
            return button;
    }
    return nullptr;
}

// The player presses the answer's button once the response screen shows it
// (after the other's lines are done); "later" lets the game run on by the
// seconds given. A failure when it is not shown within half a minute.
inline void PressConversationAnswer(int dialog, const std::function<void(float)>& later)
{
    CEGUI::Window* button = ShownConversationAnswer(dialog);
    for (int frame = 0; !button && frame < 600; ++frame)
    {
        later(0.05f);
        button = ShownConversationAnswer(dialog);
    }
    ASSERT_TRUE(button) << "the answer is never shown";
    CEGUI::MouseEventArgs press(button);
    press.button = CEGUI::LeftButton;
    button->fireEvent(CEGUI::Window::EventMouseButtonDown, press);
}

// The other in the player's conversation has said the line "heard" last;
// the player presses the offered answer "answer" (a failure when either is
// not so).
inline void PickConversationAnswer(const Person* player, const std::string& heard, const std::string& answer,
                                   const std::function<void(float)>& later)
{
    SCOPED_TRACE(heard + " -> " + answer);
    UICommunicateResponse* answers = UISystem::Get()->GetScreen<UICommunicateResponse>();
    ASSERT_TRUE(answers);
    const Conversation* talk = ConversationSystem::Get()->FindConversation(player->GetMID());
    ASSERT_TRUE(talk);
    ASSERT_FALSE(talk->GetLines().empty());
    EXPECT_EQ(talk->GetLines().back().dialog, GetEnum(EnumMap::DialogType, heard));
    const int dialog = GetEnum(EnumMap::DialogType, answer);
    for (const ConversationResponse& offered : answers->GetResponses())
        if (offered.dialog == dialog)
        {
            PressConversationAnswer(dialog, later);
            return;
        }
    ADD_FAILURE() << "not offered";
}
