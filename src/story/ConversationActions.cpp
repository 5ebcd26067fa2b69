// The lines that act when said: missions, docking, shops, the bounty list,
// the holo room, peace, bribes and command access.
#include <algorithm>

#include "core/EnumMap.h"
#include "core/GameScreens.h"
#include "core/LogSystem.h"
#include "core/MobileType.h"
#include "core/TimeSystem.h"
#include "core/UIScreenType.h"
#include "missions/Mission.h"
#include "missions/MissionData.h"
#include "missions/MissionSystem.h"
#include "missions/MissionWorld.h"
#include "missions/SurveyPlanetProgress.h"
#include "story/ConversationData.h"
#include "story/ConversationSystem.h"
#include "story/ConversationWorld.h"
#include "story/EventQueue.h"
#include "story/StorySystem.h"
#include "story/TutorialSystem.h"
#include "strategy/CommandSystem.h"
#include "strategy/Faction.h"
#include "strategy/FactionResources.h"
#include "strategy/FactionSystem.h"

namespace
{
// The holo challenges and the stages of the holo room the lines move it to.
constexpr int kHoloRace = 1;
constexpr int kHoloShoot = 2;
constexpr int kHoloMelee = 3;
// How long after the survey line its mission becomes available.
constexpr float kSurveyUnlockDelay = 600.0f;
// The beacons a survey hands out, and how long their slot blinks.
constexpr int kSurveyBeacons = 5;
// Added to RealNow(), whereas the survey and com access delays are added to GameNow().
constexpr float kBeaconHighlightSeconds = 9.0f;
constexpr const char* kBeaconKit = "Beacon Kit";
// When the com access message comes after its answer.
constexpr float kComAccessDialogDelay = 3.0f;

MissionWorld* ActionMissions()
{
    return MissionWorld::Get();
}
// Zero is tested first, so the type lookup is never made for an absent mobile.
bool ActionIsPerson(MID mid)
{
    return mid != 0 && ActionMissions()->GetMobileType(mid) == MobileType_Person;
}
// A step that cannot go on: reported, and the line counts as failed.
bool Fail()
{
    // The constant false lets callers write "return Fail()" or "ok = Fail()" in one step.
    GAME_ASSERT_FAIL();
    return false;
}
// Takes the first match in the order of GetMissions(), whatever its contact, stage or assignment,
// and gives null if there is none. The mission stays owned by the map's smart pointer, so the
// result must not be kept past the mission's removal.
Mission* FirstMissionOfType(int type)
{
    for (const auto& entry : MissionSystem::Get()->GetMissions())
        if (entry.second->GetMissionType() == type)
            return entry.second.get();
    return nullptr;
}
}

// The listener is the contact whose missions are searched, and the speaker is the one accepting.
// Only the listener has to be a person here. The final true is the argument that
// AssignFirstMission exposes as reportFirst.
bool ConversationSystem::AssignBestMission(MID speaker, MID other, int type)
{
    if (!ActionIsPerson(other))
        return Fail();
    MissionSystem* missions = MissionSystem::Get();
    Mission* mission = missions->FindBestMissionForContact(other, type);
    if (!mission)
        return Fail();
    missions->AssignMission(mission, ActionMissions()->GetMobile(other), ActionMissions()->GetMobile(speaker), true);
    return true;
}

// Unlike AssignBestMission, this does not ask which mission belongs to the contact: the first one
// of the type is assigned, with the listener passed as contact. Of the lines below, only the
// survey acceptance passes true for reportFirst.
bool ConversationSystem::AssignFirstMission(MID speaker, MID other, int type, bool reportFirst)
{
    if (!ActionIsPerson(other))
        return Fail();
    Mission* mission = FirstMissionOfType(type);
    if (!mission)
        return Fail();
    MissionSystem::Get()->AssignMission(mission, ActionMissions()->GetMobile(other),
                                        ActionMissions()->GetMobile(speaker), reportFirst);
    return true;
}

