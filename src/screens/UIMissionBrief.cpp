#include "screens/UIMissionBrief.h"

#include "core/LogSystem.h"
#include "core/PlayerControl.h"
#include "core/TimeSystem.h"
#include "fleets/FleetSystem.h"
#include "missions/Mission.h"
#include "missions/MissionBriefDirectory.h"
#include "missions/MissionSystem.h"
#include "missions/RankSystem.h"
#include "objects/Person.h"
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

bool MapIsClosing()
{
    UIGalaxyView* map = UISystem::Get()->GetScreen<UIGalaxyView>();
    return map && map->GetGalaxyView3D().IsDestroyRequested();
}

bool VoicePlaying()
{
    return !SoundSystem::Get()->GetCurrentVoiceOver().empty();
}
}

UIMissionBrief::UIMissionBrief() : UIScreen(ScreenAlign_Stretch, kType, "MissionBrief", false, true) {}

void UIMissionBrief::Init() {}

const MissionBrief* UIMissionBrief::FindBrief(const Mission& mission) const
{
    MissionBriefDirectory* briefs = MissionBriefDirectory::Get();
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
    m_missionId = missionId;
    if (MapIsClosing())
    {
        // The map's scene goes at the end of this frame: the briefing starts
        // once it can be shown again.
        m_startPending = true;
        return;
    }
    SetActive(true, false);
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
    switch (mission.GetMissionType())
    {
    case MissionType_Bounty:
    case MissionType_SeekAndDestroy:
        break;
    case MissionType_Invasion:
    case MissionType_LostCrew:
    case MissionType_SurveyPlanet:
        if (!mission.GetTargetPlanetMID())
            GAME_ASSERT_FAIL();
        break;
    case MissionType_SpaceBattle:
        if (!mission.GetTargetShipMID())
            GAME_ASSERT_FAIL();
        break;
    default:
        GAME_ASSERT_FAIL();
        break;
    }
    // The map shows one galaxy, the player's, until it draws the others.
    map->SelectCurrentGalaxy();
}

void UIMissionBrief::MoveToStep(int index)
{
    m_stepIndex = index;
    const Mission* mission = MissionSystem::Get()->GetMission(m_missionId, true);
    const MissionBrief* brief = mission ? FindBrief(*mission) : nullptr;
    // A run of steps that do not apply passes within the frame.
    while (mission && brief && m_stepIndex < brief->GetNumSteps())
    {
        const MissionBriefStep* step = brief->GetStep(m_stepIndex);
        if (step && StepApplies(*mission, *step))
        {
            PlayStep(*mission, *step);
            return;
        }
        ++m_stepIndex;
    }
}

bool UIMissionBrief::StepApplies(const Mission& mission, const MissionBriefStep& step) const
{
    const Person* player = PlayerControl::Get() ? PlayerControl::Get()->GetControlledPerson(true) : nullptr;
    if (!player)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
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
    for (const std::string* voice : {&step.m_voice, &step.m_voiceAppend})
        if (!voice->empty())
            sound->QueueVoiceOver(missions->ReplaceTextTokens(&mission, *voice));
    if (step.m_voiceAppendCrimes && mission.GetTargetPersonMID() &&
        UniverseSystem::Get()->GetMobile(mission.GetTargetPersonMID()))
    {
        sound->QueueVoiceOver("voice/crime/Piracy.ogg");
        sound->QueueVoiceOver("voice/crime/Illegal Trade.ogg");
    }
    if (step.m_cameraView < BriefCameraView_None || step.m_cameraView > BriefCameraView_AlienSpacePortalView)
        GAME_ASSERT_FAIL();

    UISystem* ui = UISystem::Get();
    UIScanDetails* details = ui->GetScreen<UIScanDetails>();
    if (step.m_scanType == 0)
    {
        ui->SetScreenActive(UIScreen_ScanDetails, false, false);
        return;
    }
    const Mobile* target = UniverseSystem::Get()->FindMobileByTypeAndName(
        step.m_scanType, missions->ReplaceTextTokens(&mission, step.m_scanTarget));
    if (!target)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    if (!details || (ui->IsScreenActive(UIScreen_ScanDetails) && details->GetShownMID() == target->GetMID()))
        return;
    const Colony* colony =
        target->IsMobileType(MobileType_Planet) ? ColonySystem::Get()->GetColonyOnPlanet(target->GetMID()) : nullptr;
    if (colony)
        details->ShowForColony(colony->GetId());
    else
        details->ShowFor(target->GetMID(), true);
}

void UIMissionBrief::SetActive(bool show, bool runHooks)
{
    if (show == m_active)
        return;
    UISystem* ui = UISystem::Get();
    SoundSystem* sound = SoundSystem::Get();
    if (show)
    {
        if (MapIsClosing())
            return;
        m_stepIndex = 0;
        ui->SetScreenActive(UIScreen_GalaxyView, true, false);
        sound->PlayLibrarySoundStream(kGalaxyViewSound, SoundSystem::GroupUI, true, kGalaxySoundVolume);
        ui->SetMouseCursorSuppressed(true);
        SetWindowVisible(true);
        UIScreen::SetActive(true, runHooks);
        return;
    }
    ui->SetScreenActive(UIScreen_GalaxyView, false, false);
    ui->SetScreenActive(UIScreen_ScanDetails, false, false);
    m_pauseStart = -1.0f;
    m_missionId = 0;
    m_stepIndex = 0;
    sound->StopLibrarySound(kGalaxyViewSound, kGalaxySoundFade);
    ui->SetMouseCursorSuppressed(false);
    SetWindowVisible(false);
    UIScreen::SetActive(false, runHooks);
}

void UIMissionBrief::Update(float)
{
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
    // The map's camera does not glide yet, so a step that waits for it to
    // rest waits for its voices only.
    if (VoicePlaying())
        return;
    float pause = step->m_endPause;
    const int rank = RankSystem::Get()->GetPlayerRank();
    if (step->m_endPauseLowRank > 0.0f && (rank == 1 || rank == 2))
        pause = step->m_endPauseLowRank;
    // Play time runs on while the game is paused.
    const float now = RealNow();
    if (m_pauseStart < 0.0f)
        m_pauseStart = now;
    if (now > m_pauseStart + pause)
    {
        m_pauseStart = -1.0f;
        MoveToStep(m_stepIndex + 1);
    }
}

void UIMissionBrief::Finish()
{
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
    const MissionBriefStep* step = brief && m_stepIndex < brief->GetNumSteps() ? brief->GetStep(m_stepIndex) : nullptr;
    if (step && !step->m_voice.empty())
        SoundSystem::Get()->StopVoiceOvers();
    if (mission)
        mission->SetViewedByPlayer(false);
    else
        GAME_ASSERT_FAIL();
    SetActive(false, true);
}
