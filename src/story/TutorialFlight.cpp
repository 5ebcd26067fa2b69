// The flight instruction: at rank 2 a pilot of the start station's fleet
// takes the player flying, one conversation step at a time; while it runs,
// jumps and ship components are only for what the step asks.
#include <cmath>
#include <string>

#include "ai/ActivityData.h"
#include "ai/ActivityWorld.h"
#include "core/EnumMap.h"
#include "core/GameScreens.h"
#include "core/Hud.h"
#include "core/LogSystem.h"
#include "core/MobileType.h"
#include "core/SceneType.h"
#include "core/TextDirectory.h"
#include "core/TimeSystem.h"
#include "core/UIScreenType.h"
#include "fleets/Fleet.h"
#include "fleets/FleetSystem.h"
#include "missions/MissionData.h"
#include "missions/MissionSystem.h"
#include "missions/MissionWorld.h"
#include "missions/RankSystem.h"
#include "render/CameraSystem.h"
#include "sound/SoundSystem.h"
#include "sound/UISoundType.h"
#include "story/ConversationData.h"
#include "story/ConversationSystem.h"
#include "story/ConversationWorld.h"
#include "story/IntroSystem.h"
#include "story/TutorialSystem.h"
#include "story/TutorialWorld.h"

namespace
{
// The instruction waits this long after the player entered the station.
constexpr float kStartDelay = 5.0f;
// Touches of the instructor's ship count at most this often.
constexpr float kTagInterval = 3.0f;
// This throttles how often the conditions for a reminder are looked at, in game seconds, while
// kReminderInterval below spaces the reminders themselves. Both are measured from their own time
// stamps.
constexpr float kReminderCheckInterval = 3.73f;
constexpr float kReminderInterval = 180.0f;
// One constant feeds both the announced text and the award in OnFlightInstructionFinished, so the
// two cannot disagree.
constexpr int kSpaceTutorialRankPoints = 3;
constexpr int kShieldGenerator = 7;
constexpr int kMissileBay = 4;
// The target asteroid is placed on a spiral out from the origin.
constexpr int kAsteroidCandidates = 200;
// Candidate i lies 50 * i units from the origin, so the last one, i = 200, is 10000 units out.
constexpr float kAsteroidStep = 50.0f;
constexpr float kAsteroidClearance = 100.0f;
// Measured from the player's ship, not from the origin the spiral starts at.
constexpr float kAsteroidMinDistance = 1500.0f;
// It slows as the player's ship draws away and stands still past this.
constexpr float kAsteroidHoldDistance = 1000.0f;
// The limit when the asteroid and the ship are at the same place; it falls in a straight line to 0
// at kAsteroidHoldDistance.
constexpr float kAsteroidTopSpeed = 50.0f;

void ShowTextNotice(const char* id, float seconds)
{
    Hud::Get()->ShowNotice(TextDirectory::Get()->LookupText(id), seconds);
}
}

// Tries to turn a queued request into a running instruction. Conditions that may pass, such as
// sitting in a vehicle, being in another kind of scene or having just arrived, return with the
// queue flag still set, so a later call tries again. A running instruction, no player or an
// instruction already ended drops the request.
void TutorialSystem::StartQueuedFlightInstruction()
{
    if (!m_queueFlightInstruction)
        return;
    // SetFlightInstructor overwrites the instructor and resets the tag count, so a second start
    // would disturb the instruction in progress.
    if (m_flightInstructorMID != 0)
    {
        GAME_ASSERT_FAIL();
        m_queueFlightInstruction = false;
        return;
    }
    const MID player = PlayerPerson();
    if (player == 0)
    {
        m_queueFlightInstruction = false;
        return;
    }
    // OnFlightInstructionFinished sets one of these two flags, so an instruction that was
    // completed or abandoned is not started again for this player.
    if (HasStoryFlag(player, "Tutorial_SpaceTutorialComplete") ||
        HasStoryFlag(player, "Tutorial_SpaceTutorialAbandoned"))
    {
        GAME_ASSERT_FAIL();
        m_queueFlightInstruction = false;
        return;
    }
    const MissionWorld* missions = MissionWorld::Get();
    if (TutorialWorld::Get()->IsInVehicle(player))
        return;
    if (!missions->IsInScene(player))
    {
        GAME_ASSERT_FAIL();
        return;
    }
    if (missions->GetSceneKind(player) != SceneType_Station)
        return;
    // BeginFlightInstruction looks for a teacher in the fleet based at the start station, so the
    // player has to be inside that very station.
    if (ConversationWorld::Get()->GetInteriorStationShip(player) != IntroSystem::Get()->GetStartStationMID())
    {
        GAME_ASSERT_FAIL();
        return;
    }
    if (GameNow() - missions->GetTimeEnteredScene(player) < kStartDelay)
        return;
    BeginFlightInstruction();
    // The request is used up even when BeginFlightInstruction found no pilot, as it reports
    // nothing back; a new attempt needs the flag set again.
    m_queueFlightInstruction = false;
}