// Turning a mission down removes it and sends the station's own force instead: an invasion force
// to the target planet, or for any other type a fleet against the target ship. Each id is checked
// before the removal, so a failed decline leaves the mission in place.
bool ConversationSystem::DeclineMission(MID other, int type)
{
    if (!ActionIsPerson(other))
        return Fail();
    MissionSystem* missions = MissionSystem::Get();
    Mission* mission = missions->FindBestMissionForContact(other, type);
    if (!mission)
        return Fail();
    const MID station = mission->GetHomeStationMID();
    if (ActionMissions()->GetMobileType(station) != MobileType_Ship)
        return Fail();
    ConversationWorld* world = ConversationWorld::Get();
    if (type == MissionType_Invasion)
    {
        const MID planet = mission->GetTargetPlanetMID();
        if (ActionMissions()->GetMobileType(planet) != MobileType_Planet)
            return Fail();
        // The station and planet ids are already in locals, so the launch below reads nothing from
        // the removed mission. The fleet branch keeps the same order.
        missions->RemoveMission(mission->GetMissionId());
        world->LaunchInvasionForce(station, planet);
    }
    else
    {
        const MID target = mission->GetTargetShipMID();
        if (ActionMissions()->GetMobileType(target) != MobileType_Ship)
            return Fail();
        missions->RemoveMission(mission->GetMissionId());
        world->LaunchFleetToAttackTarget(station, target);
    }
    // Reached only after a launch, so a decline that failed does not change the time of the last
    // one.
    missions->SetTimeLastDeclinedMission(GameNow());
    return true;
}

// Finds the mission by the pair of player and partner, then insists on both the expected type and
// the stage that waits for a report. A mission of another type or at another stage fails the line
// and is not changed. The player here is the controlled person, while GiveSurveyBeacons uses
// GetPlayerMID().
bool ConversationSystem::ReportMission(MID partner, int type)
{
    const MID player = ActionMissions()->GetControlledPersonMID();
    if (player == 0 || !ActionIsPerson(partner))
        return Fail();
    MissionSystem* missions = MissionSystem::Get();
    Mobile* playerMobile = ActionMissions()->GetMobile(player);
    Mission* mission = missions->FindMissionWithContact(playerMobile, partner);
    if (!mission || mission->GetMissionType() != type || mission->GetStage() != MissionStage_AssignedReportToContact)
        return Fail();
    missions->OnReportToContact(mission, playerMobile, ActionMissions()->GetMobile(partner));
    return true;
}

// Builds the survey from the speaker outwards: the station the speaker is in, the unstable
// wormhole, then the planet at its far end. The mission belongs to the speaker's faction and
// starts locked, with a timed event queued to unlock it.
bool ConversationSystem::CreateSurveyMission(MID speaker)
{
    ConversationWorld* world = ConversationWorld::Get();
    const MID stationShip = world->GetInteriorStationShip(speaker);
    if (stationShip == 0)
        return Fail();
    const MID wormhole = world->GetUnstableWormhole();
    // The far planet is looked up only for a nonzero wormhole; with no wormhole both ids are 0 and
    // the line fails before a mission is created.
    const MID planet = wormhole ? world->GetWormholeFarPlanet(wormhole) : 0;
    if (wormhole == 0 || planet == 0)
        return Fail();
    const int faction = ActionMissions()->GetFaction(speaker);
    MissionSystem* missions = MissionSystem::Get();
    Mission* mission = missions->CreateSurveyPlanetMission(stationShip, wormhole, planet, faction);
    SurveyPlanetProgress* progress = mission ? mission->GetSurveyPlanetProgress() : nullptr;
    if (!progress)
        return Fail();
    const UnstableWormholeDesc* desc = StorySystem::Get()->GetUnstableWormholeDesc();
    if (!desc)
        return Fail();
    progress->SetStoryFlags(desc->m_beaconRevealMIDs, desc->m_acquireRuneFlag, desc->m_solveMissionFlag);
    // The lock is set before the unlock event is queued. The event carries the mission's id and
    // not its pointer, so it does not depend on the object's lifetime.
    mission->SetLocked(true);
    EventDesc unlock;
    unlock.m_type = EventType_UnlockMission;
    unlock.m_trigger = EventTrigger_GameTime;
    // An absolute game time: said at 1000, the line gives an unlock time of 1600.
    unlock.m_gameTime = GameNow() + kSurveyUnlockDelay;
    unlock.m_faction = faction;
    unlock.m_parameter = mission->GetMissionId();
    EventQueue::Get()->AddEvent(unlock);
    return true;
}

