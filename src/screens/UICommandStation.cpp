/*
 * Runs the orders to one station: OpenForStation stores its id, and the labels, costs and orders
 * all work from that id. Build buttons order at once through commandui::Order, while a launch goes
 * through several steps. StartPick waits for a click on the map, the picked target is tested and
 * handed to Confirm, and the dialog's answer arrives in OnDialogResult, which calls Launch. The
 * pick flags and the two pending targets carry the state between these steps, and hiding the
 * screen clears them.
 */
#include "screens/UICommandStation.h"

#include <algorithm>

#include <CEGUI/CEGUI.h>

#include "console/ConsoleSystem.h"
#include "core/EnumMap.h"
#include "core/LogSystem.h"
#include "core/TextDirectory.h"
#include "fleets/Fleet.h"
#include "fleets/FleetSystem.h"
#include "missions/Mission.h"
#include "missions/MissionSystem.h"
#include "objects/ObjectNames.h"
#include "objects/Person.h"
#include "objects/Planet.h"
#include "objects/Ship.h"
#include "screens/GalaxyModel.h"
#include "screens/UICommandHeader.h"
#include "screens/UICommandOrders.h"
#include "screens/UIDialog.h"
#include "screens/UIGalaxyView.h"
#include "screens/UITextMessage.h"
#include "sound/SoundSystem.h"
#include "sound/UISoundType.h"
#include "strategy/CommandDesc.h"
#include "strategy/CommandSystem.h"
#include "strategy/Faction.h"
#include "strategy/FactionSystem.h"
#include "strategy/StrategySystem.h"
#include "travel/DropShipSystem.h"
#include "travel/TroopInvasionForce.h"
#include "ui/UIHint.h"
#include "ui/UIScanDetails.h"
#include "ui/UISystem.h"
#include "world/SceneSystem.h"
#include "world/Station.h"
#include "world/UniverseSystem.h"

namespace
{
// Handed to Refuse with the launch refusals; the one about another fleet already out, which has a
// home base to name, gets 7 instead of 5.
constexpr float kStationLaunchRefusal = 5.0f;
constexpr float kStationOtherFleetOut = 7.0f;
constexpr float kStationCancelSeconds = 2.0f;
constexpr float kStationLaunchedSeconds = 10.0f;

void SetStationCursor(const char* image)
{
    CEGUI::System* system = CEGUI::System::getSingletonPtr();
    if (!system)
        return;
    // An image name that is not defined is reported and the cursor stays as it was, since CEGUI
    // would throw on looking it up.
    if (!CEGUI::ImageManager::getSingleton().isDefined(image))
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // The default is what windows without a cursor of their own show from
    // the next move on; the cursor on screen changes at once.
    CEGUI::MouseCursor& cursor = system->getDefaultGUIContext().getMouseCursor();
    cursor.setDefaultImage(image);
    cursor.setImage(image);
}
}

UICommandStation::UICommandStation() : UIScreen(ScreenAlign_KeepLeft, kType, "CommandStation", true, false)
{
    m_shipLabel = LayoutWindow("CommandStation/Ship/Label");
    m_buildShip = LayoutWindow("CommandStation/BuildShip/Button");
    m_buildShipCost = LayoutWindow("CommandStation/BuildShip/Cost");
    m_launchFleet = LayoutWindow("CommandStation/LaunchFleet/Button");
    m_troop = LayoutWindow("CommandStation/Troop");
    m_troopLabel = LayoutWindow("CommandStation/Troop/Label");
    m_buildTroop = LayoutWindow("CommandStation/BuildTroop/Button");
    m_buildTroopCost = LayoutWindow("CommandStation/BuildTroop/Cost");
    m_launchTroops = LayoutWindow("CommandStation/LaunchTroops/Button");
    m_battleShipLabel = LayoutWindow("CommandStation/BattleShipImage/Label");
    m_buildBattleShip = LayoutWindow("CommandStation/BuildBattleShip/Button");
    m_buildBattleShipCost = LayoutWindow("CommandStation/BuildBattleShip/Cost");
    m_autoBuild = LayoutWindow("CommandStation/Autobuild/Checkbox");
}

