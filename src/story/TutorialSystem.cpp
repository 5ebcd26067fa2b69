/*
 * Loads the tutorial data, hands out loading hints and tips, and moves the training forward with
 * each tick. Init fills the lists from which the tip getters and SubstituteControlNames draw,
 * while cursors and a set of shown indices remember what was given. Tick carries out queued
 * teleports, updates the holo room, ends solved steps and runs the timed hint checks.
 * OnCombatTutorialFinished is the common end of the combat training, and story flags on the player
 * record it. Saving and loading go through one shared field list, and Reset returns the per-game
 * state to its start.
 */
#include "story/TutorialSystem.h"

#include <algorithm>

#include "core/EnumMap.h"
#include "core/FieldReader.h"
#include "core/FieldWriter.h"
#include "core/GameScreens.h"
#include "core/Hud.h"
#include "core/LogSystem.h"
#include "core/MathUtil.h"
#include "core/MediaPaths.h"
#include "core/MobileType.h"
#include "core/PlayerControl.h"
#include "core/TextDirectory.h"
#include "core/TimeSystem.h"
#include "core/SceneType.h"
#include "core/UIScreenType.h"
#include "fleets/AlienInvasionSystem.h"
#include "missions/MissionData.h"
#include "missions/MissionSystem.h"
#include "missions/MissionWorld.h"
#include "missions/RankSystem.h"
#include "sound/SoundSystem.h"
#include "sound/UISoundType.h"
#include "story/EventDesc.h"
#include "story/EventQueue.h"
#include "story/HoloChallengeMelee.h"
#include "story/HoloChallengeRace.h"
#include "story/HoloChallengeShoot.h"
#include "story/IntroSystem.h"
#include "story/StorySystem.h"
#include "story/TutorialWorld.h"
#include "strategy/FactionSystem.h"

namespace
{
// Hint checks run at most this often (game seconds).
constexpr float kHintCheckInterval = 1.17f;
// An abandoned combat tutorial pays the player back this much, a moment later.
constexpr int kAbandonedTutorialCredits = 550;
constexpr float kCreditTransferDelay = 4.5f;
constexpr int kCombatTutorialRankPoints = 2;
constexpr int kRoomTypeHoloRoom = 8;
constexpr int kItemTypeEquipment = 1;
const char* const kDialogColour = "ff5493ff";

// A list of one record per child of that name, in document order.
template <class R>
void ReadRecords(const XmlElement& root, const std::string& name, std::vector<R>& records)
{
    // Clearing first makes a second load replace the records instead of adding to them.
    records.clear();
    records.reserve(static_cast<size_t>(root.CountChildren(name)));
    for (const XmlElement& child : root.Children(name))
    {
        R record;
        record.LoadXML(child);
        records.push_back(record);
    }
}

// The text of every child of that name; a child without text is a data fault.
std::vector<std::string> ReadTexts(const XmlElement& root, const std::string& name)
{
    std::vector<std::string> texts;
    for (const XmlElement& child : root.Children(name))
    {
        std::string text;
        if (!child.GetText(text) || text.empty())
        {
            GAME_ASSERT_FAIL();
            LogErr("TutorialSystem: a \"" + name + "\" without text", 2);
            // The entry is dropped, not kept as a blank, so the texts after it move up one place.
            // That matters to LoadTips, which pairs two such lists by position.
            continue;
        }
        texts.push_back(text);
    }
    return texts;
}

// The next tip of a list from its cursor, which starts at a random tip.
std::string NextTip(const std::vector<std::string>& tips, int& cursor)
{
    // The value -1 means that no tip was given yet, so the random start is drawn once and later
    // calls go on in order. An empty list gives 0, which the range test below then catches, so the
    // modulus further down never divides by zero.
    if (cursor == -1)
        cursor = tips.empty() ? 0 : MathUtil::Rand() % static_cast<int>(tips.size());
    if (cursor < 0 || cursor >= static_cast<int>(tips.size()))
    {
        GAME_ASSERT_FAIL();
        return std::string();
    }
    std::string tip = tips[static_cast<size_t>(cursor)];
    // Wraps at the end: with 3 tips and the cursor at 2, the third tip is returned and the next
    // call starts at 0.
    cursor = (cursor + 1) % static_cast<int>(tips.size());
    return tip;
}
}

// Answers false while there are no screens at all. Steps that wait for a panel to close negate
// this answer, so they count as solved in that state.
bool TutorialSystem::IsScreenShown(int screen)
{
    const GameScreens* screens = GameScreens::Get();
    return screens && screens->HasScreens() && screens->IsScreenActive(screen);
}

bool TutorialSystem::HasStoryFlag(MID person, const char* flag)
{
    const MissionData* data = MissionSystem::GetMissionDataOf(person);
    return data && data->HasStoryFlag(GetEnum(EnumMap::StoryFlag, flag));
}

