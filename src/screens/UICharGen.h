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
};
