// The texts of a conversation: the tokens of its lines filled in, and the
// name and role line the Communicate and Message screens head a speaker with.
#include "core/EnumMap.h"
#include "core/LogSystem.h"
#include "core/MathUtil.h"
#include "core/MobileType.h"
#include "core/TextDirectory.h"
#include "fleets/NewsSystem.h"
#include "missions/Mission.h"
#include "missions/MissionSystem.h"
#include "missions/MissionWorld.h"
#include "missions/RankSystem.h"
#include "story/ConversationData.h"
#include "story/ConversationSystem.h"
#include "story/ConversationWorld.h"
#include "strategy/FactionSystem.h"

namespace
{
// How old a battle may be to name its site.
constexpr float kRecentAttackSiteSeconds = 30.0f;

// Null while no mission world exists. The public methods below test for that before they use the
// helpers, since TextIsPerson dereferences the result unchecked.
MissionWorld* TextMissions()
{
    return MissionWorld::Get();
}
// Zero is ruled out before the type is asked, so an unset MID simply counts as no person.
bool TextIsPerson(MID mid)
{
    return mid != 0 && TextMissions()->GetMobileType(mid) == MobileType_Person;
}
std::string Lookup(const std::string& id)
{
    return TextDirectory::Get()->LookupText(id);
}
// The first occurrence of the token, replaced whole.
void ReplaceFirst(std::string& text, const std::string& token, const std::string& value)
{
    // Only one occurrence goes per call: a line that holds $PLAYER_NAME$ twice keeps the second
    // one as written. Text without the token is left alone.
    const size_t at = text.find(token);
    if (at != std::string::npos)
        text.replace(at, token.size(), value);
}
std::string FactionText(int faction)
{
    // The enum text is fetched only for a faction the faction system holds; otherwise the result
    // is empty.
    if (!FactionSystem::Get()->GetFaction(faction))
        return std::string();
    return EnumMap::GetEnumText(EnumMap::Faction, faction);
}
}

