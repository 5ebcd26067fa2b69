#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/SavedSystem.h"
#include "core/Singleton.h"
#include "core/XML.h"

class Mission;
class MissionData;
class Mobile;
class WeaponStats;

// Every mission of the game, by id. Each frame it advances them (every 3 s
// of game time: solved, expired, failed, rewarded, removed) and, at most
// every 30 s, has the contact of the next mission the player's faction
// offers call the player. It makes the missions the rest of the game asks
// for, hands them to the player and between contacts, keeps score of the
// player's fighting and pays the rewards. Persons are passed as objects
// (a null or other object asserts) and held by MID.
class MissionSystem : public XML, public SavedSystem, public Singleton<MissionSystem>
{
public:
    // The offer check's interval, shorter while the player commands.
    static constexpr float kOfferInterval = 30.0f;
    static constexpr float kCommanderOfferInterval = 15.0f;
    // The next tick looks at the missions at once (a commander just ordered
    // an attack that becomes his mission).
    void ResetCheckMissionThrottle() { m_timeCheckMissionThrottle = -1.0f; }
    static constexpr float kProgressInterval = 3.0f;
    // The usage entries of a contact's call and of a hail.
    static constexpr int kUsageHailRequest = 4;
    static constexpr int kUsageMissionContact = 6;
    // How long the contact's call waits for an answer.
    static constexpr float kContactCallSeconds = 10.0f;
    // Person roles of the officers who are contacts.
    enum Role
    {
        Role_MissionOfficer = 1,
        Role_CommunicationsOfficer = 2,
        Role_Cartographer = 3,
        Role_BountyOfficer = 8,
    };

    MissionSystem();
    ~MissionSystem() override;

    void Init();
    // No player person: nothing at all. Otherwise the progress update, then
    // the offer check.
    void Tick();
    // Takes a new mission into the system under its id (a mission already
    // kept under that id is replaced, with an assertion).
    Mission* RegisterMission(std::unique_ptr<Mission> mission);
    void DeleteAllMissions();
    // The missions in id order, the id counter and the offer timers.
    XmlElement SaveState() override;
    // Reads the saved missions under their ids. An id counter that is not
    // above every loaded id is moved past them, so that no new mission takes
    // the id of a loaded one. The missions of the new game's save get their
    // scan images anew.
    void LoadState(const XmlElement& element) override;
    void ResetState() override;
    const std::map<int, std::unique_ptr<Mission>>& GetMissions() const { return m_missions; }

    // --- Look-ups ----------------------------------------------------------
    // The mission of that id; a missing one asserts unless quiet.
    Mission* GetMission(int id, bool quiet = false) const;
    Mission* GetMissionStrict(int id) const { return GetMission(id, false); }
    // The first mission of the type aimed at the object: kind 0 any target,
    // else the target person (MobileType_Person), planet or ship.
    Mission* FindMissionByTarget(int type, MID mid, int kind) const;
    // The unassigned, unlocked mission of the contact (of the type unless 0)
    // with the highest priority; the later one on equal priority.
    Mission* FindBestMissionForContact(MID contact, int type) const;
    // The mission the faction offers next: unassigned, unlocked, not an
    // alien planet invasion and not tried in the last 120 s; the highest
    // priority, the smaller id on equal priority.
    Mission* FindMissionToAssign(int faction) const;
    // Whether the person holds a mission of the type (any for 0) of its own
    // faction.
    bool HasMissionOfType(Mobile* person, int type) const;
    // Of the person's missions, the first whose contact is the given one,
    // and the first waiting for the person to report to its contact.
    Mission* FindMissionWithContact(Mobile* person, MID contact) const;
    Mission* FindMissionAwaitingReport(Mobile* person) const;
    // The first mission, in id order, of that type (any for 0) offered by
    // the player's faction; with assignedOnly, one the player holds. Null
    // without a player person.
    Mission* FindPlayerMissionOfType(int type, bool assignedOnly = false) const;
    // The mission the player is on now: of the missions the watched person
    // holds (a watched ship's pilot counts), the first whose target place
    // the player is at; else his last bounty; else none.
    Mission* GetPlayerActiveMission() const;
    // Whether the player is where the mission is carried out: beside the
    // contact he must report to, or at the mission's target.
    bool IsPlayerAtMissionTarget(const Mission* mission) const;
    // In a star system with stable points, jumping, fighting, or at the
    // start of a bounty hunt: no contact calls then.
    bool IsPlayerEngagedInSpace() const;
    // Whether the object is a target of the story (marked on the HUD and the
    // galaxy map).
    bool IsStoryTarget(const Mobile* mobile) const;
    float GetTimeLastFactionMissionFinished() const { return m_timeLastFactionMissionFinished; }
    void SetTimeLastFactionMissionFinished(float time) { m_timeLastFactionMissionFinished = time; }
    // When the player last declined a mission offered to him.
    float GetTimeLastDeclinedMission() const { return m_timeLastDeclinedMission; }
    void SetTimeLastDeclinedMission(float time) { m_timeLastDeclinedMission = time; }

    // --- Removal -----------------------------------------------------------
    // Takes the mission out of the game: its assignee no longer holds it nor
    // its items.
    void RemoveMission(int id);

