#pragma once
#include <vector>

#include "core/UIScreenType.h"
#include "story/ConversationResponse.h"
#include "ui/UIScreen.h"

namespace CEGUI
{
class EventArgs;
}

// The player's answers in a conversation: up to four options beside the
// Communicate screen, shown once its lines are done, picked with the mouse
// or the D-pad. A pick changes the player's story flags and hands the
// answer back to the conversation.
class UICommunicateResponse : public UIScreen
{
public:
    static constexpr int kType = UIScreen_CommunicateResponse;
    static constexpr int kOptionCount = 4;

    UICommunicateResponse();
    void Init() override;
    // Follows the Communicate screen (held back for a second after a
    // tutorial step); builds the options once its lines are done; fades
    // them in and lights the one under the pointer.
    void Update(float dt) override;
    void SetActive(bool show, bool runHooks) override;
    void HandleDPad(int direction) override;

    // Offers one more response.
    void AddResponse(const ConversationResponse& response);
    // No responses, the options hidden.
    void ClearOptions();
    const std::vector<ConversationResponse>& GetResponses() const { return m_responses; }

private:
    void BuildOptions();
    void UpdateHover();
    bool OnOptionDown(const CEGUI::EventArgs& args);
    bool OnOptionHover(const CEGUI::EventArgs& args);
    // Chooses the responses of that dialog entry.
    void Choose(int dialog);
    int FocusedOption() const;

    CEGUI::Window* m_buttons[kOptionCount] = {};
    CEGUI::Window* m_texts[kOptionCount] = {};
    std::vector<ConversationResponse> m_responses;
    bool m_optionsBuilt = false;
    int m_hovered = -1;
};
