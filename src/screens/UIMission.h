#pragma once
#include "ui/UIScreen.h"
#include "core/UIScreenType.h"

// The player's missions.
class UIMission : public UIScreen
{
public:
    static constexpr int kType = UIScreen_Mission;

    UIMission();
    void Init() override;
    void Update(float dt) override;
    void SetActive(bool show, bool runHooks) override;
    // The list shows the player's missions anew; the list comes with the
    // screen's layout, so there is nothing to refresh yet.
    void SelectMission() {}
};
