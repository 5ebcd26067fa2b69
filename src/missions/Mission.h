#pragma once
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <OgreVector.h>

#include "core/IdAllocator.h"
#include "core/XML.h"
#include "fleets/SpaceBattleNewsItem.h"

class AlienPlanetInvasionProgress;
class BountyProgress;
class InvasionProgress;
class Item;
class LostCrewProgress;
class MissionProgress;
class PathToAlienStellarProgress;
class SeekAndDestroyProgress;
class SpaceBattleProgress;
class SurveyPlanetProgress;
class UnstableWormholeProgress;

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

enum BadgeMetal
{
    BadgeMetal_None = 0,
    BadgeMetal_Bronze = 1,
    BadgeMetal_Silver = 2,
    BadgeMetal_Gold = 3,
};

// Name tables of the mission enumerations, as saves and data files hold them.
namespace MissionNames
{
extern const char* const Type[];
extern const char* const Stage[];
extern const char* const Metal[];
extern const char* const Badge[];
}

// One text the player has (or has not yet) learned about a mission.
class MissionInfo : public XML
{
public:
    MissionInfo() = default;
    explicit MissionInfo(std::string description) : m_description(std::move(description)) {}

    void LoadXML(const XmlElement& element) override;
    XmlElement SaveXML(const std::string& name) override;
    std::string GetDescription() const { return m_description; }

private:
    std::string m_description;
};

// A job a faction offers: who offers it (faction and contact), who took it,
// what it aims at, what it pays, where it stands, what the player knows of
// it and how the player fought while it ran. The mission system owns every
// mission, by its id; the creator hands a new mission to it.
class Mission : public XML
{
public:
    using Badge = std::pair<int, int>;  // (badge type, metal)

    // Made for loading, a mission gets its id and progress kind from the save.
    // Made for a type, it takes the next mission id (IdAllocator::kNoId once
    // every id is spent) and the progress kind of the type.
    Mission();
    Mission(int type, int faction);
    ~Mission() override;

    // The ids new missions take, saved with the missions.
    static IdAllocator& GetIds();
    static int GetNextMissionId() { return GetIds().GetSaved(); }
    // A mission loaded without a valid id takes the next one.
    void TakeNewId() { m_missionId = GetIds().Take(); }

    void LoadXML(const XmlElement& element) override;
    XmlElement SaveXML(const std::string& name) override;

    int GetMissionId() const { return m_missionId; }
    int GetMissionType() const { return m_missionType; }
    void SetMissionType(int type) { m_missionType = type; }
    int GetFaction() const { return m_faction; }
    void SetFaction(int faction) { m_faction = faction; }
    const std::string& GetTitle() const { return m_title; }
    void SetTitle(const std::string& title) { m_title = title; }

    int GetStage() const { return m_stage; }
    // Moves the mission to a stage; a move the mission rules do not know
    // asserts and is made all the same.
    void SetStage(int stage);
    float GetTimeStageBegan() const { return m_timeStageBegan; }
    bool IsSolved() const;
    bool IsSpaceMission() const;
    bool IsAssigned() const { return m_assignedTo != 0; }
    bool HasBriefOverride() const { return !m_briefOverride.empty(); }
    const std::string& GetBriefOverride() const { return m_briefOverride; }
    void SetBriefOverride(const std::string& name) { m_briefOverride = name; }

    // The person who gives and receives the mission, and the one who took it.
    MID GetContact() const { return m_contact; }
    void SetContact(MID contact) { m_contact = contact; }
    const std::string& GetContactName() const { return m_contactName; }
    void SetContactName(const std::string& name) { m_contactName = name; }
    MID GetAssignedTo() const { return m_assignedTo; }
    void SetAssignedTo(MID person) { m_assignedTo = person; }