// Finds the teacher first and changes state only afterwards, so each early return leaves
// m_flightInstructorMID as it was and no restriction on the player begins. Once a pilot is found,
// he is registered, given his conversation script, activity and occupation, and his ship is queued
// for launch from the station.
void TutorialSystem::BeginFlightInstruction()
{
    LogMsg("TutorialSystem::BeginFlightInstruction", 3);
    const MissionWorld* missions = MissionWorld::Get();
    const MID station = IntroSystem::Get()->GetStartStationMID();
    if (PlayerPerson() == 0 || missions->GetMobileType(station) != MobileType_Ship)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    const Fleet* fleet = FleetSystem::Get()->FindFleetByHomeBase(station, true);
    MID ship = 0;
    // The first fleet ship in the current scene is taken and the search ends there; a ship without
    // a pilot aboard is not passed over for the next one.
    if (fleet)
        for (MID member : fleet->GetShips())
            if (missions->IsInCurrentScene(member))
            {
                ship = member;
                break;
            }
    const MID pilot = ship != 0 ? ConversationWorld::Get()->GetPilotAboard(ship) : 0;
    if (pilot == 0)
    {
        GAME_ASSERT_FAIL();
        LogErr("TutorialSystem::BeginFlightInstruction: the start station has no fleet pilot to teach", 2);
        return;
    }
    SetFlightInstructor(pilot, ship);
    if (ConversationData* data = ConversationWorld::Get()->GetConversationData(pilot))
        data->SetConversationScript("FlightInstructor");
    const ActivityWorld* activities = ActivityWorld::Get();
    if (ActivityData* activity = activities->GetActivityData(activities->GetMobile(pilot)))
        activity->StartActivity(ActivityData::Activity_FlightInstructor);
    TutorialWorld* world = TutorialWorld::Get();
    world->SetOccupation(pilot, Occupation_FlightInstructor);
    world->QueueForLaunch(station, ship);
}

// Registers the teacher and his ship and resets what belongs to one instruction: the tag count,
// the time of the last tag and the locked target. A nonzero instructor MID is what the other
// methods here read as "an instruction is running".
void TutorialSystem::SetFlightInstructor(MID instructor, MID ship)
{
    // -1 stands for no touch yet, so OnInstructorShipHit counts the first touch without waiting
    // for the interval.
    m_timeLastTag = -1.0f;
    m_flightInstructorMID = instructor;
    m_flightInstructorShipMID = ship;
    m_numFlightInstructorTag = 0;
    m_targetLockMID = 0;
    if (MissionWorld::Get()->GetMobileType(instructor) != MobileType_Person)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    TutorialWorld::Get()->ClearPilotTargets(instructor);
    LogMsg("TutorialSystem::SetFlightInstructor MID:" + std::to_string(instructor) +
               ", ship MID:" + std::to_string(ship),
           3);
}

