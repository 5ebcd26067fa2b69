/*
 * Turns rank points into ranks by the thresholds of the faction's table, and works out ranks for
 * other persons, ships and new units. AwardRankPoints adds the points, CheckForRankIncrease then
 * climbs one rank at a time, and Promote applies what the player's new rank brings. The queries
 * read the same table through RowOf. GetUnitRank and GetFleetShipRank do not use the table: they
 * step a counter the caller keeps, so their results follow the order of the calls. CareerWorld and
 * UniverseSystem must exist by then.
 */
#include "missions/RankSystem.h"

#include <algorithm>
#include <vector>

#include "core/EnumMap.h"
#include "core/LogSystem.h"
#include "core/TextDirectory.h"
#include "objects/Mobile.h"
#include "world/UniverseSystem.h"
#include "missions/AccomplishmentsSystem.h"
#include "missions/CareerWorld.h"
#include "missions/Mission.h"
#include "missions/MissionSystem.h"
#include "missions/MissionWorld.h"
#include "missions/RankData.h"
#include "missions/RankEntry.h"
#include "objects/Person.h"
#include "objects/Ship.h"
#include "objects/ShipComponent.h"

namespace
{
// The event types and delays a promotion queues.
constexpr int kEventPromotion = 8;
constexpr float kPromotionEventDelay = 10.0f;
constexpr int kEventUnlockComAccess = 23;
constexpr float kUnlockComAccessDelay = 1200.0f;
constexpr int kEventAlienInvasion = 17;
constexpr float kAlienInvasionDelay = 7200.0f;
constexpr int kEventCartographerBadFeeling = 16;
constexpr float kCartographerBadFeelingDelay = 5040.0f;
// What an unknown row asks for: more than anyone earns.
constexpr int kUnreachableRankPoints = 99999;
// The ranks new units are given.
constexpr int kLowestUnitRank = 1;
constexpr int kHighestUnitRank = 7;

// The rank table of the person's faction; null (asserting) without a person
// or a faction record.
const std::vector<RankEntry>* RankTableOf(const Person* person)
{
    // Callers for which a missing table is an ordinary case ask CareerWorld directly instead,
    // because this helper asserts.
    const std::vector<RankEntry>* table = person ? CareerWorld::Get()->GetRankTable(person->GetFaction()) : nullptr;
    if (!table)
        GAME_ASSERT_FAIL();
    return table;
}

// The row of a rank (1 is the first row); null when the table has none.
const RankEntry* RowOf(const std::vector<RankEntry>* table, int rank)
{
    // Ranks count from 1 and the vector from 0, so rank 3 is element 2. A null table passes
    // through quietly, which lets callers chain the two helpers.
    if (!table || rank < 1 || rank > static_cast<int>(table->size()))
        return nullptr;
    return &(*table)[static_cast<size_t>(rank - 1)];
}

void ReplaceToken(std::string& text, const std::string& token, const std::string& value)
{
    // The search resumes behind the inserted value, so a value that itself contains the token is
    // not replaced again and the loop ends.
    for (size_t at = text.find(token); at != std::string::npos; at = text.find(token, at + value.size()))
        text.replace(at, token.size(), value);
}
}  // namespace

RankSystem::RankSystem() = default;

RankSystem::~RankSystem() = default;

void RankSystem::Init()
{
    LogMsg("RankSystem::Init", 3);
}

int RankSystem::GetPlayerRank() const
{
    const UniverseSystem* universe = UniverseSystem::Get();
    const Person* player = universe->GetPlayerPerson();
    const RankData* rank = player ? player->GetRankData() : nullptr;
    // Without a player the lowest rank, 1, is the answer.
    return rank ? rank->GetRank() : 1;
}