void UICommandStation::Init()
{
    using Handler = bool (UICommandStation::*)(const CEGUI::EventArgs&);
    // Pairs each button with its handler so that the loop can subscribe clicks and hovering alike.
    // The constructor has to have filled the window pointers by now; a null one is skipped.
    const std::pair<CEGUI::Window*, Handler> buttons[] = {
        {m_buildShip, &UICommandStation::OnBuildShip},
        {m_buildTroop, &UICommandStation::OnBuildTroop},
        {m_buildBattleShip, &UICommandStation::OnBuildBattleShip},
        {m_launchFleet, &UICommandStation::OnLaunchFleet},
        {m_launchTroops, &UICommandStation::OnLaunchTroops},
    };
    for (const auto& [button, handler] : buttons)
        if (button)
        {
            button->subscribeEvent(CEGUI::PushButton::EventClicked, CEGUI::Event::Subscriber(handler, this));
            button->subscribeEvent(CEGUI::Window::EventMouseEntersArea,
                                   CEGUI::Event::Subscriber(&UICommandStation::OnHover, this));
        }
    if (m_autoBuild)
    {
        // This event also comes when code changes the tick, not just on a click, which is why
        // OnAutoBuild looks at m_refreshing first.
        m_autoBuild->subscribeEvent(CEGUI::ToggleButton::EventSelectStateChanged,
                                    CEGUI::Event::Subscriber(&UICommandStation::OnAutoBuild, this));
        m_autoBuild->subscribeEvent(CEGUI::Window::EventMouseEntersArea,
                                    CEGUI::Event::Subscriber(&UICommandStation::OnHover, this));
    }
}

void UICommandStation::Update(float)
{
    UpdateSlideIn();
    UpdateSlideOut();
    // The orders belong to the galaxy map, so the screen closes itself once the map is no longer
    // active. That also ends a running pick through SetActive.
    if (m_active && !UISystem::Get()->IsScreenActive(UIScreen_GalaxyView))
        SetActive(false, false);
}

void UICommandStation::SetActive(bool show, bool runHooks)
{
    if (show == m_active)
        return;
    if (show)
    {
        // A refusal returns before anything slides or the active state changes, so the screen
        // stays hidden.
        if (!commandui::MayShow())
            return;
        commandui::HideOthers(kType);
        SlideIn(Slide_Right, commandui::kSlideInSeconds);
    }
    else
    {
        SlideOut(Slide_Left, commandui::kSlideOutSeconds);
        // A pick can't outlive its screen: this puts the normal cursor back and stops the hint.
        // The ids below go to 0, which stands for none, so no station or target is carried over to
        // the next opening.
        EndTargetPick();
        m_station = 0;
        m_invasionTarget = 0;
        m_fleetTarget = 0;
    }
    UIScreen::SetActive(show, runHooks);
}

void UICommandStation::OpenForStation(MID station)
{
    // Set before SetActive, as the refresh reads it. If the screen is already open, SetActive
    // returns at once and the refresh below is what brings up the new station.
    m_station = station;
    SetActive(true, true);
    RefreshIfActive();
    if (UIScanDetails* details = UISystem::Get()->GetScreen<UIScanDetails>())
        details->ShowFor(station, true);
}

void UICommandStation::RefreshIfActive()
{
    if (!m_active)
        return;
    // Refresh sets the tick of the automatic building, which can raise the same event as a click.
    // Without this flag OnAutoBuild would take that for an order, start building and refresh again
    // from inside the refresh.
    m_refreshing = true;
    Refresh();
    m_refreshing = false;
}

Ship* UICommandStation::GetStationShip() const
{
    Ship* ship = UniverseSystem::Get()->GetShip(m_station);
    if (!ship)
        GAME_ASSERT_FAIL();
    return ship;
}

Fleet* UICommandStation::GetFleet() const
{
    Fleet* fleet = FleetSystem::Get()->FindFleetByHomeBase(m_station, true);
    if (!fleet)
        GAME_ASSERT_FAIL();
    return fleet;
}

// --- Refresh -----------------------------------------------------------------

