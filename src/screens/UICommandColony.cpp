/*
 * Runs the panel where the player orders buildings and units for one colony. ShowColony stores the
 * colony's id, opens the panel and refreshes it; Refresh reads the colony afresh and sets each
 * row, the header, the pictures and the auto-build box from it. A click is matched to its row, the
 * row's command goes through commandui::Order, and a success leads to another refresh, so the
 * handlers never edit the rows themselves. Two constant tables tie each row index to its windows,
 * texts and command.
 */
#include "screens/UICommandColony.h"

#include <algorithm>

#include <CEGUI/CEGUI.h>

#include "core/LogSystem.h"
#include "core/TextDirectory.h"
#include "core/UIText.h"
#include "objects/Planet.h"
#include "screens/UICommandHeader.h"
#include "screens/UICommandOrders.h"
#include "screens/UIGalaxyView.h"
#include "strategy/Colony.h"
#include "strategy/ColonySystem.h"
#include "strategy/CommandDesc.h"
#include "strategy/CommandSystem.h"
#include "strategy/Faction.h"
#include "strategy/FactionSystem.h"
#include "strategy/StrategySystem.h"
#include "ui/UIScanDetails.h"
#include "ui/UISystem.h"
#include "world/UniverseSystem.h"

namespace
{
constexpr int kColonyTooltipLine = 80;

// What sets one building row apart. The window is a name in the layout, while name and description
// are ids for the text directory, which is why "TurretFactory" and "Turret Factory" differ. The
// picture is a name within the faction's imageset.
struct ColonyBuildingKind
{
    int building;
    const char* window;
    const char* name;
    const char* description;
    const char* picture;
    int command;
};
const ColonyBuildingKind kColonyBuildings[UICommandColony::kBuildingRows] = {
    {Building_Extractor, "Extractor", "Extractor", "Extractor LONG DESC", "building_extractor",
     Command_Colony_BuildExtractor},
    {Building_Refinery, "Refinery", "Refinery", "Refinery LONG DESC", "building_refinery",
     Command_Colony_BuildRefinery},
    {Building_Observatory, "Observatory", "Observatory", "Observatory LONG DESC", "building_observatory",
     Command_Colony_BuildObservatory},
    {Building_Barracks, "Barracks", "Barracks", "Barracks LONG DESC", "building_barracks",
     Command_Colony_BuildBarracks},
    {Building_TurretFactory, "TurretFactory", "Turret Factory", "Turret Factory LONG DESC", "building_turretfactory",
     Command_Colony_BuildTurretFactory},
    {Building_AirSupport, "AirSupport", "Air Support", "Air Support LONG DESC", "building_airsupport",
     Command_Colony_BuildAirSupport},
    {Building_MechFactory, "MechFactory", "Mech Factory", "Mech Factory LONG DESC", "building_mechfactory",
     Command_Colony_BuildMechFactory},
};

// What sets one unit row apart. The building is the one that must stand before the unit can be
// ordered, and shownTotal is only the total written in the count text; how many a Shift click
// orders comes from the limit method.
struct ColonyUnitKind
{
    int building;
    const char* window;
    const char* count;
    int shownTotal;
    const char* tooltip;
    int command;
    int (CommandSystem::*limit)(const Mobile*) const;  // null: never repeated
};
// The order is shared with CountUnits, which switches on the row number: moving an entry here
// without its case there would show one unit's count under another's name.
const ColonyUnitKind kColonyUnits[UICommandColony::kUnitRows] = {
    {Building_Barracks, "Troops", "UICOMMAND_TROOPS", 20, "TOOLTIP_BUILD_TROOP_COLONY", Command_Colony_BuildTroop,
     &CommandSystem::GetMaxTroops},
    {Building_TurretFactory, "Turrets", "UICOMMAND_TURRETS", 5, "TOOLTIP_BUILD_TURRET", Command_Colony_BuildTurret,
     &CommandSystem::GetMaxTurrets},
    {Building_AirSupport, "Fliers", "UICOMMAND_FLIERS", 5, "TOOLTIP_BUILD_FLIER", Command_Colony_BuildFlier,
     &CommandSystem::GetMaxFliers},
    {Building_MechFactory, "Mechs", "UICOMMAND_MECHS", 1, "TOOLTIP_BUILD_MECH", Command_Colony_BuildMech, nullptr},
};

// Finds the row by comparing the event's window with the given ones, or gives -1. The cast relies
// on the handler being subscribed to a window event, as a button click is.
int ColonyIndexOf(const CEGUI::EventArgs& args, CEGUI::Window* const* windows, int count)
{
    const CEGUI::Window* window = static_cast<const CEGUI::WindowEventArgs&>(args).window;
    for (int i = 0; i < count; ++i)
        if (windows[i] == window)
            return i;
    return -1;
}

std::string ColonyCostTip(const char* id, int cost)
{
    std::string text = commandui::Text(id);
    TextDirectory::InsertVar(text, "$RESOURCE_COST$", std::to_string(cost));
    return text;
}
}

