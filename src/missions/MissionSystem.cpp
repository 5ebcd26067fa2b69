/*
 * Keeps the table of missions by id and moves each one through its stages, from waiting for an
 * assignee to being rewarded or dropped. A tick first advances the missions in the table, then
 * decides whether a contact should call the player about an unassigned one; the call is only a
 * queued usage, and the conversation after it does the assigning. The table owns the missions,
 * while a person's MissionData lists ids, so taking a mission away has to touch both. Pointers
 * returned by the lookups are borrowed and end with the mission's removal. Loading clears
 * everything first, then rebuilds the table and the id counter.
 */
#include "missions/MissionSystem.h"

#include <algorithm>

#include "core/EnumMap.h"
#include "core/GameScreens.h"
#include "core/Hud.h"
#include "core/LogSystem.h"
#include "core/OptionSystem.h"
#include "core/PlayerControl.h"
#include "core/SaveGames.h"
#include "core/SceneType.h"
#include "core/TextDirectory.h"
#include "core/TimeSystem.h"
#include "core/UIScreenType.h"
#include "missions/CareerWorld.h"
#include "missions/Mission.h"
#include "missions/MissionData.h"
#include "missions/MissionProgress.h"
#include "missions/MissionWorld.h"
#include "objects/CustomScript.h"
#include "objects/Mobile.h"
#include "render/CameraSystem.h"

namespace
{
// Missions tried this recently are not offered again.
constexpr float kAssignRetrySeconds = 120.0f;
// A contact does not call in the first seconds after the watched object
// entered its scene, nor for a mission about to expire.
constexpr float kOfferSettleSeconds = 15.0f;
// A player who commands a faction is called sooner: 5 seconds after the watched object entered its
// scene, where others wait 15.
constexpr float kCommanderOfferSettleSeconds = 5.0f;
// With an expiry at 1000, the mission is still offered at 955 (45 seconds left) but no longer at
// 956.
constexpr float kOfferMinSecondsLeft = 45.0f;
// The start of a bounty hunt and of an invasion under way.
constexpr float kBountyEngagedSeconds = 180.0f;
// Counted from the moment the underway stage began, and used for invasions only.
constexpr float kDropShipReminderSeconds = 180.0f;
constexpr int kContactMessagePriority = 6;
// The action that holds the summary back at a show (a demonstration).
constexpr int kActionHeldForSummary = 30;

// Missions of these types survive the loss of their contact: UpdateMission and CheckMissionOffer
// look for a new one through ReassignMissionContact where another type would be dropped.
bool IsStoryContactType(int type)
{
    return type == MissionType_SurveyPlanet || type == MissionType_UnstableWormhole;
}

// An expiry of -1 means the mission never runs out. The comparison is strict, so a mission is
// still alive at the exact moment of its expiry.
bool HasExpired(const Mission* mission)
{
    return mission->GetExpiry() != -1.0f && GameNow() > mission->GetExpiry();
}
}

MissionSystem::MissionSystem() = default;

MissionSystem::~MissionSystem() = default;

void MissionSystem::Init()
{
    LogMsg("MissionSystem::Init", 3);
}

// Gives null for person 0, for a person who no longer exists and while either world is absent, so
// callers can pass an assignee unchecked but have to test the result.
MissionData* MissionSystem::GetMissionDataOf(MID person)
{
    const MissionWorld* world = MissionWorld::Get();
    const CareerWorld* career = CareerWorld::Get();
    Mobile* mobile = world && person != 0 ? world->GetMobile(person) : nullptr;
    return mobile && career ? career->GetMissionData(mobile) : nullptr;
}

bool MissionSystem::HoldsStoryFlag(MID person, int flag)
{
    const MissionData* data = GetMissionDataOf(person);
    return data && flag != 0 && data->HasStoryFlag(flag);
}

