/*
 * Decides unwatched fights with weighted dice. A space fight is polled: SimulateSpaceBattle
 * returns false until its waiting time is over, then sums both strengths, fixes the bonuses and
 * lets RollExchange cost one side a ship per round until a list is empty. A planet fight ends
 * within one call: the same roll trades single strength points, and the points lost are then
 * turned into units by ApplyDefenderLosses and ApplyAttackerLosses. BattleWorld supplies the facts
 * and books the losses, which FlushLosses completes. Space fights at the player's station stamp
 * the time that keeps UpdateStationAlarm sounding.
 */
#include "fleets/BattleSimSystem.h"

#include <cmath>

#include "core/EnumMap.h"
#include "core/FieldReader.h"
#include "core/FieldWriter.h"
#include "core/GameScreens.h"
#include "core/Hud.h"
#include "core/LogSystem.h"
#include "core/MobileType.h"
#include "core/MathUtil.h"
#include "core/TextDirectory.h"
#include "core/TimeSystem.h"
#include "core/UIScreenType.h"
#include "fleets/BattleWorld.h"
#include "fleets/StellarCombatBounds.h"
#include "travel/TroopInvasionForce.h"
#include "sound/SoundSystem.h"

namespace
{
// How long a fight goes on before it is decided, and longer at the
// player's station so that he may come to its help.
constexpr float kSpaceBattleDelay = 75.0f;
constexpr float kPlayerStationBattleDelay = 150.0f;
// The alarm stops this long after the last fight at the player's station.
constexpr float kStationAlarmHold = 5.0f;
// The stream's name is also the handle for stopping it: StopStationAlarm passes the same string
// that UpdateStationAlarm started.
const char* const kStationAlarmStream = "station/Alarm 8001_03_2.ogg";
constexpr int kStationAlarmGroup = 1;
constexpr float kStationAlarmVolume = 0.6f;
constexpr float kStationAlarmFade = 0.5f;
constexpr float kStationAlarmNotice = 3.0f;
// A station's own side fights harder against its attackers by a random
// share, half of it at the player's start station.
constexpr float kStationBonusLow = 0.3f;
constexpr float kStationBonusHigh = 0.7f;

std::string DescribeSide(const StellarCombatBounds& side, int strength)
{
    return std::string(EnumMap::GetEnumName(EnumMap::Faction, side.GetFaction())) + "(" +
           std::to_string(side.GetShips().size()) + " ships, " + std::to_string(strength) + " power)";
}
}

BattleSimSystem::BattleSimSystem() = default;

BattleSimSystem::~BattleSimSystem() = default;

void BattleSimSystem::Init()
{
    LogMsg("BattleSimSystem::Init", 3);
}

template <class Io>
void BattleSimSystem::Fields(Io& io)
{
    // These strings name the values in the save, so renaming one cuts the link to saves already
    // written.
    io.Field("space_battles_fought", m_spaceBattlesFought);
    // -1 is the idle mark, the same value the member starts with and Reset restores.
    io.Field("m_tmSoundStationAlarm", m_stationAlarmTime, Omit(-1.0f));
    io.Field("planet_battles_fought", m_planetBattlesFought);
}

XmlElement BattleSimSystem::SaveState()
{
    XmlElement e = XmlElement::Create("BattleSimSystem");
    FieldWriter<BattleSimSystem> io(e, nullptr);
    Fields(io);
    return e;
}

void BattleSimSystem::LoadState(const XmlElement& e)
{
    FieldReader::Load(*this, e);
}

// Clears the numbers only; a stream that is already playing is stopped by StopStationAlarm, not
// here.
void BattleSimSystem::Reset()
{
    m_stationAlarmTime = -1.0f;
    m_spaceBattlesFought = 0;
    m_planetBattlesFought = 0;
}

// --- The station's alarm ------------------------------------------------------------------------