// A person without mission data is passed over silently, and HasStoryFlag goes on answering false
// for him.
void TutorialSystem::AddStoryFlag(MID person, const char* flag)
{
    if (MissionData* data = MissionSystem::GetMissionDataOf(person))
        data->AddStoryFlag(GetEnum(EnumMap::StoryFlag, flag));
}

void TutorialSystem::PlayRefusalSound()
{
    SoundSystem::Get()->PlayUISound(UISound_Error, false);
}

TutorialSystem::TutorialSystem() = default;

// Defined here, where the challenge headers are included, because destroying the unique_ptrs in
// m_holoChallenges needs the complete type.
TutorialSystem::~TutorialSystem() = default;

void TutorialSystem::Init()
{
    LogMsg("TutorialSystem::Init", 3);
    const std::string path = kSpreadsheetFolder + std::string("tutorial.xml");
    // Each pass opens the file again, so that each reads a document of its own.
    LoadHoloChallenges(XML::OpenDocument(path, "tutorials"));
    LoadFadeScreenInfos(XML::OpenDocument(path, "tutorials"));
    LoadHelpTopics(XML::OpenDocument(path, "tutorials"));
    LoadTips(XML::OpenDocument(path, "tutorials"));
}

// Builds the challenges anew and then lets each read its own element. A missing element is logged,
// but its challenge stays in the list, so the positions of the others don't shift.
void TutorialSystem::LoadHoloChallenges(const XmlElement& root)
{
    m_holoChallenges.clear();
    m_holoChallenges.push_back(std::make_unique<HoloChallengeRace>());
    m_holoChallenges.push_back(std::make_unique<HoloChallengeShoot>());
    m_holoChallenges.push_back(std::make_unique<HoloChallengeMelee>());
    // Matched to the challenges by index, so a new challenge needs its name at the same position
    // as its push_back above.
    const char* const names[] = {"holo_challenge_race", "holo_challenge_shoot", "holo_challenge_melee"};
    for (size_t i = 0; i < m_holoChallenges.size(); ++i)
    {
        if (!root.GetChild(names[i]))
        {
            GAME_ASSERT_FAIL();
            LogErr(std::string("TutorialSystem: tutorial.xml has no \"") + names[i] + "\"", 2);
            continue;
        }
        m_holoChallenges[i]->LoadXML(root.GetChild(names[i]));
    }
}

void TutorialSystem::LoadFadeScreenInfos(const XmlElement& root)
{
    // The position of a record is its identity: m_displayedFadeScreenInfo and the save hold these
    // indices. Reordering the elements in the file changes which hints an older save counts as
    // shown.
    ReadRecords(root, "fade_screen_info", m_fadeScreenInfos);
}

void TutorialSystem::LoadHelpTopics(const XmlElement& root)
{
    ReadRecords(root, "help", m_helpTopics);
}

// Planet combat tips come as two parallel lists, one of factions and one of texts, joined by
// position into pairs. The other two kinds are plain lists.
void TutorialSystem::LoadTips(const XmlElement& root)
{
    m_spaceCombatTips = ReadTexts(root, "space_combat_tip");
    m_wormholeTips = ReadTexts(root, "wormhole_tip");
    std::vector<int> factions;
    for (const std::string& name : ReadTexts(root, "planet_combat_faction"))
        factions.push_back(GetEnum(EnumMap::Faction, name));
    const std::vector<std::string> tips = ReadTexts(root, "planet_combat_tip");
    // Unequal lists are reported but still used up to the shorter one: 5 factions and 4 tips give
    // 4 pairs.
    if (factions.size() != tips.size())
    {
        GAME_ASSERT_FAIL();
        LogErr("TutorialSystem: " + std::to_string(factions.size()) + " planet combat factions but " +
                   std::to_string(tips.size()) + " planet combat tips",
               2);
    }
    m_planetCombatTips.clear();
    for (size_t i = 0; i < std::min(factions.size(), tips.size()); ++i)
        m_planetCombatTips.emplace_back(factions[i], tips[i]);
}

// --- Loading hints, help topics, tips ------------------------------------------------

std::string TutorialSystem::InsertControlKey(const std::string& text, int control)
{
    const TutorialWorld* world = TutorialWorld::Get();
    // A missing world is treated like a control without a binding: both end in the text for an
    // unmapped key, so the player never sees an empty gap.
    std::string key = world ? world->GetBindingText(control) : std::string();
    if (key.empty())
        key = TextDirectory::Get()->LookupText("UNMAPPED_KEY");
    std::string result = text;
    TextDirectory::InsertVar(result, "$CONTROL$", key);
    return result;
}

