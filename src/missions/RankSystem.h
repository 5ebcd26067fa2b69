#pragma once
#include <string>

#include "core/Singleton.h"
#include "core/XML.h"

class Mobile;
class Person;

// Ranks: a person's career in its faction, rank 1 upwards, earned with rank
// points against its faction's rank table (faction.xml). Answers the rank
// questions of the rest of the game, awards rank points and promotes; the
// player's promotions unlock his own ship (rank 2) and the command of his
// faction (rank 8). Holds nothing of its own and saves nothing.
class RankSystem : public XML, public Singleton<RankSystem>
{
public:
    // The ranks that grant the player his own ship and his faction's command.
    static constexpr int kOwnShipRank = 2;
    static constexpr int kFactionCommanderRank = 8;

    RankSystem();
    ~RankSystem() override;

    void Init();
    // The player person's rank; 1 when there is no player.
    int GetPlayerRank() const;
    // The rank shown for any object (its power on the scan details), 0..10.
    int GetMobileRank(const Mobile* mobile) const;
    // The reputation level, 0 to 10, earned by that many ship kills.
    static int GetRepLevel(int shipKills);
    // The player's reputation level from his ship kills; 0 without a player.
    int GetPlayerRepLevel() const;
    // The text of a reputation level ("Level0" ... "Level10").
    std::string GetRepLevelName(int level) const;

    // The number of ranks of the person's faction; 0 (asserting) without a
    // person or a faction record.
    int GetNumRanks(const Person* person) const;
    // The rank points the person's faction asks for a rank; 99999
    // (asserting) when the person, the faction or the row is missing.
    int GetRequiredRankPoints(const Person* person, int rank) const;
    // The text id of the person's rank title; empty without one.
    std::string GetRankTitle(const Person* person) const;
    // The privilege text of a faction's rank, its ship and faction names
    // filled in; empty when the faction or the row is missing.
    std::string GetRankPrivilegeText(int faction, int rank) const;
    // How far the person is from its rank towards the next one (0 to 1)
    // with the extra points; 1 at the last rank.
    float GetRankProgress(const Person* person, int extraPoints) const;
    // Whether the extra points would take the person to its next rank.
    bool WouldReachNextRank(const Person* person, int extraPoints) const;
    // Whether the player may use the object: the objects of his faction
    // (other than his start station) only from rank 3.
    bool HasRankAccess(const Mobile* mobile) const;

    // The next of a sequence of choices between min and max kept by a
    // counter (a colony's, a troop force's or a fleet's), so that the same
    // requests give the same answers.
    static int PickFromCounter(int max, int& counter, int min);
    // The rank of a new unit of a faction from a base rank, picked with the
    // counter of the colony or troop invasion force that makes it (1 to 7).
    int GetUnitRank(int& counter, int faction, int base);
    // The rank of a new fleet ship of a class (1 to 8), picked with its
    // fleet's counter.
    int GetFleetShipRank(int& counter, int shipClass) const;

    // Adds rank points to the person and promotes it as far as they reach.
    // Refused (asserting, false) for a null person, one without a faction
    // record or points not above 0. True when it was promoted.
    bool AwardRankPoints(int points, Person* person);
    // Promotes the person while its points reach the next rank; true when
    // it rose at least once.
    bool CheckForRankIncrease(Person* person);
    // The player commands his faction: its open space battle and invasion
    // missions that nobody took can no longer be done.
    void RemoveFactionMissions();

private:
    // What a new rank of the player unlocks.
    void Promote(Person* person, int rank);
    // The count of unit ranks asked for the player's faction: every sixth,
    // thirteenth and twentieth is higher.
    int m_unitRankRequests = 0;
};
