#pragma once
#include "ui/UIScreen.h"
#include "ui/UIScreenType.h"

// Editing the bindings of a control scheme.
class UIControlEdit : public UIScreen
{
public:
    static constexpr int kType = UIScreen_ControlEdit;

    UIControlEdit();
    void Init() override;
    void Update(float dt) override;
    void SetActive(bool show, bool runHooks) override;

    // Whether the screen waits for a key to bind (Escape is then bound).
    bool IsKeyCaptureVisible() const;
};
