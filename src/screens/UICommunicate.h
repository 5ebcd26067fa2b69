#pragma once
#include <list>
#include <memory>
#include <string>
#include <vector>

#include <CEGUI/String.h>

#include "core/UIScreenType.h"
#include "core/XML.h"
#include "ui/UIScreen.h"

class SceneImage;

// A conversation with another character: the partner's portrait, name, role
// and whereabouts, and the partner's lines, typed letter by letter while
// their voices play. Closing it ends the conversation. From a
// communications access point it also lists the faction leaders to call.
class UICommunicate : public UIScreen
{
public:
    static constexpr int kType = UIScreen_Communicate;
    // A letter is typed every this many seconds.
    static constexpr float kTypeInterval = 0.03f;

    UICommunicate();
    ~UICommunicate() override;
    void Init() override;
    // Closes on a close request, types the lines and plays their voices.
    void Update(float dt) override;
    // Hiding ends the conversation of the player's speaking person.
    void SetActive(bool show, bool runHooks) override;
    void HandleDPad(int direction) override;
    // The player leaves the holo room or the flight lesson.
    void OnDialogResult(bool accepted) override;
    // The faction leader chosen to call.
    void OnDialogListSelection(const CEGUI::String& item, bool accepted) override;

    // Escape while talking to the holo simulator or the flight instructor
    // opens the main menu and asks over it whether to leave the training;
    // otherwise nothing (false).
    bool HandleEscape();
    // The factions whose leaders the player may call.
    void OpenTargetList();
    // The player presses a key or button: the line being typed shows whole
    // and its voice stops. False when there is nothing to cut short.
    bool SkipSpeech();

    // The screen shows the conversee of the conversation: name, role line,
    // where it is, its portrait, and its greeting is heard.
    void SetConversee(MID conversee, int conversationId);
    MID GetConversee() const { return m_conversee; }
    int GetConversationId() const { return m_conversationId; }
    // The lines the conversee says next, played one by one.
    void UpdateConversation(int conversationId, const std::vector<int>& dialogs);
    // The screen closes itself on its next update.
    void RequestClose() { m_closeRequested = true; }
    // Nothing left to say: no text to type, no line queued, no voice.
    bool IsDone() const;
    bool HasTextToType() const override { return !m_pendingText.empty() || !m_lineQueue.empty(); }

private:
    void Clear();
    void PlayLines(float dt);
    void StartNextLine();
    void StopVoice(float fade);

    CEGUI::Window* m_name = nullptr;
    CEGUI::Window* m_occupation = nullptr;
    CEGUI::Window* m_location = nullptr;
    CEGUI::Window* m_chatText = nullptr;
    std::unique_ptr<SceneImage> m_portrait;
    MID m_conversee = 0;
    int m_conversationId = 0;
    CEGUI::String m_pendingText;
    std::list<int> m_lineQueue;
    std::string m_voice;
    float m_nextTypeTime = -1.0f;
    float m_voiceEndTime = -1.0f;
    bool m_closeRequested = false;
};
