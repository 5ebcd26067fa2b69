// The holo room of the training station: its teleporters, its look and the
// stages a visit goes through, from the trainer's line to the way out.
#include <string>

#include "core/EnumMap.h"
#include "core/LogSystem.h"
#include "core/MobileType.h"
#include "core/PlayerControl.h"
#include "core/SceneType.h"
#include "core/TextDirectory.h"
#include "core/TimeSystem.h"
#include "missions/MissionData.h"
#include "missions/MissionSystem.h"
#include "missions/MissionWorld.h"
#include "render/CameraSystem.h"
#include "story/ConversationData.h"
#include "story/ConversationSystem.h"
#include "story/ConversationWorld.h"
#include "story/IntroSystem.h"
#include "story/TutorialSystem.h"
#include "story/TutorialWorld.h"

namespace
{
constexpr int kHoloRoomType = 8;
// Where the player stands again after the holo room: on Velmora Station's
// training deck, between its teleporters and the combat trainer, turned to
// the hall. (The deck lies along the far hallway; a point off the station's
// rooms would drop the player through the void to the station's fall check.)
const Ogre::Vector3 kHoloRoomExit(30.0f, 1.0f, 0.0f);
// Ogre takes w, x, y, z, so this is a half turn about the vertical axis: w = cos 90° = 0 and y =
// -sin 90° = -1. It turns a direction of +Z into -Z.
const Ogre::Quaternion kHoloRoomExitFacing(0.0f, 0.0f, -1.0f, 0.0f);

// The stage each stage follows (ChallengeBegin also follows a failed
// debriefing: the player tries again).
bool FollowsExpected(int stage, int current)
{
    switch (stage)
    {
    case HoloStage_Beginning:
        return current == HoloStage_None;
    case HoloStage_ChallengeBegin:
        return current == HoloStage_TalkSimulatorIntro || current == HoloStage_TalkSimulatorFailed;
    case HoloStage_ChallengeFailed:
    case HoloStage_ChallengeComplete:
        return current == HoloStage_ChallengeUnderway;
    case HoloStage_TalkSimulatorFailed:
        return current == HoloStage_ChallengeFailed;
    case HoloStage_TalkSimulatorComplete:
        return current == HoloStage_ChallengeComplete;
    case HoloStage_ExitHoloRoom:
        return current == HoloStage_TalkSimulatorComplete;
    default:
        // The remaining stages are checked by number, so adding or moving a stage in the enum
        // changes which transitions pass here.
        return current == stage - 1;
    }
}
}

// Returns the visit to its idle values, where -1 stands for no time or count and 0 for no person.
// Whatever still needs the challenge or the challenger must run before this.
void TutorialSystem::ClearActiveHoloChallenge()
{
    m_activeHoloChallenge = HoloChallenge_None;
    m_timeHoloChallengeActivated = -1.0f;
    m_challengerMID = 0;
    m_timeHoloStageBegan = -1.0f;
    m_numTargetsLeft = -1;
    m_holoStage = HoloStage_None;
}

// The pointer is borrowed: m_holoChallenges keeps ownership. An unknown type raises the assertion
// and gives null, so callers have to test the result.
HoloChallenge* TutorialSystem::GetHoloChallenge(int type) const
{
    for (const auto& challenge : m_holoChallenges)
        if (challenge->GetType() == type)
            return challenge.get();
    GAME_ASSERT_FAIL();
    return nullptr;
}

// No active challenge is a normal state here and gives null without the assertion that
// GetHoloChallenge would raise.
HoloChallenge* TutorialSystem::GetCurrentHoloChallenge() const
{
    if (m_activeHoloChallenge == HoloChallenge_None)
        return nullptr;
    return GetHoloChallenge(m_activeHoloChallenge);
}

bool TutorialSystem::IsInHoloRoom() const
{
    const TutorialWorld* world = TutorialWorld::Get();
    if (!MissionWorld::Get()->HasCurrentScene())
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    return world->GetCurrentSceneKind() == SceneType_Station && world->GetCurrentRoomType() == kHoloRoomType;
}

// Starts a visit. One still active is an error, but it is cleared and the new one goes ahead. An
// unknown type then leaves no challenge active.
void TutorialSystem::BeginHoloChallenge(MID person, int type)
{
    if (m_activeHoloChallenge != HoloChallenge_None)
    {
        GAME_ASSERT_FAIL();
        ClearActiveHoloChallenge();
    }
    if (!GetHoloChallenge(type))
        return;
    // Has to be set before SetHoloStage, which refuses to act while no challenge is active.
    m_activeHoloChallenge = type;
    m_timeHoloChallengeActivated = GameNow();
    m_challengerMID = person;
    SetHoloStage(HoloStage_Beginning);
}

