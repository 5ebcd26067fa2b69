#pragma once
#include <memory>
#include <string>
#include <vector>

#include <CEGUI/UDim.h>

#include "core/UIScreenType.h"
#include "ui/UIScreen.h"

namespace CEGUI
{
class EventArgs;
}
class SceneImage;
class Ship;
class ShipComponent;

// The player's ship: its turning model, kills, reputation, health and the
// player's credits, a row per upgradable component with its tech level and
// the price of the next level, the stat meters and, from rank 6 on, the
// experimental techs aboard. In a station the next level of a component is
// bought here. Its teleportation drive's list of destinations (the stations
// of the ship's faction) opens from here too.
class UIShip : public UIScreen
{
public:
    static constexpr int kType = UIScreen_Ship;
    static constexpr int kMaxTechLevel = 5;
    static constexpr int kExperimentalTechSlots = 5;

    UIShip();
    ~UIShip() override;
    void Init() override;
    void Update(float dt) override;
    void SetActive(bool show, bool runHooks) override;
    // The answer of the install question.
    void OnDialogResult(bool accepted) override;
    // The chosen teleport destination.
    void OnDialogListSelection(const CEGUI::String& entry, bool accepted) override;

    // Fills the screen from the player's ship (with its model anew when
    // asked).
    void Refresh(bool loadModel);
    // Checks whether the player's ship may teleport now and either says
    // why not or lists the destinations, answered to the opener.
    void OpenTeleportationDriveMenu(UIScreen* opener);
    // The stations of a faction, by MID, without the one whose interior is
    // the current scene.
    static std::vector<Ship*> GetTeleportDestinations(int faction);
    // The price of a component kind at an upgrade level (1..5) from the
    // ship's faction's table; 0 (reported) when it cannot be priced.
    static int GetUpgradeCost(const Ship* ship, int kind, int level);
    // The row icon of a component kind ("set:S image:I").
    static std::string GetComponentIcon(int kind);

    const ShipComponent* GetPendingInstall() const { return m_pendingInstall; }
    SceneImage* GetScanImage() const { return m_scanImage.get(); }

private:
    struct Row
    {
        int kind = 0;
        CEGUI::Window* icon = nullptr;
        CEGUI::Window* name = nullptr;
        CEGUI::Window* cost = nullptr;
        CEGUI::Window* button = nullptr;
    };

    void SetStatTooltips();
    void ShowComponentRow(const Ship* ship, const Row& row);
    void ShowStatMeters(const Ship* ship);
    void SetMeter(CEGUI::Window* bar, float fill) const;
    void UpdateTooltips(const Ship* ship);
    void SetComponentTooltip(const Ship* ship, const Row& row);
    void SetUpgradeButtonTooltip(const Ship* ship, const Row& row);
    void ShowExperimentalTechs(const Ship* ship);
    void ConfirmInstall(const ShipComponent* component);
    void ShowEMPInstructions();
    bool OnUpgradeClicked(const CEGUI::EventArgs& args);
    bool OnCloseClicked(const CEGUI::EventArgs& args);
    bool OnButtonHovered(const CEGUI::EventArgs& args);

    std::unique_ptr<SceneImage> m_scanImage;
    // The template whose purchase waits for the install question.
    const ShipComponent* m_pendingInstall = nullptr;
    // The warning before a beam upgrade that the energy cannot feed comes
    // once a run.
    bool m_laserWarningShown = false;

    CEGUI::Window* m_title = nullptr;
    CEGUI::Window* m_scanWindow = nullptr;
    CEGUI::Window* m_kills = nullptr;
    CEGUI::Window* m_reputation = nullptr;
    CEGUI::Window* m_healthMeter = nullptr;
    CEGUI::Window* m_healthBackground = nullptr;
    CEGUI::Window* m_healthText = nullptr;
    CEGUI::Window* m_credits = nullptr;
    std::vector<Row> m_rows;
    std::vector<CEGUI::Window*> m_statLabels;
    std::vector<CEGUI::Window*> m_statBars;
    CEGUI::Window* m_techFrame = nullptr;
    std::vector<CEGUI::Window*> m_techSlots;
    CEGUI::Window* m_closeButton = nullptr;
    // Every meter bar's full height and bottom edge, as the speed bar is
    // laid out.
    CEGUI::UDim m_meterHeight{0.0f, 0.0f};
    CEGUI::UDim m_meterBottom{0.0f, 0.0f};
};