int RankSystem::GetMobileRank(const Mobile* mobile) const
{
    if (!mobile)
    {
        GAME_ASSERT_FAIL();
        return 1;
    }
    if (mobile->IsMobileType(MobileType_Person))
    {
        const UniverseSystem* universe = UniverseSystem::Get();
        // Only the player is measured by military rank; any other person answers with its upgrade
        // level.
        if (universe->GetPlayerPerson() == mobile)
            return GetPlayerRank();
        return mobile->AsPerson()->GetUpgradeLevel();
    }
    if (mobile->IsMobileType(MobileType_Ship))
    {
        const Ship* ship = mobile->AsShip();
        const UniverseSystem* universe = UniverseSystem::Get();
        if (universe->GetPlayerShip() != ship)
            return ship->GetUpgradeLevel();
        // The player's ship: the average tech level of its engine, beam,
        // missile bay, EMP, shield, shield generator, energy bank and reactor.
        int sum = 0;
        int count = 0;
        for (const auto& [kind, component] : ship->GetComponents())
        {
            // Kinds outside 2 to 9 and empty slots count neither in the sum nor in the divisor, so
            // a missing component does not lower the average.
            if (kind < 2 || kind > 9 || !component)
                continue;
            if (component->GetTechLevel() <= 0)
                GAME_ASSERT_FAIL();
            sum += component->GetTechLevel();
            ++count;
        }
        // Adding 0.5 before the cast rounds to the nearest level: levels 2, 3 and 3 average 2.67
        // and give 3. A ship with none of these components gives 0, which also avoids dividing by
        // zero.
        return count == 0 ? 0 : static_cast<int>(static_cast<float>(sum) / static_cast<float>(count) + 0.5f);
    }
    return GetMobileKind(mobile->GetMobileType()).rank;
}

int RankSystem::GetRepLevel(int shipKills)
{
    // The first ship kills that reach levels 1 to 10.
    static const int kLevelKills[] = {5, 10, 20, 35, 55, 80, 110, 135, 175, 220};
    // The level is the number of thresholds reached: 60 kills pass 5, 10, 20, 35 and 55, so the
    // level is 5. Below 5 kills it is 0, and from 220 on it stays 10.
    int level = 0;
    for (int kills : kLevelKills)
        if (shipKills >= kills)
            ++level;
    return level;
}

int RankSystem::GetPlayerRepLevel() const
{
    if (!UniverseSystem::Get()->GetPlayerPerson())
        return 0;
    return GetRepLevel(CareerWorld::Get()->GetPlayerShipKills());
}

std::string RankSystem::GetRepLevelName(int level) const
{
    return TextDirectory::Get()->LookupText("Level" + std::to_string(level));
}

int RankSystem::GetNumRanks(const Person* person) const
{
    const std::vector<RankEntry>* table = RankTableOf(person);
    // With 0 ranks the loop in CheckForRankIncrease does not start.
    return table ? static_cast<int>(table->size()) : 0;
}

int RankSystem::GetRequiredRankPoints(const Person* person, int rank) const
{
    const RankEntry* row = RowOf(RankTableOf(person), rank);
    if (!row)
    {
        GAME_ASSERT_FAIL();
        return kUnreachableRankPoints;
    }
    return row->m_requiredRankPoints;
}

std::string RankSystem::GetRankTitle(const Person* person) const
{
    if (!person)
    {
        GAME_ASSERT_FAIL();
        return std::string();
    }
    // A faction without a table or a rank beyond it gives an empty title without an assertion. The
    // result is the text id, not the looked-up title.
    const RankEntry* row =
        RowOf(CareerWorld::Get()->GetRankTable(person->GetFaction()), person->GetRankData()->GetRank());
    return row ? row->m_title : std::string();
}

std::string RankSystem::GetRankPrivilegeText(int faction, int rank) const
{
    const RankEntry* row = RowOf(CareerWorld::Get()->GetRankTable(faction), rank);
    if (!row)
        return std::string();
    const TextDirectory* texts = TextDirectory::Get();
    std::string text = texts->LookupText(row->m_privilege);
    // The player's ship is needed only when the text names it, so other privileges can be shown to
    // a player without a ship.
    if (text.find("$SHIP_NAME$") != std::string::npos)
    {
        const Ship* ship = UniverseSystem::Get()->GetPlayerShip();
        if (!ship)
        {
            GAME_ASSERT_FAIL();
            return std::string();
        }
        ReplaceToken(text, "$SHIP_NAME$", texts->LookupTextOrSame(ship->GetName()));
    }
    if (text.find("$FACTION_NAME$") != std::string::npos)
        ReplaceToken(text, "$FACTION_NAME$", texts->LookupText(EnumMap::GetEnumName(EnumMap::Faction, faction)));
    return text;
}

