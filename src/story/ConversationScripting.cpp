// How a character chooses what to say: the condition tests of its script,
// the topic said and the responses offered.
#include <algorithm>

#include "core/EnumMap.h"
#include "core/LogSystem.h"
#include "core/MobileType.h"
#include "fleets/NewsSystem.h"
#include "missions/Mission.h"
#include "missions/MissionData.h"
#include "missions/MissionSystem.h"
#include "missions/MissionWorld.h"
#include "missions/RankSystem.h"
#include "story/ConversationData.h"
#include "story/ConversationScriptDirectory.h"
#include "story/ConversationSystem.h"
#include "story/ConversationWorld.h"
#include "story/TutorialSystem.h"
#include "strategy/CommandSystem.h"
#include "strategy/Faction.h"
#include "strategy/FactionResources.h"
#include "strategy/FactionSystem.h"
#include "strategy/StrategySystem.h"

namespace
{
// How old a battle may be for the recent-attack test.
constexpr float kRecentAttackSeconds = 20.0f;

// The parties a condition asks about, found once per test.
struct ConditionParties
{
    // Set by IsConditionMet before any test runs; the helpers below use it without a null check.
    MissionWorld* missions = nullptr;
    ConversationWorld* world = nullptr;
    const Conversation* conversation = nullptr;
    MID player = 0;  // the controlled person (a controlled ship's pilot counts)
    // The other side when the player is a participant, otherwise whoever has the turn.
    MID npc = 0;
    // Kept apart from the player's id: a controlled person can exist while two others talk.
    bool playerTakesPart = false;

    // Tests that need the player fail, with an assertion, without one.
    bool HasPlayer() const
    {
        if (player != 0)
            return true;
        GAME_ASSERT_FAIL();
        return false;
    }
    // Asserts when there is no player at all, but fails quietly when the player merely is not part
    // of this conversation.
    bool PlayerIn() const { return HasPlayer() && playerTakesPart; }
    // Zero or a mobile that is not a person fails with an assertion, so callers put this ahead of
    // any use of the NPC's data or faction.
    bool HasNpc() const
    {
        if (npc != 0 && missions->GetMobileType(npc) == MobileType_Person)
            return true;
        GAME_ASSERT_FAIL();
        return false;
    }
    Mobile* PlayerMobile() const { return missions->GetMobile(player); }
    MissionData* PlayerData() const { return MissionSystem::GetMissionDataOf(player); }
    MissionData* NpcData() const { return MissionSystem::GetMissionDataOf(npc); }
    int PlayerFaction() const { return FactionSystem::Get()->GetPlayerFaction(); }
    int NpcFaction() const { return missions->GetFaction(npc); }
    bool BothPersons() const
    {
        return missions->GetMobileType(conversation->GetFirstParticipant()) == MobileType_Person &&
               missions->GetMobileType(conversation->GetSecondParticipant()) == MobileType_Person;
    }
};

// With "all" set, every flag must be held; otherwise none may be. Someone holding 3 but not 7,
// asked about {3, 7}, fails both ways. Missing data fails both ways too, so a ban on flags is not
// met by someone who has no record.
bool HasFlags(const MissionData* data, const std::vector<int>& flags, bool all)
{
    if (!data)
        return false;
    return all ? data->HasAllStoryFlags(flags) : !data->HasAnyStoryFlag(flags);
}

// The wrong-contact tests: no mission with this NPC, but one waiting for its
// report elsewhere; whether its contact is in the player's scene.
bool WrongContact(const ConditionParties& p, bool sameScene)
{
    if (!p.PlayerIn())
        return false;
    MissionSystem* missions = MissionSystem::Get();
    Mobile* player = p.PlayerMobile();
    // A mission with this NPC makes it a right contact, whatever else is waiting.
    if (missions->FindMissionWithContact(player, p.npc))
        return false;
    const Mission* waiting = missions->FindMissionAwaitingReport(player);
    if (!waiting || !p.missions->Exists(waiting->GetContact()))
        return false;
    // Both variants have already failed if no mission waits or its contact does not exist, so a
    // false answer for one scene variant does not imply a true one for the other.
    return p.missions->AreInSameScene(waiting->GetContact(), p.player) == sameScene;
}

// Gives 0 to 4, one for each listed faction that is hostile to the player's.
int CountHostileMainFactions(int playerFaction)
{
    int count = 0;
    for (int f : {Faction_DadeRuvizuz, Faction_Ostravine, Faction_Zid, Faction_ZozarOvizo})
        if (FactionSystem::Get()->AreFactionsHostile(playerFaction, f))
            ++count;
    return count;
}
}

