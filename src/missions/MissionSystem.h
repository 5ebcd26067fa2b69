#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "core/Singleton.h"
#include "core/XML.h"

class Mission;
class Mobile;
class Person;
class WeaponStats;

// Missions and their progress.
class MissionSystem : public XML, public Singleton<MissionSystem>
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
    // The mission of that id; a missing one asserts unless quiet.
    Mission* GetMission(int id, bool quiet = false) const;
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
    void CountPlayerShotFired(MID shooter) {}
    void CountPlayerShotHit(MID shooter) {}
    void CountPlayerFriendlyFire(MID shooter) {}
    void CountPlayerShieldReflection(MID owner) {}
    void RecordDamage(const WeaponStats& weapon, MID attacker, int attackerFaction, float damage, const Mobile* target)
    {
    }

private:
    // Every mission, by id; walked in id order.
    std::map<int, std::unique_ptr<Mission>> m_missions;
};
