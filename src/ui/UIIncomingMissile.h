#pragma once
#include "ui/UIScreen.h"
#include "ui/UIScreenType.h"

// The warning of missiles flying at the player.
class UIIncomingMissile : public UIScreen
{
public:
    static constexpr int kType = UIScreen_IncomingMissile;

    UIIncomingMissile();
    void Init() override;
    void Update(float dt) override;
    void SetActive(bool show, bool runHooks) override;
};