// Changes the stage and restarts the stage clock. The work of the new stage is not done here;
// UpdateHoloRoom does it on a later pass.
void TutorialSystem::SetHoloStage(int stage)
{
    if (m_activeHoloChallenge == HoloChallenge_None)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // Keeps the index into HoloStageName below within range. HoloStage_None is refused too:
    // ClearActiveHoloChallenge is the way back to it.
    if (stage <= HoloStage_None || stage > HoloStage_Done)
    {
        GAME_ASSERT_FAIL();
        LogErr("TutorialSystem::SetHoloStage: no stage " + std::to_string(stage), 2);
        return;
    }
    // Out of order is a fault of the scripts; the stage is taken all the same.
    if (!FollowsExpected(stage, m_holoStage))
        GAME_ASSERT_FAIL();
    m_holoStage = stage;
    // UpdateHoloRoom measures the time limit from this moment, so entering ChallengeUnderway again
    // after a failure gives the full time anew.
    m_timeHoloStageBegan = GameNow();
    LogMsg(std::string("TutorialSystem::SetHoloStage ") + HoloStageName[stage], 3);
}

void TutorialSystem::ApplyHoloRoomLook(const HoloChallenge& challenge)
{
    TutorialWorld::Get()->ApplyHoloRoomLook(challenge);
}

void TutorialSystem::RestoreSceneLook(const HoloChallenge* challenge)
{
    TutorialWorld::Get()->RestoreSceneLook(challenge);
}

void TutorialSystem::PlayTeleportEffect(MID mid)
{
    TutorialWorld::Get()->PlayTeleportEffect(mid);
}

// Needs the active teleporter's number to be set already. The stored result tells
// RemoveTeleporterEffects whether there is anything to remove.
void TutorialSystem::ShowTeleporterEffects()
{
    if (!IsTeleporterActive() || TutorialWorld::Get()->GetCurrentSceneKind() != SceneType_Station)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    m_teleporterEffectsShown = TutorialWorld::Get()->ShowTeleporterEffects(m_activeTeleporter);
}

// Can be called at any time, even twice in a row: without effects shown it does nothing but keep
// the flag false.
void TutorialSystem::RemoveTeleporterEffects()
{
    if (m_teleporterEffectsShown)
        TutorialWorld::Get()->RemoveTeleporterEffects();
    m_teleporterEffectsShown = false;
}

// Reacts to the player alone and returns true when a teleportation has been queued. The move
// itself is left to PerformQueuedTeleportation.
bool TutorialSystem::OnEnterTeleporter(const std::string& name, Mobile* mobile)
{
    const MID player = IntroSystem::Get()->GetPlayerMID();
    if (!mobile || MissionWorld::Get()->GetMID(mobile) != player)
        return false;
    int number = 0;
    // The name must match exactly. With teleporter 2 active, "teleporter2" queues the move,
    // "teleporter3" is ignored quietly, and "teleporter5" is logged as an error.
    for (int i = 1; i <= 4; ++i)
        if (name == "teleporter" + std::to_string(i))
            number = i;
    if (number == 0)
    {
        GAME_ASSERT_FAIL();
        LogErr("TutorialSystem::OnEnterTeleporter: no teleporter \"" + name + "\"", 2);
        return false;
    }
    if (number != m_activeTeleporter)
        return false;
    if (m_holoStage != HoloStage_ActivateTeleporter)
        GAME_ASSERT_FAIL();
    m_queuedTeleportationMID = player;
    return true;
}

// Carries out the move that OnEnterTeleporter queued, then shuts the teleporter down and passes
// control to UpdateHoloRoom through the EnterHoloRoom stage.
void TutorialSystem::PerformQueuedTeleportation()
{
    if (m_queuedTeleportationMID == 0)
        return;
    const HoloChallenge* challenge = GetCurrentHoloChallenge();
    TutorialWorld* world = TutorialWorld::Get();
    if (!challenge || !MissionWorld::Get()->HasCurrentScene() ||
        !world->PlaceMobile(m_queuedTeleportationMID, challenge->GetEntryTeleportPosition(),
                            Ogre::Quaternion::IDENTITY))
    {
        GAME_ASSERT_FAIL();
        // The MID stays queued here, so the next call tries the move again.
        return;
    }
    m_queuedTeleportationMID = 0;
    world->SetPersonCameraPitch(-10.0f);
    RemoveTeleporterEffects();
    // No teleporter has the number -1, so OnEnterTeleporter ignores all four until a new visit
    // chooses one.
    m_activeTeleporter = -1;
    SetHoloStage(HoloStage_EnterHoloRoom);
}

