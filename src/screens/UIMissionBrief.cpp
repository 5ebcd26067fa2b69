/*
 * Plays a mission's briefing as a run of steps over the galaxy map. ShowMission opens the screen,
 * picks the galaxy and enters MoveToStep, which passes over steps whose conditions fail and hands
 * the first that applies to PlayStep for voices, camera, scan panel and marks. Update then polls
 * each frame and calls MoveToStep again once the step's waits are over; when the step index
 * reaches the brief's length, it calls Finish. The mission id, step index and pause start carry
 * the state between frames, and hiding the screen resets them, so code that ends a briefing must
 * use the mission first.
 */
#include "screens/UIMissionBrief.h"

#include <OgreException.h>
#include <OgreMaterialManager.h>
#include <OgreMeshManager.h>
#include <OgrePass.h>
#include <OgreTechnique.h>
#include <OgreTextureManager.h>
#include <OgreTextureUnitState.h>

#include "core/LogSystem.h"
#include "core/PlayerControl.h"
#include "core/TimeSystem.h"
#include "fleets/FleetSystem.h"
#include "missions/Mission.h"
#include "missions/MissionBriefDirectory.h"
#include "missions/MissionSystem.h"
#include "missions/RankSystem.h"
#include "objects/Person.h"
#include "objects/Planet.h"
#include "objects/Ship.h"
#include "screens/UIGalaxyView.h"
#include "sound/SoundSystem.h"
#include "strategy/Colony.h"
#include "strategy/ColonySystem.h"
#include "strategy/Faction.h"
#include "ui/UIScanDetails.h"
#include "ui/UISystem.h"
#include "world/UniverseSystem.h"

namespace
{
constexpr int kGalaxyViewSound = 55;
constexpr float kGalaxySoundVolume = 0.2f;
constexpr float kGalaxySoundFade = 0.5f;

// While this holds, the map cannot be shown again: ShowMission puts the start off and SetActive
// refuses to show. A map screen that does not exist counts as not closing.
bool MapIsClosing()
{
    UIGalaxyView* map = UISystem::Get()->GetScreen<UIGalaxyView>();
    return map && map->GetGalaxyView3D().IsDestroyRequested();
}

bool VoicePlaying()
{
    return !SoundSystem::Get()->GetCurrentVoiceOver().empty();
}

// The galaxy map's scene while it has a model to aim at and mark.
GalaxyView3D* BriefMapView()
{
    // Null when there is no map screen or its scene has no model. PlayStep then skips the camera
    // and the marks, and Update does not wait for the camera.
    UIGalaxyView* map = UISystem::Get()->GetScreen<UIGalaxyView>();
    return map && map->GetGalaxyView3D().GetModel() ? &map->GetGalaxyView3D() : nullptr;
}

// A planet a step names must be one of the universe's.
bool BriefPlanetKnown(const std::string& name)
{
    if (UniverseSystem::Get()->FindMobileByTypeAndName(MobileType_Planet, name))
        return true;
    LogErr("UIMissionBrief: no planet named " + name, 2);
    GAME_ASSERT_FAIL();
    return false;
}

// The stations' hull material of each faction.
const char* StationMaterialOf(int faction)
{
    switch (faction)
    {
    case Faction_DadeRuvizuz:
        return "space-station-03";
    case Faction_Ostravine:
        return "space-station-04";
    case Faction_Zid:
        return "space-station-01";
    case Faction_ZozarOvizo:
        return "space-station-02";
    case Faction_Alien:
        return "";
    default:
        GAME_ASSERT_FAIL();
        return "";
    }
}

// An animated texture unit has several frames, each with a texture name of its own, so the walk
// goes down to the frames. Frames without a name are skipped.
void PreloadTexturesOf(const std::string& materialName)
{
    Ogre::MaterialPtr material = Ogre::MaterialManager::getSingleton().getByName(materialName);
    if (!material)
    {
        LogErr("UIMissionBrief: no material " + materialName, 2);
        GAME_ASSERT_FAIL();
        return;
    }
    for (const Ogre::Technique* technique : material->getTechniques())
        for (const Ogre::Pass* pass : technique->getPasses())
            for (const Ogre::TextureUnitState* unit : pass->getTextureUnitStates())
                for (unsigned frame = 0; frame < unit->getNumFrames(); ++frame)
                    if (!unit->getFrameTextureName(frame).empty())
                        Ogre::TextureManager::getSingleton().load(unit->getFrameTextureName(frame), "General");
}

// What the briefing shows of an object is loaded before it is seen: its
// mesh, a planet's surface, a station's or battleship's hull.
void PreloadBriefObject(const Mobile* mobile)
{
    if (!mobile)
        return;
    // Ogre throws when a resource cannot be loaded, such as a missing mesh file. Preloading only
    // brings loads forward, so a failure is logged and the briefing goes on.
    try
    {
        Ogre::MeshManager::getSingleton().load(mobile->GetMeshName(), "General");
        if (mobile->IsMobileType(MobileType_Planet))
        {
            PreloadTexturesOf(static_cast<const Planet*>(mobile)->GetSpaceMaterial());
        }
        else if (mobile->IsMobileType(MobileType_Ship) &&
                 (mobile->AsShip()->IsStation() || mobile->AsShip()->IsBattleship()))
        {
            const std::string material = StationMaterialOf(mobile->GetFaction());
            if (!material.empty())
                PreloadTexturesOf(material);
        }
    }
    catch (const Ogre::Exception& error)
    {
        LogErr("UIMissionBrief: cannot preload " + mobile->GetName() + ": " + error.getDescription(), 2);
        GAME_ASSERT_FAIL();
    }
}
}