void BattleSimSystem::UpdateStationAlarm()
{
    const BattleWorld* world = BattleWorld::Get();
    // The exact comparison with -1 works because idle is set by assigning that very value. During
    // a scene switch the alarm is neither renewed nor stopped, since where the player is gets
    // decided by the switch.
    if (m_stationAlarmTime == -1.0f || !world || world->IsSceneSwitchPending())
        return;
    // SimulateSpaceBattle renews the time on each call for a fight at the player's station, so the
    // hold runs out only once those calls cease. With a last stamp at 100 s the alarm still sounds
    // at 105 s and stops after that.
    if (GameNow() - m_stationAlarmTime > kStationAlarmHold || !world->IsInStation())
    {
        StopStationAlarm();
        return;
    }
    SoundSystem::Get()->PlaySoundStream(kStationAlarmStream, kStationAlarmGroup, true, kStationAlarmVolume);
    if (Hud* hud = Hud::Get())
        hud->ShowNotice(TextDirectory::Get()->LookupText("SPACE_STATION_UNDER_ATTACK"), kStationAlarmNotice);
    if (GameScreens* screens = GameScreens::Get())
        screens->ShowScreen(UIScreen_SceneIntro, false, false);
}

void BattleSimSystem::StopStationAlarm()
{
    SoundSystem::Get()->StopSound(kStationAlarmStream, kStationAlarmFade);
    // Without this mark the next UpdateStationAlarm could start the stream again. A later call of
    // SimulateSpaceBattle for the player's station sets a new time and so rearms the alarm.
    m_stationAlarmTime = -1.0f;
}

// --- Space battles ------------------------------------------------------------------------------

bool BattleSimSystem::RollExchange(int strengthA, int strengthB, float bonusA, float bonusB)
{
    // Both callers loop only while each side still has something left to lose; a side without
    // strength must not get here.
    GAME_ASSERT(strengthA >= 1 && strengthB >= 1);
    GAME_ASSERT(bonusA >= 0.0f && bonusB >= 0.0f);
    // The bonus is truncated to whole points, so small strengths may gain nothing: 15 with 0.3
    // gives 15 + 4 = 19, but 3 with 0.3 stays 3.
    const int a = strengthA + static_cast<int>(std::trunc(static_cast<float>(strengthA) * bonusA));
    const int b = strengthB + static_cast<int>(std::trunc(static_cast<float>(strengthB) * bonusB));
    const int total = a + b;
    // Keeps a zero total away from the modulo below; a single point wins for the side that holds
    // it.
    if (total <= 1)
    {
        GAME_ASSERT(total >= 1);
        return a >= 1;
    }
    // The roll lies between 1 and total, and A owns the lowest a numbers. With a = 19 and b = 20,
    // rolls 1 to 19 of 39 go to A and 20 to 39 to B.
    return MathUtil::Rand() % total + 1 <= a;
}

Ship* BattleSimSystem::PickVictim(const StellarCombatBounds::ShipList& ships)
{
    const BattleWorld* world = BattleWorld::Get();
    Ship* battleship = nullptr;
    Ship* station = nullptr;
    // Walking backwards makes the first ship met of each kind the last one in the list. An
    // ordinary ship ends the search at once, while a battleship or station is only remembered in
    // case nothing lesser follows.
    for (auto it = ships.rbegin(); it != ships.rend(); ++it)
    {
        if (world->IsStation(*it))
            station = station ? station : *it;
        else if (world->IsBattleship(*it))
            battleship = battleship ? battleship : *it;
        else
            return *it;
    }
    return battleship ? battleship : station;
}

int BattleSimSystem::SumStrength(const StellarCombatBounds& side)
{
    int strength = 0;
    for (const Ship* ship : side.GetShips())
        strength += BattleWorld::Get()->GetShipStrength(ship);
    return strength;
}

// The bonus belongs to the side facing these opponents, so a station in their list strengthens
// those who fight it. An underdog share of 0.3 and a draw of 0.5 make 0.8, or 0.4 against the
// player's start station.
float BattleSimSystem::FightBonus(float underdog, const StellarCombatBounds& opponents)
{
    const BattleWorld* world = BattleWorld::Get();
    bool station = false;
    for (const Ship* ship : opponents.GetShips())
        station = station || world->IsStation(ship);
    if (!station)
        return underdog;
    float bonus = underdog + MathUtil::RangeRandom(kStationBonusLow, kStationBonusHigh);
    // The whole bonus, the underdog's share with it, is halved against the
    // player's start station.
    if (world->HoldsStartStation(opponents.GetShips()))
        bonus *= 0.5f;
    return bonus;
}

