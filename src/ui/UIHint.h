#pragma once
#include <string>

#include "ui/UIScreen.h"
#include "ui/UIScreenType.h"

// Hints and tutorial instructions.
class UIHint : public UIScreen
{
public:
    static constexpr int kType = UIScreen_Hint;

    UIHint();
    void Init() override;
    void Update(float dt) override;
    void SetActive(bool show, bool runHooks) override;

    // Blinks the hint text (a refused action during a tutorial step).
    void Blink();
    float GetBlinkStart() const { return m_blinkStart; }

    // The text with "$CONTROL$" replaced by the keys bound to the control;
    // key names come with the control settings, until then the text stays.
    static std::string InsertControlNames(const std::string& text, int control) { return text; }
    // Ends the hint when it shows that text; hints come with the tutorial
    // steps, so none is shown yet.
    static void CancelHint(const std::string& text) {}

private:
    float m_blinkStart = -1.0f;
};
