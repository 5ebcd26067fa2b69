#pragma once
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

private:
    float m_blinkStart = -1.0f;
};