    // --- Generation (each answers null when a precondition fails) ----------
    Mission* CreateAlienPlanetInvasionMission(MID planet);
    Mission* CreateBountyMission(const std::string& pirateBand, Mobile* bountyOfficer);
    Mission* CreateInvasionMission(MID stationShip, MID planet, int faction, int targetFaction);
    Mission* CreateSpaceBattleMission(MID targetShip, MID stationShip, int faction, int targetFaction);
    Mission* CreateSurveyPlanetMission(MID stationShip, MID wormhole, MID planet, int faction);
    Mission* CreateUnstableWormholeMission(MID wormhole, MID stationShip, int faction);
    Mission* CreatePathToAlienStellarMission(Mobile* person);
    // What a bounty on the band pays: 750 for each step of its power above 0.
    int GetBountyCredits(const std::string& pirateBand) const;
    // The title the player is shown; "INVALID" for no mission.
    std::string GetMissionTitle(const Mission* mission) const;
    void SetMissionScanImage(Mission* mission) const;
    void LogMissionGenerated(const Mission* mission) const;
    // The mission's tokens in a text of its brief ("$TARGET_PLANET$" ...),
    // the first of each. A voice file named by an object's name stays
    // inside the media folder: a name that would lead out of it is refused.
    std::string ReplaceTextTokens(const Mission* mission, const std::string& text) const;

    // --- Assignment and contacts -------------------------------------------
    void AssignMission(Mission* mission, Mobile* contact, Mobile* assignee, bool reportToContact);
    void OnReportToContact(Mission* mission, Mobile* assignee, Mobile* contact);
    void RefreshExpiry(Mission* mission) const;
    void GiveMissionItem(Mobile* assignee, const Mission* mission) const;
    void RemoveMissionItem(MID assignee, const Mission* mission) const;
    // The officer of the role at the first station of the faction whose
    // officer is not the excluded one; 0 for none.
    MID FindFactionOfficer(int faction, int role, MID excluded) const;
    Mobile* GetPlayerCartographer() const;
    bool ReassignMissionContact(Mission* mission);
    // The missions whose contact the person was get another.
    void OnContactRemoved(Mobile* person);
    void ShowContactDied(const Mission* mission) const;
    void SendContactReminder(Mission* mission) const;
    void SendPilotsOnMission(Mission* mission) const;
    // A new game keeps only the missions of the player's faction.
    void KeepOnlyFactionMissions(int faction);
    // Peace: the faction's missions against the other go.
    void RemoveFactionMissionsWithTarget(int faction, int targetFaction);

    // --- Rewards, badges and statistics ------------------------------------
    // What the object counts as among a mission's kills (UnitKind).
    int GetUnitKind(const Mobile* mobile) const;
    // The running mission keeps score of the player's fighting.
    void RecordDamage(const WeaponStats& weapon, MID attacker, int attackerFaction, float damage, const Mobile* target);
    void RecordPlayerItemUse(MID user, const std::string& itemName);
    void RecordDestroyed(const Mobile* mobile, MID killerMID);
    void CountPlayerShotFired(MID shooter);
    void CountPlayerShotHit(MID shooter);
    void CountPlayerFriendlyFire(MID shooter);
    void CountPlayerShieldReflection(MID owner);
    // Grades the mission's score into at most three badges, once.
    void CalculateMissionBadges(Mission* mission) const;
    // The credit bonus of the badges: 0.05, 0.10 and 0.15 per bronze, silver
    // and gold badge.
    float GetBadgeBonus(const Mission* mission) const;
    // Pays a solved mission: credits with the badge bonus, badges, its story
    // flag, rank points; without a summary screen the hint tells of it.
    void GiveReward(Mobile* person, Mission* mission);
    // The player defended a station of his faction.
    void OnPlayerStationDefense(MID stationShip);

    // The missions and story flags of a person; null for other objects.
    static MissionData* GetMissionDataOf(MID person);
    static bool HoldsStoryFlag(MID person, int flag);

private:
    // The stage table of the progress update, every 3 s.
    void UpdateMissionProgress();
    // Whether the mission leaves the game in this update.
    bool UpdateMission(Mission* mission);
    // The contact's line to the player, "$MISSION$" filled in.
    void SayFromContact(const Mission* mission, const std::string& textId, bool sceneBound = false) const;
    void LogProgress(const Mission* mission, const std::string& what) const;
    // The offer check: the contact of the faction's next mission calls.
    void CheckMissionOffer();
    // The player's active mission while it keeps score.
    Mission* GetScoringMission() const;
    // The new mission's common fields, registered.
    Mission* MakeMission(int type, int faction, const std::string& title, int priority, int credits, int rankPoints,
                         float expiry, bool summary);
    // The generator's last steps: scan image, log.
    Mission* FinishGenerated(Mission* mission) const;
    // Stores the contact and its shown name.
    void SetContactOf(Mission* mission, MID contact) const;
    // The missions a person lists, skipping (with an assertion) ids that are
    // not kept.
    std::vector<Mission*> MissionsOf(Mobile* person) const;

    // Every mission, by id; walked in id order.
    std::map<int, std::unique_ptr<Mission>> m_missions;
    float m_timeCheckMissionThrottle = -1.0f;
    float m_timeLastFactionMissionFinished = -1.0f;
    float m_timeLastProgressUpdate = -1.0f;
    float m_timeLastDeclinedMission = -1.0f;
};