bool BattleSimSystem::IsPlayerStationInBattle(const StellarCombatBounds& a, const StellarCombatBounds& b) const
{
    const BattleWorld* world = BattleWorld::Get();
    return world->HoldsPlayerStation(a.GetShips()) || world->HoldsPlayerStation(b.GetShips());
}

bool BattleSimSystem::SimulateSpaceBattle(Stellar* stellar, float began, StellarCombatBounds* a, StellarCombatBounds* b)
{
    const BattleWorld* world = BattleWorld::Get();
    if (!stellar || !a || !b || !world)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    GAME_ASSERT(a->GetFaction() != b->GetFaction());
    // -1 stands for a fight with no starting time, from which no waiting time could be reckoned.
    if (began == -1.0f)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    const float now = GameNow();
    // Judged on the lists as the caller passed them, before GatherBattleShips adds the rest of the
    // fleets.
    const bool playerStation = IsPlayerStationInBattle(*a, *b);
    // Stamped before the waiting time is checked, so the alarm sounds while the fight is still
    // undecided and the player can react.
    if (playerStation)
        m_stationAlarmTime = now;
    // A fight begun at 100 s is decided from 175 s on, or from 250 s at the player's station.
    // Returning false leaves it open, and the caller has to ask again.
    if (began + (playerStation ? kPlayerStationBattleDelay : kSpaceBattleDelay) > now)
        return false;
    if ((playerStation && world->IsPlayerShipDocked()) || world->IsBattleHeldUp())
        return false;

    // From here on the caller's two sides are changed, even if the call still returns false below.
    world->GatherBattleShips(*a);
    world->GatherBattleShips(*b);
    if (world->HasLandedInvasion(*a) || world->HasLandedInvasion(*b))
    {
        world->BeginCombat(stellar, a->GetFaction(), b->GetFaction());
        return false;
    }

    int strengthA = SumStrength(*a);
    int strengthB = SumStrength(*b);
    const std::string stellarName = world->GetStellarName(stellar);
    LogMsg("BattleSimSystem::SimulateSpaceBattle: " + stellarName + ", " + DescribeSide(*a, strengthA) + " -vs- " +
               DescribeSide(*b, strengthB),
           2);
    // Bonuses are drawn once, from the full lists, and hold for the whole fight: a station lost in
    // an early round still counts for its opponents in later ones.
    const float underdogA = world->GetUnderdogBonus(a->GetFaction(), true);
    const float bonusB = FightBonus(world->GetUnderdogBonus(b->GetFaction(), true), *a);
    const float bonusA = FightBonus(underdogA, *b);

    // Each round takes one ship from the loser and none from the winner, so the winner's list is
    // never empty when its front ship is named as the killer.
    while (!a->GetShips().empty() && !b->GetShips().empty())
    {
        const bool aWins = RollExchange(strengthA, strengthB, bonusA, bonusB);
        StellarCombatBounds& winner = aWins ? *a : *b;
        StellarCombatBounds& loser = aWins ? *b : *a;
        int& loserStrength = aWins ? strengthB : strengthA;
        Ship* victim = PickVictim(loser.GetShips());
        // The strength is taken off the running sum while the victim is still at hand, so the next
        // roll uses what the side has left.
        loserStrength -= world->GetShipStrength(victim);
        loser.RemoveShip(victim);
        world->LoseShip(victim, world->GetShipMID(winner.GetShips().front()), winner.GetFaction());
    }
    LogMsg("BattleSimSystem::SimulateSpaceBattle result: " + stellarName + ", " + DescribeSide(*a, strengthA) +
               " -vs- " + DescribeSide(*b, strengthB),
           2);
    // Deletes the ships LoseShip queued, after the last use of any victim. The caller counts the
    // battle through CountSpaceBattleFought; this method does not.
    world->FlushLosses();
    return true;
}

// --- Planet battles -----------------------------------------------------------------------------

