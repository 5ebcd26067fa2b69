/*
 * Ties the XML keys of a conversation condition to the members that hold them, in one list that
 * LoadXML runs through FieldReader. The code here only stores values; it tests nothing. The Fields
 * template is defined in this source file and not in the header, so it can only be instantiated
 * from here, as LoadXML does.
 */
#include "story/ConversationCondition.h"

#include "core/EnumMap.h"
#include "core/FieldReader.h"
#include "missions/Mission.h"
#include "story/TutorialFunction.h"

template <class Io>
void ConversationCondition::Fields(Io& io)
{
    // No key is marked as required, so a condition names just the tests it wants and relies on the
    // header's initial values to leave the others unset.
    io.Enum("last_response", lastResponse, EnumMap::DialogType);
    io.EnumList("previous_response", previousResponse, EnumMap::DialogType);
    io.EnumList("no_previous_response", noPreviousResponse, EnumMap::DialogType);
    io.EnumList("story_flag", storyFlag, EnumMap::StoryFlag);
    io.EnumList("no_story_flag", noStoryFlag, EnumMap::StoryFlag);
    io.EnumList("npc_story_flag", npcStoryFlag, EnumMap::StoryFlag);
    io.EnumList("npc_no_story_flag", npcNoStoryFlag, EnumMap::StoryFlag);
    io.Enum("last_tutorial_solved", lastTutorialSolved, TutorialFunctionName);
    // Two flags allow three states: with both false the outcome of the mission is not tested,
    // which a single bool could not tell apart from "must be unsolved".
    io.Field("solved_mission", solvedMission);
    io.Field("unsolved_mission", unsolvedMission);
    io.Enum("mission_available", missionAvailable, MissionNames::Type);
    io.Enum("mission_assigned_report_to_contact", missionAssignedReportToContact, MissionNames::Type);
    io.Field("assigned_faction_mission", assignedFactionMission);
    io.Field("no_assigned_faction_mission", noAssignedFactionMission);
    io.Field("no_assigned_space_battle_mission", noAssignedSpaceBattleMission);
    io.Field("no_assigned_planet_battle_mission", noAssignedPlanetBattleMission);
    io.Field("mission_declinable", missionDeclinable);
    io.Field("wrong_contact_different_scene", wrongContactDifferentScene);
    io.Field("wrong_contact_same_scene", wrongContactSameScene);
    io.Field("need_ship", needShip);
    io.Field("in_same_room", inSameRoom);
    io.Field("in_different_room", inDifferentRoom);
    io.Field("in_same_scene", inSameScene);
    io.Field("in_different_scene", inDifferentScene);
    io.Field("holo_room_teleporter_activated", holoRoomTeleporterActivated);
    io.Field("inventory_item", inventoryItem);
    // Unset is -999 here and not 0, so a rank of 0 can be given as a real threshold.
    io.Field("min_rank", minRank);
    // Faction value 0 counts as unset, so these keys cannot ask for it.
    io.Enum("npc_faction", npcFaction, EnumMap::Faction);
    io.Enum("not_npc_faction", notNpcFaction, EnumMap::Faction);
    io.Enum("player_faction", playerFaction, EnumMap::Faction);
    io.Enum("not_player_faction", notPlayerFaction, EnumMap::Faction);
    io.Enum("not_at_peace_with", notAtPeaceWith, EnumMap::Faction);
    io.Enum("faction_alive", factionAlive, EnumMap::Faction);
    io.Enum("faction_relation", factionRelation, EnumMap::FactionRelation);
    // These four thresholds also start at -999, which leaves 0 and small negative numbers usable
    // as real limits.
    io.Field("faction_fear", factionFear);
    io.Field("faction_hostility", factionHostility);
    io.Field("faction_fear_less_than", factionFearLessThan);
    io.Field("faction_hostility_less_than", factionHostilityLessThan);
    io.Field("faction_betrayed", factionBetrayed);
    io.Field("faction_recent_attack", factionRecentAttack);
    io.Field("has_common_enemy_target", hasCommonEnemyTarget);
    io.Field("can_afford_common_enemy_bribe", canAffordCommonEnemyBribe);
    io.Field("min_hostile_factions", minHostileFactions);
    io.Field("needs_com_access", needsComAccess);
}

void ConversationCondition::LoadXML(const XmlElement& e)
{
    FieldReader::Load(*this, e);
}