    int GetRankPoints() const { return m_rankPoints; }
    void SetRankPoints(int points) { m_rankPoints = points; }
    int GetCredits() const { return m_credits; }
    void SetCredits(int credits) { m_credits = credits; }
    int GetPriority() const { return m_priority; }
    void SetPriority(int priority) { m_priority = priority; }
    bool IsLocked() const { return m_locked; }
    void SetLocked(bool locked) { m_locked = locked; }
    bool IsViewedByPlayer() const { return m_viewedByPlayer; }
    void SetViewedByPlayer(bool viewed) { m_viewedByPlayer = viewed; }
    float GetExpiry() const { return m_expiry; }
    void SetExpiry(float time) { m_expiry = time; }
    float GetLastAssignAttempt() const { return m_lastAssignAttempt; }
    bool HasSentReminder() const { return m_sentReminder; }
    void SetSentReminder(bool sent) { m_sentReminder = sent; }
    bool IsDisplayMissionSummary() const { return m_displaySummary; }
    void SetDisplayMissionSummary(bool display) { m_displaySummary = display; }
    int GetAssignedStoryFlag() const { return m_assignedStoryFlag; }
    void SetAssignedStoryFlag(int flag) { m_assignedStoryFlag = flag; }
    int GetCompletionStoryFlag() const { return m_completionStoryFlag; }
    void SetCompletionStoryFlag(int flag) { m_completionStoryFlag = flag; }

    // The item handed to the assignee while the mission runs.
    const std::string& GetMissionItemName() const { return m_missionItemName; }
    int GetMissionItemNumber() const { return m_missionItemNumber; }
    void SetMissionItem(const std::string& name, int number)
    {
        m_missionItemName = name;
        m_missionItemNumber = number;
    }
    bool HasMissionItem() const;
    // Whether the mission's item may be used by the user now; on false the
    // message says why. An item of another mission is refused (asserting);
    // a mission without a progress object allows it always.
    bool UseMissionItem(const Item* item, MID user, std::string& message) const;

    // What the mission aims at (0: nothing of that kind) and where it is run
    // from; the names are those shown.
    MID GetHomePlanetMID() const { return m_homePlanetMID; }
    MID GetHomeStationMID() const { return m_homeStationMID; }
    void SetHome(MID planet, const std::string& planetName, MID station, const std::string& stationName);
    const std::string& GetHomePlanetName() const { return m_homePlanet; }
    const std::string& GetHomeStationName() const { return m_homeStation; }
    int GetTargetFaction() const { return m_targetFaction; }
    void SetTargetFaction(int faction) { m_targetFaction = faction; }
    MID GetTargetPersonMID() const { return m_targetPersonMID; }
    void SetTargetPersonMID(MID mid) { m_targetPersonMID = mid; }
    MID GetTargetShipMID() const { return m_targetShipMID; }
    void SetTargetShipMID(MID mid) { m_targetShipMID = mid; }
    MID GetTargetPlanetMID() const { return m_targetPlanetMID; }
    void SetTargetPlanetMID(MID mid) { m_targetPlanetMID = mid; }
    MID GetTargetMobileMID() const { return m_targetMobileMID; }
    void SetTargetMobileMID(MID mid) { m_targetMobileMID = mid; }
    const std::string& GetTargetPersonName() const { return m_targetPerson; }
    const std::string& GetTargetShipName() const { return m_targetShip; }
    const std::string& GetTargetPlanetName() const { return m_targetPlanet; }
    const std::string& GetTargetMobileName() const { return m_targetMobile; }
    void SetTargetPerson(MID mid, const std::string& name)
    {
        m_targetPersonMID = mid;
        m_targetPerson = name;
    }
    void SetTargetShip(MID mid, const std::string& name)
    {
        m_targetShipMID = mid;
        m_targetShip = name;
    }
    void SetTargetPlanet(MID mid, const std::string& name)
    {
        m_targetPlanetMID = mid;
        m_targetPlanet = name;
    }
    void SetTargetMobile(MID mid, const std::string& name)
    {
        m_targetMobileMID = mid;
        m_targetMobile = name;
    }
    const std::string& GetTargetStellar() const { return m_targetStellar; }
    void SetTargetStellar(const std::string& name) { m_targetStellar = name; }
    const std::string& GetTargetPirateBand() const { return m_targetPirateBand; }
    void SetTargetPirateBand(const std::string& name) { m_targetPirateBand = name; }
    // Display names by what they name: "contact", "home_planet",
    // "home_station", "target_person", "target_ship", "target_planet",
    // "target_mobile". Each is filled on load from its object when empty.
    struct NamedObject
    {
        const char* key;
        MID mid;
        std::string* name;
    };
    std::vector<NamedObject> GetNamedObjects();

