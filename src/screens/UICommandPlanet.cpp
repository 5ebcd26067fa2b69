/*
 * Offers a colony and a station for one planet and carries out the purchase. OpenForPlanet stores
 * the planet, shows the screen and has Refresh fill in offers, costs and tooltips from what
 * already stands there. A click gives the order for the ordering faction with the planet as its
 * target; a refusal shows its text, while success announces the result and requests the command
 * screen of the new colony or station. The stored planet lasts only while the screen is shown,
 * since hiding resets it to 0.
 */
#include "screens/UICommandPlanet.h"

#include <CEGUI/CEGUI.h>

#include "console/ConsoleSystem.h"
#include "core/LogSystem.h"
#include "core/TextDirectory.h"
#include "objects/ObjectNames.h"
#include "objects/Person.h"
#include "objects/Planet.h"
#include "objects/Ship.h"
#include "screens/UICommandOrders.h"
#include "screens/UITextMessage.h"
#include "strategy/ColonySystem.h"
#include "strategy/CommandDesc.h"
#include "strategy/CommandSystem.h"
#include "strategy/FactionSystem.h"
#include "ui/UIScanDetails.h"
#include "ui/UISystem.h"
#include "world/Station.h"
#include "world/UniverseSystem.h"

namespace
{
std::string PlanetTip(const char* id, const std::string& planet, int cost)
{
    std::string text = commandui::Text(id);
    TextDirectory::InsertVar(text, "$PLANET_NAME$", planet);
    TextDirectory::InsertVar(text, "$RESOURCE_COST$", std::to_string(cost));
    return text;
}
}

UICommandPlanet::UICommandPlanet() : UIScreen(ScreenAlign_KeepLeft, kType, "CommandPlanet", true, false)
{
    m_colonize = LayoutWindow("CommandPlanet/Colonize");
    m_colonizeOffer = LayoutWindow("CommandPlanet/Colonize/Upgrade");
    m_colonizeButton = LayoutWindow("CommandPlanet/Colonize/Upgrade/Button");
    m_colonizeCost = LayoutWindow("CommandPlanet/Colonize/Upgrade/Cost");
    m_station = LayoutWindow("CommandPlanet/BuildStation");
    m_stationOffer = LayoutWindow("CommandPlanet/BuildStation/Upgrade");
    m_stationButton = LayoutWindow("CommandPlanet/BuildStation/Upgrade/Button");
    m_stationCost = LayoutWindow("CommandPlanet/BuildStation/Upgrade/Cost");
}

void UICommandPlanet::Init()
{
    using Handler = bool (UICommandPlanet::*)(const CEGUI::EventArgs&);
    // Both buttons get the same two subscriptions, so a further button needs only a new entry
    // here. One that the layout lacks is skipped.
    const std::pair<CEGUI::Window*, Handler> buttons[] = {{m_colonizeButton, &UICommandPlanet::OnColonize},
                                                          {m_stationButton, &UICommandPlanet::OnBuildStation}};
    for (const auto& [button, handler] : buttons)
        if (button)
        {
            button->subscribeEvent(CEGUI::PushButton::EventClicked, CEGUI::Event::Subscriber(handler, this));
            button->subscribeEvent(CEGUI::Window::EventMouseEntersArea,
                                   CEGUI::Event::Subscriber(&UICommandPlanet::OnHover, this));
        }
}

void UICommandPlanet::Update(float)
{
    UpdateSlideIn();
    UpdateSlideOut();
    // The screen belongs to the galaxy map and does not outlive it. The slides above run first, so
    // that one under way goes on while the screen is inactive.
    if (m_active && !UISystem::Get()->IsScreenActive(UIScreen_GalaxyView))
        SetActive(false, false);
}

void UICommandPlanet::SetActive(bool show, bool runHooks)
{
    if (show == m_active)
        return;
    if (show)
    {
        // Returning here leaves the screen inactive, so the Refresh that follows in OpenForPlanet
        // does nothing.
        if (!commandui::MayShow())
            return;
        commandui::HideOthers(kType);
        SlideIn(Slide_Right, commandui::kSlideInSeconds);
    }
    else
    {
        SlideOut(Slide_Left, commandui::kSlideOutSeconds);
        // Forgets the planet, so code that may run across a hide must hold its own copy of the id,
        // as the two order handlers do.
        m_planet = 0;
    }
    UIScreen::SetActive(show, runHooks);
}

void UICommandPlanet::OpenForPlanet(MID planet)
{
    // Set before the screen shows, because Refresh reads it. If the screen is already open for
    // another planet, SetActive returns at once and Refresh alone switches the contents.
    m_planet = planet;
    SetActive(true, true);
    Refresh();
    if (UIScanDetails* details = UISystem::Get()->GetScreen<UIScanDetails>())
        details->ShowFor(planet, true);
}

int UICommandPlanet::GetOrderingFaction()
{
    // A faction chosen in the console takes precedence over the player's own; 0 means that none is
    // chosen.
    if (const ConsoleSystem* console = ConsoleSystem::Get(); console && console->GetCommandedFaction() != 0)
        return console->GetCommandedFaction();
    return FactionSystem::Get()->GetPlayerFaction();
}

