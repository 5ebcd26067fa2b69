#pragma once
#include "core/UIScreenType.h"
#include "ui/UIScreen.h"

namespace CEGUI
{
class EventArgs;
class Window;
}
class Colony;
class Planet;
class Ship;

// The title bar over the open command screen: the colony, planet or station
// it commands, with the colony's defence and income meters, the station's
// fleet and troop meters or the planet's information. Its close button
// closes every command screen. Its levels are the one measure of how well a
// colony or a station is defended, for every screen that shows one.
class UICommandHeader : public UIScreen
{
public:
    static constexpr int kType = UIScreen_CommandHeader;

    UICommandHeader();
    void Init() override;
    void Update(float dt) override;
    void SetActive(bool show, bool runHooks) override;

    // 0 to 1 at full strength (20 troops, 5 turrets, 5 fliers, 1 mech), each
    // counted with the colony's reserves. 0, reported, for no colony.
    static float GetColonyDefenseLevel(const Colony* colony);
    // 0 without an extractor, 0.5 with one, 1 with a refinery as well.
    static float GetColonyIncomeRate(const Colony* colony);
    // The station's fleet (the player's ship left out) towards 20 ships
    // makes 0.8, its battleship the other 0.2.
    static float GetStationFleetLevel(const Ship* station);
    // The station's troops towards 20.
    static float GetStationTroopLevel(const Ship* station);

    void ShowColonyStats(const Colony* colony);
    void ShowStationStats(const Ship* station);
    void ShowPlanetInfo(const Planet* planet);

    // The width scale of a full meter, as the layout draws it.
    float GetFullMeterWidth() const { return m_fullMeterWidth; }

private:
    // Draws a meter at the level (unclamped: more than full overflows).
    void SetMeter(CEGUI::Window* meter, float level) const;
    void ShowGroups(bool colony, bool station, bool planet);
    bool OnClose(const CEGUI::EventArgs& args);
    bool OnHover(const CEGUI::EventArgs& args);

    CEGUI::Window* m_title = nullptr;
    CEGUI::Window* m_colonyFrame = nullptr;
    CEGUI::Window* m_defenseMeter = nullptr;
    CEGUI::Window* m_resourceMeter = nullptr;
    CEGUI::Window* m_stationFrame = nullptr;
    CEGUI::Window* m_fleetMeter = nullptr;
    CEGUI::Window* m_troopMeter = nullptr;
    CEGUI::Window* m_planetInfo = nullptr;
    CEGUI::Window* m_close = nullptr;
    float m_fullMeterWidth = 0.0f;
};
