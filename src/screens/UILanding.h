#pragma once
#include "core/UIScreenType.h"
#include "ui/UIScreen.h"

namespace CEGUI
{
class EventArgs;
}
class Ship;

// The panel shown while the player sits in his ship parked in a station's
// hangar or landed on a planet (he launches it or gets out), or in a drop
// ship parked in a station (he gets out).
class UILanding : public UIScreen
{
public:
    static constexpr int kType = UIScreen_Landing;

    UILanding();
    void Init() override;
    // Shows the panel when the player's ship stands in a hangar or on the
    // ground, and hides it in space.
    void Update(float dt) override;
    void SetActive(bool show, bool runHooks) override;

    // Launches the controlled ship as the Launch button does.
    void TriggerLaunch();
    // Gets the player out of his ship as the Exit Ship button does.
    void TriggerExitShip();

private:
    bool OnLaunchClicked(const CEGUI::EventArgs& args);
    bool OnExitShipClicked(const CEGUI::EventArgs& args);
    void UpdateAutoShow();
    // Whether the panel belongs on screen now.
    bool ShipIsParked() const;
};