// Looks up the windows of all rows once, so that entry i of m_buildings or m_units belongs to
// entry i of its table. A window may be missing from the layout, hence the null tests where they
// are used directly.
UICommandColony::UICommandColony() : UIScreen(ScreenAlign_KeepLeft, kType, "CommandColony", true, false)
{
    for (int i = 0; i < kBuildingRows; ++i)
    {
        const std::string row = std::string("CommandColony/") + kColonyBuildings[i].window;
        m_buildings[i].row = LayoutWindow(row);
        m_buildings[i].label = LayoutWindow(row + "/Label");
        m_buildings[i].offer = LayoutWindow(row + "/Upgrade");
        m_buildings[i].button = LayoutWindow(row + "/Upgrade/Button");
        m_buildings[i].cost = LayoutWindow(row + "/Upgrade/Cost");
    }
    for (int i = 0; i < kUnitRows; ++i)
    {
        const std::string row = std::string("CommandColony/") + kColonyUnits[i].window;
        m_units[i].frame = LayoutWindow(row + "/Frame");
        m_units[i].label = LayoutWindow(row + "/Label");
        m_units[i].button = LayoutWindow(row + "/Increment/Button");
        m_units[i].cost = LayoutWindow(row + "/Increment/Cost");
    }
    m_troopImage = LayoutWindow("CommandColony/Troops");
    m_autoBuild = LayoutWindow("CommandColony/Autobuild/Checkbox");
}

void UICommandColony::Init()
{
    // Attaches the click handler and the hover sound to one button, passing over a button the
    // layout lacks.
    auto subscribe = [this](CEGUI::Window* button, bool (UICommandColony::*handler)(const CEGUI::EventArgs&)) {
        if (!button)
            return;
        button->subscribeEvent(CEGUI::PushButton::EventClicked, CEGUI::Event::Subscriber(handler, this));
        button->subscribeEvent(CEGUI::Window::EventMouseEntersArea,
                               CEGUI::Event::Subscriber(&UICommandColony::OnHover, this));
    };
    for (BuildingRow& row : m_buildings)
        subscribe(row.button, &UICommandColony::OnBuild);
    for (UnitRow& row : m_units)
        subscribe(row.button, &UICommandColony::OnIncrement);
    if (m_autoBuild)
    {
        // This event is also raised when code changes the box, not just the player, so a refresh
        // can reach OnAutoBuild; m_refreshing tells the two apart.
        m_autoBuild->subscribeEvent(CEGUI::ToggleButton::EventSelectStateChanged,
                                    CEGUI::Event::Subscriber(&UICommandColony::OnAutoBuild, this));
        m_autoBuild->subscribeEvent(CEGUI::Window::EventMouseEntersArea,
                                    CEGUI::Event::Subscriber(&UICommandColony::OnHover, this));
    }
    // A building's description does not depend on the colony, so it is set once here; the tooltips
    // with prices are renewed in Refresh.
    for (int i = 0; i < kBuildingRows; ++i)
        if (m_buildings[i].row)
            m_buildings[i].row->setTooltipText(InsertLineBreaks(
                ToCEGUIString(std::string(commandui::kSmallTooltip) + commandui::Text(kColonyBuildings[i].description)),
                kColonyTooltipLine));
}

void UICommandColony::Update(float)
{
    // The slides go on while the panel is inactive, otherwise a closing panel would stop halfway.
    // The panel also closes itself as soon as the galaxy view is no longer active.
    UpdateSlideIn();
    UpdateSlideOut();
    if (m_active && !UISystem::Get()->IsScreenActive(UIScreen_GalaxyView))
        SetActive(false, false);
}

void UICommandColony::SetActive(bool show, bool runHooks)
{
    if (show == m_active)
        return;
    if (show)
    {
        // A refusal leaves the panel inactive, and the refresh that ShowColony asks for next then
        // does nothing.
        if (!commandui::MayShow())
            return;
        commandui::HideOthers(kType);
        SlideIn(Slide_Right, commandui::kSlideInSeconds);
    }
    else
    {
        SlideOut(Slide_Left, commandui::kSlideOutSeconds);
        // No colony is kept while the panel is closed; ShowColony sets the id again before
        // opening.
        m_colonyId = 0;
    }
    UIScreen::SetActive(show, runHooks);
}