UIMissionBrief::UIMissionBrief() : UIScreen(ScreenAlign_Stretch, kType, "MissionBrief", false, true) {}

void UIMissionBrief::Init() {}

const MissionBrief* UIMissionBrief::FindBrief(const Mission& mission) const
{
    MissionBriefDirectory* briefs = MissionBriefDirectory::Get();
    // A brief named by the mission itself wins over the one shared by its mission type.
    return mission.HasBriefOverride() ? briefs->FindBriefByName(mission.GetBriefOverride())
                                      : briefs->GetBrief(mission.GetMissionType());
}

void UIMissionBrief::ShowMission(int missionId)
{
    const Mission* mission = MissionSystem::Get()->GetMission(missionId, true);
    if (!mission)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // Stored before the early return below, because Update restarts a postponed briefing from this
    // id.
    m_missionId = missionId;
    if (MapIsClosing())
    {
        // The map's scene goes at the end of this frame: the briefing starts
        // once it can be shown again.
        m_startPending = true;
        return;
    }
    SetActive(true, false);
    // SetActive can decline to show, and steps must not play on a hidden screen.
    if (!m_active)
        return;
    SelectGalaxy(*mission);
    MoveToStep(0);
}

void UIMissionBrief::SelectGalaxy(const Mission& mission)
{
    UIGalaxyView* map = UISystem::Get()->GetScreen<UIGalaxyView>();
    if (!map)
        return;
    UniverseSystem* universe = UniverseSystem::Get();
    const Mobile* target = nullptr;
    bool preload = false;
    switch (mission.GetMissionType())
    {
    case MissionType_Bounty:
    case MissionType_SeekAndDestroy:
        // These two types look up no target and are briefed in the current galaxy, so they return
        // before the missing-target assert below.
        map->SelectCurrentGalaxy();
        return;
    case MissionType_Invasion:
        target = universe->GetMobile(mission.GetTargetPlanetMID());
        preload = true;
        break;
    case MissionType_SpaceBattle:
        target = universe->GetMobile(mission.GetTargetShipMID());
        if (target && !target->GetScene())
            target = nullptr;
        preload = true;
        break;
    case MissionType_LostCrew:
    case MissionType_SurveyPlanet:
        target = universe->GetMobile(mission.GetTargetPlanetMID());
        break;
    default:
        break;
    }
    if (!target)
    {
        GAME_ASSERT_FAIL();
        map->SelectCurrentGalaxy();
        return;
    }
    map->SelectGalaxy(universe->GetGalaxyNameOfMobile(target));
    if (!preload)
        return;
    PreloadBriefObject(target);
    if (mission.GetHomeStationMID())
        PreloadBriefObject(universe->GetMobile(mission.GetHomeStationMID()));
}