namespace
{
// Points one lost flier pays for in ApplyDefenderLosses, a fixed price, whereas other units are
// priced through GetReserveUnitStrength.
constexpr int kFlierStrength = 6;
constexpr int kMaxDefenderPicks = 999;
constexpr int kMaxReserveTroopLosses = 1000;
// The attacker's random share grows with the player's rank.
constexpr float kAttackBonusLow = 0.5f;
constexpr float kAttackBonusHigh = 1.0f;
constexpr float kAttackBonusPerRank = 0.05f;
// People lost with each building of a wiped-out colony: 4 to 6.
constexpr int kBuildingPeopleLeast = 4;
constexpr int kBuildingPeopleSpread = 3;

// The first entry of the reserve holding persons of the kind (1 troops, 2
// mechs); null when none does.
ReserveUnit* FirstPersonEntry(ReserveData& reserve, int kind)
{
    for (ReserveUnit& unit : reserve.EditUnits())
        if (unit.m_type == MobileType_Person && unit.m_number > 0 &&
            BattleWorld::Get()->GetPersonTemplateKind(unit.m_template) == kind)
            return &unit;
    return nullptr;
}

// The first entry of troops or mechs in the reserve.
ReserveUnit* FirstFighterEntry(ReserveData& reserve)
{
    for (ReserveUnit& unit : reserve.EditUnits())
        if (unit.m_type == MobileType_Person && unit.m_number > 0)
        {
            const int kind = BattleWorld::Get()->GetPersonTemplateKind(unit.m_template);
            if (kind == 1 || kind == 2)
                return &unit;
        }
    return nullptr;
}

// Takes one unit of the entry out of the reserve; an entry left empty goes.
void TakeUnit(ReserveData& reserve, ReserveUnit* entry)
{
    if (--entry->m_number > 0)
        return;
    // Entries are matched by address, so another entry with the same template stays. The pointer
    // is dead after this, which is why callers read the template before calling TakeUnit.
    auto& units = reserve.EditUnits();
    units.remove_if([entry](const ReserveUnit& unit) { return &unit == entry; });
}

// Asks for the strength once per unit, not once per entry, because the counter is handed on by
// reference and each unit may get a different rank.
int ReserveStrength(const ReserveData& reserve, int faction, int& counter, bool attacker)
{
    const BattleWorld* world = BattleWorld::Get();
    int strength = 0;
    for (const ReserveUnit& unit : reserve.GetUnits())
    {
        // An attacking reserve may bring persons and drop ships only; anything else is reported
        // and adds no strength. A defender's entries all count.
        if (attacker && unit.m_type != MobileType_Person && unit.m_type != MobileType_DropShip)
        {
            GAME_ASSERT_FAIL();
            continue;
        }
        for (int i = 0; i < unit.m_number; ++i)
            strength += world->GetReserveUnitStrength(unit.m_type, unit.m_template, faction, counter);
    }
    return strength;
}
}

