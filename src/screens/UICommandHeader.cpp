/*
 * Puts the title bar and meters over whichever command screen is open. Update drives it: while the
 * header is closed and the galaxy view's controls are up, it looks for an open colony, planet or
 * station screen, opens itself, writes the title and fills the matching group. Once open it is not
 * filled again from there; it then only watches for the command screens to go. SetActive ties the
 * two together the other way, as hiding the header also hides those screens. The level functions
 * are static and keep no state, and SetMeter turns their result into a width.
 */
#include "screens/UICommandHeader.h"

#include <CEGUI/CEGUI.h>

#include "core/LogSystem.h"
#include "core/TextDirectory.h"
#include "core/UIText.h"
#include "fleets/Fleet.h"
#include "fleets/FleetSystem.h"
#include "objects/ObjectNames.h"
#include "objects/Planet.h"
#include "objects/Ship.h"
#include "screens/UICommandColony.h"
#include "screens/UICommandOrders.h"
#include "screens/UICommandPlanet.h"
#include "screens/UICommandStation.h"
#include "strategy/Colony.h"
#include "strategy/ColonySystem.h"
#include "travel/DropShipSystem.h"
#include "travel/TroopInvasionForce.h"
#include "ui/UISystem.h"
#include "world/UniverseSystem.h"

namespace
{
constexpr float kHeaderSlideIn = 0.4f;
constexpr float kHeaderSlideOut = 0.3f;
constexpr int kHeaderTooltipLine = 60;
// Counts that fill a unit's share of a meter. Mechs have no constant, because a single one already
// gives its whole 0.2. The troop figure serves both the colony's defence and the station's troops.
constexpr float kHeaderFullTroops = 20.0f;
constexpr float kHeaderFullTurrets = 5.0f;
constexpr float kHeaderFullFliers = 5.0f;
constexpr float kHeaderFullShips = 20.0f;
}

UICommandHeader::UICommandHeader() : UIScreen(ScreenAlign_KeepCentre, kType, "CommandHeader", false, false)
{
    m_title = LayoutWindow("CommandHeader/Title");
    m_colonyFrame = LayoutWindow("CommandHeader/ColonyStats/Frame");
    m_defenseMeter = LayoutWindow("CommandHeader/ColonyStats/DefenseMeter");
    m_resourceMeter = LayoutWindow("CommandHeader/ColonyStats/ResourceMeter");
    m_stationFrame = LayoutWindow("CommandHeader/StationStats/Frame");
    m_fleetMeter = LayoutWindow("CommandHeader/StationStats/FleetMeter");
    m_troopMeter = LayoutWindow("CommandHeader/StationStats/TroopMeter");
    m_planetInfo = LayoutWindow("CommandHeader/PlanetInfo");
    m_close = LayoutWindow("CommandHeader/CloseButton");
    // The layout draws the meter full, so its width must be read here, before SetMeter first
    // changes it. This one width scales all four meters; without the defence meter it stays 0 and
    // they all draw with no width.
    if (m_defenseMeter)
        m_fullMeterWidth = m_defenseMeter->getWidth().d_scale;
}

void UICommandHeader::Init()
{
    if (m_close)
    {
        m_close->subscribeEvent(CEGUI::PushButton::EventClicked,
                                CEGUI::Event::Subscriber(&UICommandHeader::OnClose, this));
        m_close->subscribeEvent(CEGUI::Window::EventMouseEntersArea,
                                CEGUI::Event::Subscriber(&UICommandHeader::OnHover, this));
    }
    // The meter and its background carry the same tip, so it also shows over the part that a low
    // meter leaves bare.
    const std::pair<const char*, const char*> meters[] = {
        {"CommandHeader/ColonyStats/DefenseMeter", "TOOLTIP_COLONY_DEFENSE_METER"},
        {"CommandHeader/ColonyStats/DefenseMeterBackground", "TOOLTIP_COLONY_DEFENSE_METER"},
        {"CommandHeader/ColonyStats/ResourceMeter", "TOOLTIP_COLONY_RESOURCE_METER"},
        {"CommandHeader/ColonyStats/ResourceMeterBackground", "TOOLTIP_COLONY_RESOURCE_METER"},
        {"CommandHeader/StationStats/FleetMeter", "TOOLTIP_STATION_FLEET_METER"},
        {"CommandHeader/StationStats/FleetMeterBackground", "TOOLTIP_STATION_FLEET_METER"},
        {"CommandHeader/StationStats/TroopMeter", "TOOLTIP_STATION_TROOPS_METER"},
        {"CommandHeader/StationStats/TroopMeterBackground", "TOOLTIP_STATION_TROOPS_METER"},
    };
    for (const auto& [path, text] : meters)
        if (CEGUI::Window* window = LayoutWindow(path))
            window->setTooltipText(InsertLineBreaks(
                ToCEGUIString(std::string(commandui::kSmallTooltip) + commandui::Text(text)), kHeaderTooltipLine));
}