// Progress runs before the offer, so when both are due, a mission solved or expired by now has
// left the table before one is picked for a call. No player at all is a quiet return; a player
// that is something other than a person is an error.
void MissionSystem::Tick()
{
    const MissionWorld* world = MissionWorld::Get();
    const int kind = world->GetMobileType(world->GetPlayerMID());
    if (kind == MobileType_None)
        return;
    if (kind != MobileType_Person)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    UpdateMissionProgress();
    CheckMissionOffer();
}

// The checks fall in two groups around the throttle stamp. Those before it cost nothing when they
// fail and are repeated on the next tick; those after it, including the search through the table,
// cost a full interval.
void MissionSystem::CheckMissionOffer()
{
    MissionWorld* world = MissionWorld::Get();
    const bool commanding = world->PlayerCommandsFaction();
    const float now = GameNow();
    if (now < m_timeCheckMissionThrottle + (commanding ? kCommanderOfferInterval : kOfferInterval))
        return;
    const MID controlled = world->GetControlledPersonMID();
    if (controlled == 0)
        return;
    const GameScreens* screens = GameScreens::Get();
    if (screens && screens->HasScreens() &&
        (screens->IsScreenActive(UIScreen_SceneIntro) || screens->IsScreenActive(UIScreen_Communicate)))
        return;
    if (world->IsTutorialHintPending())
        return;
    if (!commanding && world->GetFleetId(world->GetPlayerShipMID()) != 0)
        return;
    if (world->IsPlayerOnNonResourcePlanet() || !world->IsPlayerIdleInSpace())
        return;
    // Stamped before the search, so a search that finds nothing, or finds a mission that cannot be
    // offered yet, also waits out the interval instead of running on every tick.
    m_timeCheckMissionThrottle = now;

    Mobile* person = world->GetMobile(controlled);
    if (!commanding && HasMissionOfType(person, MissionType_None))
        return;
    Mission* mission = FindMissionToAssign(world->GetFaction(controlled));
    if (!mission)
        return;
    if (mission->GetStage() != MissionStage_Unassigned)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // The settle time follows the object the camera watches, not the person the player controls;
    // with nothing watched there is no wait.
    const MID watched = CameraSystem::Get()->GetWatchedMID();
    if (watched != 0 &&
        now - world->GetTimeEnteredScene(watched) < (commanding ? kCommanderOfferSettleSeconds : kOfferSettleSeconds))
        return;
    if (mission->GetExpiry() != -1.0f && mission->GetExpiry() - now < kOfferMinSecondsLeft)
        return;
    const MID contact = mission->GetContact();
    // A story mission gets a new contact here and may be offered at a later check. For the other
    // types RemoveMission frees the object, so the return below must stay: the code after it reads
    // the mission again.
    if (world->GetMobileType(contact) != MobileType_Person)
    {
        if (IsStoryContactType(mission->GetMissionType()))
            ReassignMissionContact(mission);
        else
        {
            GAME_ASSERT_FAIL();
            RemoveMission(mission->GetMissionId());
        }
        return;
    }
    if (world->GetStellarName(contact) != world->GetStellarName(controlled) || IsPlayerEngagedInSpace())
        return;
    // The contact calls: the player answers through the usage, and the
    // conversation that follows assigns the mission.
    world->AddUsage(controlled, kUsageMissionContact, contact, kContactCallSeconds);
}

// The text in what is joined directly to the stage name, so callers start it with a space. The
// stage is read at the time of the call, which is why UpdateMission logs before it sets the next
// stage.
void MissionSystem::LogProgress(const Mission* mission, const std::string& what) const
{
    LogMsg("MissionSystem::UpdateMissionProgress:  " + mission->GetTitle() +
               " (ID:" + std::to_string(mission->GetMissionId()) + ") " +
               EnumMap::GetEnumName(MissionNames::Stage, mission->GetStage()) + what,
           2);
}

// Says nothing when the contact is no longer a person in the world. That case does occur: an
// ordinary mission under way outlives its contact, and when it expires the fleet is launched
// without a message.
void MissionSystem::SayFromContact(const Mission* mission, const std::string& textId, bool sceneBound) const
{
    const MissionWorld* world = MissionWorld::Get();
    if (world->GetMobileType(mission->GetContact()) != MobileType_Person)
        return;
    std::string text = TextDirectory::Get()->LookupText(textId);
    TextDirectory::InsertVar(text, "$MISSION$", GetMissionTitle(mission));
    if (Hud* hud = Hud::Get())
        hud->AddSpeakerMessage(world->GetMobile(mission->GetContact()), text, kContactMessagePriority, sceneBound);
}