// Each condition that the record sets must hold, and one left unset lets everybody pass. Faction 0
// stands for no restriction.
bool TutorialSystem::IsFadeScreenInfoEligible(const FadeScreenInfo& info, MID person) const
{
    const MissionWorld* missions = MissionWorld::Get();
    if (person == 0 || missions->GetMobileType(person) != MobileType_Person)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    const TutorialWorld* world = TutorialWorld::Get();
    if (info.GetFaction() != 0 && info.GetFaction() != missions->GetFaction(person))
        return false;
    if (world->GetRank(person) < info.GetMinRank())
        return false;
    // Without a control scheme the device is unknown, so hints for the keyboard and hints for the
    // joystick are both refused.
    if (info.IsKeyboardOnly() && !(world->HasControlScheme() && world->ControlSchemeUsesMouse()))
        return false;
    if (info.IsJoystickOnly() && !(world->HasControlScheme() && !world->ControlSchemeUsesMouse()))
        return false;
    const bool inShip = world->IsInShip(person);
    if (info.IsOnlyIfInShip() && !inShip)
        return false;
    if (info.IsOnlyIfNotInShip() && inShip)
        return false;
    if (info.IsOnlyIfAlienInvasionBegan() && !AlienInvasionSystem::Get()->HasInvasionBegun())
        return false;
    return true;
}

// Returns positions in m_fadeScreenInfos, not records, so that the chosen one can be marked as
// shown.
std::vector<int> TutorialSystem::CollectEligibleFadeScreenInfos(MID person) const
{
    std::vector<int> eligible;
    for (int i = 0; i < static_cast<int>(m_fadeScreenInfos.size()); ++i)
        if (m_displayedFadeScreenInfo.count(i) == 0 && IsFadeScreenInfoEligible(m_fadeScreenInfos[size_t(i)], person))
            eligible.push_back(i);
    return eligible;
}

// Replaces the hint completely with a random loading hint that fits the controlled person; the
// text passed in is not read. A hint isn't repeated until the fitting ones have all been shown.
void TutorialSystem::SubstituteControlNames(std::string& hint)
{
    const TextDirectory* texts = TextDirectory::Get();
    // Without a hint to give the loading screen shows the text of the empty
    // id, which the language files leave undefined: no hint.
    const std::string none = texts->LookupTextOrSame("");
    const MID person = MissionWorld::Get()->GetControlledPersonMID();
    if (person == 0)
    {
        hint = none;
        return;
    }
    std::vector<int> eligible = CollectEligibleFadeScreenInfos(person);
    // An empty result has two causes. If some hints were shown already, forgetting them may free a
    // fitting one; if none was, clearing could change nothing, and the test below reports the
    // fault.
    if (eligible.empty() && !m_displayedFadeScreenInfo.empty())
    {
        // Every fitting hint was shown: a new round begins.
        m_displayedFadeScreenInfo.clear();
        eligible = CollectEligibleFadeScreenInfos(person);
    }
    if (eligible.empty())
    {
        GAME_ASSERT_FAIL();
        hint = none;
        return;
    }
    // The draw is over the eligible positions, not the whole list. With 2, 5 and 7 eligible and a
    // random number of 10, 10 % 3 = 1 picks hint 5.
    const int index = eligible[static_cast<size_t>(MathUtil::Rand()) % eligible.size()];
    // Marked before the keys are filled in, so a hint that is given up below for want of a control
    // scheme also counts as shown in this round.
    m_displayedFadeScreenInfo.insert(index);
    const FadeScreenInfo& info = m_fadeScreenInfos[static_cast<size_t>(index)];
    std::string text = texts->LookupText(info.GetText());
    const TutorialWorld* world = TutorialWorld::Get();
    for (const auto& [control, token] :
         {std::pair(info.GetControl(), "$CONTROL$"), std::pair(info.GetControl2(), "$CONTROL2$")})
    {
        // Control 0 means that the record names no key for this token.
        if (control == 0)
            continue;
        if (!world->HasControlScheme())
        {
            GAME_ASSERT_FAIL();
            // The whole hint is given up, as its text would otherwise reach the player with the
            // raw token in it.
            hint = none;
            return;
        }
        std::string key = world->GetBindingText(control);
        if (key.empty())
            key = texts->LookupText("UNMAPPED_KEY");
        TextDirectory::InsertVar(text, token, key);
    }
    hint = text;
}

// The pointer leads into m_helpTopics, so it must not be kept across another LoadHelpTopics, which
// rebuilds that list. Callers have to expect null for an index out of range.
const HelpTopic* TutorialSystem::GetHelpTopic(int index) const
{
    if (index < 0 || index >= GetNumHelpTopics())
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    return &m_helpTopics[static_cast<size_t>(index)];
}

std::string TutorialSystem::GetSpaceCombatTip()
{
    return NextTip(m_spaceCombatTips, m_spaceCombatTipCursor);
}

