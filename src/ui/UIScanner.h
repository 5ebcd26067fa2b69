#pragma once
#include "ui/UIScreen.h"
#include "ui/UIScreenType.h"

// The list of objects around the player with scan, hail and jump.
class UIScanner : public UIScreen
{
public:
    static constexpr int kType = UIScreen_Scanner;

    UIScanner();
    void Init() override;
    void Update(float dt) override;
    void SetActive(bool show, bool runHooks) override;
};