void UICommandStation::Refresh()
{
    if (m_station == 0)
        return;
    // The refresh works from top to bottom, and a lookup that fails ends it there: what was
    // written before stays, and what comes after keeps its old text.
    const Fleet* fleet = GetFleet();
    if (!fleet)
        return;
    int ships = fleet->GetTotalShips();
    // The player's own ship is left out of the number shown: a fleet of 5 with the player's ship
    // among them reads as 4.
    if (FleetSystem::Get()->IsPlayerShipInFleet(fleet->GetId(), false))
        --ships;
    commandui::SetText(m_shipLabel, commandui::CountText("UICOMMAND_SHIPS", ships, kShownShips));
    const int shipCost = commandui::Cost(Command_Station_BuildShip);
    commandui::SetText(m_buildShipCost, std::to_string(shipCost));

    const TroopInvasionForce* force = DropShipSystem::Get()->FindTroopInvasionForceByHomeBase(m_station, true);
    if (!force)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    const Person* player = UniverseSystem::Get()->GetPlayerPerson();
    // The player is left out here as well; without a player person the id 0 is passed instead.
    const int troops = force->GetNumNonPlayerTroops(player ? player->GetMID() : MID(0));
    commandui::SetText(m_troopLabel, commandui::CountText("UICOMMAND_TROOPS", troops, kShownTroops));
    const int troopCost = commandui::Cost(Command_Station_BuildTroop);
    commandui::SetText(m_buildTroopCost, std::to_string(troopCost));

    const Ship* ship = GetStationShip();
    if (!ship)
        return;
    if (UICommandHeader* header = UISystem::Get()->GetScreen<UICommandHeader>())
        header->ShowStationStats(ship);
    const Faction* faction = FactionSystem::Get()->GetFaction(ship->GetFaction());
    if (!faction)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    commandui::SetFactionImage(m_troop, faction->GetImagesetName(), "troop");

    // A station has a battleship or it has none, so the id is turned into a count of 1 or 0 to be
    // shown against kShownBattleships.
    const bool battleship = FleetSystem::Get()->GetHomeBaseBattleship(m_station) != 0;
    commandui::SetText(m_battleShipLabel,
                       commandui::CountText("UICOMMAND_BATTLESHIPS", battleship ? 1 : 0, kShownBattleships));
    const int battleshipCost = commandui::Cost(Command_Station_BuildBattleShip);
    commandui::SetText(m_buildBattleShipCost, std::to_string(battleshipCost));

    // Puts the cost into the tooltip's text where $RESOURCE_COST$ stands. The tooltips use the
    // same cost values as the labels above, so the two agree.
    auto costTip = [](const char* id, int cost) {
        std::string text = commandui::Text(id);
        TextDirectory::InsertVar(text, "$RESOURCE_COST$", std::to_string(cost));
        return text;
    };
    commandui::SetTooltip(m_buildShip, costTip("TOOLTIP_BUILD_SHIP_STATION", shipCost));
    commandui::SetTooltip(m_buildTroop, costTip("TOOLTIP_BUILD_TROOP_STATION", troopCost));
    commandui::SetTooltip(m_buildBattleShip, costTip("TOOLTIP_BUILD_BATTLESHIP", battleshipCost));
    commandui::SetTooltip(m_launchFleet, commandui::Text("TOOLTIP_LAUNCH_BUTTON"));
    commandui::SetTooltip(m_launchTroops, commandui::Text("TOOLTIP_INVADE_BUTTON"));
    commandui::SetTooltip(m_autoBuild, commandui::Text("TOOLTIP_AUTO_BUILD_STATION"));
    commandui::SetChecked(m_autoBuild, fleet->IsAutoBuild());

    // The map has its own tooltip for this station, which is brought up to date along with the
    // screen.
    if (UIGalaxyView* map = UISystem::Get()->GetScreen<UIGalaxyView>())
        map->UpdateStationTooltip(ship);
}

// --- Building ----------------------------------------------------------------

void UICommandStation::Repeat(int command, int count)
{
    // Orders are given in the name of the station's faction, which need not be the player's.
    const Ship* ship = GetStationShip();
    if (!ship)
        return;
    for (int i = 0; i < count; ++i)
    {
        std::string message;
        // Each round is a full order of its own, so those that went through before a refusal
        // stand. With a count of 5 and a refusal on the third, two have been carried out and the
        // last two are not tried.
        if (!commandui::Order(ship->GetFaction(), m_station, command, message))
        {
            commandui::Refuse(message);
            return;
        }
    }
    // One acceptance for the whole run, not one for each order.
    commandui::Accept();
    RefreshIfActive();
}

bool UICommandStation::OnBuildShip(const CEGUI::EventArgs&)
{
    commandui::Remind();
    const Ship* ship = GetStationShip();
    // The fleet is looked up only if the ship was found, so the single test below covers both and
    // a lost station is reported once.
    const Fleet* fleet = ship ? GetFleet() : nullptr;
    if (!fleet)
        return true;
    int count = 1;
    // With shift held the click fills up the fleet: a maximum of 10 and 7 AI ships give 3 orders.
    // A full fleet gives 0, which is raised to 1, so that one order is still tried and the player
    // gets its answer.
    if (commandui::IsShiftHeld())
        count = std::max(1, CommandSystem::Get()->GetMaxShips(ship) - fleet->GetNumAIShips());
    Repeat(Command_Station_BuildShip, count);
    return true;
}