void UICommandPlanet::Refresh()
{
    if (!m_active)
        return;
    UniverseSystem* universe = UniverseSystem::Get();
    const Planet* planet = universe->GetPlanet(m_planet);
    if (!planet)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    const std::string name = GetMobileName(planet);
    const bool hasColony = ColonySystem::Get()->GetColonyOnPlanet(m_planet) != nullptr;
    commandui::SetVisible(m_colonizeOffer, !hasColony);
    // Fetched even when a colony stands, because the tooltip is given the cost in both cases. Only
    // the price on the offer is left alone then, as the offer is hidden.
    const int colonyCost = commandui::Cost(Command_ColonizePlanet);
    if (!hasColony)
        commandui::SetText(m_colonizeCost, std::to_string(colonyCost));
    const std::string colonyTip =
        PlanetTip(hasColony ? "TOOLTIP_ALREADY_HAS_COLONY" : "TOOLTIP_COLONIZE_PLANET", name, colonyCost);
    // The row and the offer inside it get the same tip, so it reads the same whichever of them the
    // mouse is over.
    commandui::SetTooltip(m_colonize, colonyTip);
    commandui::SetTooltip(m_colonizeOffer, colonyTip);

    // The station follows the same pattern, but independently: a planet can show one offer, both
    // or neither.
    const bool hasStation = universe->GetStationByOrbitPlanet(m_planet) != nullptr;
    commandui::SetVisible(m_stationOffer, !hasStation);
    const int stationCost = commandui::Cost(Command_BuildStation);
    if (!hasStation)
        commandui::SetText(m_stationCost, std::to_string(stationCost));
    const std::string stationTip =
        PlanetTip(hasStation ? "TOOLTIP_ALREADY_HAS_STATION" : "TOOLTIP_BUILD_STATION", name, stationCost);
    commandui::SetTooltip(m_station, stationTip);
    commandui::SetTooltip(m_stationOffer, stationTip);
}

bool UICommandPlanet::OnColonize(const CEGUI::EventArgs&)
{
    commandui::Remind();
    if (!UniverseSystem::Get()->GetPlayerPerson())
    {
        GAME_ASSERT_FAIL();
        return true;
    }
    // Copied because the id is still needed after the order, and m_planet becomes 0 if the screen
    // is hidden in the meantime.
    const MID planetMid = m_planet;
    std::string message;
    // No unit carries out this order, hence the 0; the planet is the target. On refusal the screen
    // stays as it is and the player can try again.
    if (!commandui::Order(GetOrderingFaction(), 0, Command_ColonizePlanet, message, false, planetMid))
    {
        commandui::Refuse(message);
        return true;
    }
    commandui::Accept();
    const Planet* planet = UniverseSystem::Get()->GetPlanet(planetMid);
    if (!planet)
    {
        GAME_ASSERT_FAIL();
        return true;
    }
    // Filled in two steps: the planet's name goes into the colony's location text, and that whole
    // text then goes into the announcement.
    std::string colony = commandui::Text("COLONY_LOCATION");
    TextDirectory::InsertVar(colony, "$PLANET$", GetMobileName(planet));
    std::string text = commandui::Text("UI_COMMAND_COLONY_FOUNDED");
    TextDirectory::InsertVar(text, "$COLONY$", colony);
    UITextMessage::Show(text, commandui::kRefusalSeconds);
    // The colony's screen is asked for by planet, so the new colony's own id is not needed here.
    CommandSystem::Get()->RequestCommandScreen(UIScreen_CommandColony, planetMid);
    return true;
}

bool UICommandPlanet::OnBuildStation(const CEGUI::EventArgs&)
{
    commandui::Remind();
    if (!UniverseSystem::Get()->GetPlayerPerson())
    {
        GAME_ASSERT_FAIL();
        return true;
    }
    const MID planetMid = m_planet;
    std::string message;
    if (!commandui::Order(GetOrderingFaction(), 0, Command_BuildStation, message, false, planetMid))
    {
        commandui::Refuse(message);
        return true;
    }
    commandui::Accept();
    // The order reports only success or failure, so the new station is found through the planet it
    // orbits. Its name and id come from the associated ship, and lacking either object ends the
    // handler with a report, after the order has already gone through.
    const Station* station = UniverseSystem::Get()->GetStationByOrbitPlanet(planetMid);
    const Ship* ship = station ? station->GetAssociatedShip() : nullptr;
    if (!ship)
    {
        GAME_ASSERT_FAIL();
        return true;
    }
    std::string text = commandui::Text("UI_COMMAND_STATION_BUILT");
    TextDirectory::InsertVar(text, "$STATION$", GetMobileName(ship));
    UITextMessage::Show(text, commandui::kRefusalSeconds);
    // Unlike the colony's request, this one passes the id of the station's ship, which is also
    // what the header looks up for its title and meters.
    CommandSystem::Get()->RequestCommandScreen(UIScreen_CommandStation, ship->GetMID());
    return true;
}

bool UICommandPlanet::OnHover(const CEGUI::EventArgs&)
{
    commandui::PlayHover(this);
    return true;
}
