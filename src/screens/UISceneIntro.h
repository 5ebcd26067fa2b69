#pragma once
#include "ui/UIScreen.h"
#include "ui/UIScreenType.h"

// The caption naming the place the player has entered.
class UISceneIntro : public UIScreen
{
public:
    static constexpr int kType = UIScreen_SceneIntro;

    UISceneIntro();
    void Init() override;
    void Update(float dt) override;
    void SetActive(bool show, bool runHooks) override;
};
