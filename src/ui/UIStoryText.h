#pragma once
#include "ui/UIScreen.h"
#include "ui/UIScreenType.h"

// A story caption that fades in and out.
class UIStoryText : public UIScreen
{
public:
    static constexpr int kType = UIScreen_StoryText;

    UIStoryText();
    void Init() override;
    void Update(float dt) override;
    void SetActive(bool show, bool runHooks) override;
};