// FindDefendingColony must come before the strengths are summed, since it takes the player's
// person out of the force and puts the colony's standing units into its reserve.
void BattleSimSystem::SimulatePlanetBattle(TroopInvasionForce* force)
{
    const BattleWorld* world = BattleWorld::Get();
    BattleWorld::DefendingColony colony;
    if (!force || !world || !world->FindDefendingColony(*force, colony))
    {
        GAME_ASSERT(force && world);
        return;
    }
    GAME_ASSERT(force->GetFaction() != colony.faction);
    const int attackStart =
        world->GetForceTroopsStrength(*force) +
        ReserveStrength(force->GetReserves(), force->GetFaction(), force->PseudoRandomCounter(), true);
    const int defenceStart = ReserveStrength(*colony.reserve, colony.faction, *colony.counter, false);
    // Each rank shifts both ends of the random range by 0.05: at rank 4 the attacker draws between
    // 0.7 and 1.2, with any underdog share on top.
    const float rankShare = kAttackBonusPerRank * static_cast<float>(world->GetPlayerRank());
    const float bonusAttack = world->GetUnderdogBonus(force->GetFaction(), false) +
                              MathUtil::RangeRandom(kAttackBonusLow + rankShare, kAttackBonusHigh + rankShare);
    const float bonusDefence = world->GetUnderdogBonus(colony.faction, false);
    int attack = attackStart;
    int defence = defenceStart;
    if (attack > 0)
    {
        // Each roll costs the loser one point, so the fight ends with one side at 0. From 10
        // against 6, an end of 7 to 0 means 3 points lost by the attacker and all 6 by the colony.
        while (defence > 0 && attack > 0)
        {
            if (RollExchange(attack, defence, bonusAttack, bonusDefence))
                --defence;
            else
                --attack;
        }
    }
    if (defence == 0 && attack == 0)
    {
        // Neither side had any strength: nothing happened.
        GAME_ASSERT_FAIL();
        return;
    }
    GAME_ASSERT(defence == 0 || attack == 0);
    const int winner = defence > 0 ? colony.faction : force->GetFaction();
    LogMsg("BattleSimSystem::SimulatePlanetBattle: " + colony.landscape +
               ". atk=" + EnumMap::GetEnumName(EnumMap::Faction, force->GetFaction()) +
               " (base MID:" + std::to_string(force->GetHomeBase()) + ")" +
               " def=" + EnumMap::GetEnumName(EnumMap::Faction, colony.faction) +
               " win=" + EnumMap::GetEnumName(EnumMap::Faction, winner),
           2);
    // The loss in points and the wiped-out flag are passed separately: units are priced anew when
    // they are taken, so the points can run out before the units do, and the flag then keeps the
    // taking going.
    ApplyDefenderLosses(*force, colony, defenceStart - defence, defence == 0);
    ApplyAttackerLosses(*force, attackStart - attack, attack == 0);
    world->FlushLosses();
}

void BattleSimSystem::ApplyDefenderLosses(TroopInvasionForce& force, const BattleWorld::DefendingColony& colony,
                                          int lost, bool wipedOut)
{
    GAME_ASSERT(lost >= 0);
    const BattleWorld* world = BattleWorld::Get();
    ReserveData& reserve = *colony.reserve;
    const bool enemy = colony.faction == force.GetTargetFaction();
    const bool friendly = colony.faction == force.GetFaction();
    // Books a lost person against the force's tallies; a colony that is neither the force's own
    // faction nor its target is not counted.
    auto troopLost = [&] {
        if (friendly)
            force.CountFriendlyTroopDestroyed();
        else if (enemy)
            force.CountEnemyTroopDestroyed();
    };
    int& counter = *colony.counter;
    // Fliers go first.
    while ((lost > 0 || wipedOut) && reserve.CountOfType(MobileType_Flier) > 0)
    {
        reserve.TakeOneUnit(MobileType_Flier);
        // The last flier may overpay: 10 lost points take two fliers and leave -2, so no further
        // unit is picked unless the colony is wiped out.
        lost -= kFlierStrength;
        if (enemy)
            force.CountEnemyFlierDestroyed();
    }
    // Then troops, turrets and mechs at random, counted once: each pick takes
    // one unit of its kind off that kind's count and off the total. Once no
    // unit is left the picking stops (a colony of buildings only has nothing
    // to pick).
    int t = 0;
    int m = 0;
    // Persons that are neither troops nor mechs stay out of the counts and so are never picked.
    for (const ReserveUnit& unit : reserve.GetUnits())
    {
        if (unit.m_type != MobileType_Person)
            continue;
        const int kind = world->GetPersonTemplateKind(unit.m_template);
        t += kind == 1 ? unit.m_number : 0;
        m += kind == 2 ? unit.m_number : 0;
    }
    int u = reserve.CountOfType(MobileType_Turret);
    // The flier count adds nothing whenever the picking loop runs: points left over, or a
    // wipe-out, mean that the loop above has already emptied the fliers.
    int total = t + u + m + reserve.CountOfType(MobileType_Flier);
    int picks = 0;
    while ((lost > 0 || wipedOut) && total > 0)
    {
        if (++picks > kMaxDefenderPicks)
        {
            GAME_ASSERT_FAIL();
            break;
        }
        // Every remaining unit has the same chance. With 3 troops, 2 turrets and 1 mech, rolls 1
        // to 3 take a troop, 4 and 5 a turret, and 6 the mech.
        const int g = MathUtil::Rand() % total + 1;
        --total;
        if (g <= t)
        {
            // The roll can only fall here while t is above 0, so an entry exists; t has to keep in
            // step with the reserve for that to hold.
            ReserveUnit* troops = FirstPersonEntry(reserve, 1);
            lost -= world->GetReserveUnitStrength(MobileType_Person, troops->m_template, colony.faction, counter);
            TakeUnit(reserve, troops);
            --t;
            troopLost();
        }
        else if (g <= t + u)
        {
            lost -= world->GetReserveUnitStrength(MobileType_Turret, std::string(), colony.faction, counter);
            reserve.TakeOneUnit(MobileType_Turret);
            --u;
            if (enemy)
                force.CountEnemyTurretDestroyed();
        }
        else if (g <= t + u + m)
        {
            ReserveUnit* mechs = FirstPersonEntry(reserve, 2);
            lost -= world->GetReserveUnitStrength(MobileType_Person, mechs->m_template, colony.faction, counter);
            TakeUnit(reserve, mechs);
            --m;
            if (enemy)
                force.CountEnemyMechDestroyed();
        }
    }
    GAME_ASSERT(total > 0 || t + u + m == 0);
    if (!wipedOut)
        return;
    // Counted before the reserve is cleared. The people of each building are booked as lost
    // troops, so 3 buildings add 12 to 18 to that tally.
    const int buildings = reserve.CountOfType(MobileType_Building);
    for (int i = 0; i < buildings; ++i)
    {
        if (enemy)
            force.CountEnemyBuildingDestroyed();
        const int people = kBuildingPeopleLeast + MathUtil::Rand() % kBuildingPeopleSpread;
        for (int p = 0; p < people; ++p)
            troopLost();
    }
    // Removes what the picks leave behind, such as buildings and other persons, before the colony
    // is given up.
    reserve.EditUnits().clear();
    world->LoseColony(colony, force.GetFaction());
}