// A challenge without a camera intro starts nothing; the CameraIntro stage then finds none playing
// and goes straight on to the talk.
void TutorialSystem::StartPersonCamIntro()
{
    if (const HoloChallenge* challenge = GetCurrentHoloChallenge(); challenge && challenge->GetPersonCamIntro())
        TutorialWorld::Get()->StartPersonCamIntro(*challenge);
}

// Opens the talk between the watched person and the simulator. On failure it logs and returns, and
// the caller still moves to its talk stage, where UpdateHoloRoom tries again as long as no talk is
// running.
void TutorialSystem::TalkToHoloSimulator(const std::string& script)
{
    const MID watched = ConversationWorld::Get()->GetWatchedMID();
    const MID simulator = TutorialWorld::Get()->FindPersonInCurrentScene("holo simulator");
    ConversationData* data = ConversationWorld::Get()->GetConversationData(simulator);
    if (MissionWorld::Get()->GetMobileType(watched) != MobileType_Person || !data)
    {
        GAME_ASSERT_FAIL();
        LogErr("TutorialSystem::TalkToHoloSimulator: no \"holo simulator\" to talk to", 2);
        return;
    }
    // Set before the conversation begins, so that the talk opens with this script and not the one
    // from an earlier stage.
    data->SetConversationScript(script);
    ConversationSystem::Get()->BeginConversation(watched, simulator);
}

// Drives the visit as a state machine. One case runs per call, so a stage set inside the switch is
// handled on the next call. If the challenger is gone or outside the current scene, the visit
// stands still.
void TutorialSystem::UpdateHoloRoom(float dt)
{
    if (m_activeHoloChallenge == HoloChallenge_None)
        return;
    HoloChallenge* challenge = GetCurrentHoloChallenge();
    const MissionWorld* missions = MissionWorld::Get();
    if (!challenge || missions->GetMobileType(m_challengerMID) != MobileType_Person ||
        !missions->IsInCurrentScene(m_challengerMID))
    {
        GAME_ASSERT_FAIL();
        return;
    }
    challenge->Update(m_holoStage, dt, m_challengerMID);
    TutorialWorld* world = TutorialWorld::Get();
    const ConversationSystem* conversations = ConversationSystem::Get();
    switch (m_holoStage)
    {
    case HoloStage_Beginning:
        // The order matters: old effects go first, then the number is set, because
        // ShowTeleporterEffects reads it and raises an assertion without an active teleporter.
        RemoveTeleporterEffects();
        m_activeTeleporter = challenge->GetEntryTeleporterNumber();
        ShowTeleporterEffects();
        SetHoloStage(HoloStage_ActivateTeleporter);
        break;
    case HoloStage_ActivateTeleporter:
        // Waits for the player: this stage is left through OnEnterTeleporter and
        // PerformQueuedTeleportation.
        break;
    case HoloStage_EnterHoloRoom:
        ApplyHoloRoomLook(*challenge);
        StartPersonCamIntro();
        SetHoloStage(HoloStage_PostEnterHoloRoom);
        break;
    case HoloStage_PostEnterHoloRoom:
        PlayTeleportEffect(m_challengerMID);
        challenge->PrepareChallenger(m_challengerMID);
        StartPersonCamIntro();
        SetHoloStage(HoloStage_CameraIntro);
        break;
    case HoloStage_CameraIntro:
        if (CameraSystem::Get()->IsPersonCamIntroPlaying())
            break;
        TalkToHoloSimulator(challenge->GetIntroConversationScript());
        SetHoloStage(HoloStage_TalkSimulatorIntro);
        break;
    case HoloStage_TalkSimulatorIntro:
        // If the talk ends and the stage has not changed, the talk starts over. Nothing in this
        // switch leaves the stage; ChallengeBegin has to come through SetHoloStage from outside.
        if (!conversations->IsTalkingToHoloSimulator())
            TalkToHoloSimulator(challenge->GetIntroConversationScript());
        break;
    case HoloStage_ChallengeBegin:
        challenge->BeginChallenge(m_challengerMID);
        // Refills the count on every attempt: after failing with 2 of 5 targets left, the player
        // faces 5 again. Challenges without a target count are judged by IsChallengeComplete
        // instead.
        if (challenge->GetNumTargetsToComplete() > 0)
            m_numTargetsLeft = challenge->GetNumTargetsToComplete();
        SetHoloStage(HoloStage_ChallengeUnderway);
        break;
    case HoloStage_ChallengeUnderway:
    {
        const bool complete = challenge->GetNumTargetsToComplete() >= 1
                                  ? m_numTargetsLeft == 0
                                  : challenge->IsChallengeComplete(m_challengerMID);
        // Out of time, or failed by the challenge's own rule (a fall).
        const float limit = challenge->GetSecTimeLimit();
        // A limit of -1 means none. With a limit of 60 and a start at 100, the challenge is still
        // running at 160 and fails just after.
        const bool failed = (limit != -1.0f && GameNow() - m_timeHoloStageBegan > limit) ||
                            challenge->IsChallengeFailed(m_challengerMID);
        // Completion is tested first, so meeting the goal in the same update as running out of
        // time counts as a success.
        if (complete)
            SetHoloStage(HoloStage_ChallengeComplete);
        else if (failed)
            SetHoloStage(HoloStage_ChallengeFailed);
        break;
    }
    case HoloStage_ChallengeFailed:
        challenge->OnChallengeFailed(m_challengerMID);
        TalkToHoloSimulator(challenge->GetFailedConversationScript());
        SetHoloStage(HoloStage_TalkSimulatorFailed);
        break;
    case HoloStage_ChallengeComplete:
        challenge->OnChallengeComplete(m_challengerMID);
        TalkToHoloSimulator(challenge->GetCompletedConversationScript());
        SetHoloStage(HoloStage_TalkSimulatorComplete);
        break;
    case HoloStage_TalkSimulatorFailed:
        // Repeats the debriefing until the stage changes; from here FollowsExpected accepts
        // ChallengeBegin, which is the retry.
        if (!conversations->IsTalkingToHoloSimulator())
            TalkToHoloSimulator(challenge->GetFailedConversationScript());
        break;
    case HoloStage_TalkSimulatorComplete:
        if (!conversations->IsTalkingToHoloSimulator())
            TalkToHoloSimulator(challenge->GetCompletedConversationScript());
        break;
    case HoloStage_ExitHoloRoom:
        // ExitHoloRoom still needs the challenge and the challenger, so clearing them is left to
        // the Done stage on the next update.
        ExitHoloRoom();
        SetHoloStage(HoloStage_Done);
        world->ShowHint(TextDirectory::Get()->LookupText("TALK_TO_COMBAT_TRAINER_HINT"), 0, 30.0f);
        break;
    case HoloStage_Done:
        ClearActiveHoloChallenge();
        break;
    default:
        GAME_ASSERT_FAIL();
        break;
    }
}