void MissionSystem::UpdateMissionProgress()
{
    const float now = GameNow();
    // A time of -1 means no update has run since the reset, so the first one goes ahead at once.
    if (m_timeLastProgressUpdate != -1.0f && now < m_timeLastProgressUpdate + kProgressInterval)
        return;
    m_timeLastProgressUpdate = now;
    // The ids are copied and removals are put off until the loop is over, so no iterator into the
    // table is in use while missions come and go. The quiet lookup skips an id whose mission has
    // left the table in the meantime.
    std::vector<int> ids;
    ids.reserve(m_missions.size());
    for (const auto& [id, mission] : m_missions)
        ids.push_back(id);
    std::vector<int> removed;
    for (int id : ids)
    {
        Mission* mission = GetMission(id, true);
        // A saved mission of a type without goal rules (None, Scout) is kept
        // as it is: nothing can advance it.
        if (mission && mission->GetProgress() && UpdateMission(mission))
            removed.push_back(id);
    }
    // IsAssigned has to be read before RemoveMission frees the mission. The screen is refreshed
    // once after all removals, and only if one of the missions had been assigned.
    bool heldByPlayer = false;
    for (int id : removed)
        if (const Mission* mission = GetMission(id, true))
        {
            heldByPlayer = heldByPlayer || mission->IsAssigned();
            RemoveMission(id);
        }
    if (heldByPlayer)
        MissionWorld::Get()->RefreshMissionScreen();
}