// Counts touches of the instructor's ship, but only during the three tag steps. The count is not
// reset between these steps here; it starts at 0 in SetFlightInstructor.
void TutorialSystem::OnInstructorShipHit(Mobile* other, Mobile* ship)
{
    if (!other || !ship)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    if (m_solvedFunction != TutorialFunction_FlightInstructorTag1 &&
        m_solvedFunction != TutorialFunction_FlightInstructorTag2 &&
        m_solvedFunction != TutorialFunction_FlightInstructorTag3)
        return;
    const MissionWorld* missions = MissionWorld::Get();
    // The one touching is recognised by the camera watching it, not by the player's ship MID. The
    // test for 0 keeps an unset instructor ship from matching.
    if (!CameraSystem::Get()->IsWatchingMID(missions->GetMID(other)) || m_flightInstructorShipMID == 0 ||
        missions->GetMID(ship) != m_flightInstructorShipMID)
        return;
    const float now = GameNow();
    // An ignored touch does not move the time stamp. After a counted touch at 100.0, one at 102.5
    // is ignored and one at 103.0 counts, so lasting contact still scores about every 3 seconds.
    if (m_timeLastTag != -1.0f && now - m_timeLastTag < kTagInterval)
        return;
    m_timeLastTag = now;
    ++m_numFlightInstructorTag;
}

// Restricts only the player's own ship, and only while an instruction runs; other ships get true
// at once. During the instruction just two steps allow a jump, each to its single target, and
// everything else is refused with a notice.
bool TutorialSystem::CanJumpToTarget(const Mobile* target, const Mobile* ship)
{
    if (!ship)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    const MissionWorld* missions = MissionWorld::Get();
    if (m_flightInstructorMID == 0 || missions->GetMID(ship) != IntroSystem::Get()->GetPlayerShipMID())
        return true;
    // No target becomes 0, and the tests against 0 below stop it from matching an asteroid MID
    // that is still 0.
    const MID targetMID = target ? missions->GetMID(target) : 0;
    if (m_solvedFunction == TutorialFunction_AsteroidJumpEngaged && targetMID != 0 && targetMID == m_targetAsteroidMID)
        return true;
    if (m_solvedFunction == TutorialFunction_StationJumpEngaged && targetMID != 0 &&
        targetMID == IntroSystem::Get()->GetStartStationMID())
        return true;
    // In the two jump steps the notice names the right target. In other steps the general notice
    // appears only when no hint is showing, while RefuseWithHint runs for every refusal.
    if (m_solvedFunction == TutorialFunction_AsteroidJumpEngaged)
        ShowTextNotice("TUTORIAL_SELECT_ASTEROID_TO_JUMP", 4.0f);
    else if (m_solvedFunction == TutorialFunction_StationJumpEngaged)
        ShowTextNotice("TUTORIAL_SELECT_STATION_TO_JUMP", 4.0f);
    else if (!TutorialWorld::Get()->IsHintShowing())
        ShowTextNotice("TUTORIAL_FOLLOW_INSTRUCTIONS", 3.0f);
    RefuseWithHint();
    return false;
}

// Works like CanJumpToTarget for the components of the player's ship: the shield step admits one
// kind and the missile step another. A refusal always plays the sound, but the notice depends on
// the step and the control scheme.
bool TutorialSystem::CanSelectShipComponent(int kind, const Mobile* ship)
{
    if (!ship)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    const MID shipMID = MissionWorld::Get()->GetMID(ship);
    if (m_flightInstructorMID == 0 || shipMID != IntroSystem::Get()->GetPlayerShipMID())
        return true;
    if ((m_solvedFunction == TutorialFunction_UseShieldGen && kind == kShieldGenerator) ||
        (m_solvedFunction == TutorialFunction_AsteroidDestroyedByMissile && kind == kMissileBay))
        return true;
    TutorialWorld* world = TutorialWorld::Get();
    // This is false when there is no control scheme. The shield step then falls to the general
    // notice, while the missile step shows no notice at all.
    const bool gamepad = world->HasControlScheme() && !world->ControlSchemeUsesMouse();
    if (m_solvedFunction == TutorialFunction_AsteroidDestroyedByMissile ||
        (m_solvedFunction == TutorialFunction_UseShieldGen && gamepad))
    {
        if (world->HasControlScheme())
        {
            std::string text = TextDirectory::Get()->LookupText("TUTORIAL_WRONG_SHIP_COMPONENT");
            // The placeholder is filled with the player's binding for "Next Slot", so the notice
            // names the control he has to use.
            TextDirectory::InsertVar(text, "$NEXT_SLOT$",
                                     world->GetBindingText(GetEnum(EnumMap::InputControl, "Next Slot")));
            Hud::Get()->ShowNotice(text, 5.0f);
        }
    }
    else
    {
        ShowTextNotice("TUTORIAL_FOLLOW_INSTRUCTIONS", 3.0f);
        world->BlinkHint();
    }
    PlayRefusalSound();
    return false;
}

