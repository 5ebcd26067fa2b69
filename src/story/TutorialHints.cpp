// The hints that come once, when a situation first arises, and the reminder
// to command the faction.
#include <string>

#include "core/EnumMap.h"
#include "core/GameScreens.h"
#include "core/LogSystem.h"
#include "core/MobileType.h"
#include "core/SceneType.h"
#include "core/TextDirectory.h"
#include "core/TimeSystem.h"
#include "core/UIScreenType.h"
#include "missions/MissionData.h"
#include "missions/MissionSystem.h"
#include "missions/MissionWorld.h"
#include "story/ConversationSystem.h"
#include "story/ConversationWorld.h"
#include "story/IntroSystem.h"
#include "story/HoloChallengeMelee.h"
#include "story/StorySystem.h"
#include "story/TutorialSystem.h"
#include "story/TutorialWorld.h"
#include "strategy/CommandSystem.h"
#include "strategy/Faction.h"
#include "strategy/FactionSystem.h"

namespace
{
// Seconds between reminders while the player may command the faction but has not yet done so; the
// first one also waits this long.
constexpr float kFactionCommandReminderInterval = 120.0f;
constexpr float kReturnToShipDelay = 15.0f;
constexpr float kLandOnPlanetDelay = 6.0f;
constexpr int kUsageTalk = 3;
constexpr int kRoomTypeShipHangar = 4;
const char* const kHintDialogColour = "ff5493ff";

int Control(const char* name)
{
    return GetEnum(EnumMap::InputControl, name);
}

// Returns a reference, so a caller that fills in variables copies the text first, as
// UpdateGalaxyMapHints does.
const std::string& Text(const char* id)
{
    return TextDirectory::Get()->LookupText(id);
}

void ShowDialog(const std::string& text)
{
    GameScreens* screens = GameScreens::Get();
    screens->ShowOK(text, kHintDialogColour, "OK");
    screens->DelayDialogInput();
}
}

// Runs two hints in sequence: approach the trainer, then talk to him. The two flags remember how
// far the sequence has got, so repeated calls don't show a hint twice. A person who has finished
// or abandoned the combat tutorial gets neither, and a hint already up is no longer managed from
// here.
void TutorialSystem::UpdateTrainerHints()
{
    const MID person = MissionWorld::Get()->GetControlledPersonMID();
    if (person == 0 || HasStoryFlag(person, "Tutorial_CombatTutorialComplete") ||
        HasStoryFlag(person, "Tutorial_CombatTutorialAbandoned"))
        return;
    TutorialWorld* world = TutorialWorld::Get();
    if (!m_showedApproachTrainerHint)
    {
        // Someone who has already talked to the trainer skips this hint: it is marked as shown
        // without appearing. During the scene intro the flag stays false, so the hint waits for a
        // later update.
        if (HasStoryFlag(person, "Tutorial_TalkedToTrainer"))
            m_showedApproachTrainerHint = true;
        else if (!IsScreenShown(UIScreen_SceneIntro))
        {
            // With no control scheme chosen the mouse text is used. The joystick text goes out
            // with control 0, tied to no key.
            if (!world->HasControlScheme() || world->ControlSchemeUsesMouse())
                world->ShowHint(Text("APPROACH_TRAINER_HINT"), Control("Forward"), 10.0f);
            else
                world->ShowHint(Text("APPROACH_TRAINER_HINT_JOYSTICK"), 0, 10.0f);
            m_showedApproachTrainerHint = true;
        }
    }
    const ConversationWorld* conversations = ConversationWorld::Get();
    // From here on the method just takes the talk hint down, and the return keeps it from being
    // shown again.
    if (m_showedTalkToTrainerHint)
    {
        if (conversations->IsCommunicateActive() && world->IsCombatTrainer(conversations->GetCommunicateConversee()))
            world->ClearHint();
        // Once a talk has opened a screen (the shop, a list), the hint to
        // talk is done with.
        else if (world->IsMouseScreenOpen())
            world->CancelHint(Text("TALK_TO_TRAINER_HINT"), Control("Use"));
        return;
    }
    // A conversation that started before the hint came up proves it unnecessary, so it is marked
    // as shown without appearing.
    if (conversations->IsCommunicateActive())
        m_showedTalkToTrainerHint = true;
    else if (!world->IsMouseScreenOpen() && MissionWorld::Get()->HasUsage(person, kUsageTalk, 0))
    {
        world->ShowHint(Text("TALK_TO_TRAINER_HINT"), Control("Use"), 10.0f);
        // The player can come within reach of a talk while the scene intro still holds back the
        // approach hint. Marking both keeps the earlier hint from turning up after the later one.
        m_showedApproachTrainerHint = true;
        m_showedTalkToTrainerHint = true;
    }
}