std::string TutorialSystem::GetWormholeTip()
{
    return NextTip(m_wormholeTips, m_wormholeTipCursor);
}

// Works like NextTip but passes over tips meant for another faction. With tip factions 2, 0, 3, a
// player of faction 3 and the cursor at 0, the first call skips to the second tip, and the next
// call gives the third.
std::string TutorialSystem::GetPlanetCombatTip()
{
    const int count = static_cast<int>(m_planetCombatTips.size());
    if (m_planetCombatTipCursor == -1)
        m_planetCombatTipCursor = count > 0 ? MathUtil::Rand() % count : 0;
    if (count == 0)
    {
        GAME_ASSERT_FAIL();
        return std::string();
    }
    FactionSystem* factions = FactionSystem::Get();
    int faction = factions->GetPlayerFaction();
    // The bound ends the search when no tip fits the faction. The tip under the cursor is then
    // given all the same.
    for (int tested = 0; tested < 99; ++tested)
    {
        const int tipFaction = m_planetCombatTips[static_cast<size_t>(m_planetCombatTipCursor)].first;
        if (tipFaction == 0 || tipFaction == faction)
            break;
        m_planetCombatTipCursor = (m_planetCombatTipCursor + 1) % count;
    }
    std::string tip = m_planetCombatTips[static_cast<size_t>(m_planetCombatTipCursor)].second;
    m_planetCombatTipCursor = (m_planetCombatTipCursor + 1) % count;
    return tip;
}

// --- The frame ------------------------------------------------------------------------

void TutorialSystem::Tick(float dt)
{
    // During a pause only the galaxy map hints go on, and only while that view is shown. Steps,
    // teleports and the holo room stand still.
    if (TimeSystem::Get()->IsPaused())
    {
        if (IsScreenShown(UIScreen_GalaxyView))
            UpdateGalaxyMapHints();
        return;
    }
    TutorialWorld::Get()->ReleaseRetired();
    PerformQueuedTeleportation();
    UpdateHoloRoom(dt);
    // Comes after the teleport and the holo room update, so the step is judged on the state they
    // leave in this same tick.
    CheckTutorialStep();
    LimitTargetAsteroidSpeed();
    StartQueuedFlightInstruction();
    // A dream sequence holds back just the periodic hints; the work above has already been done.
    if (StorySystem::Get()->IsDreamSequenceActive())
        return;
    const float now = GameNow();
    // The value -1 lets the first tick check at once. After a check at 10.0 the next one waits
    // until the time has passed 11.17.
    if (m_timeLastHintCheck != -1.0f && !(now - m_timeLastHintCheck > kHintCheckInterval))
        return;
    m_timeLastHintCheck = now;
    RunHintChecks();
}

void TutorialSystem::RunHintChecks()
{
    UpdateTrainerHints();
    UpdateDropShipHint();
    UpdateFreeNationsMeleeHint();
    UpdateMissionOfficerHailHint();
    UpdateReturnToShipHint();
    UpdateLandOnPlanetHint();
    UpdateFlightInstructorReminder();
    UpdateFactionCommandReminder();
    UpdatePlayerDeadHint();
}

// Gives 0 when the player's id does not belong to a person, so callers that act on the player test
// for 0 first.
MID TutorialSystem::PlayerPerson() const
{
    const MID player = IntroSystem::Get()->GetPlayerMID();
    return MissionWorld::Get()->GetMobileType(player) == MobileType_Person ? player : 0;
}

// --- The save -------------------------------------------------------------------------

