#pragma once
#include "ui/UIScreen.h"
#include "ui/UIScreenType.h"

// Character creation: the player picks a person to start a new game with.
class UICharGen : public UIScreen
{
public:
    static constexpr int kType = UIScreen_CharGen;

    UICharGen();
    void Init() override;
    void Update(float dt) override;
    void SetActive(bool show, bool runHooks) override;

    // The chosen entry of the intro's character options and the chosen face
    // variant of its person template; the new-game set-up reads both.
    int GetOptionIndex() const { return m_optionIndex; }
    int GetFaceIndex() const { return m_faceIndex; }

private:
    int m_optionIndex = 0;
    int m_faceIndex = 0;
};
