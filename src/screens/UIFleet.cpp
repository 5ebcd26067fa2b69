/*
 * Keeps a small panel about the fleet of the watched ship up to date and decides by itself when it
 * shows. Each Update first moves the slides, then closes the panel if something overrides it,
 * pulses the activity line, and at intervals looks the fleet up again. A fleet that is found opens
 * the panel and goes to Fill, which writes the windows and takes the activity line from
 * GetActivityText. When a route text changes, Fill stores the time, and Pulse reads that stamp on
 * later frames to fade the line.
 */
#include "screens/UIFleet.h"

#include <cmath>

#include <CEGUI/CEGUI.h>

#include "ai/ActivityData.h"
#include "ai/FlightSystem.h"
#include "ai/PilotData.h"
#include "ai/TaskType.h"
#include "combat/CombatData.h"
#include "core/EnumMap.h"
#include "core/LogSystem.h"
#include "core/TextDirectory.h"
#include "core/TimeSystem.h"
#include "fleets/Fleet.h"
#include "fleets/FleetSystem.h"
#include "objects/ObjectNames.h"
#include "objects/Person.h"
#include "objects/Ship.h"
#include "objects/Wormhole.h"
#include "render/CameraSystem.h"
#include "screens/UICommandOrders.h"
#include "ui/UISystem.h"
#include "world/Scene.h"
#include "world/Stellar.h"
#include "world/UniverseSystem.h"

namespace
{
constexpr float kFleetSlideSeconds = 0.3f;
// Pulse fades by |cos(2t)|, which repeats every pi/2 seconds, so 4 pi (about 12.6 s) is eight
// whole periods and the pulse ends at full alpha, without a jump.
constexpr float kFleetPulseSeconds = 4.0f * 3.14159265358979f;

std::string FleetText(const char* id, const char* token, const std::string& value)
{
    std::string text = commandui::Text(id);
    TextDirectory::InsertVar(text, token, value);
    return text;
}
}

UIFleet::UIFleet() : UIScreen(ScreenAlign_KeepLeft, kType, "Fleet", false, false)
{
    m_name = LayoutWindow("Fleet/Name");
    m_ships = LayoutWindow("Fleet/Ships/Number");
    m_targetFaction = LayoutWindow("Fleet/Target/Faction");
    m_targetName = LayoutWindow("Fleet/Target/Name");
    m_activity = LayoutWindow("Fleet/Activity");
    m_returnHome = LayoutWindow("Fleet/ReturnToHomeBase");
}

void UIFleet::Init() {}

void UIFleet::SetActive(bool show, bool runHooks)
{
    // Update asks for the same state again and again; returning here keeps the slide from
    // restarting each time.
    if (show == m_active)
        return;
    if (show)
        SlideIn(Slide_DownRight, kFleetSlideSeconds);
    else
    {
        SlideOut(Slide_UpLeft, kFleetSlideSeconds);
        // Forgets the last change, so the panel does not reopen in the middle of a pulse.
        m_activityChangeTime = -1.0f;
    }
    UIScreen::SetActive(show, runHooks);
}

void UIFleet::Update(float)
{
    // The slides run before the returns below, because a closing panel is already inactive while
    // it still slides out.
    UpdateSlideIn();
    UpdateSlideOut();
    UISystem* ui = UISystem::Get();
    if (ui->IsFadingOut())
    {
        SetActive(false, false);
        return;
    }
    // These checks come before the interval test, so the panel gives way on the next frame and not
    // up to 1.13 seconds later.
    for (int screen : {UIScreen_BountyList, UIScreen_Shop, UIScreen_SkillTree, UIScreen_SlideShow})
        if (ui->IsScreenActive(screen))
        {
            SetActive(false, false);
            return;
        }
    const float now = RealNow();
    if (m_active)
        Pulse(now);
    // The stamp starts at -1, so the first lookup is made at once. The pulse above is outside this
    // limit, as it has to move on every frame.
    if (m_lastUpdate >= 0.0f && now - m_lastUpdate < kUpdateInterval)
        return;
    m_lastUpdate = now;
    const Mobile* watched = UniverseSystem::Get()->GetMobile(CameraSystem::Get()->GetWatchedMID());
    const Ship* ship = watched && watched->IsMobileType(MobileType_Ship) ? watched->AsShip() : nullptr;
    const Fleet* fleet = ship ? FleetSystem::Get()->GetShipFleet(ship) : nullptr;
    // A lost fleet closes the panel even during a pause, since the pause test comes after this
    // one.
    if (!fleet)
    {
        SetActive(false, false);
        return;
    }
    // A pausing screen leaves the panel as it is.
    if (ui->GetPauseCount() > 0)
        return;
    SetActive(true, false);
    Fill(fleet);
}