template <class Io>
void TutorialSystem::Fields(Io& io)
{
    // The same list serves writing and reading, so a field added here is handled in both
    // directions. The key strings, uneven as they are, belong to the save format: renaming one
    // cuts off the value in saves already written.
    io.Field("showed_approach_trainer_hint", m_showedApproachTrainerHint, Omit(false));
    io.Field("showed_talk_to_trainer_hint", m_showedTalkToTrainerHint, Omit(false));
    io.Enum("setup_function", m_setupFunction, TutorialFunctionName, Omit(0));
    io.Enum("solved_function", m_solvedFunction, TutorialFunctionName, Omit(0));
    io.Field("hint_text", m_hintText, Omit(std::string()));
    io.Enum("hint_control", m_hintControl, EnumMap::InputControl, Omit(0));
    io.Field("cid", m_cid, Omit(0u));
    io.Field("time_tutorial_step_solved", m_timeTutorialStepSolved, Omit(-1.0f));
    for (const auto& challenge : m_holoChallenges)
    {
        // The direction is chosen at compile time, and an Io that neither writes nor reads passes
        // the challenges by. They must already exist when a save is read, since the loop visits
        // only those that LoadHoloChallenges made.
        if constexpr (Io::kWriting)
            challenge->SaveState(io.Element());
        else if constexpr (Io::kReading)
            challenge->LoadState(io.Element());
    }
    io.Field("active_teleporter", m_activeTeleporter, Omit(-1));
    io.Mid("mid_queued_teleportation", m_queuedTeleportationMID, Omit(MID(0)));
    io.Field("time_enter_holo_room", m_timeEnterHoloRoom, Omit(-1.0f));
    io.Enum("active_holo_challenge", m_activeHoloChallenge, HoloChallengeTypeName, Omit(0));
    io.Field("time_holo_challenge_activated", m_timeHoloChallengeActivated, Omit(-1.0f));
    io.Mid("mid_challenger", m_challengerMID, Omit(MID(0)));
    io.Field("num_targets_left", m_numTargetsLeft, Omit(-1));
    io.Enum("holo_stage", m_holoStage, HoloStageName, Omit(0));
    io.Field("time_holo_stage_began", m_timeHoloStageBegan, Omit(-1.0f));
    io.Field("displayed_tutorial_exit_warning", m_displayedTutorialExitWarning, Omit(false));
    io.Field("m_bQueueFlightInstruction", m_queueFlightInstruction, Omit(false));
    io.Mid("mid_flight_instructor", m_flightInstructorMID, Omit(MID(0)));
    io.Mid("mid_flight_instructor_ship", m_flightInstructorShipMID, Omit(MID(0)));
    io.Field("num_flight_instructor_tag", m_numFlightInstructorTag, Omit(0));
    io.Field("time_last_tag", m_timeLastTag, Omit(-1.0f));
    io.Mid("mid_target_lock", m_targetLockMID, Omit(MID(0)));
    io.Field("time_last_flight_instructor_reminder", m_timeLastFlightInstructorReminder);
    io.Field("time_last_instructor_reminder_check", m_timeLastInstructorReminderCheck);
    io.Field("time_next_faction_command_reminder", m_timeNextFactionCommandReminder);
    io.Field("faction_command_executed", m_factionCommandExecuted);
    io.Field("showed_drop_ship_hint", m_showedDropShipHint, Omit(false));
    io.Field("m_bShowedFreeNationsMeleeHint", m_showedFreeNationsMeleeHint, Omit(false));
    io.Field("showed_mission_officer_hail_hint", m_showedMissionOfficerHailHint, Omit(false));
    io.Field("m_bShowedLandOnPlanetHint", m_showedLandOnPlanetHint, Omit(false));
    io.Field("showed_return_to_ship_hint", m_showedReturnToShipHint, Omit(false));
    io.Field("showed_galaxy_view_nav_hint", m_showedGalaxyViewNavHint, Omit(false));
    io.Field("showed_galaxy_view_buttons_hint", m_showedGalaxyViewButtonsHint, Omit(false));
    io.Field("m_bShowedPlayerDeadMessage", m_showedPlayerDeadMessage, Omit(false));
    io.Field("m_bShowedEngageJumpHint", m_showedEngageJumpHint, Omit(false));
    io.Field("m_bShowedDockHint", m_showedDockHint, Omit(false));
    io.Field("m_bShowedRepairShipHint", m_showedRepairShipHint, Omit(false));
    io.Field("m_bShowedDPadNavigationHint", m_showedDPadNavigationHint, Omit(false));
    io.Field("m_bShowedEMPIndicator", m_showedEMPIndicator, Omit(false));
    io.Field("m_bShowedTeleportationDriveIndicator", m_showedTeleportationDriveIndicator, Omit(false));
}

XmlElement TutorialSystem::SaveState()
{
    XmlElement element = FieldWriter<TutorialSystem>::Save(*this, "TutorialSystem");
    // The set of shown hints is not part of Fields, so it is written here, one entry per index
    // under one name, and LoadState collects that name again.
    for (int index : m_displayedFadeScreenInfo)
        XML::WriteInt(element, "displayed_fade_screen_info", index);
    return element;
}

void TutorialSystem::LoadState(const XmlElement& element)
{
    FieldReader::Load(*this, element);
    // A name this game does not know reads as none; the save says which.
    const struct
    {
        const char* key;
        EnumTable names;
    } named[] = {{"setup_function", TutorialFunctionName},
                 {"solved_function", TutorialFunctionName},
                 {"active_holo_challenge", HoloChallengeTypeName},
                 {"holo_stage", HoloStageName}};
    for (const auto& entry : named)
    {
        std::string text;
        // GetEnum answers 0 for an unknown name and also for the first name of the table, so the
        // text is compared with entry 0 before anything is logged. A key that is absent or empty
        // is no fault and stays quiet.
        if (XML::ReadStdString(element, entry.key, text, false) && !text.empty() && GetEnum(entry.names, text) == 0 &&
            !xmlp::NamesEqual(text, entry.names[0]))
            LogErr("TutorialSystem::LoadState: unknown " + std::string(entry.key) + " \"" + text + "\", read as none",
                   2);
    }
    std::vector<int> displayed;
    XML::ReadIntVector(element, "displayed_fade_screen_info", displayed, false);
    // Replaces the set of the game before. An index beyond the present list matches no hint,
    // because CollectEligibleFadeScreenInfos counts only up to the list's size.
    m_displayedFadeScreenInfo = std::set<int>(displayed.begin(), displayed.end());
}

