#pragma once
#include <string>
#include <vector>

#include "core/XML.h"

// One condition of a topic or a response: every test whose key is set must
// hold (a key is unset at 0 or none, false, empty, or -999 for the
// thresholds). A list of conditions holds when any one of them does; the
// conversation system judges them (ConversationSystem::IsConditionMet).
class ConversationCondition : public XML
{
public:
    static constexpr int kNotSet = -999;

    void LoadXML(const XmlElement& element) override;
    template <class Io>
    void Fields(Io& io);

    int lastResponse = 0;
    std::vector<int> previousResponse;
    std::vector<int> noPreviousResponse;
    std::vector<int> storyFlag;
    std::vector<int> noStoryFlag;
    std::vector<int> npcStoryFlag;
    std::vector<int> npcNoStoryFlag;
    int lastTutorialSolved = 0;
    bool solvedMission = false;
    bool unsolvedMission = false;
    int missionAvailable = 0;
    int missionAssignedReportToContact = 0;
    bool assignedFactionMission = false;
    bool noAssignedFactionMission = false;
    bool noAssignedSpaceBattleMission = false;
    bool noAssignedPlanetBattleMission = false;
    bool missionDeclinable = false;
    bool wrongContactDifferentScene = false;
    bool wrongContactSameScene = false;
    bool needShip = false;
    bool inSameRoom = false;
    bool inDifferentRoom = false;
    bool inSameScene = false;
    bool inDifferentScene = false;
    bool holoRoomTeleporterActivated = false;
    std::string inventoryItem;
    int minRank = kNotSet;
    int npcFaction = 0;
    int notNpcFaction = 0;
    int playerFaction = 0;
    int notPlayerFaction = 0;
    int notAtPeaceWith = 0;
    int factionAlive = 0;
    int factionRelation = 0;
    int factionFear = kNotSet;
    int factionHostility = kNotSet;
    int factionFearLessThan = kNotSet;
    int factionHostilityLessThan = kNotSet;
    bool factionBetrayed = false;
    bool factionRecentAttack = false;
    bool hasCommonEnemyTarget = false;
    bool canAffordCommonEnemyBribe = false;
    int minHostileFactions = kNotSet;
    bool needsComAccess = false;
};
