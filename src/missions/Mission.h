#pragma once
#include <string>

#include "core/XML.h"

class Item;
class Person;

// The kinds of mission.
enum MissionType
{
    MissionType_None = 0,
    MissionType_Bounty = 1,
    MissionType_Invasion = 2,
    MissionType_LostCrew = 3,
    MissionType_Scout = 4,
    MissionType_SeekAndDestroy = 5,
    MissionType_SpaceBattle = 6,
    MissionType_SurveyPlanet = 7,
    MissionType_UnstableWormhole = 8,
    MissionType_PathToAlienStellar = 9,
    MissionType_AlienPlanetInvasion = 10,
};

// Where a mission stands.
enum MissionStage
{
    MissionStage_None = 0,
    MissionStage_Unassigned = 1,
    MissionStage_AssignedReportToContact = 2,
    MissionStage_AssignedUnderway = 3,
    MissionStage_SolvedAwaitingSummary = 4,
    MissionStage_SolvedAwaitingReward = 5,
    MissionStage_SolvedReturnToBase = 6,
    MissionStage_CannotBeCompleted = 7,
    MissionStage_Failed = 8,
};

// A job a faction offers: who offers it (faction and contact), who took it,
// what it aims at and where it stands. The mission system owns every
// mission, by its id. Generating, offering, advancing and rewarding missions
// come with the mission rules; what is here is what the HUD and the items
// ask of a mission.
class Mission
{
public:
    // A new mission takes the next mission id.
    Mission(int type, int faction);

    int GetMissionId() const { return m_missionId; }
    int GetMissionType() const { return m_missionType; }
    int GetFaction() const { return m_faction; }
    const std::string& GetTitle() const { return m_title; }
    void SetTitle(const std::string& title) { m_title = title; }

    int GetStage() const { return m_stage; }
    // Moves the mission to a stage.
    void SetStage(int stage) { m_stage = stage; }
    // The person who gives and receives the mission, and the one who took it.
    MID GetContact() const { return m_contact; }
    void SetContact(MID contact) { m_contact = contact; }
    MID GetAssignedTo() const { return m_assignedTo; }
    void SetAssignedTo(MID person) { m_assignedTo = person; }

    // What the mission aims at (0: nothing of that kind).
    MID GetTargetPersonMID() const { return m_targetPersonMID; }
    void SetTargetPersonMID(MID mid) { m_targetPersonMID = mid; }
    MID GetTargetShipMID() const { return m_targetShipMID; }
    void SetTargetShipMID(MID mid) { m_targetShipMID = mid; }
    MID GetTargetPlanetMID() const { return m_targetPlanetMID; }
    void SetTargetPlanetMID(MID mid) { m_targetPlanetMID = mid; }
    MID GetTargetMobileMID() const { return m_targetMobileMID; }
    void SetTargetMobileMID(MID mid) { m_targetMobileMID = mid; }

    // Whether the mission's item may be used here; on false the message says
    // why. Without a progress object, as now, always.
    bool UseMissionItem(const Item* item, Person* person, std::string& message) const { return true; }

private:
    int m_missionId = 0;
    std::string m_title;
    int m_missionType = MissionType_None;
    int m_faction = 0;
    MID m_contact = 0;
    MID m_assignedTo = 0;
    int m_stage = MissionStage_Unassigned;
    MID m_targetPersonMID = 0;
    MID m_targetShipMID = 0;
    MID m_targetPlanetMID = 0;
    MID m_targetMobileMID = 0;
};
