#pragma once
#include <memory>
#include <string>

#include <CEGUI/UDim.h>

#include "core/XML.h"
#include "ui/UIScreen.h"
#include "core/UIScreenType.h"

namespace CEGUI
{
class EventArgs;
class Window;
}
class Colony;
class Mobile;
class Planet;
class SceneImage;
class Wormhole;

// The details of a scanned object: its turning image, a title and the panel
// of its kind, revealed behind a sweeping scan line.
class UIScanDetails : public UIScreen
{
public:
    static constexpr int kType = UIScreen_ScanDetails;
    // A power of 10 fills the power meter.
    static constexpr int kMaxPower = 10;
    // The looked-up name of how rich in resources the planet is ("none"
    // for no planet, with an assertion).
    static std::string GetPlanetResourceText(const Planet* planet);

    UIScanDetails();
    ~UIScanDetails() override;
    void Init() override;
    void Update(float dt) override;
    void SetActive(bool show, bool runHooks) override;

    // Shows the object's details (looked up in the whole universe, or in the
    // current scene). An object that does not exist asserts and shows nothing.
    void ShowFor(MID mid, bool universeWide);
    // Shows the colony panel for a colony and its planet. A colony that does
    // not exist, or whose planet is missing, asserts and shows nothing.
    void ShowForColony(int colonyId);
    MID GetShownMID() const { return m_shownMID; }
    // The play time the panel was shown at; -1 while hidden.
    float GetShownAt() const { return m_shownAt; }

private:
    void ShowPanel(CEGUI::Window* panel);
    void ShowMilitaryUnit(const Mobile* mobile, int power);
    void ShowDevice(const Mobile* mobile);
    void ShowPlanet(const Planet* planet);
    void ShowWormhole(const Wormhole* wormhole);
    void ShowColony(const Colony* colony, const Planet* planet);
    // What lives on the planet's surface: the text of "LIFEFORMS_...".
    std::string LifeformsText(const Planet* planet) const;
    void SetScanImage(const Mobile* mobile);
    void SetPower(int power);
    void UpdateReveal();
    bool OnClose(const CEGUI::EventArgs& args);
    bool OnCloseHover(const CEGUI::EventArgs& args);

    MID m_shownMID = 0;
    CEGUI::Window* m_activePanel = nullptr;
    float m_panelStart = -1.0f;
    std::unique_ptr<SceneImage> m_scanImage;
    float m_shownAt = -1.0f;
    CEGUI::UDim m_powerMeterWidth;

    CEGUI::Window* m_title = nullptr;
    CEGUI::Window* m_imageWindow = nullptr;
    CEGUI::Window* m_scanLines = nullptr;
    CEGUI::Window* m_close = nullptr;
    CEGUI::Window* m_military = nullptr;
    CEGUI::Window* m_asteroid = nullptr;
    CEGUI::Window* m_device = nullptr;
    CEGUI::Window* m_planet = nullptr;
    CEGUI::Window* m_wormhole = nullptr;
    CEGUI::Window* m_colony = nullptr;
};
