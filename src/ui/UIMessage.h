#pragma once
#include <memory>
#include <string>
#include <vector>

#include <CEGUI/String.h>

#include "core/XML.h"
#include "ui/UIScreen.h"
#include "core/UIScreenType.h"

class Mobile;
class SceneImage;

// The panel through which characters speak to the player outside a
// conversation: the speaker's name, role and place, the message, a small
// turning portrait and an optional voice-over. One message shows at a time;
// the others wait in a queue by priority and come up one by one when the
// player is free to read them.
class UIMessage : public UIScreen
{
public:
    static constexpr int kType = UIScreen_Message;

    // A message waiting to be shown.
    struct QueuedMessage
    {
        MID speaker = 0;
        CEGUI::String text;
        std::string voice;
        int priority = 0;
        bool sceneBound = false;
        float queuedAt = -1.0f;
        int sequence = -1;
    };

    UIMessage();
    ~UIMessage() override;
    void Init() override;
    void Update(float dt) override;
    void SetActive(bool show, bool runHooks) override;
    void OnShow() override;

    // Shows the message now when the player is free to read it, else queues
    // it. Priority 8 is the fleet's coordination, which a jump drops.
    void AddMessage(Mobile* speaker, const CEGUI::String& text, const std::string& voice, int priority,
                    bool sceneBound);
    // Ends the shown message when it has this text and drops the queued
    // ones with it.
    void RemoveMessage(const CEGUI::String& text);
    void ClearCurrentMessage();
    // Empties the queue of speaker messages and lifts any hold; with
    // alsoCurrent the message on screen ends too.
    void ClearQueue(bool alsoCurrent);
    // Drops the messages about the scene that is left.
    void RemoveSceneBoundMessages();
    void RemovePriority8Messages();
    // Shows nothing queued for a while (game time).
    void SetQueueHold(float seconds);
    // Whether a speaker's message is on screen.
    bool IsShowingMessage() const { return m_currentStart != -1.0f; }
    const std::vector<QueuedMessage>& GetQueue() const { return m_queue; }

    // True when a shows after b: lower priority, then queued later, then
    // queued after it in the same frame.
    static bool MessageLess(const QueuedMessage& a, const QueuedMessage& b);

private:
    bool IsMessageFinished() const;
    void ShowNextMessage();
    void QueueMessage(const QueuedMessage& message);
    QueuedMessage PopMessage();
    // Keeps the queued messages for which keep holds, in their order.
    template <class Keep>
    void FilterQueue(Keep keep);
    void SetPortrait(Mobile* speaker);
    // Whether a message must wait in the queue now.
    bool MustWait() const;

    float m_currentStart = -1.0f;
    std::string m_currentVoice;
    MID m_currentSpeaker = 0;
    int m_currentPriority = 0;
    bool m_currentSceneBound = false;
    float m_holdUntil = -1.0f;
    std::vector<QueuedMessage> m_queue;
    std::unique_ptr<SceneImage> m_portrait;
    CEGUI::Window* m_name = nullptr;
    CEGUI::Window* m_occupation = nullptr;
    CEGUI::Window* m_location = nullptr;
    CEGUI::Window* m_text = nullptr;
    CEGUI::Window* m_scanImage = nullptr;
};