// --- Levels ------------------------------------------------------------------

float UICommandHeader::GetColonyDefenseLevel(const Colony* colony)
{
    if (!colony)
    {
        GAME_ASSERT_FAIL();
        return 0.0f;
    }
    const float troops = static_cast<float>(colony->CountTroops(true));
    const float turrets = static_cast<float>(colony->CountTurrets(true));
    const float fliers = static_cast<float>(colony->CountFliers(true));
    const float mechs = static_cast<float>(colony->CountMechs(true));
    // Troops weigh 0.4 and the other three 0.2 each. With 10 troops, 5 turrets, no fliers and 1
    // mech this is 0.2 + 0.2 + 0 + 0.2 = 0.6. No share is capped, so 40 troops alone give 0.8 and
    // a second mech adds another 0.2.
    const float level = 0.4f * troops / kHeaderFullTroops + 0.2f * turrets / kHeaderFullTurrets +
                        0.2f * fliers / kHeaderFullFliers + 0.2f * mechs;
    return level;
}

float UICommandHeader::GetColonyIncomeRate(const Colony* colony)
{
    if (!colony)
    {
        GAME_ASSERT_FAIL();
        return 0.0f;
    }
    // Building 1 is the extractor and 2 the refinery. The extractor is tested first, so a refinery
    // standing without one still yields 0.
    if (!colony->HasBuilding(1))
        return 0.0f;
    return colony->HasBuilding(2) ? 1.0f : 0.5f;
}

float UICommandHeader::GetStationFleetLevel(const Ship* station)
{
    if (!station)
    {
        GAME_ASSERT_FAIL();
        return 0.0f;
    }
    FleetSystem* fleets = FleetSystem::Get();
    // Looked up by the station's own id as home base. A station without a fleet counts as an error
    // here, not as an empty fleet: it is reported and the level is 0.
    const Fleet* fleet = fleets->FindFleetByHomeBase(station->GetMID(), true);
    if (!fleet)
    {
        GAME_ASSERT_FAIL();
        return 0.0f;
    }
    int ships = fleet->GetTotalShips();
    // The player's ship is taken out so that joining the fleet does not raise the station's level.
    if (fleets->IsPlayerShipInFleet(fleet->GetId(), false))
        --ships;
    // Example: 11 ships with the player's among them count as 10, which makes 10 * 0.8 / 20 = 0.4;
    // a battleship lifts that to 0.6. More than 20 ships go past 0.8, as nothing is capped.
    float level = static_cast<float>(ships) * 0.8f / kHeaderFullShips;
    if (fleets->GetHomeBaseBattleship(station->GetMID()) != 0)
        level += 0.2f;
    return level;
}

float UICommandHeader::GetStationTroopLevel(const Ship* station)
{
    // A null station skips the lookup and ends in the same reported 0 as a station without a
    // force. Troops are not capped either: 30 of them give 1.5.
    const TroopInvasionForce* force =
        station ? DropShipSystem::Get()->FindTroopInvasionForceByHomeBase(station->GetMID(), true) : nullptr;
    if (!force)
    {
        GAME_ASSERT_FAIL();
        return 0.0f;
    }
    return static_cast<float>(force->GetNumTroops()) / kHeaderFullTroops;
}

// --- Display -----------------------------------------------------------------

void UICommandHeader::SetMeter(CEGUI::Window* meter, float level) const
{
    if (meter)
        meter->setWidth(CEGUI::UDim(m_fullMeterWidth * level, 0.0f));
}

// The three groups share the header, and each caller turns on one and passes false for the other
// two, so nothing of the previous subject stays visible.
void UICommandHeader::ShowGroups(bool colony, bool station, bool planet)
{
    commandui::SetVisible(m_colonyFrame, colony);
    commandui::SetVisible(m_stationFrame, station);
    commandui::SetVisible(m_planetInfo, planet);
}