    // The mesh and framing of the mission's scene image.
    void SetScanImage(const std::string& mesh, const std::string& materialOverride, int mobileType,
                      const Ogre::Vector3& cameraOffset, const std::string& animation, float animationSpeed);
    const std::string& GetScanImageMesh() const { return m_scanMesh; }
    const std::string& GetScanImageMaterialOverride() const { return m_scanMaterialOverride; }
    int GetScanImageMobileType() const { return m_scanMobileType; }
    const Ogre::Vector3& GetScanImageCameraOffset() const { return m_scanCameraOffset; }
    const std::string& GetScanImageAnimation() const { return m_scanAnimation; }
    float GetScanImageAnimationSpeed() const { return m_scanAnimationSpeed; }

    void AddKnownInfo(std::unique_ptr<MissionInfo> info) { m_knownInfo.push_back(std::move(info)); }
    void AddHiddenInfo(std::unique_ptr<MissionInfo> info) { m_hiddenInfo.push_back(std::move(info)); }
    const std::vector<std::unique_ptr<MissionInfo>>& GetKnownInfo() const { return m_knownInfo; }
    const std::vector<std::unique_ptr<MissionInfo>>& GetHiddenInfo() const { return m_hiddenInfo; }

    // The player's fighting while the mission runs.
    void AddWeaponDamage(const std::string& item, float amount) { m_weaponDamage[item] += amount; }
    void AddStimUse(const std::string& item) { ++m_stimUse[item]; }
    void AddDestroyed(int unitKind, bool friendly, bool byPlayer);
    // Kills of that kind (all kinds for UnitKind_None), by anyone or by the
    // player.
    int SumStatistics(bool byPlayer, int unitKind) const;
    int SumFriendlies(bool byPlayer, int unitKind) const;
    // Kills by unit kind, by anyone.
    const std::map<int, int>& GetEnemiesDestroyed() const { return m_enemiesDestroyed; }
    const std::map<int, int>& GetFriendliesDestroyed() const { return m_friendliesDestroyed; }
    void AddDamageTaken(float amount) { m_damageTaken += amount; }
    float GetDamageTaken() const { return m_damageTaken; }
    void AddDamageInflicted(float amount, bool byPlayer);
    float GetDamageInflicted(bool byPlayer) const { return byPlayer ? m_damageByPlayer : m_damageByFaction; }
    const std::map<std::string, float>& GetWeaponDamage() const { return m_weaponDamage; }
    const std::map<std::string, int>& GetStimUse() const { return m_stimUse; }
    // The player's damage with rockets and bombs, and with melee weapons.
    float GetExplosionDamage() const;
    float GetMeleeDamage() const;
    void UpdateLowestHealth(float fraction);
    float GetLowestHealthPercent() const { return m_lowestHealth; }
    int GetNumFriendlyUnits() const { return m_numFriendlyUnits; }
    void SetNumFriendlyUnits(int count) { m_numFriendlyUnits = count; }
    int GetNumShieldReflection() const { return m_numShieldReflection; }
    void SetNumShieldReflection(int count) { m_numShieldReflection = count; }
    int GetShotsFired() const { return m_shotsFired; }
    void SetShotsFired(int count) { m_shotsFired = count; }
    int GetShotsHit() const { return m_shotsHit; }
    void SetShotsHit(int count) { m_shotsHit = count; }
    int GetShotsFriendlyFire() const { return m_shotsFriendlyFire; }
    void SetShotsFriendlyFire(int count) { m_shotsFriendlyFire = count; }