// Returns the per-game state to its start values. A new member of that kind needs a line here, or
// its value carries over into the next game. The lists read from tutorial.xml and the tip cursors
// are left as they are.
void TutorialSystem::Reset()
{
    // The challenges' targets and the teleporter go with the old game.
    for (const auto& challenge : m_holoChallenges)
        challenge->Reset();
    RemoveTeleporterEffects();
    // Comes after the challenges and the teleporter were cleared, so that anything those calls
    // retire is released now and doesn't wait for the next tick. Unlike in Tick, the world may be
    // missing here.
    if (TutorialWorld* world = TutorialWorld::Get())
        world->ReleaseRetired();
    ClearTutorialStep();
    // ClearTutorialStep leaves the text and the solved time standing, so both are reset
    // separately.
    m_hintText.clear();
    m_timeTutorialStepSolved = -1.0f;
    m_activeTeleporter = -1;
    m_teleporterEffectsShown = false;
    m_queuedTeleportationMID = 0;
    m_timeEnterHoloRoom = -1.0f;
    ClearActiveHoloChallenge();
    m_displayedTutorialExitWarning = false;
    m_queueFlightInstruction = false;
    m_flightInstructorMID = 0;
    m_flightInstructorShipMID = 0;
    m_numFlightInstructorTag = 0;
    m_timeLastTag = -1.0f;
    m_targetAsteroidMID = 0;
    m_targetLockMID = 0;
    m_timeLastFlightInstructorReminder = -1.0f;
    m_timeLastInstructorReminderCheck = -1.0f;
    m_timeLastHintCheck = -1.0f;
    m_showedApproachTrainerHint = false;
    m_showedTalkToTrainerHint = false;
    m_timeNextFactionCommandReminder = -1.0f;
    m_factionCommandExecuted = false;
    m_showedDropShipHint = false;
    m_showedFreeNationsMeleeHint = false;
    m_showedMissionOfficerHailHint = false;
    m_missionOfficerHailHintUp = false;
    m_showedLandOnPlanetHint = false;
    m_showedReturnToShipHint = false;
    m_showedGalaxyViewNavHint = false;
    m_showedGalaxyViewButtonsHint = false;
    m_showedPlayerDeadMessage = false;
    m_showedEngageJumpHint = false;
    m_showedDockHint = false;
    m_showedRepairShipHint = false;
    m_showedDPadNavigationHint = false;
    m_showedEMPIndicator = false;
    m_showedTeleportationDriveIndicator = false;
    m_displayedFadeScreenInfo.clear();
}

// --- Gates ----------------------------------------------------------------------------

void TutorialSystem::RefuseWithHint()
{
    PlayRefusalSound();
    TutorialWorld::Get()->BlinkHint();
}

// Outside the training every screen is free. During it, only the key that the current step asks
// for passes. The complain flag affects the sound and the blinking hint, not the answer.
bool TutorialSystem::AllowBackKey(int screen, bool complain)
{
    if (m_activeHoloChallenge == HoloChallenge_None && m_flightInstructorMID == 0)
        return true;
    bool allowed = false;
    switch (m_solvedFunction)
    {
    case TutorialFunction_None:
        // Between two steps the keys are free unless the conversation is on screen. The refusal is
        // a bare sound here, since no step is pending whose hint could blink.
        if (!IsScreenShown(UIScreen_Communicate))
            return true;
        if (complain)
            PlayRefusalSound();
        return false;
    case TutorialFunction_CentralMenuOpened:
        // The menu may be opened but not closed again, because closing it would undo what the step
        // asks for.
        allowed = screen == UIScreen_CentralMenu && !IsScreenShown(UIScreen_CentralMenu);
        break;
    case TutorialFunction_EquipmentPanelOpened:
    case TutorialFunction_ScannerPanelOpened:
    {
        // The panel's own key works only while the panel is closed. Once it is open, only the
        // central menu key passes, and only if the menu is shown too.
        const int panel =
            m_solvedFunction == TutorialFunction_EquipmentPanelOpened ? UIScreen_Equipment : UIScreen_Scanner;
        if (screen == panel)
            allowed = !IsScreenShown(panel);
        else if (screen == UIScreen_CentralMenu)
            allowed = IsScreenShown(panel) && IsScreenShown(UIScreen_CentralMenu);
        break;
    }
    case TutorialFunction_EquipmentPanelClosed:
        // The mirror image of the opening step: the key passes only while there is a panel to
        // close.
        allowed = screen == UIScreen_Equipment && IsScreenShown(UIScreen_Equipment);
        break;
    case TutorialFunction_AsteroidJumpEngaged:
    case TutorialFunction_StationJumpEngaged:
        // The scanner may be closed only once a jump is pending. Before that the player still
        // needs it to choose the target.
        allowed = screen == UIScreen_Scanner && IsScreenShown(UIScreen_Scanner) &&
                  TutorialWorld::Get()->GetStepView().jumpPending;
        break;
    default:
        break;
    }
    if (!allowed && complain)
        RefuseWithHint();
    return allowed;
}