// The conditions of a list are alternatives: one that holds is enough, while inside a single
// condition every key that is set must pass. To demand two things together, put them in one
// condition, not in two.
bool ConversationSystem::IsConditionListMet(const std::vector<ConversationCondition>& conditions,
                                            const Conversation* conversation) const
{
    if (!conversation)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    // Needed ahead of any_of, which answers false for an empty list; here no conditions means no
    // restriction.
    if (conditions.empty())
        return true;
    return std::any_of(conditions.begin(), conditions.end(),
                       [&](const ConversationCondition& c) { return IsConditionMet(conversation, c); });
}

// Works by elimination: each key that is set may return false, and a condition that survives them
// all holds. Unset keys are zero, empty, false or kNotSet and are skipped. The "&&" chains put the
// party checks first, so later calls run only with a player or NPC present.
bool ConversationSystem::IsConditionMet(const Conversation* conversation, const ConversationCondition& c) const
{
    if (!conversation || !MissionWorld::Get() || !ConversationWorld::Get())
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    ConditionParties p;
    p.missions = MissionWorld::Get();
    p.world = ConversationWorld::Get();
    p.conversation = conversation;
    p.player = p.missions->GetControlledPersonMID();
    const MID introPlayer = p.missions->GetPlayerMID();
    // The participant is compared with GetPlayerMID, while the player tests below use the
    // controlled person. In a talk without the player, the one whose turn it is counts as the NPC,
    // so the same script can be judged from either side as the turns change.
    p.npc =
        conversation->Involves(introPlayer) ? conversation->GetOtherParticipant(introPlayer) : conversation->GetTurn();
    p.playerTakesPart = IsPlayerInConversation(conversation);
    const MID first = conversation->GetFirstParticipant();
    const MID second = conversation->GetSecondParticipant();
    MissionSystem* missions = MissionSystem::Get();
    FactionSystem* factions = FactionSystem::Get();
    // Marks numeric keys as unset where 0 is itself a usable threshold, so they are compared with
    // this and not with 0.
    constexpr int kOff = ConversationCondition::kNotSet;

    // Looks at the last line alone, unlike the two keys below, which ask about the conversation's
    // lines as a whole.
    if (c.lastResponse != 0 && !conversation->LastLineDialogIs(c.lastResponse))
        return false;
    if (!c.previousResponse.empty() && !conversation->HasLineWithDialogIn(c.previousResponse))
        return false;
    if (!c.noPreviousResponse.empty() && conversation->HasLineWithDialogIn(c.noPreviousResponse))
        return false;
    if (!c.storyFlag.empty() && !(p.PlayerIn() && HasFlags(p.PlayerData(), c.storyFlag, true)))
        return false;
    // The player must take part even for a ban on flags; without him this fails instead of passing
    // for want of flags.
    if (!c.noStoryFlag.empty() && !(p.PlayerIn() && HasFlags(p.PlayerData(), c.noStoryFlag, false)))
        return false;
    if (!c.npcStoryFlag.empty() && !(p.HasNpc() && HasFlags(p.NpcData(), c.npcStoryFlag, true)))
        return false;
    if (!c.npcNoStoryFlag.empty() && !(p.HasNpc() && HasFlags(p.NpcData(), c.npcNoStoryFlag, false)))
        return false;
    if (c.lastTutorialSolved != 0 && !conversation->LastLineTutorialIs(c.lastTutorialSolved))
        return false;
    // Both keys make one test: a mission held with the NPC as contact.
    for (bool set : {c.solvedMission, c.unsolvedMission})
        if (set && !(p.PlayerIn() && missions->FindMissionWithContact(p.PlayerMobile(), p.npc)))
            return false;
    if (c.missionAvailable != 0 &&
        !(p.PlayerIn() && p.HasNpc() && missions->FindBestMissionForContact(p.npc, c.missionAvailable)))
        return false;
    // Type and stage must both match on the mission found for this contact; a mission of the right
    // type at another stage does not count.
    if (c.missionAssignedReportToContact != 0)
    {
        const Mission* mission = p.PlayerIn() ? missions->FindMissionWithContact(p.PlayerMobile(), p.npc) : nullptr;
        if (!mission || mission->GetMissionType() != c.missionAssignedReportToContact ||
            mission->GetStage() != MissionStage_AssignedReportToContact)
            return false;
    }
    if (c.assignedFactionMission && !(p.PlayerIn() && missions->HasMissionOfType(p.PlayerMobile(), 0)))
        return false;
    // Not the plain opposite of the test above: both fail when the player is not in the
    // conversation.
    if (c.noAssignedFactionMission && !(p.PlayerIn() && !missions->HasMissionOfType(p.PlayerMobile(), 0)))
        return false;
    if (c.noAssignedSpaceBattleMission &&
        !(p.PlayerIn() && !missions->HasMissionOfType(p.PlayerMobile(), MissionType_SpaceBattle)))
        return false;
    if (c.noAssignedPlanetBattleMission &&
        !(p.PlayerIn() && !missions->HasMissionOfType(p.PlayerMobile(), MissionType_Invasion)))
        return false;
    // Rank 1 fails and rank 2 passes. The rank comes from RankSystem, so no player has to take
    // part.
    if (c.missionDeclinable && RankSystem::Get()->GetPlayerRank() < 2)
        return false;
    if (c.wrongContactDifferentScene && !WrongContact(p, false))
        return false;
    if (c.wrongContactSameScene && !WrongContact(p, true))
        return false;
    if (c.needShip && !(p.PlayerIn() && p.world->GetOwnedShip(p.player) != 0))
        return false;
    // Demands everything at once: two persons, one shared scene, that scene being the current one,
    // and equal room piece indexes.
    if (c.inSameRoom)
    {
        if (!p.BothPersons() || !p.missions->AreInSameScene(first, second) || !p.missions->IsInCurrentScene(first) ||
            p.world->FindRoomPieceIndex(first) != p.world->FindRoomPieceIndex(second))
            return false;
    }
    // Looser than the reverse of the test above. It fails only when both are in a scene, the first
    // is in the current one and the room indexes agree, so a participant who is in no scene counts
    // as being in a different room.
    if (c.inDifferentRoom && p.missions->IsInScene(first) && p.missions->IsInScene(second) &&
        p.missions->IsInCurrentScene(first) &&
        p.world->FindRoomPieceIndex(first) == p.world->FindRoomPieceIndex(second))
        return false;
    if (c.inSameScene &&
        !(p.missions->GetMobileType(first) == MobileType_Person && p.missions->AreInSameScene(first, second)))
        return false;
    if (c.inDifferentScene && p.missions->AreInSameScene(first, second))
        return false;
    if (c.holoRoomTeleporterActivated && !TutorialSystem::Get()->IsTeleporterActive())
        return false;
    // Asks only that a controlled person exists, not that he takes part in this conversation.
    if (!c.inventoryItem.empty() && !(p.HasPlayer() && p.world->CarriesItem(p.player, c.inventoryItem)))
        return false;
    if (c.minRank != kOff && RankSystem::Get()->GetPlayerRank() < c.minRank)
        return false;
    if (c.npcFaction != 0 && !(p.HasNpc() && p.NpcFaction() == c.npcFaction))
        return false;
    // An exclusion still needs an NPC: without one the test fails instead of counting as a
    // different faction.
    if (c.notNpcFaction != 0 && !(p.HasNpc() && p.NpcFaction() != c.notNpcFaction))
        return false;
    // The player's faction comes from FactionSystem, so this and the next three tests work without
    // a player in the conversation.
    if (c.playerFaction != 0 && p.PlayerFaction() != c.playerFaction)
        return false;
    if (c.notPlayerFaction != 0 && p.PlayerFaction() == c.notPlayerFaction)
        return false;
    // Only hostility passes; any relation that is not hostile counts as peace here.
    if (c.notAtPeaceWith != 0 && !factions->AreFactionsHostile(p.PlayerFaction(), c.notAtPeaceWith))
        return false;
    if (c.factionAlive != 0 && StrategySystem::Get()->IsFactionDefeated(c.factionAlive))
        return false;
    // Gathers every key that reads the NPC's faction, so that one check guards them all and a
    // missing NPC is reported once for the group. A new key of this kind has to be added here, or
    // its test would run without that guard.
    const bool needsNpcFaction = c.factionRelation != 0 || c.factionFear != kOff || c.factionHostility != kOff ||
                                 c.factionFearLessThan != kOff || c.factionHostilityLessThan != kOff ||
                                 c.factionBetrayed || c.factionRecentAttack || c.hasCommonEnemyTarget;
    if (needsNpcFaction && !p.HasNpc())
        return false;
    if (c.factionRelation != 0)
    {
        // A neutral NPC faction is taken as neutral without asking FactionSystem for a relation.
        const int relation = p.NpcFaction() == Faction_Neutral
                                 ? Relation_Neutral
                                 : factions->GetRelation(p.PlayerFaction(), p.NpcFaction());
        if (relation != c.factionRelation)
            return false;
    }
    // Mind the argument order: GetFear takes the NPC's faction first, GetHostility the player's.
    // The 0 used when no NPC is needed is never compared, because all four thresholds below are
    // then unset.
    const int fear = needsNpcFaction ? factions->GetFear(p.NpcFaction(), p.PlayerFaction()) : 0;
    const int hostility = needsNpcFaction ? factions->GetHostility(p.PlayerFaction(), p.NpcFaction()) : 0;
    if (c.factionFear != kOff && fear < c.factionFear)
        return false;
    if (c.factionHostility != kOff && hostility < c.factionHostility)
        return false;
    // The lower bounds are inclusive and the upper ones exclusive: factionFear 30 with
    // factionFearLessThan 60 accepts a fear of 30 to 59.
    if (c.factionFearLessThan != kOff && fear >= c.factionFearLessThan)
        return false;
    if (c.factionHostilityLessThan != kOff && hostility >= c.factionHostilityLessThan)
        return false;
    if (c.factionBetrayed && !factions->IsPlayerBetrayedFaction(p.NpcFaction()))
        return false;
    if (c.factionRecentAttack &&
        !NewsSystem::Get()->FindRecentBattle(p.PlayerFaction(), p.NpcFaction(), kRecentAttackSeconds))
        return false;
    // A target of 0 means the NPC's faction has none.
    if (c.hasCommonEnemyTarget && factions->GetFactionTarget(p.NpcFaction()) == 0)
        return false;
    if (c.canAffordCommonEnemyBribe)
    {
        const FactionResources* resources = factions->GetFactionResources(p.PlayerFaction());
        // Holding exactly the bribe is enough; a faction without a resource record cannot afford
        // it.
        if (!resources || resources->GetResources() < kCommonEnemyBribe)
            return false;
    }
    // With a minimum of 2, a player hostile to one of the four main factions fails and one hostile
    // to two passes. A minimum of 0 is set but excludes nobody.
    if (c.minHostileFactions != kOff && CountHostileMainFactions(p.PlayerFaction()) < c.minHostileFactions)
        return false;
    // Holds only in the span between gaining access and receiving the message about it.
    if (c.needsComAccess)
    {
        const CommandSystem* commands = CommandSystem::Get();
        if (!commands->HasComAccess() || commands->HasReceivedComAccessMessage())
            return false;
    }
    // A condition with no key set arrives here too and therefore holds.
    return true;
}

