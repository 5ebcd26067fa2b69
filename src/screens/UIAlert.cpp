/*
 * Shows a strip of warning icons for weakly defended colonies and stations, and for counted
 * asserts. Update hides the strip during certain screens and story sequences and otherwise calls
 * Refresh at intervals. Refresh blanks the rows, grades the weakest colony and the weakest
 * station, fills rows from the first one on, and shows the strip only if a row was used.
 */
#include "screens/UIAlert.h"

#include <algorithm>

#include <CEGUI/CEGUI.h>

#include "core/LogSystem.h"
#include "core/OptionSystem.h"
#include "core/TextDirectory.h"
#include "core/TimeSystem.h"
#include "core/UIText.h"
#include "fleets/AlienInvasionSystem.h"
#include "fleets/Fleet.h"
#include "fleets/FleetSystem.h"
#include "objects/Person.h"
#include "objects/Planet.h"
#include "objects/Ship.h"
#include "screens/UICommandHeader.h"
#include "story/StoryCamSystem.h"
#include "story/StorySystem.h"
#include "strategy/Colony.h"
#include "strategy/ColonySystem.h"
#include "strategy/CommandSystem.h"
#include "strategy/FactionSystem.h"
#include "ui/UIImageName.h"
#include "ui/UISystem.h"
#include "world/Scene.h"
#include "world/SceneSystem.h"
#include "world/Station.h"
#include "world/Stellar.h"
#include "world/UniverseSystem.h"

namespace
{
const char* const kAlertHomeGalaxy = "Virgo";
// This table and the two text tables below share the index that GetGrade returns, 0 being the
// gravest. Each colour is given per corner as alpha, red, green, blue.
const char* const kAlertColours[] = {"tl:ffff0000 tr:ffff0000 bl:ffff0000 br:ffff0000",
                                     "tl:ffee4200 tr:ffee4200 bl:ffee4200 br:ffee4200",
                                     "tl:ffbbbb00 tr:ffbbbb00 bl:ffbbbb00 br:ffbbbb00"};
const char* const kAlertColonyTexts[] = {"ALERT_UNDEFENDED_COLONY_VERY", "ALERT_UNDEFENDED_COLONY_SOMEWHAT",
                                         "ALERT_UNDEFENDED_COLONY_SLIGHTLY"};
const char* const kAlertStationTexts[] = {"ALERT_UNDEFENDED_STATION_VERY", "ALERT_UNDEFENDED_STATION_SOMEWHAT",
                                          "ALERT_UNDEFENDED_STATION_SLIGHTLY"};

std::string AlertText(const char* warning)
{
    return TextDirectory::Get()->LookupText(warning);
}
}

UIAlert::UIAlert() : UIScreen(ScreenAlign_KeepLeft, kType, "Alert", false, false)
{
    for (int i = 0; i < kRows; ++i)
    {
        // The layout counts from 1, so row 0 is Alert/Alert1.
        const std::string path = "Alert/Alert" + std::to_string(i + 1);
        // A row the layout lacks stays empty.
        m_rows[i] = UISystem::FindWindow(path);
    }
}

void UIAlert::Init() {}

void UIAlert::SetActive(bool show, bool runHooks)
{
    // Update and Refresh ask again and again for the state already held; only a real change goes
    // further.
    if (show == m_active)
        return;
    SetWindowVisible(show);
    if (show)
        LogMsg("UIAlert: shown", 2);
    UIScreen::SetActive(show, runHooks);
}

void UIAlert::Update(float)
{
    UISystem* ui = UISystem::Get();
    const StorySystem* story = StorySystem::Get();
    const StoryCamSystem* storyCam = StoryCamSystem::Get();
    // Checked before the timer, so the strip goes at once. It comes back through Refresh, so
    // Update has to keep running while the strip is hidden.
    if (ui->IsScreenActive(UIScreen_GalaxyView) || ui->IsScreenActive(UIScreen_MainMenu) ||
        ui->IsScreenActive(UIScreen_SlideShow) || (story && story->IsDreamSequenceActive()) ||
        (storyCam && storyCam->IsSequenceRunning()))
    {
        SetActive(false, false);
        return;
    }
    const float now = RealNow();
    // A negative time stands for no refresh yet and lets the first one through.
    if (m_lastRefresh >= 0.0f && now - m_lastRefresh < kRefreshInterval)
        return;
    m_lastRefresh = now;
    Refresh();
}

void UIAlert::SetRow(int index, const std::string& image, const std::string& colour, const std::string& text)
{
    if (index < 0 || index >= kRows)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    CEGUI::Window* row = m_rows[index];
    if (!row)
        return;
    row->setVisible(true);
    SetWindowImage(row, image);
    row->setProperty("ImageColours", ToCEGUIString(colour));
    row->setTooltipText(ToCEGUIString(text));
}