    // At most three badges, best first; graded once.
    std::vector<Badge> GetBadges() const { return m_badges; }
    void SetBadges(const std::vector<Badge>& badges);
    bool AreBadgesSet() const { return m_badgesSet; }

    // The progress object of the mission's type; null for the types without
    // a goal. The typed ones assert and answer null for another type.
    MissionProgress* GetProgress() const { return m_progress.get(); }
    AlienPlanetInvasionProgress* GetAlienPlanetInvasionProgress() const;
    BountyProgress* GetBountyProgress() const;
    InvasionProgress* GetInvasionProgress() const;
    LostCrewProgress* GetLostCrewProgress() const;
    PathToAlienStellarProgress* GetPathToAlienStellarProgress() const;
    SeekAndDestroyProgress* GetSeekAndDestroyProgress() const;
    SpaceBattleProgress* GetSpaceBattleProgress() const;
    SurveyPlanetProgress* GetSurveyPlanetProgress() const;
    UnstableWormholeProgress* GetUnstableWormholeProgress() const;
    // The mission screen's details: "MISSION_DETAILS" with the progress.
    std::string GetDetailsText() const;

private:
    int m_missionId = 0;
    std::string m_title;
    int m_missionType = MissionType_None;
    int m_faction = 0;
    MID m_contact = 0;
    std::string m_contactName;
    MID m_assignedTo = 0;
    int m_rankPoints = 0;
    int m_credits = 0;
    std::string m_rewardItem;
    std::string m_missionItemName;
    int m_missionItemNumber = 0;
    int m_priority = 1;
    bool m_locked = false;
    bool m_viewedByPlayer = false;
    float m_expiry = -1.0f;
    float m_lastAssignAttempt = -1.0f;
    bool m_sentReminder = false;
    std::string m_homePlanet;
    MID m_homePlanetMID = 0;
    std::string m_homeStation;
    MID m_homeStationMID = 0;
    std::string m_briefOverride;
    int m_targetFaction = 0;
    std::string m_targetPerson;
    MID m_targetPersonMID = 0;
    std::string m_targetShip;
    MID m_targetShipMID = 0;
    std::string m_targetPlanet;
    MID m_targetPlanetMID = 0;
    std::string m_targetMobile;
    MID m_targetMobileMID = 0;
    std::string m_targetStellar;
    std::string m_targetPirateBand;
    std::string m_scanMesh;
    std::string m_scanMaterialOverride;
    int m_scanMobileType = 0;
    Ogre::Vector3 m_scanCameraOffset = Ogre::Vector3::ZERO;
    std::string m_scanAnimation;
    float m_scanAnimationSpeed = 0.0f;
    std::unique_ptr<MissionProgress> m_progress;
    int m_stage = MissionStage_Unassigned;
    float m_timeStageBegan = -1.0f;
    bool m_displaySummary = true;
    int m_assignedStoryFlag = 0;
    int m_completionStoryFlag = 0;
    std::vector<std::unique_ptr<MissionInfo>> m_knownInfo;
    std::vector<std::unique_ptr<MissionInfo>> m_hiddenInfo;
    std::map<std::string, float> m_weaponDamage;
    std::map<std::string, int> m_stimUse;
    std::map<int, int> m_enemiesDestroyed;
    std::map<int, int> m_enemiesDestroyedByPlayer;
    std::map<int, int> m_friendliesDestroyed;
    std::map<int, int> m_friendliesDestroyedByPlayer;
    float m_damageTaken = 0.0f;
    float m_damageByPlayer = 0.0f;
    float m_damageByFaction = 0.0f;
    int m_numFriendlyUnits = -1;
    int m_numShieldReflection = 0;
    float m_lowestHealth = 1.0f;
    int m_shotsFired = 0;
    int m_shotsHit = 0;
    int m_shotsFriendlyFire = 0;
    std::vector<Badge> m_badges;
    bool m_badgesSet = false;
};