// Edits the text in place, one token after another in the fixed order below. When a step stops,
// the tokens already filled stay filled and the later ones stay raw: with no NPC person,
// "$PLAYER_NAME$, $NPC_FACTION$" gets its name but keeps the faction token. A new token's place in
// the order therefore decides which failures can keep it from being filled.
void ConversationSystem::SubstituteText(std::string& text, MID speaker, const Conversation* conversation) const
{
    MissionWorld* missions = TextMissions();
    if (speaker == 0 || !conversation || !missions)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    MissionSystem* missionSystem = MissionSystem::Get();
    const MID player = missions->GetPlayerMID();
    const bool hasPlayer = TextIsPerson(player);
    // npc is the person facing the player, whoever speaks, while partner below is whoever faces
    // the speaker. When the NPC speaks, partner is the player; when the player speaks, both are
    // the NPC. npc stays 0 if the player takes no part or the other side is no person.
    const MID npcCandidate =
        hasPlayer && conversation->Involves(player) ? conversation->GetOtherParticipant(player) : 0;
    const MID npc = TextIsPerson(npcCandidate) ? npcCandidate : 0;
    const MID partner = conversation->Involves(speaker) ? conversation->GetOtherParticipant(speaker) : 0;
    auto has = [&](const char* token) { return text.find(token) != std::string::npos; };
    // Each step fills its token or stops the whole filling.
    auto stop = [](bool assert) {
        // True reports a line used where its token makes no sense, such as an NPC name without an
        // NPC; false gives up without a report of its own. Either way the caller returns the void
        // result, which leaves SubstituteText.
        if (assert)
            GAME_ASSERT_FAIL();
    };

    if (has("$PLAYER_NAME$"))
    {
        if (!hasPlayer)
            return stop(true);
        ReplaceFirst(text, "$PLAYER_NAME$", missions->GetDisplayName(player));
    }
    if (has("$PLAYER_RANK$"))
    {
        if (!hasPlayer)
            return stop(true);
        ReplaceFirst(
            text, "$PLAYER_RANK$",
            TextDirectory::Get()->LookupTextOrSame(RankSystem::Get()->GetRankTitle(missions->GetPerson(player))));
    }
    if (has("$NPC_NAME$"))
    {
        if (!hasPlayer || npc == 0)
            return stop(true);
        ReplaceFirst(text, "$NPC_NAME$", missions->GetDisplayName(npc));
    }
    if (has("$PLAYER_FACTION$"))
    {
        const int faction = FactionSystem::Get()->GetPlayerFaction();
        if (!FactionSystem::Get()->GetFaction(faction))
            return stop(false);
        ReplaceFirst(text, "$PLAYER_FACTION$", FactionText(faction));
    }
    if (has("$NPC_FACTION$"))
    {
        if (!hasPlayer || npc == 0)
            return stop(true);
        const int faction = missions->GetFaction(npc);
        if (!FactionSystem::Get()->GetFaction(faction))
            return stop(false);
        ReplaceFirst(text, "$NPC_FACTION$", FactionText(faction));
    }
    if (has("$SCENE$"))
    {
        if (!missions->IsInScene(speaker))
            return stop(true);
        ReplaceFirst(text, "$SCENE$", missions->GetSceneDisplayName(speaker));
    }
    if (has("$UNSOLVED_MISSION$"))
    {
        const Mission* mission = GetUnsolvedMission(conversation);
        // The quiet stop is enough here, because GetUnsolvedMission has already asserted when it
        // returns null. The same goes for the solved mission below.
        if (!mission)
            return stop(false);
        ReplaceFirst(text, "$UNSOLVED_MISSION$", missionSystem->GetMissionTitle(mission));
    }
    if (has("$SOLVED_MISSION$"))
    {
        const Mission* mission = GetSolvedMission(conversation);
        if (!mission)
            return stop(false);
        ReplaceFirst(text, "$SOLVED_MISSION$", missionSystem->GetMissionTitle(mission));
    }
    // Both contact tokens draw on one search, made before either is replaced. It looks for the
    // mission the speaker's partner still has to report; contact stays 0 when there is none or its
    // contact is no person, and both steps then stop.
    const bool contactTokens = has("$OUTSTANDING_MISSION_CONTACT$") || has("$OUTSTANDING_MISSION_SCENE$");
    MID contact = 0;
    if (contactTokens)
    {
        const Mission* waiting =
            TextIsPerson(partner) ? missionSystem->FindMissionAwaitingReport(missions->GetMobile(partner)) : nullptr;
        contact = waiting && TextIsPerson(waiting->GetContact()) ? waiting->GetContact() : 0;
    }
    if (has("$OUTSTANDING_MISSION_CONTACT$"))
    {
        if (contact == 0)
            return stop(true);
        const int occupation = ConversationWorld::Get()->GetOccupation(contact);
        ReplaceFirst(text, "$OUTSTANDING_MISSION_CONTACT$",
                     EnumMap::GetEnumText(EnumMap::Occupation, occupation) + " " + missions->GetDisplayName(contact));
    }
    if (has("$OUTSTANDING_MISSION_SCENE$"))
    {
        if (contact == 0 || !missions->IsInScene(contact))
            return stop(true);
        ReplaceFirst(text, "$OUTSTANDING_MISSION_SCENE$", missions->GetSceneDisplayName(contact));
    }
    if (has("$MISSION_TARGET_STELLAR$"))
    {
        // The mission is sought by the faction of the speaker's partner, and its target is a text
        // id, so it goes through Lookup before it is shown.
        const Mission* next =
            TextIsPerson(partner) ? missionSystem->FindMissionToAssign(missions->GetFaction(partner)) : nullptr;
        if (!next || next->GetTargetStellar().empty())
            return stop(true);
        ReplaceFirst(text, "$MISSION_TARGET_STELLAR$", Lookup(next->GetTargetStellar()));
    }
    if (has("$ALIEN_INVASION_PLANET$"))
    {
        // Unlike the other steps, a missing value does not stop the filling here: with no invaded
        // planet the token stays in the text and the tokens after it are still handled.
        const MID planet = missions->GetInvadedPlanet();
        if (planet != 0)
            ReplaceFirst(text, "$ALIEN_INVASION_PLANET$", missions->GetDisplayName(planet));
    }
    if (has("$$RECENT_ATTACK_SITE$"))
    {
        if (npc == 0)
            return stop(true);
        // Asks for a battle between the player's faction and the NPC's, no older than
        // kRecentAttackSiteSeconds. The token searched for starts with two dollar signs, and both
        // go with it.
        const std::string site = NewsSystem::Get()->GetRecentBattleLocation(
            FactionSystem::Get()->GetPlayerFaction(), missions->GetFaction(npc), kRecentAttackSiteSeconds);
        GAME_ASSERT(!site.empty());
        ReplaceFirst(text, "$$RECENT_ATTACK_SITE$", site);
    }
    if (has("$IMPOSSIBLE_DICE_ROLL$"))
    {
        // Both branches miss the 1 to 6 of an ordinary die: a number drawn between 307 and 9999,
        // or a minus sign before one between 3 and 98, such as -42.
        const std::string roll = MathUtil::RandomBool() ? std::to_string(MathUtil::RandomInt(307, 9999))
                                                        : "-" + std::to_string(MathUtil::RandomInt(3, 98));
        ReplaceFirst(text, "$IMPOSSIBLE_DICE_ROLL$", roll);
    }
    // This search cannot hit the tail of $IMPOSSIBLE_DICE_ROLL$, where an underscore and not a
    // dollar sign stands before DICE.
    if (has("$DICE_ROLL$"))
        ReplaceFirst(text, "$DICE_ROLL$", std::to_string(MathUtil::RandomInt(1, 6)));
}