void UIFleet::Fill(const Fleet* fleet)
{
    UniverseSystem* universe = UniverseSystem::Get();
    commandui::SetText(m_name, GetFleetName(*fleet));
    // The player's own ship is left out of the number: four ships with the player's among them
    // show as 3.
    int ships = fleet->GetTotalShips();
    if (FleetSystem::Get()->IsPlayerShipInFleet(fleet->GetId(), false))
        --ships;
    commandui::SetText(m_ships, std::to_string(ships));
    if (fleet->IsTargetDestroyed())
    {
        commandui::SetText(m_targetFaction, commandui::Text("UI_FLEET_DESTROYED"));
        commandui::SetVisible(m_targetName, false);
        commandui::SetVisible(m_returnHome, true);
    }
    else
    {
        const Mobile* target = universe->GetMobile(fleet->GetTargetMID());
        commandui::SetText(m_targetFaction, target ? EnumMap::GetEnumText(EnumMap::Faction, target->GetFaction()) : "");
        commandui::SetText(m_targetName, target ? GetMobileName(target) : "");
        commandui::SetVisible(m_targetName, true);
        commandui::SetVisible(m_returnHome, false);
    }
    bool fromRoute = false;
    const std::string activity = GetActivityText(fleet, fromRoute);
    if (!m_activity)
        return;
    // Texts that are not from the route are written without a stamp. A route text is compared with
    // what the window shows, so the same text found again on the next refresh does not restart the
    // pulse.
    if (!fromRoute)
        commandui::SetText(m_activity, activity);
    else if (activity != m_activity->getText().c_str())
    {
        commandui::SetText(m_activity, activity);
        m_activityChangeTime = RealNow();
    }
}

std::string UIFleet::GetActivityText(const Fleet* fleet, bool& fromRoute)
{
    fromRoute = false;
    UniverseSystem* universe = UniverseSystem::Get();
    const Mobile* lead = universe->GetMobile(fleet->GetLeadShip());
    if (!lead)
        return "";
    const Ship* ship = lead->AsShip();
    if (!ship)
    {
        GAME_ASSERT_FAIL();
        return "";
    }
    const Person* pilot = FlightSystem::Get()->GetPilotOfShip(ship, false);
    Scene* scene = ship->GetScene();
    if (!pilot || !scene || !pilot->GetActivityData())
        return "";
    const ActivityData* activity = pilot->GetActivityData();
    const int type = activity->GetActivityType();
    const int task = activity->GetCurrentTask();
    // The order of the tests matters: combat wins over docking and launching, and these win over
    // the route stages.
    if (pilot->GetCombatData() && pilot->GetCombatData()->IsInCombat())
        return FleetText("UI_FLEET_IN_COMBAT", "$SCENE$", GetSceneName(scene));
    if (type == ActivityData::Activity_ReturnToHomeBase && (task == TaskType_EnterStation || task == TaskType_ExitShip))
        return commandui::Text("UI_FLEET_DOCKING_AT_HOME_STATION");
    if (type == ActivityData::Activity_DestroyStation &&
        (task == TaskType_EnterShip || task == TaskType_ExitStation || task == TaskType_WaitForFleetToLaunch))
        return commandui::Text("UI_FLEET_LAUNCHING");
    if (scene->IsStation())
        return commandui::Text("UI_FLEET_DOCKING_AT_HOME_STATION");
    // From here on even an empty answer counts as a route text, so Fill compares and stamps it
    // like the others.
    fromRoute = true;
    switch (activity->GetNavigationStage())
    {
    case NavigationStage_None:
        return "";
    case NavigationStage_InitJumpToWormhole:
    case NavigationStage_JumpingToWormhole:
    case NavigationStage_FlyingToWormhole:
    {
        const PilotData* route = pilot->GetPilotData();
        const Mobile* next = route ? route->GetFirstRouteWormhole() : nullptr;
        const Wormhole* wormhole = next ? dynamic_cast<const Wormhole*>(next) : nullptr;
        return wormhole ? FleetText("UI_FLEET_JUMP_TO_WORMHOLE", "$WORMHOLE$", GetWormholeName(wormhole)) : "";
    }
    case NavigationStage_NavigatingWormhole:
    {
        const Stellar* stellar = dynamic_cast<const Stellar*>(scene);
        if (!stellar || !stellar->HasStablePoints())
            return "";
        const Wormhole* wormhole = dynamic_cast<const Wormhole*>(universe->GetMobile(ship->GetEnteredWormholeMID()));
        return wormhole ? FleetText("UI_FLEET_NAVIGATE_WORMHOLE", "$WORMHOLE$", GetWormholeName(wormhole)) : "";
    }
    case NavigationStage_InitJumpToTarget:
    case NavigationStage_JumpingToTarget:
    case NavigationStage_FlyingToTarget:
    {
        // A fleet returning home flies to the pilot's home base, which is looked up among the
        // ships; any other activity names its own target, looked up among all mobiles.
        const MID targetMid =
            type == ActivityData::Activity_ReturnToHomeBase ? pilot->GetHomeBaseMID() : activity->GetTarget();
        const Mobile* target = type == ActivityData::Activity_ReturnToHomeBase
                                   ? static_cast<const Mobile*>(universe->GetShip(targetMid))
                                   : universe->GetMobile(targetMid);
        return target ? FleetText("UI_FLEET_JUMP_TO_TARGET", "$TARGET$", GetMobileName(target)) : "";
    }
    case NavigationStage_WaitingForFleet:
        return FleetText("UI_FLEET_WAIT_FOR_FLEET", "$SCENE$", GetSceneName(scene));
    default:
        GAME_ASSERT_FAIL();
        return "";
    }
}

void UIFleet::Pulse(float now)
{
    if (!m_activity)
        return;
    // The alpha starts at 1, reaches 0 after about 0.79 s and is back at 1 after about 1.57 s. A
    // negative stamp means there is no change to show.
    const float elapsed = now - m_activityChangeTime;
    if (m_activityChangeTime >= 0.0f && elapsed <= kFleetPulseSeconds)
        m_activity->setAlpha(std::fabs(std::cos(2.0f * elapsed)));
    else if (m_activity->getAlpha() != 1.0f)
        m_activity->setAlpha(1.0f);
}