// Takes at most one stage step per call and returns true when the caller should remove the
// mission. A mission solved without a summary thus needs three updates: the first sets
// SolvedAwaitingReward, a later one gives the reward and sets SolvedReturnToBase, and the one
// after that returns true.
bool MissionSystem::UpdateMission(Mission* mission)
{
    MissionWorld* world = MissionWorld::Get();
    MissionProgress* progress = mission->GetProgress();
    const int type = mission->GetMissionType();
    const bool contactGone = world->GetMobileType(mission->GetContact()) != MobileType_Person;
    // The contact is gone for good: the player is told of it.
    const auto contactDied = [&]() {
        // A successful reassignment keeps the mission in its present stage, so false is returned
        // and the player sees no message.
        if (IsStoryContactType(type) && ReassignMissionContact(mission))
            return false;
        ShowContactDied(mission);
        LogProgress(mission, " => contact died");
        return true;
    };
    // The fleet is launched by mission id, which works while the mission is still in the table;
    // the removal follows only after this returns true to UpdateMissionProgress.
    const auto expired = [&]() {
        SayFromContact(mission, "MISSION_EXPIRED");
        world->LaunchMissionFleet(mission->GetMissionId());
        LogProgress(mission, " => expired");
        return true;
    };
    switch (mission->GetStage())
    {
    case MissionStage_Unassigned:
        if (progress->CheckSolved())
            return true;
        if (HasExpired(mission))
        {
            // Not while the contact talks about it.
            if (world->IsInConversation(mission->GetContact()))
                return false;
            // The faction carries the mission out itself.
            world->LaunchMissionFleet(mission->GetMissionId());
            LogProgress(mission, " => expired");
            return true;
        }
        // Tested after the expiry, so a mission that has run out and also lost its contact still
        // launches its fleet.
        if (contactGone)
        {
            LogProgress(mission, " => contact died");
            if (IsStoryContactType(type))
            {
                // The result is not needed: the mission stays in either case, and if the contact
                // is still missing, the next update tries again.
                ReassignMissionContact(mission);
                return false;
            }
            return true;
        }
        return false;
    case MissionStage_AssignedReportToContact:
        if (progress->CheckSolved())
        {
            SayFromContact(mission, "MISSION_COMPLETED_BY_SOMEONE_ELSE");
            LogProgress(mission, " => solved");
            return true;
        }
        if (contactGone)
            return contactDied();
        // In this stage the target is the contact, so a mission past its expiry is kept as long as
        // the player shares a scene with him and can still report.
        if (HasExpired(mission) && !IsPlayerAtMissionTarget(mission))
            return expired();
        SendContactReminder(mission);
        return false;
    case MissionStage_AssignedUnderway:
        if (progress->CheckSolved())
        {
            // Solved missions are recorded by title, not by id. The data is null when the assignee
            // no longer exists; the stage moves on regardless.
            if (MissionData* data = GetMissionDataOf(mission->GetAssignedTo()))
                data->AddSolvedMission(mission->GetTitle());
            if (mission->IsDisplayMissionSummary())
            {
                LogProgress(mission, " => Solved_AwaitingSummary");
                mission->SetStage(MissionStage_SolvedAwaitingSummary);
            }
            else
            {
                LogProgress(mission, " => Solved_AwaitingReward");
                mission->SetStage(MissionStage_SolvedAwaitingReward);
            }
            return false;
        }
        // Once under way, only story missions still depend on their contact. The others carry on
        // without him.
        if (IsStoryContactType(type) && contactGone)
            return contactDied();
        if (HasExpired(mission) && !IsPlayerAtMissionTarget(mission))
            return expired();
        // Sent once per mission, guarded by the sent flag. For a stage that began at 1000, the
        // first update after 1180 that finds the assignee in a scene other than a landscape sends
        // it.
        if (type == MissionType_Invasion && !mission->HasSentReminder() && world->IsInScene(mission->GetAssignedTo()) &&
            world->GetSceneKind(mission->GetAssignedTo()) != SceneType_Landscape &&
            GameNow() - mission->GetTimeStageBegan() > kDropShipReminderSeconds)
        {
            // Said about the hangar he stands in: it goes when he leaves it.
            SayFromContact(mission, "MISSION_ENTER_DROPSHIP_REMINDER", true);
            mission->SetSentReminder(true);
        }
        return false;
    case MissionStage_SolvedAwaitingSummary:
    {
        // Each return here leaves the stage as it is, so the summary is tried again at the next
        // update. The test for the summary screen itself keeps an open summary from being shown a
        // second time.
        const GameScreens* screens = GameScreens::Get();
        const bool screensUp = screens && screens->HasScreens();
        if (screensUp &&
            (screens->IsScreenActive(UIScreen_Communicate) || screens->IsScreenActive(UIScreen_MissionSummary)))
            return false;
        if (!world->HasCurrentScene() || world->IsCurrentSceneInCombat())
            return false;
        if (OptionSystem::Get()->m_gdcMode && world->IsWatchedPersonInAction(kActionHeldForSummary))
            return false;
        CalculateMissionBadges(mission);
        // The summary screen moves the mission on when it is closed.
        world->ShowMissionSummary(mission);
        world->StopWatchedShipSteering();
        return false;
    }
    case MissionStage_SolvedAwaitingReward:
        // The reward waits until the clock has moved past the start of the stage and the assignee
        // exists. Moving the stage on in the same step is what keeps the reward from being given
        // twice.
        if (GameNow() > mission->GetTimeStageBegan() && world->Exists(mission->GetAssignedTo()))
        {
            GiveReward(world->GetMobile(mission->GetAssignedTo()), mission);
            mission->SetStage(MissionStage_SolvedReturnToBase);
        }
        return false;
    case MissionStage_SolvedReturnToBase:
        if (type == MissionType_SpaceBattle)
            world->OnSpaceMissionComplete();
        return true;
    case MissionStage_CannotBeCompleted:
        LogProgress(mission, " => CannotBeCompleted");
        return true;
    case MissionStage_Failed:
    {
        std::string text = TextDirectory::Get()->LookupText("MISSION_FAILED");
        TextDirectory::InsertVar(text, "$MISSION$", GetMissionTitle(mission));
        world->ShowDialog(text);
        LogProgress(mission, " => Failed");
        return true;
    }
    default:
        GAME_ASSERT_FAIL();
        return false;
    }
}