// Hands over the beacons as part of reporting to the contact. The player must have a survey
// mission with this partner that is waiting for the report; the kits are then named after the
// target planet, their slot is highlighted, and the player's mission data gets the flag that
// unlocks the wormhole.
bool ConversationSystem::GiveSurveyBeacons(MID partner)
{
    const MID player = ActionMissions()->GetPlayerMID();
    if (!ActionIsPerson(player) || !ActionIsPerson(partner))
        return Fail();
    MissionSystem* missions = MissionSystem::Get();
    Mobile* playerMobile = ActionMissions()->GetMobile(player);
    Mission* mission = missions->FindMissionWithContact(playerMobile, partner);
    if (!mission || mission->GetMissionType() != MissionType_SurveyPlanet ||
        mission->GetStage() != MissionStage_AssignedReportToContact)
        return Fail();
    // Must come after the stage check above, which describes the mission as it was before the
    // report.
    missions->OnReportToContact(mission, playerMobile, ActionMissions()->GetMobile(partner));
    const MID planet = mission->GetTargetPlanetMID();
    // An empty name stands for a target that is not a planet, and the check after ReplaceKits
    // turns it into a failure.
    const std::string planetName = ActionMissions()->GetMobileType(planet) == MobileType_Planet
                                       ? ActionMissions()->GetName(planet)
                                       : std::string();
    ConversationWorld* world = ConversationWorld::Get();
    const int slot = world->ReplaceKits(player, kBeaconKit, kSurveyBeacons, planetName);
    // A negative slot means the kits were not placed, so there is nothing to highlight.
    if (slot < 0 || planetName.empty())
        return Fail();
    world->ShowEquipmentHighlight(slot, RealNow() + kBeaconHighlightSeconds);
    const UnstableWormholeDesc* desc = StorySystem::Get()->GetUnstableWormholeDesc();
    if (!desc)
        return Fail();
    // A player without mission data gets no flag, but the line still counts as done.
    if (MissionData* data = MissionSystem::GetMissionDataOf(player))
        data->AddStoryFlag(desc->m_unlockWormholeFlag);
    return true;
}

// Fails only when no holo challenge is active. The allowed list is a check on the expected stage,
// not a condition for the move.
bool ConversationSystem::SetHoloStageFor(const std::vector<int>& allowed, int stage)
{
    TutorialSystem* tutorial = TutorialSystem::Get();
    if (tutorial->GetActiveHoloChallenge() == 0)
        return Fail();
    // A stage outside the list asserts, and the new stage is set all the same.
    if (std::find(allowed.begin(), allowed.end(), tutorial->GetHoloStage()) == allowed.end())
        GAME_ASSERT_FAIL();
    tutorial->SetHoloStage(stage);
    return true;
}

// Moves the bribe from the player's faction to the speaker's and points the latter at the named
// enemy. The same amount is subtracted and added, so the total over both factions is unchanged.
bool ConversationSystem::PayCommonEnemyBribe(MID npc, int targetFaction)
{
    if (!ActionIsPerson(npc))
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    FactionSystem* factions = FactionSystem::Get();
    const int npcFaction = ActionMissions()->GetFaction(npc);
    FactionResources* payer = factions->GetFactionResources(factions->GetPlayerFaction());
    FactionResources* payee = factions->GetFactionResources(npcFaction);
    // Both accounts must be found before either is touched, so the payer is never charged without
    // the payee being credited.
    if (!payer || !payee)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    payer->AddResources(-kCommonEnemyBribe);
    payee->AddResources(kCommonEnemyBribe);
    factions->SetFactionTarget(npcFaction, targetFaction);
    return true;
}