bool TutorialSystem::CanSelectWeaponSlot(int slot) const
{
    if (m_activeHoloChallenge == HoloChallenge_None)
        return true;
    const MID player = PlayerPerson();
    if (player == 0)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    // Choosing the slot already in hand changes nothing, so it is allowed even in the melee.
    if (slot == TutorialWorld::Get()->GetCurrentGunSlot(player))
        return true;
    // The step's own request goes before the rule of the challenge. Otherwise a switch asked for
    // during the melee could never be carried out.
    if ((m_solvedFunction == TutorialFunction_SwitchToWeapon1 && slot == 1) ||
        (m_solvedFunction == TutorialFunction_SwitchToWeapon2 && slot == 2) ||
        (m_solvedFunction == TutorialFunction_SwitchToWeapon3 && slot == 3))
        return true;
    const HoloChallenge* challenge = GetCurrentHoloChallenge();
    if (!challenge)
    {
        GAME_ASSERT_FAIL();
        return true;
    }
    // Only the melee ties the player to his weapon: with slot 1 in hand, slot 2 is refused there
    // but allowed in the race and the shooting.
    return challenge->GetType() != HoloChallenge_Melee;
}

// --- The combat tutorial ------------------------------------------------------------------

void TutorialSystem::OnCombatTutorialFinished(bool abandoned)
{
    // Without a player person the call ends before the cleanup too, so the step and the challenge
    // stay as they are.
    const MID player = PlayerPerson();
    if (player == 0)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    LogMsg(std::string("TutorialSystem::OnCombatTutorialFinished i_bAbandoned-") + (abandoned ? "1" : "0"), 3);
    // The tutorial ends once: a second end (a repeated line, a second exit)
    // neither marks the player again nor pays him twice.
    const bool finishedBefore = HasStoryFlag(player, "Tutorial_CombatTutorialComplete") ||
                                HasStoryFlag(player, "Tutorial_CombatTutorialAbandoned");
    if (!finishedBefore)
    {
        const TextDirectory* texts = TextDirectory::Get();
        TutorialWorld* world = TutorialWorld::Get();
        if (abandoned)
        {
            AddStoryFlag(player, "Tutorial_CombatTutorialAbandoned");
            Hud::Get()->ShowNotice(texts->LookupText("TUTORIAL_ABANDONED"), 4.0f);
            PlayRefusalSound();
            world->ClearHint();
            EventDesc transfer;
            transfer.m_type = EventType_AbandonedTutorialCredTransfer;
            transfer.m_trigger = EventTrigger_GameTime;
            // The credits are not paid here but announced for later: an exit at 100.0 makes the
            // event due at 104.5. TransferAbandonedTutorialCredits looks at the player's situation
            // again before it pays.
            transfer.m_gameTime = GameNow() + kCreditTransferDelay;
            EventQueue::Get()->AddEvent(transfer);
        }
        else
        {
            AddStoryFlag(player, "Tutorial_CombatTutorialComplete");
            std::string details = texts->LookupText("PLUS_RANK_POINTS");
            TextDirectory::InsertVar(details, "$POINTS$", kCombatTutorialRankPoints);
            world->ShowHintWithDetails(texts->LookupText("TRAINING_COMPLETE"), details, 5.0f);
            RankSystem::Get()->AwardRankPoints(kCombatTutorialRankPoints, MissionWorld::Get()->GetPerson(player));
            SoundSystem::Get()->PlayUISound(18, false);
        }
    }
    // Runs on a repeated end as well, so no step, teleporter or challenge is left over. The step
    // is dropped without telling the conversation, since it was not solved.
    ClearTutorialStep();
    RemoveTeleporterEffects();
    m_activeTeleporter = -1;
    ClearActiveHoloChallenge();
}

