#pragma once
#include <vector>

#include "core/UIScreenType.h"
#include "story/ConversationResponse.h"
#include "ui/UIScreen.h"

// The player's answers in a conversation: one button per offered response,
// shown while the Communicate screen is open. A pick changes the player's
// story flags and has the player say the response's line.
class UICommunicateResponse : public UIScreen
{
public:
    static constexpr int kType = UIScreen_CommunicateResponse;
    static constexpr int kMaxResponses = 6;

    UICommunicateResponse();
    void Init() override;
    // Shows the offered responses while the Communicate screen is open;
    // goes, with them, when it closes.
    void Update(float dt) override;
    void SetActive(bool show, bool runHooks) override;

    // Offers one more response, its text in the player's personality.
    void AddResponse(const ConversationResponse& response);
    // The player picks the offered response of that index.
    void PickResponse(int index);
    const std::vector<ConversationResponse>& GetResponses() const { return m_responses; }

private:
    bool OnResponseClicked(const CEGUI::EventArgs& args);
    void ClearResponses();

    CEGUI::Window* m_buttons[kMaxResponses] = {};
    std::vector<ConversationResponse> m_responses;
};