// Shows the beam hint once, to a player on foot in a station's ship hangar and near the beam. The
// flag is set after the hint is shown, so a call that fails a condition leaves it available for
// the next update.
void TutorialSystem::UpdateDropShipHint()
{
    if (m_showedDropShipHint)
        return;
    const MID player = PlayerPerson();
    TutorialWorld* world = TutorialWorld::Get();
    if (player == 0 || world->GetCurrentSceneKind() != SceneType_Station || IsScreenShown(UIScreen_Mission) ||
        world->GetCurrentRoomType() != kRoomTypeShipHangar || world->IsInVehicle(player))
        return;
    if (!world->IsDropShipBeamNear(player, 150.0f))
        return;
    world->ShowHint(Text("ENTER_DROP_SHIP_BEAM_HINT"), Control("Use"), 20.0f);
    m_showedDropShipHint = true;
}

// Shows the melee dialog once, during the melee challenge. A wrong faction or an abandoned
// tutorial uses the hint up for good, whereas no player, another challenge or an open conversation
// merely postpones it.
void TutorialSystem::UpdateFreeNationsMeleeHint()
{
    if (m_showedFreeNationsMeleeHint)
        return;
    const MID player = PlayerPerson();
    if (player == 0)
        return;
    if (MissionWorld::Get()->GetFaction(player) != Faction_DadeRuvizuz ||
        HasStoryFlag(player, "Tutorial_CombatTutorialAbandoned"))
    {
        m_showedFreeNationsMeleeHint = true;
        return;
    }
    if (m_activeHoloChallenge != HoloChallenge_Melee || IsScreenShown(UIScreen_Communicate))
        return;
    // A missing challenge or one of another class gives a null pointer, which counts as zero
    // targets below and ends the call.
    const auto* melee = dynamic_cast<const HoloChallengeMelee*>(GetHoloChallenge(HoloChallenge_Melee));
    const size_t live = melee ? melee->GetTargets().size() : 0;
    // The dialog needs one to five targets: with 0 or 6 it waits for a later update, with 5 it
    // appears.
    if (live < 1 || live > 5)
        return;
    ShowDialog(InsertControlKey(Text("FREE_NATIONS_MELEE_HINT"), Control("Aim")));
    m_showedFreeNationsMeleeHint = true;
}

// Two flags are kept because they answer different questions: whether the hint has ever been
// shown, and whether it may still have to be withdrawn. An offered call sets both; when the offer
// ends, the hint is cancelled and the second is cleared, after which calls do nothing.
void TutorialSystem::UpdateMissionOfficerHailHint()
{
    TutorialWorld* world = TutorialWorld::Get();
    const bool callOffered = IsScreenShown(UIScreen_Usage) && world->IsUsagePromptMissionContact();
    if (m_showedMissionOfficerHailHint)
    {
        // The hint speaks of the call: once the call is over unanswered, its
        // ten seconds gone and the prompt back on whoever stands by him, the
        // hint goes with it, or Use would answer someone else than it says.
        if (m_missionOfficerHailHintUp && !callOffered)
        {
            // Text and control are the same pair that ShowHint was given below; keep the two calls
            // in step.
            world->CancelHint(Text("MISSION_OFFICER_HAIL_HINT"), Control("Use"));
            m_missionOfficerHailHintUp = false;
        }
        return;
    }
    if (world->GetCurrentSceneKind() != SceneType_Station || !callOffered)
        return;
    world->ShowHint(Text("MISSION_OFFICER_HAIL_HINT"), Control("Use"), 10.0f);
    m_showedMissionOfficerHailHint = true;
    m_missionOfficerHailHintUp = true;
}

// Shows the hint once, to a player on foot on a landscape that is not a resource planet.
void TutorialSystem::UpdateReturnToShipHint()
{
    if (m_showedReturnToShipHint)
        return;
    const MID player = PlayerPerson();
    TutorialWorld* world = TutorialWorld::Get();
    if (player == 0 || world->GetCurrentSceneKind() != SceneType_Landscape || world->IsResourcePlanetCurrent() ||
        world->IsInVehicle(player))
        return;
    // The delay runs from entering the scene, not from leaving a vehicle. Someone who entered at
    // 200 and steps out at 230 gets the hint at once; on foot from the start, it comes at 215.
    if (GameNow() - MissionWorld::Get()->GetTimeEnteredScene(player) < kReturnToShipDelay)
        return;
    world->ShowHint(Text("RETURN_TO_SHIP_HINT"), 0, 13.0f);
    m_showedReturnToShipHint = true;
}