float RankSystem::GetRankProgress(const Person* person, int extraPoints) const
{
    if (!person)
    {
        GAME_ASSERT_FAIL();
        return 1.0f;
    }
    const std::vector<RankEntry>* table = RankTableOf(person);
    if (!table)
        return 0.0f;
    const int rank = person->GetRankData()->GetRank();
    // At the top rank there is no next row to measure against, so the bar is full.
    if (rank >= static_cast<int>(table->size()))
        return 1.0f;
    const RankEntry* row = RowOf(table, rank);
    const RankEntry* next = RowOf(table, rank + 1);
    if (!row || !next)
    {
        GAME_ASSERT_FAIL();
        return 0.0f;
    }
    // Progress counts from the current rank's threshold, not from zero. With thresholds 100 and
    // 300, 150 points and 50 extra, it is (200 - 100) / (300 - 100) = 0.5. The result is not
    // capped, so extra points beyond the next threshold give more than 1.
    const int numerator = person->GetRankData()->GetRankPoints() + extraPoints - row->m_requiredRankPoints;
    const int denominator = next->m_requiredRankPoints - row->m_requiredRankPoints;
    if (numerator < 0 || denominator < 0)
        GAME_ASSERT_FAIL();
    return static_cast<float>(numerator) / static_cast<float>(denominator);
}

bool RankSystem::WouldReachNextRank(const Person* person, int extraPoints) const
{
    const std::vector<RankEntry>* table = person ? CareerWorld::Get()->GetRankTable(person->GetFaction()) : nullptr;
    // No person or no table is an ordinary "no" here, unlike in GetRankProgress, which asserts.
    if (!table)
        return false;
    const int rank = person->GetRankData()->GetRank();
    if (rank >= static_cast<int>(table->size()))
        return false;
    const RankEntry* next = RowOf(table, rank + 1);
    if (!next)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    // Nothing is awarded; the extra points are only added for the comparison. Exactly meeting the
    // threshold is enough, as in CheckForRankIncrease.
    return person->GetRankData()->GetRankPoints() + extraPoints >= next->m_requiredRankPoints;
}

bool RankSystem::HasRankAccess(const Mobile* mobile) const
{
    if (!mobile)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    const Person* player = UniverseSystem::Get()->GetPlayerPerson();
    if (!player)
        return true;
    const CareerWorld* world = CareerWorld::Get();
    // Rank 3 is asked for only at objects of the player's own faction, and the start station is
    // open at any rank.
    return mobile->GetFaction() != world->GetPlayerFaction() || GetPlayerRank() >= 3 ||
           mobile->GetMID() == world->GetStartStationMID();
}

int RankSystem::PickFromCounter(int max, int& counter, int min)
{
    if (min > max)
        GAME_ASSERT_FAIL();
    // A range of one value needs no pick, and the counter does not move.
    if (min >= max)
        return min;
    ++counter;
    if (counter > 1000)
        counter = 0;
    // Both ends are included. With min 2, max 3 and a counter of 4, the counter becomes 5 and the
    // result is 2 + 5 % 2 = 3.
    return min + counter % (max - min + 1);
}

int RankSystem::GetUnitRank(int& counter, int faction, int base)
{
    CareerWorld* world = CareerWorld::Get();
    const int playerFaction = world->GetPlayerFaction();
    const int half = base / 2;
    // For a base of 0 or more, half and middle add up to base, so the ordinary pick below runs
    // from middle to base: base 5 gives 3 to 5.
    const int middle = (base + 1) / 2;
    int rank = 0;
    // Low bases of the player's faction get 3 while fewer than two units are counted. After that
    // the pick may go one above base: base 2 gives 1 to 3.
    if (faction != 0 && faction == playerFaction && base <= 2)
        rank = world->GetUnitsRanked() < 2 ? 3 : middle + PickFromCounter(half + 1, counter, 0);
    else
    {
        bool picked = false;
        if (faction != 0 && faction == playerFaction)
        {
            // Now and then a unit of the player's faction is a rank or two
            // above its base.
            ++m_unitRankRequests;
            // The cycle is 20 requests long and counts only units of the player's faction with a
            // base above 2. The 6th and 13th get one rank more, the 20th gets two and restarts the
            // count.
            if (m_unitRankRequests == 6 || m_unitRankRequests == 13)
            {
                rank = base + 1;
                picked = true;
            }
            else if (m_unitRankRequests == 20)
            {
                rank = base + 2;
                m_unitRankRequests = 0;
                picked = true;
            }
        }
        if (!picked)
            rank = middle + PickFromCounter(half, counter, 0);
    }
    // The limits apply after the bonus, so base 6 on the 20th request gives 7, not 8, and base 0
    // still gives at least 1.
    rank = std::max(kLowestUnitRank, std::min(kHighestUnitRank, rank));
    // Units of every faction are counted once the player has one, so others also use up the two
    // early units above.
    if (playerFaction != 0)
        world->AddUnitRanked();
    return rank;
}

