#pragma once
#include <string>
#include <vector>

#include "core/XML.h"

class MissionData;
class Mobile;
class RankEntry;

// What the career rules (ranks, promotions) read of the factions and ask of
// the systems that carry out a promotion: the faction system, the command,
// strategy, event and tutorial systems and the screens all sit above the
// missions, so they are reached through this interface, which the game
// implements (app/GameCareerWorld.h). Get() is that implementation while it
// exists, null before and after.
class CareerWorld
{
public:
    static CareerWorld* Get() { return s_current; }

    CareerWorld(const CareerWorld&) = delete;
    CareerWorld& operator=(const CareerWorld&) = delete;

    // The rank table of a faction; null when the faction has no record.
    virtual const std::vector<RankEntry>* GetRankTable(int faction) const = 0;
    // The player's faction; 0 without one.
    virtual int GetPlayerFaction() const = 0;
    // The player's ship kills ("ship_kills" of his combat data); 0 without a
    // player.
    virtual int GetPlayerShipKills() const = 0;
    // The station the player started in.
    virtual MID GetStartStationMID() const = 0;
    // The damage rules work out the person's maximum health again (its
    // skills changed).
    virtual void UpdateMaxHealth(Mobile* person) = 0;
    // The object's health and maximum health; false when it has none.
    virtual bool GetHealth(const Mobile* mobile, float& health, float& maxHealth) const = 0;
    // How many new units of the player's faction were given a rank.
    virtual int GetUnitsRanked() const = 0;
    virtual void AddUnitRanked() = 0;

    // Queues an event of the type for the game time that far ahead.
    virtual void AddGameTimeEvent(int type, float delay) = 0;
    // The command system re-equips the troops and refits the fleet ships of
    // the main factions for the player's new rank.
    virtual void UpgradeFactionUnits() = 0;
    // The player's own ship: his possessions name it, its pilot is he, and
    // the flight instruction is queued. False when he has no ship.
    virtual bool GivePlayerHisShip() = 0;
    // The player commands his faction: its strategy is no longer automated
    // and its resources are set to the commander's stock (500); nothing when
    // the faction keeps no resources (asserting).
    virtual void HandFactionToPlayer() = 0;

    // The object's name as logs show it; empty for none.
    virtual std::string GetMobileName(const Mobile* mobile) const = 0;
    // Whether the object is the player's person.
    virtual bool IsPlayer(const Mobile* mobile) const = 0;
    // The person's missions and story flags; null for other objects.
    virtual MissionData* GetMissionData(Mobile* mobile) const = 0;
    // What the object counts as among a mission's kills (UnitKind); 0 for
    // what is not counted.
    virtual int GetUnitKind(const Mobile* mobile) const = 0;
    // The script of the scene the person is in reacts to its new story flag.
    virtual void TellSceneScriptOfStoryFlag(Mobile* person, int flag) = 0;
    // The missions and story flags of the player's own person; null without
    // one.
    virtual const MissionData* GetPlayerPersonMissionData() const = 0;
    // Whether the player took the rune of the sun rather than the void's (the
    // story camera's rule).
    virtual bool HasPlayerChosenSun() const = 0;
    // Whether one of the holo room's challenges is under way (its fights
    // earn nothing).
    virtual bool IsHoloChallengeUnderWay() const = 0;

protected:
    CareerWorld() { s_current = this; }
    virtual ~CareerWorld() { s_current = nullptr; }

private:
    static inline CareerWorld* s_current = nullptr;
};