void UIMissionBrief::MoveToStep(int index)
{
    m_stepIndex = index;
    const Mission* mission = MissionSystem::Get()->GetMission(m_missionId, true);
    const MissionBrief* brief = mission ? FindBrief(*mission) : nullptr;
    // A run of steps that do not apply passes within the frame.
    while (mission && brief && m_stepIndex < brief->GetNumSteps())
    {
        // Example: with 4 steps, MoveToStep(1) plays step 3 when steps 1 and 2 do not apply. If
        // step 3 does not apply either, the index ends at 4 and the next Update finishes the
        // briefing.
        const MissionBriefStep* step = brief->GetStep(m_stepIndex);
        if (step && StepApplies(*mission, *step))
        {
            LogMsg("UIMissionBrief: " + mission->GetTitle() + ", step " + std::to_string(m_stepIndex + 1) + " of " +
                       std::to_string(brief->GetNumSteps()),
                   2);
            PlayStep(*mission, *step);
            return;
        }
        ++m_stepIndex;
    }
}

bool UIMissionBrief::StepApplies(const Mission& mission, const MissionBriefStep& step) const
{
    const Person* player = PlayerControl::Get() ? PlayerControl::Get()->GetControlledPerson(true) : nullptr;
    // Without a player no step applies, so the briefing runs through to its end instead of
    // stalling.
    if (!player)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    // The conditions add up: a step with several flags set needs each of them to hold, and one
    // with none set applies to whatever mission is briefed.
    if (step.m_onlyIfAdvancesRank && !RankSystem::Get()->WouldReachNextRank(player, mission.GetRankPoints()))
        return false;
    if (step.m_onlyIfAdvancedColonyDefense)
    {
        const Colony* colony = ColonySystem::Get()->GetColonyOnPlanet(mission.GetTargetPlanetMID());
        if (!colony || !(colony->HasBuilding(Building_AirSupport) || colony->HasBuilding(Building_MechFactory)))
            return false;
    }
    if (step.m_onlyIfBattleshipDefender &&
        (mission.GetTargetShipMID() == 0 || FleetSystem::Get()->GetHomeBaseBattleship(mission.GetTargetShipMID()) == 0))
        return false;
    return true;
}

void UIMissionBrief::PlayStep(const Mission& mission, const MissionBriefStep& step)
{
    MissionSystem* missions = MissionSystem::Get();
    SoundSystem* sound = SoundSystem::Get();
    // Queued in this order, the appended line follows the main one. Tokens in both are filled in
    // for this mission first, and a step may have either, both or neither.
    for (const std::string* voice : {&step.m_voice, &step.m_voiceAppend})
        if (!voice->empty())
            sound->QueueVoiceOver(missions->ReplaceTextTokens(&mission, *voice));
    if (step.m_voiceAppendCrimes && mission.GetTargetPersonMID() &&
        UniverseSystem::Get()->GetMobile(mission.GetTargetPersonMID()))
    {
        sound->QueueVoiceOver("voice/crime/Piracy.ogg");
        sound->QueueVoiceOver("voice/crime/Illegal Trade.ogg");
    }
    GalaxyView3D* view = BriefMapView();
    if (view)
        MoveCamera(mission, step, *view);
    ShowScanDetails(mission, step);
    if (view)
        MarkMap(mission, step, *view);
}

void UIMissionBrief::MoveCamera(const Mission& mission, const MissionBriefStep& step, GalaxyView3D& view) const
{
    switch (step.m_cameraView)
    {
    // Both leave the camera where the previous step put it.
    case BriefCameraView_None:
    case BriefCameraView_SunView:
        break;
    case BriefCameraView_GalaxyViewFlat:
    case BriefCameraView_GalaxyViewPerspective:
        view.FrameGalaxy(true, false);
        break;
    case BriefCameraView_PlanetView:
    {
        const std::string planet = MissionSystem::Get()->ReplaceTextTokens(&mission, step.m_cameraTarget);
        if (BriefPlanetKnown(planet))
            view.FocusOnPlanet(planet, true);
        break;
    }
    case BriefCameraView_AlienSpacePortalView:
        view.FocusOnPortal(mission.GetTargetShipMID());
        break;
    default:
        GAME_ASSERT_FAIL();
        break;
    }
}

