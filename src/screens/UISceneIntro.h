#pragma once
#include <string>

#include "core/UIScreenType.h"
#include "ui/UIScreen.h"

namespace CEGUI
{
class Window;
}

// The caption naming the place the player has entered: its lines are typed
// one character after another on the game clock, held and faded out.
class UISceneIntro : public UIScreen
{
public:
    static constexpr int kType = UIScreen_SceneIntro;

    // Seconds per character while a line is typed, the pause after a line,
    // the hold after the last one and the length of the fade.
    static constexpr float kCharacterInterval = 0.05f;
    static constexpr float kLineInterval = 1.5f;
    static constexpr float kHoldTime = 2.0f;
    static constexpr float kFadeRate = 0.5f;

    UISceneIntro();
    // The caption takes no input.
    void Init() override {}
    void Update(float dt) override;
    void SetActive(bool show, bool runHooks) override;

    // Empties the caption and gives it back its full alpha.
    void Clear();
    // Adds a line (logged); dropped while a story camera sequence runs.
    // Shows the hidden caption, which clears it first.
    void ShowCaption(const std::string& text);

    // What is still to be typed.
    const std::string& GetPendingText() const { return m_pendingText; }

private:
    void TypeNextChunk(float dt);
    void UpdateFadeOut(float dt);

    std::string m_pendingText;
    float m_lastChunkTime = -1.0f;
    float m_typingInterval = 0.0f;
    CEGUI::Window* m_textWindow = nullptr;
};