// Walks outwards from the origin, turning 60 degrees and going 50 units further each time, and
// returns the first spot that is clear of shapes and far enough from the ship. With the ship at
// the origin, i = 29 is too near at 1450 units, while i = 31 lies 1550 units out, turned by 1860
// degrees, that is 60 past five full turns. The zero vector comes back when no candidate fits.
Ogre::Vector3 TutorialSystem::FindTargetAsteroidPosition() const
{
    const MID ship = IntroSystem::Get()->GetPlayerShipMID();
    if (MissionWorld::Get()->GetMobileType(ship) != MobileType_Ship)
    {
        GAME_ASSERT_FAIL();
        return Ogre::Vector3::ZERO;
    }
    const Ogre::Vector3 shipAt = ConversationWorld::Get()->GetPosition(ship);
    const TutorialWorld* world = TutorialWorld::Get();
    for (int i = 0; i <= kAsteroidCandidates; ++i)
    {
        const Ogre::Quaternion turn(Ogre::Degree(60.0f * static_cast<float>(i)), Ogre::Vector3::UNIT_Y);
        // Turning about the vertical axis keeps y at 0, so the candidates all lie in the
        // horizontal plane through the origin, whatever the ship's height.
        const Ogre::Vector3 candidate = turn * (Ogre::Vector3::NEGATIVE_UNIT_X * (kAsteroidStep * float(i)));
        if (!world->IsShapeNear(candidate, kAsteroidClearance) && candidate.distance(shipAt) > kAsteroidMinDistance)
            return candidate;
    }
    GAME_ASSERT_FAIL();
    return Ogre::Vector3::ZERO;
}

// Keeps the new asteroid's MID, which CanJumpToTarget accepts as the jump target and
// LimitTargetAsteroidSpeed slows down.
void TutorialSystem::CreateTargetAsteroid()
{
    if (!MissionWorld::Get()->HasCurrentScene())
    {
        GAME_ASSERT_FAIL();
        return;
    }
    m_targetAsteroidMID = TutorialWorld::Get()->CreateAsteroid("Small Asteroid 1", FindTargetAsteroidPosition());
    if (m_targetAsteroidMID == 0)
        GAME_ASSERT_FAIL();
}

// The limit fits only the distance at the moment of the call, so it has to be called again as the
// ship and the asteroid move.
void TutorialSystem::LimitTargetAsteroidSpeed()
{
    if (m_targetAsteroidMID == 0 || !MissionWorld::Get()->IsInCurrentScene(m_targetAsteroidMID))
        return;
    if (MissionWorld::Get()->GetMobileType(m_targetAsteroidMID) != MobileType_Asteroid)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    const MID ship = IntroSystem::Get()->GetPlayerShipMID();
    const ConversationWorld* places = ConversationWorld::Get();
    const float distance = places->GetPosition(m_targetAsteroidMID).distance(places->GetPosition(ship));
    // At 250 units the factor is 0.75 and the limit 37.5; from 1000 units on the clamp gives 0
    // instead of a negative speed.
    const float allowed = std::min(std::max(1.0f - distance / kAsteroidHoldDistance, 0.0f), 1.0f) * kAsteroidTopSpeed;
    TutorialWorld::Get()->LimitSpeed(m_targetAsteroidMID, allowed);
}

