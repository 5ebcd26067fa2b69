#pragma once
#include <string>

#include <CEGUI/String.h>

#include "ui/UIScreen.h"
#include "core/UIScreenType.h"

// The hint box: a timed hint that any system can show, with the names of the
// keys or buttons bound to a control filled in, a hint with a second panel
// of details, and the standing hint of a tutorial step, which blinks when
// the player does something the step does not allow.
class UIHint : public UIScreen
{
public:
    static constexpr int kType = UIScreen_Hint;
    // Details of this many characters or more are left-aligned in the wider
    // frame; shorter ones are centred.
    static constexpr size_t kLongDetails = 20;

    UIHint();
    void Init() override;
    void Update(float dt) override;
    void SetActive(bool show, bool runHooks) override;

    // A timed hint; a control other than 0 names its keys in the text.
    void ShowHint(int control, const std::string& text, float duration);
    void SetText(const CEGUI::String& text, float duration);
    void ShowHintWithDetails(const CEGUI::String& text, const CEGUI::String& details, float duration);
    void ClearTimer();
    // The shown hint counts as shown now: its time runs from here.
    void MarkShown();
    // Blinks the hint text (a refused action during a tutorial step).
    void Blink();
    float GetBlinkStart() const { return m_blinkStart; }

    // The text with "$CONTROL$" replaced by the name of the first key or
    // button bound to the control in the active scheme ("UNMAPPED_KEY"'s
    // text when none is), and "$PREV_SLOT$" and "$NEXT_SLOT$" by the slot
    // keys.
    static std::string InsertControlNames(const std::string& text, int control);
    // The text with every "$KEY:<control>$" replaced by the name of the key
    // or button bound to that control (named as in the control files, "Items
    // Panel") in the player's scheme on foot, and every "$SHIP_KEY:<control>$"
    // in his scheme in a ship: the first binding, else the second, else
    // "UNMAPPED_KEY"'s text.
    static std::string InsertBoundKeys(const std::string& text);
    // Ends the timed hint when it shows that text; false when another is
    // shown.
    static bool CancelHint(const std::string& text);

private:
    bool CancelShownHint(const CEGUI::String& text);
    void ShowText(const CEGUI::String& text, bool withDetails);
    void FadeIn(float dt);
    void BlinkStep();

    float m_hintStart = -1.0f;
    float m_hintDuration = -1.0f;
    float m_blinkStart = -1.0f;
    CEGUI::Window* m_text = nullptr;
    CEGUI::Window* m_details = nullptr;
    CEGUI::Window* m_detailsFrame = nullptr;
    CEGUI::Window* m_extensionFrame = nullptr;
};