// Counts a target only while the challenge is underway. UpdateHoloRoom notices a count of 0 on its
// next pass; the stage is not changed here.
void TutorialSystem::OnHoloTargetDestroyed()
{
    HoloChallenge* challenge = GetCurrentHoloChallenge();
    if (!challenge || m_holoStage != HoloStage_ChallengeUnderway)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    --m_numTargetsLeft;
    challenge->OnTargetDestroyed();
}

void TutorialSystem::ExitHoloRoom()
{
    LogMsg("TutorialSystem::ExitHoloRoom", 3);
    const HoloChallenge* challenge = GetCurrentHoloChallenge();
    if (!challenge)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    TutorialWorld* world = TutorialWorld::Get();
    // A failed placement raises the assertion but does not stop the exit, so the look of the scene
    // is still restored.
    if (!world->PlaceMobile(m_challengerMID, kHoloRoomExit, kHoloRoomExitFacing))
        GAME_ASSERT_FAIL();
    PlayTeleportEffect(m_challengerMID);
    RestoreSceneLook(challenge);
    world->ClearStoredEffect(m_challengerMID);
}

// Leaves from whatever stage the visit is in, without passing through SetHoloStage. Moving the
// player out and reporting the failure both read the active challenge and challenger, so the
// clearing comes after them.
void TutorialSystem::AbandonHoloRoom()
{
    LogMsg("TutorialSystem::AbandonHoloRoom", 3);
    ExitHoloRoom();
    if (HoloChallenge* challenge = GetCurrentHoloChallenge())
        challenge->OnChallengeFailed(m_challengerMID);
    ClearActiveHoloChallenge();
    ClearTutorialStep();
}

// Turns the controlled person's death during a visit into a failed challenge. True tells the
// caller that the death has been dealt with here; false means this method did nothing.
bool TutorialSystem::HandleDeath(Mobile* mobile)
{
    if (!mobile || !PlayerControl::Get()->IsControlled(mobile) || m_activeHoloChallenge == HoloChallenge_None)
        return false;
    LogMsg("TutorialSystem::HandleDeath", 3);
    const MID person = MissionWorld::Get()->GetMID(mobile);
    AddStoryFlag(person, "Tutorial_Died");
    TutorialWorld::Get()->SurviveDeath(person);
    if (m_holoStage != HoloStage_ChallengeUnderway)
        GAME_ASSERT_FAIL();
    // Set whatever the stage was, so the next UpdateHoloRoom runs the failure and its debriefing.
    // A death outside ChallengeUnderway raises assertions but takes the same path.
    SetHoloStage(HoloStage_ChallengeFailed);
    return true;
}
