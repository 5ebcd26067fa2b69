#pragma once
#include "ui/UIScreen.h"
#include "core/UIScreenType.h"

// The faction's resources on the command screens.
class UICommandResources : public UIScreen
{
public:
    static constexpr int kType = UIScreen_CommandResources;

    UICommandResources();
    void Init() override;
    void Update(float dt) override;
    void SetActive(bool show, bool runHooks) override;
};