void UICommandColony::ShowPlanetColony(MID planet)
{
    const Colony* colony = ColonySystem::Get()->GetColonyOnPlanet(planet);
    if (!colony)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    ShowColony(colony->GetId());
}

// The id comes first because the refresh reads it. If the panel is already open, SetActive returns
// at once and the refresh alone switches it to the other colony.
void UICommandColony::ShowColony(int colonyId)
{
    m_colonyId = colonyId;
    SetActive(true, true);
    RefreshIfActive();
    if (UIScanDetails* details = UISystem::Get()->GetScreen<UIScanDetails>())
        details->ShowForColony(colonyId);
}

// The flag is up for the whole refresh, so that setting the auto-build box to the colony's state
// is not taken for a click by the player, which would give an order and refresh again.
void UICommandColony::RefreshIfActive()
{
    if (!m_active)
        return;
    m_refreshing = true;
    Refresh();
    m_refreshing = false;
}

int UICommandColony::CountUnits(const Colony* colony, int unitRow)
{
    switch (unitRow)
    {
    case 0:
        return colony->CountTroops(true);
    case 1:
        return colony->CountTurrets(true);
    case 2:
        return colony->CountFliers(true);
    case 3:
        return colony->CountMechs(true);
    default:
        GAME_ASSERT_FAIL();
        return 0;
    }
}

// --- Refresh -----------------------------------------------------------------

void UICommandColony::Refresh()
{
    // The colony is looked up by id each time, not kept as a pointer, since it may be gone by the
    // next refresh.
    const Colony* colony = ColonySystem::Get()->GetColony(m_colonyId);
    if (!colony)
    {
        GAME_ASSERT_FAIL();
        m_colonyId = 0;
        return;
    }
    for (int i = 0; i < kBuildingRows; ++i)
    {
        const ColonyBuildingKind& kind = kColonyBuildings[i];
        BuildingRow& row = m_buildings[i];
        // A standing building is drawn bright and loses its offer; one not yet built is grey and
        // shows the offer with its price.
        const bool standing = colony->HasBuilding(kind.building);
        const CEGUI::String colours = standing ? commandui::kBrightColours : commandui::kGreyColours;
        if (row.row)
            row.row->setProperty("ImageColours", colours);
        if (row.label)
            row.label->setProperty("TextColours", colours);
        commandui::SetVisible(row.offer, !standing);
        // The offer is hidden, so its price and tooltip need no renewal.
        if (standing)
            continue;
        const int cost = commandui::Cost(kind.command);
        commandui::SetText(row.cost, std::to_string(cost));
        std::string tip = ColonyCostTip("TOOLTIP_BUILD_BUILDING", cost);
        TextDirectory::InsertVar(tip, "$BUILDING_TYPE$", commandui::Text(kind.name));
        TextDirectory::InsertVar(tip, "$BUILDING_DESCRIPTION$", commandui::Text(kind.description));
        commandui::SetTooltip(row.offer, tip);
    }
    for (int i = 0; i < kUnitRows; ++i)
    {
        const ColonyUnitKind& kind = kColonyUnits[i];
        UnitRow& row = m_units[i];
        // Until its building stands, a unit's row is hidden and its texts are left as they are.
        const bool unlocked = colony->HasBuilding(kind.building);
        commandui::SetVisible(row.frame, unlocked);
        // The count and the order go with their frame.
        commandui::SetVisible(row.label, unlocked);
        // The button's parent is the Increment group, which holds the cost as well, so one call
        // hides both.
        if (row.button)
            commandui::SetVisible(row.button->getParent(), unlocked);
        if (!unlocked)
            continue;
        const int cost = commandui::Cost(kind.command);
        commandui::SetText(row.cost, std::to_string(cost));
        // With 3 turrets the text is given 3 and the table's total of 5.
        commandui::SetText(row.label, commandui::CountText(kind.count, CountUnits(colony, i), kind.shownTotal));
        commandui::SetTooltip(row.button, ColonyCostTip(kind.tooltip, cost));
    }
    if (UICommandHeader* header = UISystem::Get()->GetScreen<UICommandHeader>())
        header->ShowColonyStats(colony);
    const Faction* faction = FactionSystem::Get()->GetFaction(colony->GetFaction());
    if (!faction)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // A faction without its picture set is told once, not for every row;
    // the rest of the screen still fills.
    if (commandui::HasFactionPictures(faction->GetImagesetName()))
    {
        for (int i = 0; i < kBuildingRows; ++i)
            commandui::SetFactionImage(m_buildings[i].row, faction->GetImagesetName(), kColonyBuildings[i].picture);
        commandui::SetFactionImage(m_troopImage, faction->GetImagesetName(), "troop");
    }
    else
        GAME_ASSERT_FAIL();
    // This can raise the box's change event, which OnAutoBuild ignores during a refresh.
    commandui::SetChecked(m_autoBuild, colony->IsAutoBuild());
    commandui::SetTooltip(m_autoBuild, commandui::Text("TOOLTIP_AUTO_BUILD_COLONY"));
    // The map's tooltip for the colony is brought up to date as well, so it follows each
    // successful order.
    if (UIGalaxyView* map = UISystem::Get()->GetScreen<UIGalaxyView>())
        map->UpdateColonyTooltip(colony);
}

