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
    // Shows the faction's resources anew after a command was paid for; the
    // screen shows no figures yet (they come with the command screens), so
    // there is nothing to renew.
    void Refresh() {}
};
