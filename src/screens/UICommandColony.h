#pragma once
#include <vector>

#include "core/UIScreenType.h"
#include "core/XML.h"
#include "ui/UIScreen.h"

namespace CEGUI
{
class EventArgs;
class Window;
}
class Colony;

// The commander develops one colony while the galaxy map is open: its seven
// kinds of building, standing or offered with their costs, the four kinds
// of defender that the buildings unlock with their counts and an order for
// one more, and the colony's automatic building.
class UICommandColony : public UIScreen
{
public:
    static constexpr int kType = UIScreen_CommandColony;
    static constexpr int kBuildingRows = 7;
    static constexpr int kUnitRows = 4;

    UICommandColony();
    void Init() override;
    void Update(float dt) override;
    void SetActive(bool show, bool runHooks) override;

    void ShowPlanetColony(MID planet);
    void ShowColony(int colonyId);
    void Refresh();
    int GetColonyId() const { return m_colonyId; }

    // The number of a unit row's units, standing and in the reserves
    // (0 troops, 1 turrets, 2 fliers, 3 mechs).
    static int CountUnits(const Colony* colony, int unitRow);

private:
    struct BuildingRow
    {
        CEGUI::Window* row = nullptr;
        CEGUI::Window* label = nullptr;
        CEGUI::Window* offer = nullptr;
        CEGUI::Window* button = nullptr;
        CEGUI::Window* cost = nullptr;
    };
    struct UnitRow
    {
        CEGUI::Window* frame = nullptr;
        CEGUI::Window* label = nullptr;
        CEGUI::Window* button = nullptr;
        CEGUI::Window* cost = nullptr;
    };
    bool OnBuild(const CEGUI::EventArgs& args);
    bool OnIncrement(const CEGUI::EventArgs& args);
    bool OnAutoBuild(const CEGUI::EventArgs& args);
    bool OnHover(const CEGUI::EventArgs& args);
    // The shown colony; without it the error sound and text, reported.
    Colony* GetOrderedColony() const;
    void RefreshIfActive();

    int m_colonyId = 0;
    bool m_refreshing = false;
    BuildingRow m_buildings[kBuildingRows];
    UnitRow m_units[kUnitRows];
    CEGUI::Window* m_troopImage = nullptr;
    CEGUI::Window* m_autoBuild = nullptr;
};
