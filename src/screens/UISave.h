#pragma once
#include "ui/UIScreen.h"
#include "ui/UIScreenType.h"

// Saving the game under a name.
class UISave : public UIScreen
{
public:
    static constexpr int kType = UIScreen_Save;

    UISave();
    void Init() override;
    void Update(float dt) override;
    void SetActive(bool show, bool runHooks) override;

    // The confirm key: saves under the entered name.
    void HandleConfirm();
};
