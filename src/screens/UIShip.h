#pragma once
#include "ui/UIScreen.h"
#include "core/UIScreenType.h"

// The player's ship and its components.
class UIShip : public UIScreen
{
public:
    static constexpr int kType = UIScreen_Ship;

    UIShip();
    void Init() override;
    void Update(float dt) override;
    void SetActive(bool show, bool runHooks) override;
    // Opens the list of teleport destinations of the ship's drive (the
    // component pages come with the ship screen).
    void OpenTeleportationDriveMenu() {}
};