// Takes ownership and returns a borrowed pointer to the stored mission. Null means it was not
// stored, and the object is then freed on return, so callers must test the result.
Mission* MissionSystem::RegisterMission(std::unique_ptr<Mission> mission)
{
    if (!mission)
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    // Made once every mission id was spent (the allocator said so): no mission.
    if (mission->GetMissionId() == IdAllocator::kNoId)
        return nullptr;
    Mission* kept = mission.get();
    // Indexing creates an empty slot for a new id, which is what the assert expects. An id already
    // in use would have its mission replaced and freed by the assignment.
    std::unique_ptr<Mission>& slot = m_missions[kept->GetMissionId()];
    GAME_ASSERT(!slot);
    slot = std::move(mission);
    return kept;
}

// Empties the table without going through RemoveMission, so the ids listed in MissionData, the
// mission items and the time of the last finished mission are left untouched.
void MissionSystem::DeleteAllMissions()
{
    m_missions.clear();
}

// A time of -1 stands for "has not happened". The last progress and last declined times are not
// part of the save, so they also hold -1 after a load.
void MissionSystem::ResetState()
{
    DeleteAllMissions();
    m_timeCheckMissionThrottle = -1.0f;
    m_timeLastFactionMissionFinished = -1.0f;
    m_timeLastProgressUpdate = -1.0f;
    m_timeLastDeclinedMission = -1.0f;
}

XmlElement MissionSystem::SaveState()
{
    XmlElement e = XmlElement::Create("MissionSystem");
    for (const auto& [id, mission] : m_missions)
    {
        XmlElement child = mission->SaveXML("mission");
        e.AttachChild(child);
    }
    // The counter cannot be worked out from the missions alone: with only 3 and 7 left in the
    // table, the next id may already be 12. The time of the last finished mission, by contrast, is
    // left out while it is -1.
    WriteInt(e, "mission_id_allocator", Mission::GetNextMissionId());
    WriteFloat(e, "time_check_mission_throttle", m_timeCheckMissionThrottle);
    if (m_timeLastFactionMissionFinished != -1.0f)
        WriteFloat(e, "time_last_faction_mission_finished", m_timeLastFactionMissionFinished);
    return e;
}

// Works in a fixed order: clear the state, read the missions that have ids, restore the id
// counter, then number the missions whose ids were refused.
void MissionSystem::LoadState(const XmlElement& e)
{
    ResetState();
    // A save made before missions were kept has nothing to read.
    if (e.CountAllChildren() == 0)
        return;
    const MissionWorld* world = MissionWorld::Get();
    const SaveGames* saves = SaveGames::Get();
    const bool initialGame = saves && saves->IsLoadingInitialGame();
    int highestId = 0;
    // Saved missions whose id was refused: they take new ids after the rest.
    std::vector<std::unique_ptr<Mission>> unnumbered;
    for (const XmlElement& child : e.Children("mission"))
    {
        auto mission = std::make_unique<Mission>();
        mission->LoadXML(child);
        // The shown names the save lacks come from the objects themselves.
        for (const Mission::NamedObject& named : mission->GetNamedObjects())
            if (named.name->empty() && named.mid != 0 && world && world->Exists(named.mid))
                *named.name = world->GetDisplayName(named.mid);
        if (initialGame)
            SetMissionScanImage(mission.get());
        const int id = mission->GetMissionId();
        if (id == IdAllocator::kNoId)
        {
            unnumbered.push_back(std::move(mission));
            continue;
        }
        if (m_missions.count(id) != 0)
        {
            // Two saved missions with one id: the first is kept, the second
            // reported with its title.
            GAME_BAD_DATA("a second saved mission has the id " + std::to_string(id) + " (\"" + mission->GetTitle() +
                          "\"); it is not loaded");
            continue;
        }
        highestId = std::max(highestId, id);
        m_missions[id] = std::move(mission);
    }
    int allocator = Mission::GetNextMissionId();
    ReadInt(e, "mission_id_allocator", allocator, true, kIdBounds);
    // Needs the highest id read above and must run before TakeNewId below; otherwise the
    // unnumbered missions would draw from a counter that does not yet reflect the ids in use.
    Mission::GetIds().Restore(allocator, highestId);
    for (std::unique_ptr<Mission>& mission : unnumbered)
    {
        mission->TakeNewId();
        // If TakeNewId finds no id left, RegisterMission refuses the mission and it is dropped
        // from the loaded game.
        RegisterMission(std::move(mission));
    }
    ReadFloat(e, "time_check_mission_throttle", m_timeCheckMissionThrottle, true);
    ReadFloat(e, "time_last_faction_mission_finished", m_timeLastFactionMissionFinished, false);
}