int RankSystem::GetFleetShipRank(int& counter, int shipClass) const
{
    // The ranges overlap and rise with the class: 1 to 2 for class 3, 2 to 3 for 4 and 5, 3 to 4
    // for 6 and 7, 3 to 5 for 8.
    switch (shipClass)
    {
    case 1:
    case 2:
        return 1;
    case 3:
        return PickFromCounter(2, counter, 1);
    case 4:
    case 5:
        return PickFromCounter(3, counter, 2);
    case 6:
    case 7:
        return PickFromCounter(4, counter, 3);
    case 8:
        return PickFromCounter(5, counter, 3);
    default:
        GAME_ASSERT_FAIL();
        return 1;
    }
}

bool RankSystem::AwardRankPoints(int points, Person* person)
{
    // Zero or negative points are refused, so an award cannot lower the total.
    if (!person || !CareerWorld::Get()->GetRankTable(person->GetFaction()) || points <= 0)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    LogMsg("RankSystem::AwardRankPoints " + std::to_string(points), 2);
    person->GetRankData()->AddRankPoints(points);
    const bool promoted = CheckForRankIncrease(person);
    // An open biography shows the new points at once.
    if (MissionWorld* world = MissionWorld::Get())
        world->RefreshBiography();
    // However many ranks one award brings, the player gets one promotion event and one
    // accomplishment call, made with the final rank.
    if (promoted && person == UniverseSystem::Get()->GetPlayerPerson())
    {
        CareerWorld::Get()->AddGameTimeEvent(kEventPromotion, kPromotionEventDelay);
        AccomplishmentsSystem::Get()->AwardRankAccomplishment(person->GetRankData()->GetRank());
    }
    return promoted;
}

bool RankSystem::CheckForRankIncrease(Person* person)
{
    if (!person)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    RankData* data = person->GetRankData();
    const int ranks = GetNumRanks(person);
    bool promoted = false;
    // One large award can pass several thresholds. Each rank is taken in turn so that Promote sees
    // it: a jump straight past kOwnShipRank would leave the player without his ship.
    while (data->GetRank() < ranks && data->GetRankPoints() >= GetRequiredRankPoints(person, data->GetRank() + 1))
    {
        // The rank is stored before Promote runs, so code called from there already reads the new
        // one.
        data->SetRank(data->GetRank() + 1);
        Promote(person, data->GetRank());
        LogMsg("RankSystem::CheckForRankIncrease:  award rank " + std::to_string(data->GetRank()), 2);
        CareerWorld::Get()->UpgradeFactionUnits();
        promoted = true;
    }
    return promoted;
}

void RankSystem::Promote(Person* person, int rank)
{
    if (person != UniverseSystem::Get()->GetPlayerPerson())
    {
        // Only the player's promotions change anything.
        GAME_ASSERT_FAIL();
        return;
    }
    if (rank < 1 || rank > kFactionCommanderRank)
        GAME_ASSERT_FAIL();
    CareerWorld* world = CareerWorld::Get();
    if (rank == kOwnShipRank && !world->GivePlayerHisShip())
        GAME_ASSERT_FAIL();
    // Commanding the faction hands it over first, then withdraws open battle missions and queues
    // the three later events, each with its own delay.
    if (rank == kFactionCommanderRank)
    {
        world->HandFactionToPlayer();
        RemoveFactionMissions();
        world->AddGameTimeEvent(kEventUnlockComAccess, kUnlockComAccessDelay);
        world->AddGameTimeEvent(kEventAlienInvasion, kAlienInvasionDelay);
        world->AddGameTimeEvent(kEventCartographerBadFeeling, kCartographerBadFeelingDelay);
    }
}

void RankSystem::RemoveFactionMissions()
{
    LogMsg("RankSystem::RemoveFactionMissions", 2);
    for (int type : {MissionType_SpaceBattle, MissionType_Invasion})
    {
        Mission* mission = MissionSystem::Get()->FindPlayerMissionOfType(type);
        // An unassigned mission only changes its stage here and stays registered in MissionSystem;
        // one that somebody already holds is left alone.
        if (mission && mission->GetStage() == MissionStage_Unassigned && mission->GetAssignedTo() == 0)
            mission->SetStage(MissionStage_CannotBeCompleted);
    }
}