// Has the instructor send the player two messages when he stays in a station without going on. Two
// timers nest: the short one limits how often the conditions are tested, the long one how often a
// reminder may come.
void TutorialSystem::UpdateFlightInstructorReminder()
{
    if (m_flightInstructorMID == 0)
        return;
    const float now = GameNow();
    if (m_timeLastInstructorReminderCheck != -1.0f && now - m_timeLastInstructorReminderCheck < kReminderCheckInterval)
        return;
    m_timeLastInstructorReminderCheck = now;
    const MID player = PlayerPerson();
    const MID ship = IntroSystem::Get()->GetPlayerShipMID();
    const MissionWorld* missions = MissionWorld::Get();
    const GameScreens* screens = GameScreens::Get();
    if (player == 0 || !missions->IsInScene(player) || missions->GetMobileType(ship) != MobileType_Ship ||
        missions->GetSceneKind(player) != SceneType_Station || (screens && screens->IsFading()) ||
        IsScreenShown(UIScreen_SceneIntro))
        return;
    if (m_timeLastFlightInstructorReminder != -1.0f && now - m_timeLastFlightInstructorReminder < kReminderInterval)
        return;
    // Stamped before the idle test, so a player who is busy at this moment is not asked again
    // until the full reminder interval has passed.
    m_timeLastFlightInstructorReminder = now;
    if (!ConversationSystem::Get()->IsPlayerIdleInSpace())
        return;
    // An instructor who is no longer there as a person cannot send messages or teach, so the
    // instruction is ended instead.
    if (missions->GetMobileType(m_flightInstructorMID) != MobileType_Person)
    {
        AbandonFlightInstruction();
        return;
    }
    const TextDirectory* texts = TextDirectory::Get();
    std::string first = texts->LookupText("FLIGHT_INSTRUCTOR_REMINDER_1");
    TextDirectory::InsertVar(first, "$SHIP_NAME$", missions->GetDisplayName(ship));
    TutorialWorld* world = TutorialWorld::Get();
    world->AddMessage(m_flightInstructorMID, first, 6, true);
    world->AddMessage(m_flightInstructorMID, texts->LookupText("FLIGHT_INSTRUCTOR_REMINDER_2"), 5, true);
}

// Ends a running instruction early and leaves the bookkeeping to OnFlightInstructionFinished. An
// open communication with the instructor is closed first, because the comparison needs his MID,
// which the finish sets to 0.
void TutorialSystem::AbandonFlightInstruction()
{
    if (m_flightInstructorMID == 0)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    LogMsg("TutorialSystem::AbandonFlightInstruction", 3);
    ConversationWorld* conversations = ConversationWorld::Get();
    if (conversations->IsCommunicateActive() && conversations->GetCommunicateConversee() == m_flightInstructorMID)
        conversations->RequestCommunicateClose();
    OnFlightInstructionFinished(true);
}

// The common end for both outcomes. Each leaves its own story flag, which
// StartQueuedFlightInstruction checks, but only completion brings rank points. Without a player it
// returns before anything is cleared, so the instruction still counts as running.
void TutorialSystem::OnFlightInstructionFinished(bool abandoned)
{
    const MID player = PlayerPerson();
    if (player == 0)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    LogMsg(std::string("TutorialSystem::OnFlightInstructionFinished i_bAbandoned-") + (abandoned ? "1" : "0"), 3);
    const TextDirectory* texts = TextDirectory::Get();
    TutorialWorld* world = TutorialWorld::Get();
    if (abandoned)
    {
        AddStoryFlag(player, "Tutorial_SpaceTutorialAbandoned");
        ShowTextNotice("TUTORIAL_ABANDONED", 4.0f);
        PlayRefusalSound();
    }
    else
    {
        AddStoryFlag(player, "Tutorial_SpaceTutorialComplete");
        std::string details = texts->LookupText("PLUS_RANK_POINTS");
        TextDirectory::InsertVar(details, "$POINTS$", kSpaceTutorialRankPoints);
        world->ShowHintWithDetails(texts->LookupText("TRAINING_COMPLETE"), details, 5.0f);
        RankSystem::Get()->AwardRankPoints(kSpaceTutorialRankPoints, MissionWorld::Get()->GetPerson(player));
        SoundSystem::Get()->PlayUISound(18, false);
    }
    // Has to come before the MID is cleared below. An instructor who is gone is passed over
    // without a report; only a failed restore is reported.
    if (MissionWorld::Get()->GetMobileType(m_flightInstructorMID) == MobileType_Person &&
        !world->RestorePersonFromTemplate(m_flightInstructorMID))
        GAME_ASSERT_FAIL();
    // Clearing this lifts the limits: CanJumpToTarget and CanSelectShipComponent then allow
    // everything for a valid ship, and the reminder returns at once.
    m_flightInstructorMID = 0;
    m_flightInstructorShipMID = 0;
    ClearTutorialStep();
    m_targetLockMID = 0;
}