// Applies to the player's ship rather than the person, and in the Pyxis scene alone. The ship must
// have been there for the full delay before the hint is shown or used up.
void TutorialSystem::UpdateLandOnPlanetHint()
{
    if (m_showedLandOnPlanetHint)
        return;
    const MissionWorld* missions = MissionWorld::Get();
    const MID ship = IntroSystem::Get()->GetPlayerShipMID();
    TutorialWorld* world = TutorialWorld::Get();
    if (world->GetCurrentSceneKind() != SceneType_Stellar || missions->GetCurrentSceneName() != "Pyxis" ||
        missions->GetMobileType(ship) != MobileType_Ship || !missions->IsInCurrentScene(ship))
        return;
    if (GameNow() - missions->GetTimeEnteredScene(ship) < kLandOnPlanetDelay)
        return;
    const TutorialWorld::StepView view = world->GetStepView();
    // A ship still jumping will hear of the planets elsewhere: the hint is spent either way.
    if (!view.jumpPending && !view.jumpEngaged)
        world->ShowHint(Text("LAND_ON_PLANET_HINT"), 0, 15.0f);
    m_showedLandOnPlanetHint = true;
}

// Repeats a message from a faction officer until a command has been given. The clock does not
// start until the player is able to command.
void TutorialSystem::UpdateFactionCommandReminder()
{
    if (m_factionCommandExecuted || !CommandSystem::Get()->PlayerCanCommandFaction())
        return;
    const float now = GameNow();
    // The value -1 means the clock has not started. If the first eligible call comes at 500, the
    // first reminder falls due at 620.
    if (m_timeNextFactionCommandReminder == -1.0f)
    {
        m_timeNextFactionCommandReminder = now + kFactionCommandReminderInterval;
        return;
    }
    if (now < m_timeNextFactionCommandReminder)
        return;
    // The next time is set before the remaining conditions are tested, so a reminder that comes
    // due at a bad moment is skipped for a whole interval, not retried on the next update. It also
    // limits the assertion below to once per interval.
    m_timeNextFactionCommandReminder = now + kFactionCommandReminderInterval;
    const MID player = PlayerPerson();
    if (!ConversationSystem::Get()->IsPlayerIdleInSpace() || StorySystem::Get()->IsPlayerOnNonResourcePlanet() ||
        player == 0 || !MissionWorld::Get()->IsInScene(player))
        return;
    const MID officer = MissionSystem::Get()->FindFactionOfficer(FactionSystem::Get()->GetPlayerFaction(), 1, 0);
    if (MissionWorld::Get()->GetMobileType(officer) != MobileType_Person)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    TutorialWorld::Get()->AddMessage(officer, Text("FACTION_COMMAND_REMINDER"), 6, false);
}

// Ends the reminders for good: the flag stops UpdateFactionCommandReminder at its first test, and
// reminders already among the messages are removed by their text.
void TutorialSystem::ShowFactionCommandReminder()
{
    if (m_factionCommandExecuted)
        return;
    m_factionCommandExecuted = true;
    ConversationWorld::Get()->RemoveMessages(Text("FACTION_COMMAND_REMINDER"));
}

// Fires once, when PlayerPerson gives 0 although IntroSystem still holds a player MID. If both are
// 0, nothing is shown.
void TutorialSystem::UpdatePlayerDeadHint()
{
    if (m_showedPlayerDeadMessage || PlayerPerson() != 0 || IntroSystem::Get()->GetPlayerMID() == 0)
        return;
    const std::string text = InsertControlKey(Text("PLAYER_DEAD_HINT"), Control("Main Menu"));
    TutorialWorld* world = TutorialWorld::Get();
    // Holds a text id, not the text itself; it is looked up when shown. An active stellar scene
    // picks the wormhole or the space combat tip, a resource planet the planet combat tip, and
    // other scenes leave it empty, which gives the plain hint.
    std::string tip;
    bool stablePoints = false;
    if (MissionWorld::Get()->IsCurrentSceneActiveStellar(stablePoints))
        tip = stablePoints ? GetWormholeTip() : GetSpaceCombatTip();
    else if (world->GetCurrentSceneKind() == SceneType_Landscape && world->IsResourcePlanetCurrent())
        tip = GetPlanetCombatTip();
    if (tip.empty())
        world->ShowHint(text, 0, 999.0f);
    else
        world->ShowHintWithDetails(text, TextDirectory::Get()->LookupText(tip), 999.0f);
    m_showedPlayerDeadMessage = true;
}