void UICommandHeader::ShowColonyStats(const Colony* colony)
{
    if (!colony)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    ShowGroups(true, false, false);
    SetMeter(m_defenseMeter, GetColonyDefenseLevel(colony));
    SetMeter(m_resourceMeter, GetColonyIncomeRate(colony));
}

void UICommandHeader::ShowStationStats(const Ship* station)
{
    if (!station)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    ShowGroups(false, true, false);
    SetMeter(m_fleetMeter, GetStationFleetLevel(station));
    SetMeter(m_troopMeter, GetStationTroopLevel(station));
}

void UICommandHeader::ShowPlanetInfo(const Planet* planet)
{
    if (!planet)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    ShowGroups(false, false, true);
}

// --- Showing -----------------------------------------------------------------

void UICommandHeader::Update(float)
{
    // The slides advance before any of the returns below, so a slide out still runs to its end
    // after the header has become inactive.
    UpdateSlideIn();
    UpdateSlideOut();
    UISystem* ui = UISystem::Get();
    // Set anew on every update: the window gives way to the hint screen while the header stays
    // active, and returns by itself when the hint goes.
    if (m_active && m_window)
        m_window->setVisible(!ui->IsScreenActive(UIScreen_Hint));
    // Past this block the header is closed and the galaxy view's controls are up, the one case in
    // which it opens. Otherwise the block only decides whether to close, which it does once none
    // of the three command screens is active.
    if (m_active || !ui->IsScreenActive(UIScreen_GalaxyViewControls))
    {
        if (ui->IsScreenActive(UIScreen_CommandColony))
            return;
        if (!ui->IsScreenActive(UIScreen_CommandPlanet) && !ui->IsScreenActive(UIScreen_CommandStation))
            SetActive(false, false);
        return;
    }
    UniverseSystem* universe = UniverseSystem::Get();
    if (ui->IsScreenActive(UIScreen_CommandColony))
    {
        const UICommandColony* screen = ui->GetScreen<UICommandColony>();
        const Colony* colony = ColonySystem::Get()->GetColony(screen->GetColonyId());
        const Planet* planet = colony ? universe->GetPlanet(colony->GetPlanetMID()) : nullptr;
        // The subject is looked up before SetActive, here and in the two branches below. If it is
        // gone the header stays closed, and the next update tries again.
        if (!planet)
        {
            GAME_ASSERT_FAIL();
            return;
        }
        SetActive(true, true);
        std::string title = commandui::Text("COLONY_LOCATION");
        TextDirectory::InsertVar(title, "$PLANET$", GetMobileName(planet));
        commandui::SetText(m_title, title);
        ShowColonyStats(colony);
    }
    else if (ui->IsScreenActive(UIScreen_CommandPlanet))
    {
        const Planet* planet = universe->GetPlanet(ui->GetScreen<UICommandPlanet>()->GetPlanet());
        if (!planet)
        {
            GAME_ASSERT_FAIL();
            return;
        }
        SetActive(true, true);
        std::string title = commandui::Text("PLANET_NAME");
        TextDirectory::InsertVar(title, "$NAME$", GetMobileName(planet));
        commandui::SetText(m_title, title);
        ShowPlanetInfo(planet);
    }
    else if (ui->IsScreenActive(UIScreen_CommandStation))
    {
        const Ship* station = universe->GetShip(ui->GetScreen<UICommandStation>()->GetStation());
        if (!station)
        {
            GAME_ASSERT_FAIL();
            return;
        }
        SetActive(true, true);
        commandui::SetText(m_title, GetMobileName(station));
        ShowStationStats(station);
    }
}

void UICommandHeader::SetActive(bool show, bool runHooks)
{
    // Without this test Update's repeated calls to hide would restart the slide out and close the
    // command screens again.
    if (show == m_active)
        return;
    if (show)
        SlideIn(Slide_Down, kHeaderSlideIn);
    else
    {
        SlideOut(Slide_Up, kHeaderSlideOut);
        // The scan details go along with the command screens, as they are opened beside them. This
        // is how the close button, which only hides the header, ends commanding altogether.
        UISystem::Get()->SetScreensActive(
            {UIScreen_CommandColony, UIScreen_CommandPlanet, UIScreen_CommandStation, UIScreen_ScanDetails}, false);
    }
    UIScreen::SetActive(show, runHooks);
}

bool UICommandHeader::OnClose(const CEGUI::EventArgs&)
{
    SetActive(false, true);
    return true;
}

bool UICommandHeader::OnHover(const CEGUI::EventArgs&)
{
    commandui::PlayHover(this);
    return true;
}