bool UICommandStation::OnBuildTroop(const CEGUI::EventArgs&)
{
    commandui::Remind();
    const Ship* ship = GetStationShip();
    const TroopInvasionForce* force =
        ship ? DropShipSystem::Get()->FindTroopInvasionForceByHomeBase(m_station, true) : nullptr;
    if (!force)
    {
        GAME_ASSERT_FAIL();
        return true;
    }
    int count = 1;
    // Works as for ships: a maximum of 10 with 4 troops gives 6 orders, and a full force still
    // tries one.
    if (commandui::IsShiftHeld())
        count = std::max(1, CommandSystem::Get()->GetMaxTroops(ship) - force->GetNumTroops());
    Repeat(Command_Station_BuildTroop, count);
    return true;
}

bool UICommandStation::OnBuildBattleShip(const CEGUI::EventArgs&)
{
    commandui::Remind();
    Repeat(Command_Station_BuildBattleShip, 1);
    return true;
}

bool UICommandStation::OnAutoBuild(const CEGUI::EventArgs&)
{
    // The tick was set by Refresh and not by the player, so there is nothing to order.
    if (m_refreshing)
        return true;
    Fleet* fleet = GetFleet();
    if (!fleet)
        return true;
    // The new setting is stored before AutoBuildStation gets the fleet, so that call already works
    // with it. The refresh comes last to show the fleet as it is afterwards.
    fleet->SetAutoBuild(commandui::IsChecked(m_autoBuild));
    StrategySystem::Get()->AutoBuildStation(fleet);
    RefreshIfActive();
    commandui::Accept();
    return true;
}

bool UICommandStation::OnHover(const CEGUI::EventArgs&)
{
    commandui::PlayHover(this);
    return true;
}

// --- Launching ---------------------------------------------------------------

bool UICommandStation::IsPlayerInStation() const
{
    // Being inside means that the station belonging to this ship is the current scene. A station
    // that isn't found counts as not being inside.
    const Station* station = UniverseSystem::Get()->GetShipStation(m_station, true);
    return station && SceneSystem::Get()->IsCurrentScene(station);
}

bool UICommandStation::HasActiveAttackMission() const
{
    const MissionSystem* missions = MissionSystem::Get();
    // Either kind of mission blocks both launches, so a running invasion also holds back the
    // fleet.
    return missions->FindPlayerMissionOfType(MissionType_Invasion) ||
           missions->FindPlayerMissionOfType(MissionType_SpaceBattle);
}

bool UICommandStation::OnLaunchFleet(const CEGUI::EventArgs&)
{
    commandui::Remind();
    if (!IsPlayerInStation())
    {
        commandui::Refuse(commandui::Text("UI_COMMAND_NOT_IN_LAUNCH_STATION"), kStationLaunchRefusal);
        return true;
    }
    const Fleet* fleet = GetFleet();
    const Ship* ship = fleet ? GetStationShip() : nullptr;
    if (!ship)
        return true;
    // This total still includes the player's own ship, which the label leaves out. With that ship
    // alone in the fleet the label shows 0, yet the launch passes this test.
    if (fleet->GetTotalShips() < 1)
    {
        commandui::Refuse(commandui::Text("UI_COMMAND_NO_FLEET_SHIPS"), kStationLaunchRefusal);
        return true;
    }
    // While the console commands a faction, the limit of one attack mission doesn't hold for
    // fleets.
    const bool consoleCommands = ConsoleSystem::Get() && ConsoleSystem::Get()->GetCommandedFaction() != 0;
    if (!consoleCommands && HasActiveAttackMission())
    {
        commandui::Refuse(commandui::Text("MAX_ONE_ACTIVE_MISSION"), kStationLaunchRefusal);
        return true;
    }
    // One launched fleet for each faction at a time, whichever station it came from. The refusal
    // names the planet that the other fleet's home base orbits, so the player knows which one is
    // out.
    if (const Fleet* out = FleetSystem::Get()->FindLaunchedFleetOfFaction(ship->GetFaction()))
    {
        UniverseSystem* universe = UniverseSystem::Get();
        const Station* home = universe->GetShipStation(out->GetHomeBase(), true);
        const Planet* planet = home ? universe->GetPlanet(home->GetOrbitPlanet()) : nullptr;
        std::string text = commandui::Text("UI_COMMAND_MAX_ONE_LAUNCHED_FLEET");
        // If the home station or its planet can't be found, the name is left empty and the refusal
        // is still shown.
        TextDirectory::InsertVar(text, "$HOME_BASE$", planet ? GetMobileName(planet) : std::string());
        commandui::Refuse(text, kStationOtherFleetOut);
        return true;
    }
    StartPick(true);
    return true;
}