void TutorialSystem::TransferAbandonedTutorialCredits()
{
    const MID player = PlayerPerson();
    MissionWorld* missions = MissionWorld::Get();
    TutorialWorld* world = TutorialWorld::Get();
    // Judged at the time of payment, because the player can move on during the delay. If he has
    // left the scene, carries equipment or is not on a station, the payment lapses, and nothing
    // here queues it again.
    if (player == 0 || !missions->IsInScene(player) || world->CarriesEquipment(player) ||
        missions->GetSceneKind(player) != SceneType_Station)
        return;
    const MID trainer = world->GetCombatTrainer(player);
    // The trainer is the sender of the message, so he is checked before the credits are added.
    // Otherwise the player could receive money without a word of explanation.
    if (missions->GetMobileType(trainer) != MobileType_Person)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    missions->AddCredits(player, kAbandonedTutorialCredits);
    world->AddMessage(trainer, TextDirectory::Get()->LookupText("ABANDONED_TUTORIAL_CRED_TRANSFER"), 6, true);
    world->RefreshCredits();
}

void TutorialSystem::WarnTutorialExit(Mobile* mobile)
{
    // The null test has to stand before GetMID. The flag for the one warning is part of the save,
    // so a loaded game does not repeat it.
    if (m_displayedTutorialExitWarning || !mobile ||
        MissionWorld::Get()->GetMobileType(MissionWorld::Get()->GetMID(mobile)) != MobileType_Person ||
        !PlayerControl::Get()->IsControlled(mobile))
        return;
    const MID player = IntroSystem::Get()->GetPlayerMID();
    // Only a player in training is warned: one who walks onto the deck
    // before the trainer has spoken to him has no training to lose, and the
    // warning, given once, waits for the way out.
    if (!HasStoryFlag(player, "Tutorial_TalkedToTrainer") || HasStoryFlag(player, "Tutorial_CombatTutorialComplete") ||
        HasStoryFlag(player, "Tutorial_CombatTutorialAbandoned"))
        return;
    GameScreens* screens = GameScreens::Get();
    screens->ShowOK(TextDirectory::Get()->LookupText("TUTORIAL_EXIT_WARNING"), kDialogColour, "OK");
    screens->DelayDialogInput();
    // Set only after the dialog was shown, so the early returns above do not use up the warning.
    m_displayedTutorialExitWarning = true;
}

void TutorialSystem::OnLeaveTutorialArea(Mobile* mobile)
{
    const MID mid = MissionWorld::Get()->GetMID(mobile);
    if (!mobile || MissionWorld::Get()->GetMobileType(mid) != MobileType_Person ||
        !PlayerControl::Get()->IsControlled(mobile))
        return;
    const MID player = IntroSystem::Get()->GetPlayerMID();
    if (HasStoryFlag(player, "Tutorial_CombatTutorialComplete") ||
        HasStoryFlag(player, "Tutorial_CombatTutorialAbandoned"))
        return;
    // The holo room belongs to the training, so stepping into it ends nothing, and neither does
    // -1, where no room type is known. A room of any other type counts as giving up.
    const int room = TutorialWorld::Get()->GetRoomTypeAt(mid);
    if (room != -1 && room != kRoomTypeHoloRoom)
        OnCombatTutorialFinished(true);
}

void TutorialSystem::OnSceneActivated()
{
    // The active teleporter is kept when its scene goes, while its effects are removed, so they
    // are built again here.
    if (IsTeleporterActive())
        ShowTeleporterEffects();
    if (HoloChallenge* challenge = GetCurrentHoloChallenge())
    {
        // The room's look is restored before the challenge is told, so its own work starts in a
        // room that is already set up.
        ApplyHoloRoomLook(*challenge);
        challenge->OnSceneActivated();
    }
}

void TutorialSystem::OnSceneDeactivated()
{
    if (HoloChallenge* challenge = GetCurrentHoloChallenge())
    {
        // The challenge is told and its soundtrack stopped while it is still the active one, since
        // OnCombatTutorialFinished clears it.
        challenge->OnSceneDeactivated();
        if (!challenge->GetSoundtrack().empty())
            SoundSystem::Get()->StopSound(challenge->GetSoundtrack(), 0.3f);
        // Leaving the scene in the middle of a challenge counts as giving up. If the training had
        // already ended, the story flags prevent a second entry or payment, and only the cleanup
        // takes effect.
        OnCombatTutorialFinished(true);
    }
    // Only leaving a stellar scene breaks off the flight instruction; an instructor set in another
    // kind of scene stays.
    if (m_flightInstructorMID != 0 && MissionWorld::Get()->GetSceneKind(PlayerPerson()) == SceneType_Stellar)
        AbandonFlightInstruction();
    // The scene takes the teleporter's particles and sound with it.
    RemoveTeleporterEffects();
    TutorialWorld::Get()->ReleaseRetired();
    // A teleport still waiting was meant for the scene now left, so it must not be carried out in
    // the next one.
    m_queuedTeleportationMID = 0;
    m_timeEnterHoloRoom = 0.0f;
}