// A kind of 0 matches by type alone and ignores mid; any other kind needs a mid and compares it
// with the matching target field. The first hit in table order is returned, whatever its stage.
Mission* MissionSystem::FindMissionByTarget(int type, MID mid, int kind) const
{
    if ((kind != 0 && kind != MobileType_Person && kind != MobileType_Planet && kind != MobileType_Ship) ||
        (kind != 0 && mid == 0))
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    for (const auto& [id, mission] : m_missions)
    {
        if (mission->GetMissionType() != type)
            continue;
        if (kind == 0 || (kind == MobileType_Person && mission->GetTargetPersonMID() == mid) ||
            (kind == MobileType_Planet && mission->GetTargetPlanetMID() == mid) ||
            (kind == MobileType_Ship && mission->GetTargetShipMID() == mid))
            return mission.get();
    }
    return nullptr;
}

// A type of 0 accepts any type. On equal priority the later mission in the table wins because of
// the >=, while FindMissionToAssign keeps the earlier one: of two missions with priority 5, this
// returns the second and that one the first.
Mission* MissionSystem::FindBestMissionForContact(MID contact, int type) const
{
    if (contact == 0)
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    Mission* best = nullptr;
    for (const auto& [id, mission] : m_missions)
        if (mission->GetStage() == MissionStage_Unassigned && !mission->IsLocked() &&
            mission->GetContact() == contact && (type == 0 || mission->GetMissionType() == type) &&
            (!best || mission->GetPriority() >= best->GetPriority()))
            best = mission.get();
    return best;
}

// Alien planet invasions are passed over here, so CheckMissionOffer makes no call about them, yet
// FindBestMissionForContact can still return one. A mission last tried at 500 is eligible again
// from 620 on, and one with an attempt time of -1 is eligible at once.
Mission* MissionSystem::FindMissionToAssign(int faction) const
{
    if (faction == 0)
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    const float now = GameNow();
    Mission* best = nullptr;
    for (const auto& [id, mission] : m_missions)
        if (mission->GetFaction() == faction && mission->GetMissionType() != MissionType_AlienPlanetInvasion &&
            mission->GetStage() == MissionStage_Unassigned && !mission->IsLocked() &&
            (mission->GetLastAssignAttempt() == -1.0f ||
             now - mission->GetLastAssignAttempt() >= kAssignRetrySeconds) &&
            (!best || mission->GetPriority() > best->GetPriority()))
            best = mission.get();
    return best;
}

// Turns the person's id list into missions, in the order of that list. A listed id with no mission
// in the table asserts and is skipped. A null person or one without mission data asserts and gives
// an empty list, so the searches built on this simply find nothing.
std::vector<Mission*> MissionSystem::MissionsOf(Mobile* person) const
{
    std::vector<Mission*> found;
    const CareerWorld* world = CareerWorld::Get();
    const MissionData* data = world && person ? world->GetMissionData(person) : nullptr;
    if (!data)
    {
        GAME_ASSERT_FAIL();
        return found;
    }
    for (int id : data->GetMissions())
        if (Mission* mission = GetMission(id))
            found.push_back(mission);
    return found;
}