// Searches by contact: the player's mission whose contact is the other side of the conversation.
// Whether it is solved is not tested here. Null is asserted and returned, so callers must check.
Mission* ConversationSystem::GetSolvedMission(const Conversation* conversation) const
{
    // The person the player controls is used here, while SubstituteText works with GetPlayerMID.
    const MID player = TextMissions() ? TextMissions()->GetControlledPersonMID() : 0;
    if (!conversation || player == 0 || !IsPlayerInConversation(conversation))
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    const MID npc = conversation->Involves(player) ? conversation->GetOtherParticipant(player) : 0;
    Mission* mission = MissionSystem::Get()->FindMissionWithContact(TextMissions()->GetMobile(player), npc);
    GAME_ASSERT(mission);
    return mission;
}

Mission* ConversationSystem::GetUnsolvedMission(const Conversation* conversation) const
{
    const MID player = TextMissions() ? TextMissions()->GetControlledPersonMID() : 0;
    if (!conversation || player == 0 || !IsPlayerInConversation(conversation))
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    const MID npc = conversation->Involves(player) ? conversation->GetOtherParticipant(player) : 0;
    MissionSystem* missions = MissionSystem::Get();
    Mission* mission = missions->FindMissionWithContact(TextMissions()->GetMobile(player), npc);
    const ConversationData* data = ConversationWorld::Get()->GetConversationData(npc);
    // A mission with this NPC as contact wins. Only when there is none, and the NPC runs the
    // "Mission Officer" script, is a mission of the player's taken by type instead.
    if (!mission && data && data->GetConversationScript() == "Mission Officer")
        mission = missions->FindPlayerMissionOfType(0, true);
    GAME_ASSERT(mission);
    return mission;
}

std::string ConversationSystem::GetConversationName(MID mid) const
{
    if (!TextMissions() || !TextMissions()->Exists(mid))
    {
        GAME_ASSERT_FAIL();
        return std::string();
    }
    const ConversationData* data = ConversationWorld::Get()->GetConversationData(mid);
    // The override is a text id and needs the lookup; the display name is used as it comes. An
    // object without a conversation part has no override to ask for.
    if (data && data->HasConversationNameOverride())
        return Lookup(data->GetConversationNameOverride());
    return TextMissions()->GetDisplayName(mid);
}

std::string ConversationSystem::GetConversationTitle(MID mid) const
{
    if (!TextMissions() || !TextMissions()->Exists(mid))
    {
        GAME_ASSERT_FAIL();
        return std::string();
    }
    ConversationWorld* world = ConversationWorld::Get();
    if (TextIsPerson(mid))
    {
        // Leading a fleet goes before the occupation, so a lead pilot who also has one is still
        // headed as lead pilot.
        if (world->IsFleetLeadPilot(mid))
            return Lookup("LEAD_PILOT");
        const int occupation = world->GetOccupation(mid);
        if (occupation != Occupation_None)
            return EnumMap::GetEnumText(EnumMap::Occupation, occupation);
    }
    // Reached by objects that are no persons, and by persons without an occupation.
    return TextDirectory::Get()->LookupTextOrSame(world->GetShortDescription(mid));
}

// A null object or an absent mission world becomes MID 0, which leaves the checks to the MID
// overload.
std::string ConversationSystem::GetConversationName(const Mobile* mobile) const
{
    return GetConversationName(mobile && TextMissions() ? TextMissions()->GetMID(mobile) : MID(0));
}

std::string ConversationSystem::GetConversationTitle(const Mobile* mobile) const
{
    return GetConversationTitle(mobile && TextMissions() ? TextMissions()->GetMID(mobile) : MID(0));
}
