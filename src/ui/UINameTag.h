#pragma once
#include "ui/UIScreen.h"
#include "ui/UIScreenType.h"

// The name tag over a diagnosed object.
class UINameTag : public UIScreen
{
public:
    static constexpr int kType = UIScreen_NameTag;

    UINameTag();
    void Init() override;
    void Update(float dt) override;
    void SetActive(bool show, bool runHooks) override;
};