// --- Orders ------------------------------------------------------------------

Colony* UICommandColony::GetOrderedColony() const
{
    // Used by the order handlers: if the colony vanished while its panel was open, the player is
    // told and null comes back, upon which the handler ends without ordering.
    Colony* colony = ColonySystem::Get()->GetColony(m_colonyId);
    if (!colony)
    {
        commandui::Refuse(commandui::Text("UNIT_NO_LONGER_EXISTS"));
        GAME_ASSERT_FAIL();
    }
    return colony;
}

bool UICommandColony::OnBuild(const CEGUI::EventArgs& args)
{
    commandui::Remind();
    const Colony* colony = GetOrderedColony();
    if (!colony)
        return true;
    // The row is found from the clicked button itself, so one handler serves all the building
    // rows.
    CEGUI::Window* buttons[kBuildingRows];
    for (int i = 0; i < kBuildingRows; ++i)
        buttons[i] = m_buildings[i].button;
    const int row = ColonyIndexOf(args, buttons, kBuildingRows);
    if (row < 0)
    {
        GAME_ASSERT_FAIL();
        return true;
    }
    std::string message;
    // A failed order fills in the message with which it is refused, and the rows need no refresh.
    if (!commandui::Order(colony->GetFaction(), colony->GetPlanetMID(), kColonyBuildings[row].command, message))
    {
        commandui::Refuse(message);
        return true;
    }
    commandui::Accept();
    // The building ordered and the colony's figures may have changed, so everything is read again.
    RefreshIfActive();
    return true;
}

bool UICommandColony::OnIncrement(const CEGUI::EventArgs& args)
{
    commandui::Remind();
    const Colony* colony = GetOrderedColony();
    if (!colony)
        return true;
    CEGUI::Window* buttons[kUnitRows];
    for (int i = 0; i < kUnitRows; ++i)
        buttons[i] = m_units[i].button;
    const int row = ColonyIndexOf(args, buttons, kUnitRows);
    if (row < 0)
    {
        GAME_ASSERT_FAIL();
        return true;
    }
    const ColonyUnitKind& kind = kColonyUnits[row];
    const int faction = colony->GetFaction();
    const MID planet = colony->GetPlanetMID();
    int count = 1;
    if (kind.limit && commandui::IsShiftHeld())
    {
        const Mobile* base = UniverseSystem::Get()->GetPlanet(planet);
        // A Shift click orders as many as still fit: with a limit of 20 and 17 troops, three
        // orders. At the limit the difference is 0 and max makes it 1, so one order is still sent
        // and can be turned down with its reason.
        count = std::max(1, (CommandSystem::Get()->*kind.limit)(base)-CountUnits(colony, row));
    }
    for (int i = 0; i < count; ++i)
    {
        std::string message;
        // The first refusal ends the series, so the player gets one message instead of one for
        // each order left.
        if (!commandui::Order(faction, planet, kind.command, message))
        {
            commandui::Refuse(message);
            return true;
        }
    }
    commandui::Accept();
    RefreshIfActive();
    return true;
}

bool UICommandColony::OnAutoBuild(const CEGUI::EventArgs&)
{
    if (m_refreshing)
        return true;
    Colony* colony = ColonySystem::Get()->GetColony(m_colonyId);
    if (!colony)
    {
        GAME_ASSERT_FAIL();
        return true;
    }
    // The box has already changed when the event arrives, so its present state is what the colony
    // takes over.
    colony->SetAutoBuild(commandui::IsChecked(m_autoBuild));
    // Called at once for either state of the box, and before the refresh, so that the rows show
    // whatever it changed.
    StrategySystem::Get()->AutoBuildColony(colony);
    RefreshIfActive();
    commandui::Accept();
    return true;
}

bool UICommandColony::OnHover(const CEGUI::EventArgs&)
{
    commandui::PlayHover(this);
    return true;
}