// Shows the navigation hint first and the buttons hint on a later call. Both wait while another
// hint is up, so the second cannot replace the first.
void TutorialSystem::UpdateGalaxyMapHints()
{
    if (m_showedGalaxyViewNavHint && m_showedGalaxyViewButtonsHint)
        return;
    TutorialWorld* world = TutorialWorld::Get();
    if (!IsScreenShown(UIScreen_GalaxyViewControls) || world->IsHintShowing())
        return;
    if (!m_showedGalaxyViewNavHint)
    {
        // The text depends on the scheme, so the hint waits for one to exist, and the buttons hint
        // waits with it.
        if (!world->HasControlScheme())
            return;
        std::string text;
        if (!world->ControlSchemeUsesMouse())
        {
            text = Text("GALAXY_MAP_NAV_HINT_JOYSTICK");
            TextDirectory::InsertVar(text, "$AIM$", world->GetBindingText(Control("Aim")));
        }
        else
        {
            text = Text("GALAXY_MAP_NAV_HINT");
            // Each token takes the key bound to its control, so $LEFT$ becomes whatever is bound
            // to "Strafe Left".
            for (const auto& [token, control] :
                 {std::pair("$FORWARD$", "Forward"), std::pair("$BACKWARD$", "Backward"),
                  std::pair("$LEFT$", "Strafe Left"), std::pair("$RIGHT$", "Strafe Right")})
                TextDirectory::InsertVar(text, token, world->GetBindingText(Control(control)));
        }
        world->ShowHint(text, 0, 30.0f);
        m_showedGalaxyViewNavHint = true;
        return;
    }
    world->ShowHint(Text("GALAXY_MAP_BUTTONS_HINT"), 0, 20.0f);
    m_showedGalaxyViewButtonsHint = true;
}

// Unlike the Update methods, this uses the hint up on its first call, before testing the
// conditions. If the ship is already jumping or the scanner is open at that moment, the hint never
// appears.
void TutorialSystem::ShowEngageJumpHint()
{
    if (m_showedEngageJumpHint)
        return;
    m_showedEngageJumpHint = true;
    const MID ship = IntroSystem::Get()->GetPlayerShipMID();
    const int kind = MissionWorld::Get()->GetMobileType(ship);
    // Having no ship is accepted quietly; a MID that belongs to something other than a ship raises
    // the assertion.
    if (kind == 0)
        return;
    if (kind != MobileType_Ship)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    TutorialWorld* world = TutorialWorld::Get();
    const TutorialWorld::StepView view = world->GetStepView();
    if (view.jumpPending || view.jumpEngaged || IsScreenShown(UIScreen_Scanner))
        return;
    world->ShowHint(Text("ENGAGE_JUMP_HINT"), 0, 20.0f);
}

// Used up on the first call, shown or not. A missing ship ends it quietly, but a ship that is in
// no scene is treated as an error.
void TutorialSystem::ShowDockHint()
{
    if (m_showedDockHint)
        return;
    m_showedDockHint = true;
    const MID ship = IntroSystem::Get()->GetPlayerShipMID();
    const MissionWorld* missions = MissionWorld::Get();
    if (missions->GetMobileType(ship) != MobileType_Ship)
        return;
    TutorialWorld* world = TutorialWorld::Get();
    if (!missions->IsInScene(ship))
    {
        GAME_ASSERT_FAIL();
        return;
    }
    if (world->IsDockedOrQueuedToDock(ship) || IsScreenShown(UIScreen_Communicate))
        return;
    world->ShowHint(Text("DOCK_HINT"), 0, 15.0f);
}

// Opens a dialog instead of a timed hint, and calls ShowOK directly, without the input delay that
// ShowDialog adds.
void TutorialSystem::ShowRepairShipHint()
{
    if (m_showedRepairShipHint)
        return;
    m_showedRepairShipHint = true;
    GameScreens::Get()->ShowOK(Text("REPAIR_SHIP_HINT"), kHintDialogColour, "OK");
}

void TutorialSystem::ShowDPadNavHint()
{
    if (m_showedDPadNavigationHint)
        return;
    m_showedDPadNavigationHint = true;
    GameScreens::Get()->ShowOK(Text("DPAD_NAV_HINT"), kHintDialogColour, "OK");
}