// A type of 0 matches any type. The mission must belong to the person's present faction, so one
// taken for a former faction does not count.
bool MissionSystem::HasMissionOfType(Mobile* person, int type) const
{
    const int faction = person ? person->GetFaction() : 0;
    for (const Mission* mission : MissionsOf(person))
        if ((type == 0 || mission->GetMissionType() == type) && mission->GetFaction() == faction)
            return true;
    return false;
}

Mission* MissionSystem::FindMissionWithContact(Mobile* person, MID contact) const
{
    for (Mission* mission : MissionsOf(person))
        if (mission->GetContact() == contact)
            return mission;
    return nullptr;
}

Mission* MissionSystem::FindMissionAwaitingReport(Mobile* person) const
{
    for (Mission* mission : MissionsOf(person))
        if (mission->GetStage() == MissionStage_AssignedReportToContact)
            return mission;
    return nullptr;
}

void MissionSystem::RemoveMission(int id)
{
    const auto found = m_missions.find(id);
    if (found == m_missions.end())
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // Moved out of the table before the cleanup: lookups by id no longer find the mission, while
    // the object lives to the end of the method for the item removal and the log line.
    std::unique_ptr<Mission> mission = std::move(found->second);
    m_missions.erase(found);
    const MissionWorld* world = MissionWorld::Get();
    const MID assignee = mission->GetAssignedTo();
    if (assignee != 0 && world->Exists(assignee))
    {
        if (MissionData* data = GetMissionDataOf(assignee))
        {
            data->RemoveMission(id);
            RemoveMissionItem(assignee, mission.get());
        }
        else
            GAME_ASSERT_FAIL();
        // Only the player takes missions.
        const bool player = assignee == world->GetPlayerMID();
        GAME_ASSERT(player);
        // Set by the removal itself, so a mission that expired or failed counts as finished just
        // as a rewarded one does.
        if (player && mission->GetFaction() == world->GetFaction(assignee))
            m_timeLastFactionMissionFinished = GameNow();
    }
    LogMsg("MissionSystem::RemoveMission: " + mission->GetTitle() + " (ID:" + std::to_string(id) + ")", 2);
}

// Pass quiet when a missing id is an expected case; otherwise a miss asserts. The pointer is valid
// until the mission is removed, so keep the id, not the pointer, across updates.
Mission* MissionSystem::GetMission(int id, bool quiet) const
{
    const auto found = m_missions.find(id);
    if (found != m_missions.end())
        return found->second.get();
    if (!quiet)
        GAME_ASSERT_FAIL();
    return nullptr;
}

// A mission whose target the player has reached beats a bounty, wherever it stands in the list.
// With a bounty listed first and a seek-and-destroy mission whose target is in the player's scene,
// the second is returned; the bounty is the answer only when no such mission turns up.
Mission* MissionSystem::GetPlayerActiveMission() const
{
    const PlayerControl* player = PlayerControl::Get();
    const MissionData* missions = player ? player->GetPlayerMissionData() : nullptr;
    if (!missions)
        return nullptr;
    Mission* bounty = nullptr;
    for (int id : missions->GetMissions())
    {
        Mission* mission = GetMission(id);
        if (!mission)
            continue;
        if (mission->GetMissionType() == MissionType_Bounty)
            bounty = mission;
        else if (IsPlayerAtMissionTarget(mission))
            return mission;
    }
    return bounty;
}

