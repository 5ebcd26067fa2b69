#pragma once
#include "core/UIScreenType.h"
#include "core/XML.h"
#include "ui/UIScreen.h"

namespace CEGUI
{
class EventArgs;
class Window;
}

// A planet the commander's faction may claim: found a colony on it or build
// a station in its orbit, each with its cost, or the tooltip tells what it
// already has. A successful order hands over to the screen of what was
// built.
class UICommandPlanet : public UIScreen
{
public:
    static constexpr int kType = UIScreen_CommandPlanet;

    UICommandPlanet();
    void Init() override;
    void Update(float dt) override;
    void SetActive(bool show, bool runHooks) override;

    void OpenForPlanet(MID planet);
    void Refresh();
    MID GetPlanet() const { return m_planet; }
    // The developer console's commanded faction, else the player's.
    static int GetOrderingFaction();

private:
    bool OnColonize(const CEGUI::EventArgs& args);
    bool OnBuildStation(const CEGUI::EventArgs& args);
    bool OnHover(const CEGUI::EventArgs& args);

    MID m_planet = 0;
    CEGUI::Window* m_colonize = nullptr;
    CEGUI::Window* m_colonizeOffer = nullptr;
    CEGUI::Window* m_colonizeButton = nullptr;
    CEGUI::Window* m_colonizeCost = nullptr;
    CEGUI::Window* m_station = nullptr;
    CEGUI::Window* m_stationOffer = nullptr;
    CEGUI::Window* m_stationButton = nullptr;
    CEGUI::Window* m_stationCost = nullptr;
};