bool UICommandStation::OnLaunchTroops(const CEGUI::EventArgs&)
{
    commandui::Remind();
    if (!IsPlayerInStation())
    {
        commandui::Refuse(commandui::Text("UI_COMMAND_NOT_IN_LAUNCH_STATION"), kStationLaunchRefusal);
        return true;
    }
    const TroopInvasionForce* force = DropShipSystem::Get()->FindTroopInvasionForceByHomeBase(m_station, true);
    if (!force)
    {
        GAME_ASSERT_FAIL();
        return true;
    }
    if (force->GetNumTroops() < 1)
    {
        commandui::Refuse(commandui::Text("UI_COMMAND_NO_TROOPS"), kStationLaunchRefusal);
        return true;
    }
    if (HasActiveAttackMission())
    {
        commandui::Refuse(commandui::Text("MAX_ONE_ACTIVE_MISSION"), kStationLaunchRefusal);
        return true;
    }
    StartPick(false);
    return true;
}

void UICommandStation::StartPick(bool fleet)
{
    // Exactly one of the two flags is set, and starting one kind of pick replaces the other. They
    // decide which kind of click is accepted and which is refused.
    m_pickingFleetTarget = fleet;
    m_pickingInvasionTarget = !fleet;
    SetStationCursor("TaharezLook/MouseArrow_PickTarget");
    commandui::Accept();
    const char* text = "UI_COMMAND_CLICK_ENEMY_COLONY";
    if (fleet)
    {
        const UIGalaxyView* map = UISystem::Get()->GetScreen<UIGalaxyView>();
        const GalaxyModel* model = map ? const_cast<UIGalaxyView*>(map)->GetGalaxyView3D().GetModel() : nullptr;
        // Portals are mentioned only if the map's model has some. Without a map or a model the
        // text falls back to stations alone.
        text = model && model->HasPortals() ? "UI_COMMAND_CLICK_ENEMY_STATION_OR_PORTAL"
                                            : "UI_COMMAND_CLICK_ENEMY_STATION";
    }
    // The time is long enough to cover a slow choice; EndTargetPick clears the hint's timer when
    // the pick is over.
    if (UIHint* hint = UISystem::Get()->GetScreen<UIHint>())
        hint->ShowHint(GetEnum(EnumMap::InputControl, "Main Menu"), commandui::Text(text), kPickHintSeconds);
}

void UICommandStation::EndTargetPick()
{
    // Harmless without a pick running, which matters because hiding the screen comes through here
    // each time. The targets waiting for the dialog are not touched.
    m_pickingFleetTarget = false;
    m_pickingInvasionTarget = false;
    SetStationCursor("TaharezLook/MouseArrow");
    if (UIHint* hint = UISystem::Get()->GetScreen<UIHint>())
        hint->ClearTimer();
}

void UICommandStation::OnColonyPicked(MID target)
{
    const Ship* ship = GetStationShip();
    if (!ship)
        return;
    if (m_pickingInvasionTarget)
    {
        std::string message;
        // The fifth argument is true here, which makes this a check of the target; Launch passes
        // false to carry the order out. After a refusal the pick goes on, so the player can click
        // another colony.
        if (commandui::Order(ship->GetFaction(), m_station, Command_Station_InvadePlanet, message, true, target))
        {
            // Ends the pick before the dialog opens, so that further clicks on the map no longer
            // choose a target. Confirm then stores the one just picked.
            EndTargetPick();
            Confirm(target, true);
        }
        else
            commandui::Refuse(message);
    }
    else if (m_pickingFleetTarget)
        commandui::Refuse(commandui::Text("UI_COMMAND_FLEET_MUST_ATTACK_STATION"));
}

