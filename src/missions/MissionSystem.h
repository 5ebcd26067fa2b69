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
class Mobile;
class Person;
class WeaponStats;

// Missions and their progress.
class MissionSystem : public XML, public SavedSystem, public Singleton<MissionSystem>
{
public:
    MissionSystem();
    ~MissionSystem() override;

    void Init();
    void Tick();
    // In space combat, a fleet battle or the start of a bounty hunt; missions
    // come with the mission system, until then never.
    bool IsPlayerEngagedInSpace() const { return false; }
    // Whether the object is a target of the story: its custom script says
    // so (the story's own targets come with the mission rules).
    bool IsStoryTarget(const Mobile* mobile) const;
    // Missions whose contact the person was get another; none has one yet.
    void OnContactRemoved(Person* person) {}
    // Takes a new mission into the system under its id (a mission already
    // kept under that id is replaced, with an assertion).
    Mission* RegisterMission(std::unique_ptr<Mission> mission);
    void DeleteAllMissions();
    // The missions in id order, the id counter and the offer timers.
    XmlElement SaveState() override;
    // Reads the saved missions under their ids. An id counter that is not
    // above every loaded id is moved past them, so that no new mission takes
    // the id of a loaded one.
    void LoadState(const XmlElement& element) override;
    void ResetState() override;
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
    // Takes the mission out of the game: its assignee no longer holds it.
    void RemoveMission(int id);
    float GetTimeLastFactionMissionFinished() const { return m_timeLastFactionMissionFinished; }
    // The mission the player is on now: of the missions the watched person
    // holds (a watched ship's pilot counts), the first whose target place
    // the player is at; else his last bounty; else none.
    Mission* GetPlayerActiveMission() const;
    const std::string& GetMissionTitle(const Mission* mission) const;
    // Whether the player is where the mission is carried out: beside the
    // contact he must report to, or at the mission's target.
    bool IsPlayerAtMissionTarget(const Mission* mission) const;
    // The first mission, in id order, of that type offered by the player's
    // faction; null without one.
    Mission* FindPlayerMissionOfType(int type) const;
    // The running mission counts the watched person's use of the item; no
    // mission runs yet.
    void RecordPlayerItemUse(MID user, const std::string& itemName) {}
    // The running mission's statistics count the watched object's shots,
    // hits, hits on its own side and shots its shield sent back, and the
    // damage dealt with a weapon; no mission runs yet.
    // A destroyed object counts among the running mission's kills: friendly
    // when of the mission's faction, the player's when his object was the
    // killer.
    void RecordDestroyed(const Mobile* mobile, MID killerMID);
    // What the object counts as among a mission's kills (UnitKind).
    int GetUnitKind(const Mobile* mobile) const;
    void CountPlayerShotFired(MID shooter) {}
    void CountPlayerShotHit(MID shooter) {}
    void CountPlayerFriendlyFire(MID shooter) {}
    void CountPlayerShieldReflection(MID owner) {}
    void RecordDamage(const WeaponStats& weapon, MID attacker, int attackerFaction, float damage, const Mobile* target)
    {
    }

private:
    // The mission system's own missions listed by a person, skipping (with
    // an assertion) ids that are not kept.
    std::vector<Mission*> MissionsOf(Mobile* person) const;

    // Every mission, by id; walked in id order.
    std::map<int, std::unique_ptr<Mission>> m_missions;
    float m_timeCheckMissionThrottle = -1.0f;
    float m_timeLastFactionMissionFinished = -1.0f;
    float m_timeLastProgressUpdate = -1.0f;
};