void BattleSimSystem::ApplyAttackerLosses(TroopInvasionForce& force, int lost, bool wipedOut)
{
    GAME_ASSERT(lost >= 0);
    // Also covers a force that had no strength at all: it counts as wiped out, yet nothing is
    // taken from it.
    if (lost == 0)
        return;
    const BattleWorld* world = BattleWorld::Get();
    // A copy, so the walk stays valid even if losing a troop changes the force's own list.
    const std::list<MID> troops = force.GetTroops();
    for (MID troop : troops)
    {
        if (lost <= 0 && !wipedOut)
            break;
        int strength = 0;
        int faction = 0;
        if (!world->LoseForceTroop(troop, strength, faction))
        {
            // An id that names no person pays for nothing; the loss passes on to the next troop.
            GAME_ASSERT_FAIL();
            continue;
        }
        lost -= strength;
        if (faction == force.GetFaction())
            force.CountFriendlyTroopDestroyed();
        else if (faction == force.GetTargetFaction())
            force.CountEnemyTroopDestroyed();
    }
    // Then the reserve's fighters in their order, mechs as well as troops:
    // their strength was part of the attack, so a force wiped out keeps
    // none of them.
    ReserveData& reserve = force.GetReserves();
    for (int i = 0; (lost > 0 || wipedOut) && i < kMaxReserveTroopLosses; ++i)
    {
        ReserveUnit* entry = FirstFighterEntry(reserve);
        // Points can remain here, because drop ships add to the attack but are not taken as
        // losses.
        if (!entry)
            return;
        lost -= world->GetReserveUnitStrength(MobileType_Person, entry->m_template, force.GetFaction(),
                                              force.PseudoRandomCounter());
        TakeUnit(reserve, entry);
        // Mechs go into the friendly troop tally too, as this loop does not tell the two kinds
        // apart.
        force.CountFriendlyTroopDestroyed();
    }
    GAME_ASSERT(FirstFighterEntry(reserve) == nullptr || (lost <= 0 && !wipedOut));
}