void UIAlert::HideRows()
{
    for (CEGUI::Window* row : m_rows)
        if (row)
            row->setVisible(false);
}

int UIAlert::GetGrade(float level)
{
    // Each bound belongs to the milder side: 0.5 gives 1, 0.75 gives 2, and 0.95 gives -1, which
    // means no alert.
    if (level < 0.5f)
        return 0;
    if (level < 0.75f)
        return 1;
    if (static_cast<double>(level) < static_cast<double>(0.95f))
        return 2;
    return -1;
}

void UIAlert::Refresh()
{
    // Rows are blanked first so that no old warning outlives its cause, even when one of the
    // checks below returns early.
    HideRows();
    int used = 0;
    SceneSystem* scenes = SceneSystem::Get();
    Scene* current = scenes->GetCurrentScene();
    if (!current)
        return;
    // A place becomes current and active in one step and stops being both in
    // one step, so a current scene that is not active is a fault.
    if (!current->IsActive())
    {
        GAME_ASSERT_FAIL();
        return;
    }
    UniverseSystem* universe = UniverseSystem::Get();
    const int faction = FactionSystem::Get()->GetPlayerFaction();
    // Only a commander's strip looks for the galaxy; a scene of no kind (a
    // test room) lies in none.
    const bool commander = CommandSystem::Get()->PlayerCanCommandFaction();
    const Stellar* stellar =
        commander && current->GetKind() != Scene::KindNone ? universe->GetStellarOfScene(current) : nullptr;
    // Without a star the name is empty and does not match the home galaxy, so both defence checks
    // are skipped.
    const std::string galaxy = stellar ? stellar->GetGalaxy() : std::string();
    if (commander && galaxy == kAlertHomeGalaxy)
    {
        // The weakest colony and the weakest station decide the grades.
        float colonyLevel = 1.0f;
        // The level starts at 1, so a faction with no colonies gets no alert. Colonies at 0.9 and
        // 0.6 leave 0.6, which is grade 1.
        for (const auto& [id, colony] : ColonySystem::Get()->GetColonies())
        {
            if (colony->GetFaction() != faction)
                continue;
            const Mobile* planet = universe->GetPlanet(colony->GetPlanetMID());
            if (!planet)
            {
                GAME_ASSERT_FAIL();
                continue;
            }
            // An invaded colony does not count towards the weakest level.
            if (AlienInvasionSystem::Get()->IsPlanetInvaded(colony->GetPlanetMID()))
                continue;
            colonyLevel = std::min(colonyLevel, UICommandHeader::GetColonyDefenseLevel(colony.get()));
        }
        // Rows are handed out as needed, so the station's warning moves up to the first row when
        // the colonies raise none.
        if (const int grade = GetGrade(colonyLevel); grade >= 0)
            SetRow(used++, "set:galaxymap image:colony_icon", kAlertColours[grade],
                   AlertText(kAlertColonyTexts[grade]));

        float stationLevel = 1.0f;
        FleetSystem* fleets = FleetSystem::Get();
        for (const Station* station : universe->GetStations())
        {
            // A station about to be deleted is passed over before its ship is looked up, as a
            // missing ship is reported as a fault.
            if (station->GetFaction() != faction || scenes->IsScenePendingDelete(station))
                continue;
            const Ship* ship = universe->GetShip(station->GetAssociatedShipMID());
            if (!ship)
            {
                GAME_ASSERT_FAIL();
                continue;
            }
            // Tested before the fleet lookup, so a destroyed station is not reported for having no
            // fleet.
            if (ship->IsDestroyed())
                continue;
            const Fleet* fleet = fleets->FindFleetByHomeBase(ship->GetMID(), true);
            if (!fleet)
            {
                GAME_ASSERT_FAIL();
                continue;
            }
            // A station whose fleet includes the player's ship raises no alert, however weak that
            // fleet is.
            if (fleets->IsPlayerShipInFleet(fleet->GetId(), true))
                continue;
            stationLevel = std::min(stationLevel, UICommandHeader::GetStationFleetLevel(ship));
        }
        if (const int grade = GetGrade(stationLevel); grade >= 0)
            SetRow(used++, "set:galaxymap image:station_icon", kAlertColours[grade],
                   AlertText(kAlertStationTexts[grade]));
    }
    // Independent of galaxy and command, so this row can be the only one. White leaves the icon's
    // own colours unchanged.
    if (OptionSystem::Get()->m_displayAssertAlert && LogSystem::Get()->GetCountedAssertTotal() > 0)
        SetRow(used++, "set:TaharezLook image:Exclamation", "tl:ffffffff tr:ffffffff bl:ffffffff br:ffffffff",
               TextDirectory::Get()->LookupText(""));
    // This also hides the strip once no warning is left.
    SetActive(used > 0, false);
}
