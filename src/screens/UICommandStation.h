#pragma once
#include "core/UIScreenType.h"
#include "core/XML.h"
#include "ui/UIScreen.h"

namespace CEGUI
{
class EventArgs;
class Window;
}
class Fleet;
class Ship;

// The commander's orders to one station while the galaxy map is open: fleet
// ships, troops and the battleship to build, the automatic building of its
// fleet, and its fleet or troops to launch. A launch picks its target on the
// map (the map hands its clicks here meanwhile) and a dialog confirms it.
class UICommandStation : public UIScreen
{
public:
    static constexpr int kType = UIScreen_CommandStation;
    // The totals the counts are shown against.
    static constexpr int kShownShips = 20;
    static constexpr int kShownTroops = 20;
    static constexpr int kShownBattleships = 1;
    // How long the pick's instruction stays in the hint box, in seconds.
    static constexpr float kPickHintSeconds = 600.0f;

    UICommandStation();
    void Init() override;
    void Update(float dt) override;
    void SetActive(bool show, bool runHooks) override;
    void OnDialogResult(bool accepted) override;

    void OpenForStation(MID station);
    MID GetStation() const { return m_station; }
    void Refresh();

    // Whether a fleet or invasion target is being picked on the map.
    bool IsPickingTarget() const { return m_pickingFleetTarget || m_pickingInvasionTarget; }
    bool IsPickingFleetTarget() const { return m_pickingFleetTarget; }
    bool IsPickingInvasionTarget() const { return m_pickingInvasionTarget; }
    void EndTargetPick();
    // A click on the map during a pick.
    void OnColonyPicked(MID target);
    void OnStationPicked(MID target);
    void OnPortalPicked(MID target);
    // The targets waiting for the dialog's answer.
    MID GetInvasionTarget() const { return m_invasionTarget; }
    MID GetFleetTarget() const { return m_fleetTarget; }

private:
    bool OnBuildShip(const CEGUI::EventArgs& args);
    bool OnBuildTroop(const CEGUI::EventArgs& args);
    bool OnBuildBattleShip(const CEGUI::EventArgs& args);
    bool OnLaunchFleet(const CEGUI::EventArgs& args);
    bool OnLaunchTroops(const CEGUI::EventArgs& args);
    bool OnAutoBuild(const CEGUI::EventArgs& args);
    bool OnHover(const CEGUI::EventArgs& args);
    // The station ship and its fleet; null, reported, when either is gone.
    Ship* GetStationShip() const;
    Fleet* GetFleet() const;
    // Orders the command up to count times, stopping at the first refusal.
    void Repeat(int command, int count);
    void RefreshIfActive();
    // Both launches first need the player inside this station.
    bool IsPlayerInStation() const;
    bool HasActiveAttackMission() const;
    void StartPick(bool fleet);
    void Confirm(MID target, bool invasion);
    void Launch(bool invasion);

    MID m_station = 0;
    bool m_refreshing = false;
    bool m_pickingFleetTarget = false;
    bool m_pickingInvasionTarget = false;
    MID m_invasionTarget = 0;
    MID m_fleetTarget = 0;
    CEGUI::Window* m_shipLabel = nullptr;
    CEGUI::Window* m_buildShip = nullptr;
    CEGUI::Window* m_buildShipCost = nullptr;
    CEGUI::Window* m_launchFleet = nullptr;
    CEGUI::Window* m_troop = nullptr;
    CEGUI::Window* m_troopLabel = nullptr;
    CEGUI::Window* m_buildTroop = nullptr;
    CEGUI::Window* m_buildTroopCost = nullptr;
    CEGUI::Window* m_launchTroops = nullptr;
    CEGUI::Window* m_battleShipLabel = nullptr;
    CEGUI::Window* m_buildBattleShip = nullptr;
    CEGUI::Window* m_buildBattleShipCost = nullptr;
    CEGUI::Window* m_autoBuild = nullptr;
};