void UIMissionBrief::ShowScanDetails(const Mission& mission, const MissionBriefStep& step) const
{
    UISystem* ui = UISystem::Get();
    UIScanDetails* details = ui->GetScreen<UIScanDetails>();
    // Type 0 means that the step scans nothing, so a panel left open by the step before is closed.
    if (step.m_scanType == 0)
    {
        ui->SetScreenActive(UIScreen_ScanDetails, false, false);
        return;
    }
    const Mobile* target = UniverseSystem::Get()->FindMobileByTypeAndName(
        step.m_scanType, MissionSystem::Get()->ReplaceTextTokens(&mission, step.m_scanTarget));
    if (!target)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // Consecutive steps on the same target keep the open panel as it is instead of filling it
    // again.
    if (!details || (ui->IsScreenActive(UIScreen_ScanDetails) && details->GetShownMID() == target->GetMID()))
        return;
    // A colonised planet is shown through its colony; anything else, including a planet without
    // one, through its mobile id.
    const Colony* colony =
        target->IsMobileType(MobileType_Planet) ? ColonySystem::Get()->GetColonyOnPlanet(target->GetMID()) : nullptr;
    if (colony)
        details->ShowForColony(colony->GetId());
    else
        details->ShowFor(target->GetMID(), true);
}

void UIMissionBrief::MarkMap(const Mission& mission, const MissionBriefStep& step, GalaxyView3D& view) const
{
    MissionSystem* missions = MissionSystem::Get();
    // A step that names no enemy planet and no portal clears the enemy mark of the step before, so
    // marks do not linger by themselves. If both are set, the planet name wins.
    if (!step.m_targetPlanet.empty())
    {
        const std::string planet = missions->ReplaceTextTokens(&mission, step.m_targetPlanet);
        if (BriefPlanetKnown(planet))
            view.MarkEnemyPlanet(planet);
    }
    else if (step.m_targetAlienSpacePortal)
    {
        view.PingMobile(mission.GetTargetShipMID());
    }
    else
    {
        view.ClearEnemyMark();
    }
    if (!step.m_friendlyPlanet.empty())
    {
        const std::string planet = missions->ReplaceTextTokens(&mission, step.m_friendlyPlanet);
        if (BriefPlanetKnown(planet))
            view.MarkFriendlyPlanet(planet);
    }
    else
    {
        view.ClearFriendlyMark();
    }
    if (!step.m_pathStart.empty())
        view.ShowPathArrows(step.m_pathStartObjectType, missions->ReplaceTextTokens(&mission, step.m_pathStart),
                            step.m_pathEndObjectType, missions->ReplaceTextTokens(&mission, step.m_pathEnd));
}

void UIMissionBrief::SetActive(bool show, bool runHooks)
{
    if (show == m_active)
        return;
    UISystem* ui = UISystem::Get();
    SoundSystem* sound = SoundSystem::Get();
    if (show)
    {
        // Returning with m_active still false is what ShowMission checks for.
        if (MapIsClosing())
            return;
        m_stepIndex = 0;
        ui->SetScreenActive(UIScreen_GalaxyView, true, false);
        // The map as its side panel sets it up, without the bounty's place
        // and without tooltips.
        if (UIGalaxyView* map = ui->GetScreen<UIGalaxyView>())
        {
            map->ShowColonyIcons(true);
            map->ShowStationIcons(true);
            map->ShowWormholes(true);
            if (map->IsActive())
                map->RebuildIcons();
            map->ShowPlayerLocation();
            map->ShowBountyLocation(false);
            map->EnableTooltips(false);
        }
        sound->PlayLibrarySoundStream(kGalaxyViewSound, SoundSystem::GroupUI, true, kGalaxySoundVolume);
        ui->SetMouseCursorSuppressed(true);
        SetWindowVisible(true);
        UIScreen::SetActive(true, runHooks);
        return;
    }
    ui->SetScreenActive(UIScreen_GalaxyView, false, false);
    ui->SetScreenActive(UIScreen_ScanDetails, false, false);
    // Backing out in the middle of a pause leaves a start time behind; -1 makes the next briefing
    // time its first step afresh.
    m_pauseStart = -1.0f;
    // From here on the mission cannot be found through this screen, which is why Finish and
    // HandleBack mark it before they call SetActive.
    m_missionId = 0;
    m_stepIndex = 0;
    sound->StopLibrarySound(kGalaxyViewSound, kGalaxySoundFade);
    ui->SetMouseCursorSuppressed(false);
    SetWindowVisible(false);
    UIScreen::SetActive(false, runHooks);
}