// Runs the effect of a line that has been said. The result tells the caller whether the action
// took over the flow of the talk, not whether it worked: success is kept in ok and decides only if
// OnDialogSaid is told. A failed mission acceptance therefore returns false without that call,
// while a line with no case of its own returns false after it.
bool ConversationSystem::DoDialogAction(MID speaker, Conversation* conversation, int dialog)
{
    if (!conversation || speaker == 0)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    ConversationWorld* world = ConversationWorld::Get();
    const MID other = conversation->GetOtherParticipant(speaker);
    const MID player = ActionMissions()->GetPlayerMID();
    // The listener and the non-player side can differ. With player 7 and partner 9, a line by 9
    // gives other 7 and npc 9, while a line by 7 gives 9 for both. Without the player in the talk,
    // npc is simply the listener.
    const MID npc = conversation->Involves(player) ? conversation->GetOtherParticipant(player) : other;
    bool ok = true;
    bool takenOver = false;
    switch (dialog)
    {
    case DialogType_Docking_RequestAccepted:
    {
        const MID stationShip = world->GetInteriorStationShip(speaker);
        // The speaker answers for the station and the listener is the pilot asking to dock. A
        // listener who is no person yields ship 0, which fails the line; otherwise the result of
        // QueueForDocking decides.
        const MID ship = ActionIsPerson(other) ? world->GetShipOfPilot(other) : 0;
        ok = stationShip != 0 && ship != 0 ? world->QueueForDocking(stationShip, ship) : Fail();
        break;
    }
    case DialogType_Mission_Troop_Accept:
        ok = AssignBestMission(speaker, other, MissionType_Invasion);
        break;
    case DialogType_Mission_Fleet_Accept:
        ok = AssignBestMission(speaker, other, MissionType_SpaceBattle);
        break;
    case DialogType_Mission_Troop_Decline:
        ok = DeclineMission(other, MissionType_Invasion);
        break;
    case DialogType_Mission_Fleet_Decline:
        ok = DeclineMission(other, MissionType_SpaceBattle);
        break;
    case DialogType_Mission_Troop_View:
        // Uses npc and not other, so the partner is right whichever side says the line.
        ok = ReportMission(npc, MissionType_Invasion);
        break;
    case DialogType_Mission_Fleet_View:
        ok = ReportMission(npc, MissionType_SpaceBattle);
        break;
    case DialogType_Mission_AlienInvasion_Accept:
        ok = AssignFirstMission(speaker, other, MissionType_AlienPlanetInvasion, false);
        break;
    case DialogType_Mission_AlienInvasion_Decline:
        // Having no such mission is no failure here: ok stays true and the line is still reported.
        // Unlike DeclineMission, this branch launches nothing and leaves the time of the last
        // decline alone.
        if (Mission* mission = FirstMissionOfType(MissionType_AlienPlanetInvasion))
            MissionSystem::Get()->RemoveMission(mission->GetMissionId());
        break;
    case DialogType_Cartographer_PathToAlienStellar_Goodbye:
        ok = AssignFirstMission(speaker, other, MissionType_PathToAlienStellar, false);
        break;
    case DialogType_Cartographer_UnstableWormhole_AcceptMission:
        ok = AssignFirstMission(speaker, other, MissionType_UnstableWormhole, false);
        break;
    case DialogType_Cartographer_Alaydro_EnergySignature:
    case DialogType_Cartographer_Gema_EnergySignature:
    case DialogType_Cartographer_Vevudav_EnergySignature:
    case DialogType_Cartographer_Pyroclast_EnergySignature:
        // The speaker must be inside a station, since the survey is created for that station's
        // ship.
        ok = CreateSurveyMission(speaker);
        break;
    case DialogType_Cartographer_SurveyPlanetIntro_Affirmative:
        // Passes true for reportFirst; the beacons line that follows accepts only a mission in the
        // stage of reporting to its contact.
        ok = AssignFirstMission(speaker, other, MissionType_SurveyPlanet, true);
        break;
    case DialogType_Cartographer_GiveBeacons:
        ok = GiveSurveyBeacons(npc);
        break;
    case DialogType_Engineer_ShipComponents_Affirmative:
        GameScreens::Get()->ShowScreen(UIScreen_Ship, true, true);
        break;
    case DialogType_Engineer_ExperimentalTechShop:
        if (ActionIsPerson(other))
            world->OpenExperimentalShop(other);
        else
            ok = Fail();
        break;
    case DialogType_Bounty_RequestList:
        world->ShowBountyList(other);
        // Makes the caller see true, as the goodbye does; no other line sets it.
        takenOver = true;
        break;
    case DialogType_Trainer_SkipTraining_OutOfHere:
        TutorialSystem::Get()->OnCombatTutorialFinished(true);
        break;
    case DialogType_Trainer_ActivateRaceChallenge:
        // The challenge begins for the watched mobile, not for the speaker or listener. The three
        // trainer lines differ only in the challenge number.
        TutorialSystem::Get()->BeginHoloChallenge(world->GetWatchedMID(), kHoloRace);
        break;
    case DialogType_Trainer_ActivateShootChallenge:
        TutorialSystem::Get()->BeginHoloChallenge(world->GetWatchedMID(), kHoloShoot);
        break;
    case DialogType_Trainer_ActivateMeleeChallenge:
        TutorialSystem::Get()->BeginHoloChallenge(world->GetWatchedMID(), kHoloMelee);
        break;
    case DialogType_HoloRoom_StartRaceChallenge:
    case DialogType_HoloRoom_RestartRaceChallenge:
    case DialogType_HoloRoom_StartShootChallenge:
    case DialogType_HoloRoom_RestartShootChallenge:
    case DialogType_HoloRoom_StartMeleeChallenge:
    case DialogType_HoloRoom_RestartMeleeChallenge:
        // Starting and restarting share one move, so both the intro and the failed stage are
        // expected here.
        ok = SetHoloStageFor({HoloStage_TalkSimulatorIntro, HoloStage_TalkSimulatorFailed}, HoloStage_ChallengeBegin);
        break;
    case DialogType_HoloRoom_RaceComplete_LetMeOut:
    case DialogType_HoloRoom_NextSim_Affirmative:
    case DialogType_HoloRoom_ShootComplete_LetMeOut:
    case DialogType_HoloRoom_MoreChallenging_Affirmative:
    case DialogType_HoloRoom_MeleeComplete_Done:
        // Leaving and going on to the next simulation both lead out of the holo room, from the
        // completed stage only as far as the assertion is concerned.
        ok = SetHoloStageFor({HoloStage_TalkSimulatorComplete}, HoloStage_ExitHoloRoom);
        break;
    case DialogType_Leader_DemandAccept:
    case DialogType_Leader_PeaceDetailsAccept:
    case DialogType_Leader_AlienInvasionAccept:
        // The three agreements have the same effect: the factions of the leader and the player
        // become friendly. A partner who is no person has no faction to use, so the line fails.
        if (ActionIsPerson(npc))
            FactionSystem::Get()->SetRelation(Relation_Friendly, ActionMissions()->GetFaction(npc),
                                              FactionSystem::Get()->GetPlayerFaction());
        else
            ok = Fail();
        break;
    case DialogType_Leader_CommonEnemyDroneUnityAccept:
        // In these four cases the faction constant alone decides whom the leader's faction
        // targets; the price is the same for each.
        ok = PayCommonEnemyBribe(npc, Faction_ZozarOvizo);
        break;
    case DialogType_Leader_CommonEnemyFreeNationsAccept:
        ok = PayCommonEnemyBribe(npc, Faction_DadeRuvizuz);
        break;
    case DialogType_Leader_CommonEnemyOstravineAccept:
        ok = PayCommonEnemyBribe(npc, Faction_Ostravine);
        break;
    case DialogType_Leader_CommonEnemyZidAccept:
        ok = PayCommonEnemyBribe(npc, Faction_Zid);
        break;
    case DialogType_FactionComAccessUnlockedResponse:
    {
        // The message is marked as received at once, while the dialog's event is set three seconds
        // of game time ahead: at 100 it is due at 103.
        CommandSystem::Get()->SetReceivedComAccessMessage(true);
        EventDesc event;
        event.m_type = EventType_UnlockComAccessDialog;
        event.m_trigger = EventTrigger_GameTime;
        event.m_gameTime = GameNow() + kComAccessDialogDelay;
        EventQueue::Get()->AddEvent(event);
        break;
    }
    case DialogType_Goodbye:
        if (IsPlayerInConversation(conversation))
            world->RequestCommunicateClose();
        else
            // Without the player nothing would close the talk: the same
            // topic would be said again every frame.
            EndFor(conversation->GetId(), speaker);
        // Set on both paths, whether the close was only requested or the talk was ended directly.
        takenOver = true;
        break;
    default:
        break;
    }
    // The conversation may be gone by now: only the ids are passed on.
    if (ok)
        world->OnDialogSaid(speaker, other, dialog);
    return takenOver;
}
