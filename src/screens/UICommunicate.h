#pragma once
#include <vector>

#include "core/UIScreenType.h"
#include "core/XML.h"
#include "ui/UIScreen.h"

// A conversation with another character: the partner's name and role, and
// the lines the partner says with their voices. Closing it ends the
// conversation.
class UICommunicate : public UIScreen
{
public:
    static constexpr int kType = UIScreen_Communicate;

    UICommunicate();
    void Init() override;
    // A close asked for closes the screen here.
    void Update(float dt) override;
    // Hiding ends the conversation of the player's speaking person.
    void SetActive(bool show, bool runHooks) override;

    // Escape while talking to the holo simulator or the flight instructor
    // opens the main menu; otherwise nothing.
    void HandleEscape();

    // Lists the communication targets. The targets come with the game
    // screens; until then the screen shows itself empty.
    void OpenTargetList() { SetActive(true, true); }

    // The screen shows the conversee of the conversation: name, role line,
    // and its greeting is heard.
    void SetConversee(MID conversee, int conversationId);
    MID GetConversee() const { return m_conversee; }
    int GetConversationId() const { return m_conversationId; }
    // Shows the lines just said by the speaker in its personality, tokens
    // filled, and plays their voices.
    void UpdateConversation(int conversationId, MID speaker, const std::vector<int>& dialogs);
    // The screen closes itself on its next update.
    void RequestClose() { m_closeRequested = true; }

private:
    void PlayVoice(const std::string& file, MID speaker) const;

    CEGUI::Window* m_name = nullptr;
    CEGUI::Window* m_role = nullptr;
    CEGUI::Window* m_chatText = nullptr;
    MID m_conversee = 0;
    int m_conversationId = 0;
    bool m_closeRequested = false;
};