// Walks the topics in file order and stops at the first that fits. A topic without conditions fits
// every time, so it serves as a fallback and hides whatever stands after it. The returned pointer
// leads into the script directory, and the caller does not own it.
const ConversationTopic* ConversationSystem::SelectTopic(MID npc, const Conversation* conversation) const
{
    ConversationData* data = ConversationWorld::Get() ? ConversationWorld::Get()->GetConversationData(npc) : nullptr;
    if (!conversation || !conversation->Involves(npc) || !data || data->GetConversationScript().empty())
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    const ConversationScript* script = ConversationScriptDirectory::Get()->GetScript(data->GetConversationScript());
    // No assertion here, as GetScript has already raised one for an unknown name.
    if (!script)
        return nullptr;
    for (const ConversationTopic& topic : script->topics)
        if (IsConditionListMet(topic.conditions, conversation))
            return &topic;
    return nullptr;
}

// Hands back copies in the topic's order, so the conversation can keep them without pointing into
// the script. The result is empty after bad arguments, or when nothing fits and the topic waits
// for a tutorial step.
std::vector<ConversationResponse> ConversationSystem::GetAvailableResponses(MID npc, const Conversation* conversation,
                                                                            const ConversationTopic* topic) const
{
    std::vector<ConversationResponse> offered;
    if (npc == 0 || !conversation || !topic)
    {
        GAME_ASSERT_FAIL();
        return offered;
    }
    for (const ConversationResponse& response : topic->responses)
        if (IsConditionListMet(response.conditions, conversation))
            offered.push_back(response);
    // With nothing to answer the player can still take his leave, unless
    // the topic waits for a tutorial step instead.
    if (offered.empty() && topic->tutorialSolved == 0)
        offered.emplace_back(DialogType_Goodbye, true);
    return offered;
}