void UIMissionBrief::Update(float)
{
    // Stands before the active test because a postponed briefing is still hidden. The flag is
    // dropped first, since ShowMission may set it again.
    if (m_startPending && !MapIsClosing())
    {
        m_startPending = false;
        ShowMission(m_missionId);
    }
    if (!m_active)
        return;
    Mission* mission = MissionSystem::Get()->GetMission(m_missionId, true);
    const MissionBrief* brief = mission ? FindBrief(*mission) : nullptr;
    if (!mission || !brief)
    {
        // Nothing to play: the map must not stay paused and cursorless.
        GAME_ASSERT_FAIL();
        SetActive(false, true);
        return;
    }
    if (m_stepIndex >= brief->GetNumSteps())
    {
        Finish();
        return;
    }
    const MissionBriefStep* step = brief->GetStep(m_stepIndex);
    if (!step)
    {
        Finish();
        return;
    }
    const GalaxyView3D* view = BriefMapView();
    // Waiting for the camera is up to the step, while a playing voice holds any step. Without a
    // map scene the camera wait falls away.
    if ((step->m_waitForCamera && view && view->IsCameraMoving()) || VoicePlaying())
        return;
    // A positive low-rank pause replaces the usual one for ranks 1 and 2. With a usual pause of 1
    // and a low-rank pause of 3, rank 2 waits 3 and rank 3 waits 1.
    float pause = step->m_endPause;
    const int rank = RankSystem::Get()->GetPlayerRank();
    if (step->m_endPauseLowRank > 0.0f && (rank == 1 || rank == 2))
        pause = step->m_endPauseLowRank;
    // Play time runs on while the game is paused.
    const float now = RealNow();
    // Stamped on the first frame after the waits above, so the pause follows the camera and the
    // voices rather than running alongside them. Stamped at 100 with a pause of 2, the step ends
    // on the first frame later than 102.
    if (m_pauseStart < 0.0f)
        m_pauseStart = now;
    if (now > m_pauseStart + pause)
    {
        // Reset before moving on, or the next step would measure its pause from the start of this
        // one.
        m_pauseStart = -1.0f;
        MoveToStep(m_stepIndex + 1);
    }
}

void UIMissionBrief::Finish()
{
    // Left as not viewed, the mission makes the mission log open for it.
    if (Mission* mission = MissionSystem::Get()->GetMission(m_missionId, true))
        mission->SetViewedByPlayer(false);
    SetActive(false, true);
}

void UIMissionBrief::HandleBack()
{
    if (!m_active)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    Mission* mission = MissionSystem::Get()->GetMission(m_missionId, true);
    const MissionBrief* brief = mission ? FindBrief(*mission) : nullptr;
    // The index can equal the number of steps after MoveToStep has run out and before Update
    // finishes, so it is checked before the step is fetched.
    const MissionBriefStep* step = brief && m_stepIndex < brief->GetNumSteps() ? brief->GetStep(m_stepIndex) : nullptr;
    if (step && !step->m_voice.empty())
        SoundSystem::Get()->StopVoiceOvers();
    if (mission)
        mission->SetViewedByPlayer(false);
    else
        GAME_ASSERT_FAIL();
    SetActive(false, true);
}
