#pragma once
#include <CEGUI/String.h>

#include "ui/UIScreen.h"
#include "core/UIScreenType.h"

// A story caption over the game view during camera sequences and scripted
// moments: it fades in over a second, stays, and fades out over a second.
class UIStoryText : public UIScreen
{
public:
    static constexpr int kType = UIScreen_StoryText;

    UIStoryText();
    void Init() override;
    void Update(float dt) override;
    void SetActive(bool show, bool runHooks) override;

    // Shows a caption for some seconds of play time at a height (0 the top
    // of the screen, 1 the bottom). The caption already shown only stays
    // longer.
    void Show(const CEGUI::String& text, float duration, float verticalPosition);
    CEGUI::String GetText() const;

private:
    void SetAlpha(float alpha);

    float m_endTime = -1.0f;
    bool m_fadedIn = false;
    CEGUI::Window* m_text = nullptr;
    CEGUI::Window* m_shadow = nullptr;
};