// What counts as the target depends on the stage: the contact while the report is due, the place
// or object of the mission while under way, and nothing in the other stages. UpdateMission relies
// on this to hold back the expiry of a mission the player is busy with.
bool MissionSystem::IsPlayerAtMissionTarget(const Mission* mission) const
{
    if (!mission)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    const MissionWorld* world = MissionWorld::Get();
    const PlayerControl* player = PlayerControl::Get();
    if (mission->GetStage() == MissionStage_AssignedReportToContact)
    {
        // Beside the contact: both in one scene.
        const MID contact = mission->GetContact();
        const MID assignee = mission->GetAssignedTo();
        return world->GetMobileType(contact) == MobileType_Person &&
               world->GetMobileType(assignee) == MobileType_Person && world->AreInSameScene(contact, assignee);
    }
    if (mission->GetStage() != MissionStage_AssignedUnderway || !player || !world->HasCurrentScene())
        return false;
    switch (mission->GetMissionType())
    {
    case MissionType_Bounty:
    case MissionType_SeekAndDestroy:
    {
        const MID target = mission->GetTargetPersonMID();
        if (world->GetMobileType(target) != MobileType_Person)
        {
            GAME_ASSERT_FAIL();
            return false;
        }
        return player->IsInPlayersScene(target);
    }
    case MissionType_Invasion:
    case MissionType_LostCrew:
    case MissionType_SurveyPlanet:
    case MissionType_AlienPlanetInvasion:
        return player->IsPlayerOnPlanet(mission->GetTargetPlanetMID());
    case MissionType_SpaceBattle:
        return player->IsInPlayersScene(mission->GetTargetShipMID());
    case MissionType_UnstableWormhole:
    case MissionType_PathToAlienStellar:
    {
        // Both types share one target field, so the kind of object is checked against the type
        // first. Being in the same scene is not enough: that scene must also be a stellar one.
        const MID target = mission->GetTargetMobileMID();
        const int kind =
            mission->GetMissionType() == MissionType_UnstableWormhole ? MobileType_Wormhole : MobileType_Device;
        return world->GetMobileType(target) == kind && player->IsInPlayersScene(target) &&
               world->GetSceneKind(target) == SceneType_Stellar;
    }
    default:
        GAME_ASSERT_FAIL();
        return false;
    }
}

// Tells CheckMissionOffer to hold the call. Outside an active stellar scene the answer is always
// no, whatever mission the player has.
bool MissionSystem::IsPlayerEngagedInSpace() const
{
    const MissionWorld* world = MissionWorld::Get();
    bool stablePoints = false;
    if (!world->IsCurrentSceneActiveStellar(stablePoints))
        return false;
    if (stablePoints || world->IsJumpEngaged(world->GetPlayerShipMID()))
        return true;
    // Ship combat does not hold back calls to a player who commands a faction; the other
    // conditions still apply to him.
    if (!world->PlayerCommandsFaction() && world->IsPlayerShipInCombat())
        return true;
    const Mission* active = GetPlayerActiveMission();
    if (active && active->GetMissionType() == MissionType_Bounty)
    {
        // A bounty whose stage began at 1000 counts as engaged up to, but not including, 1180. A
        // start that lies in the future is an error and does not count.
        const float since = GameNow() - active->GetTimeStageBegan();
        if (since < 0.0f)
            GAME_ASSERT_FAIL();
        else if (since < kBountyEngagedSeconds)
            return true;
    }
    return false;
}

// Any one of three signs is enough: the script, the template name or the story wormhole test. A
// script that answers no does not settle it, as the other two are still tried.
bool MissionSystem::IsStoryTarget(const Mobile* mobile) const
{
    if (!mobile)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    CustomScript* script = mobile->GetCustomScript();
    if (script && script->IsStoryTarget())
        return true;
    return mobile->GetTemplateName() == "AlienSpacePortal" || MissionWorld::Get()->IsStoryWormhole(mobile);
}

// Without assignedOnly, the first mission of the player's faction and the given type is returned,
// even if nobody has taken it. With it, the player must be the assignee; a mission assigned to
// someone else asserts, since only the player takes missions, and the search goes on.
Mission* MissionSystem::FindPlayerMissionOfType(int type, bool assignedOnly) const
{
    const MissionWorld* world = MissionWorld::Get();
    const MID player = world->GetPlayerMID();
    if (world->GetMobileType(player) != MobileType_Person)
        return nullptr;
    const int faction = world->GetFaction(player);
    for (const auto& [id, mission] : m_missions)
    {
        if (mission->GetFaction() != faction || (type != 0 && mission->GetMissionType() != type))
            continue;
        if (!assignedOnly)
            return mission.get();
        if (mission->GetAssignedTo() == player)
            return mission.get();
        if (mission->IsAssigned())
            GAME_ASSERT_FAIL();
    }
    return nullptr;
}