void UICommandStation::OnStationPicked(MID target)
{
    const Ship* ship = GetStationShip();
    if (!ship)
        return;
    if (m_pickingFleetTarget)
    {
        // Stations are picked by the id of their ship. An id that belongs to no ship is reported
        // and leaves the pick running.
        if (!UniverseSystem::Get()->GetShip(target))
        {
            GAME_ASSERT_FAIL();
            return;
        }
        std::string message;
        // Only a check again, as for the colony: the fleet leaves once the dialog has been
        // accepted.
        if (commandui::Order(ship->GetFaction(), m_station, Command_Station_LaunchFleet, message, true, target))
        {
            EndTargetPick();
            Confirm(target, false);
        }
        else
            commandui::Refuse(message);
    }
    else if (m_pickingInvasionTarget)
        commandui::Refuse(commandui::Text("UI_COMMAND_TROOPS_MUST_ATTACK_COLONY"));
}

void UICommandStation::OnPortalPicked(MID target)
{
    // A portal is a target for fleets like a station and passes through the same tests, so its id
    // must also belong to a ship. During an invasion pick it is refused with the same text as a
    // station.
    OnStationPicked(target);
}

void UICommandStation::Confirm(MID target, bool invasion)
{
    // One of the two holds the target and the other is 0. OnDialogResult tells from this whether
    // troops or a fleet should go, so both are written each time.
    m_invasionTarget = invasion ? target : 0;
    m_fleetTarget = invasion ? 0 : target;
    UniverseSystem* universe = UniverseSystem::Get();
    FactionSystem* factions = FactionSystem::Get();
    const Ship* ship = universe->GetShip(m_station);
    Mobile* defender = universe->GetMobile(target);
    // An invasion needs a planet that belongs to a known faction, while a fleet needs a ship as
    // its target. The ids are looked up anew, and the dialog opens only if all of this holds.
    const bool valid =
        ship && factions->GetFaction(ship->GetFaction(), false) && defender &&
        (invasion ? defender->IsMobileType(MobileType_Planet) && factions->GetFaction(defender->GetFaction(), false)
                  : defender->IsMobileType(MobileType_Ship));
    if (!valid)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // The dialog gets this screen as the one to answer, and the launch waits for OnDialogResult.
    if (UIDialog* dialog = UISystem::Get()->GetScreen<UIDialog>())
        dialog->ShowAttackConfirm(this, ship, defender, "OK", "Cancel");
}

void UICommandStation::OnDialogResult(bool accepted)
{
    if (accepted)
    {
        if (m_invasionTarget != 0)
            Launch(true);
        else if (m_fleetTarget != 0)
            Launch(false);
        else
            GAME_ASSERT_FAIL();
        // The launch may have changed the fleet or the troops, so the numbers are written again.
        RefreshIfActive();
    }
    else
    {
        SoundSystem::Get()->PlayUISound(UISound_Cancel, false);
        UITextMessage::Show(commandui::Text("COMMAND_CANCELLED"), kStationCancelSeconds);
    }
    // Cleared after either answer, but only now, since Launch reads its target from these members.
    m_invasionTarget = 0;
    m_fleetTarget = 0;
}

void UICommandStation::Launch(bool invasion)
{
    const Ship* ship = UniverseSystem::Get()->GetShip(m_station);
    const Person* player = UniverseSystem::Get()->GetPlayerPerson();
    if (!ship || !player)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // Passed on with the order and also decides what follows it: the player's own faction gets the
    // message and the mission check, another faction's launch only refreshes the map.
    const bool own = FactionSystem::Get()->GetPlayerFaction() == ship->GetFaction();
    const int command = invasion ? Command_Station_InvadePlanet : Command_Station_LaunchFleet;
    const MID target = invasion ? m_invasionTarget : m_fleetTarget;
    std::string message;
    // This time the order is carried out, with the fifth argument false. It can still be refused
    // although the pick passed, as the game may have moved on while the dialog was open.
    if (!commandui::Order(ship->GetFaction(), m_station, command, message, false, target, own))
    {
        // The world changed since the pick was checked.
        GAME_ASSERT_FAIL();
        commandui::Refuse(message);
        return;
    }
    commandui::Accept();
    UIGalaxyView* map = UISystem::Get()->GetScreen<UIGalaxyView>();
    if (own)
    {
        UITextMessage::Show(commandui::Text(invasion ? "UI_COMMAND_INVASION_LAUNCHED" : "UI_COMMAND_FLEET_LAUNCHED"),
                            kStationLaunchedSeconds);
        MissionSystem::Get()->ResetCheckMissionThrottle();
    }
    else if (map)
        map->RefreshIfActive();
    // Comes last, after the mission throttle has been reset for an own launch, and runs for either
    // faction.
    if (map)
        map->UpdateActiveMission();
}
