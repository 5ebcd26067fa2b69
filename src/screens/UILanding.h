#pragma once
#include <vector>

#include <CEGUI/Event.h>

#include "core/UIScreenType.h"
#include "ui/UIScreen.h"

namespace CEGUI
{
class EventArgs;
}
class Scene;
class Ship;

// The panel shown while the player sits in his ship parked in a station's
// hangar or landed on a planet (he launches it or gets out), or in a drop
// ship parked in a station (he gets out). Before a launch from a station
// it warns of charges not full or a damaged shield; before leaving a planet
// whose rune he still seeks it asks. It also pulses the "awaiting
// clearance" and "queued for docking" texts.
class UILanding : public UIScreen
{
public:
    static constexpr int kType = UIScreen_Landing;
    // How often the docking queues of the stellar are looked at again.
    static constexpr float kDockingCheckInterval = 3.41f;

    UILanding();
    // Its buttons outlive it (the layout goes with the interface): their
    // handlers are taken off so that a window destroyed later under the
    // mouse calls nothing of a panel that is gone.
    ~UILanding() override;
    void Init() override;
    // Shows the panel when the player's ship stands in a hangar or on the
    // ground, and hides it in space; pulses the queue texts.
    void Update(float dt) override;
    void SetActive(bool show, bool runHooks) override;
    void OnDialogResult(bool accepted) override;

    // Launches the controlled ship as the Launch button does (with its
    // questions).
    void TriggerLaunch();
    // Gets the player out of the ship or drop ship the camera follows, as
    // the Exit Ship button does; the Escape and back keys do this.
    void TriggerExitShip();

    // The station ship whose interior the scene is (not destroyed); null
    // when none.
    static Ship* FindStationShip(const Scene* scene);

private:
    std::vector<CEGUI::Event::Connection> m_buttonHandlers;
    bool OnLaunchClicked(const CEGUI::EventArgs& args);
    bool OnExitShipClicked(const CEGUI::EventArgs& args);
    bool OnCloseClicked(const CEGUI::EventArgs& args);
    bool OnButtonHovered(const CEGUI::EventArgs& args);
    void UpdateAutoShow();
    void UpdateAwaitingClearance(float dt);
    void UpdateQueuedForDocking(float dt);
    // Whether the panel belongs on screen now.
    bool ShipIsParked() const;
    // The questions before a launch; true when one was asked.
    bool ConfirmLaunchWarnings(const Ship* ship);
    bool ConfirmLeaveRunePlanet();
    // The ship waits for the station's hangar to let it out.
    void QueueLaunchFromStation(Ship* ship);
    void ExitShip(Ship* ship);
    void ExitDropShip(const Mobile* dropShip);
    void SetTitle();
    void SetupDPadNavigation();

    bool m_runeConfirmPending = false;
    bool m_clearanceRising = false;
    bool m_dockingRising = false;
    float m_lastDockingCheck = -1.0f;
    bool m_queuedForDocking = false;
};
