/*
 * Turns events of the player's career into achievements. The event methods update a counter, a set
 * or a Steam statistic where the event needs one, pick an accomplishment number, and leave it to
 * AwardAccomplishment to check, set and store the achievement. The counters and the two name sets
 * travel with the saved game, while the question of what has already been awarded goes to
 * SteamworksSystem. Loading starts from a reset, so nothing of the previous game mixes into the
 * loaded one.
 */
#include "missions/AccomplishmentsSystem.h"

#include <vector>

#include "core/FieldReader.h"
#include "core/FieldWriter.h"
#include "core/LogSystem.h"
#include "core/MobileType.h"
#include "missions/CareerWorld.h"
#include "missions/RankSystem.h"
#include "missions/SteamworksSystem.h"

namespace
{
// Indexed by AccomplishmentType, so both lists must keep the same order. A name missing here would
// still compile and leave a null pointer at the end, from which GetAccomplishmentName would build
// a string.
const char* const kAccomplishmentNames[Accomplishment_Count] = {
    "None",
    "Rank2",
    "Rank3",
    "Rank4",
    "Rank5",
    "Rank6",
    "Rank7",
    "FactionCommander",
    "GalacticTraveller",
    "JumpSpeed",
    "PlanetTourist",
    "IntoTheChaos",
    "MechKiller",
    "StationDestroyer",
    "BattleshipDestroyer",
    "StimAddict",
    "RepLevel2",
    "RepLevel3",
    "RepLevel4",
    "RepLevel5",
    "RepLevel6",
    "RepLevel7",
    "RepLevel8",
    "RepLevel9",
    "RepLevel10",
    "RuneContinuum",
    "RuneSummoning",
    "RuneCelestial",
    "RuneSun",
    "RuneVoid",
    "PirateLittleJack",
    "PirateShibbyWag",
    "PirateNarcisusHumungous",
    "PirateMaliceBlackhand",
    "PirateTheReaver",
    "PirateDeadmanFallen",
    "PirateShredNecrotitis",
    "PirateCraniumEterneon",
    "PirateKelmarTheTwitch",
    "PirateFisheyeGrim",
    "ColonyBuilder",
    "StationBuilder",
    "BattleshipBuilder",
    "DefeatDroneUnity",
    "DefeatFreeNations",
    "DefeatOstravine",
    "DefeatZid",
    "PeaceBringer",
    "AlienBane",
    "AlienMotherShip",
    "PathOfTheSun",
    "PathOfTheVoid",
};

// From the hundredth stim on, the player is an addict; from the tenth
// distinct planet a tourist.
constexpr int kStimAddictAfter = 99;
// From the fifth colony, station or battleship built, the player is a builder.
constexpr int kBuilderAfter = 4;
// Wormhole stabilities.
constexpr int kWormholeStable = 1;
// Stability 2 has no constant because OnWormholeTravel awards nothing for it.
constexpr int kWormholeChaotic = 3;

// The story flags of the runes with their accomplishments, and those of the
// slain pirate captains.
struct FlagAccomplishment
{
    const char* flag;
    int type;
};
// The flag texts are compared exactly, capitals included, so they must match the story flags' own
// spelling.
const FlagAccomplishment kRuneFlags[] = {
    {"RuneOfTheContinuum", Accomplishment_RuneContinuum},
    {"RuneOfSummoning", Accomplishment_RuneSummoning},
    {"RuneOfCelestialOblivion", Accomplishment_RuneCelestial},
    {"RuneOfTheSun", Accomplishment_RuneSun},
    {"RuneOfTheVoid", Accomplishment_RuneVoid},
};
// Each row carries its own type, so the rows need not follow the enum: Kelmar stands before Shred
// Necrotitis here, but after him there.
const FlagAccomplishment kPirateFlags[] = {
    {"LittleJackKilled", Accomplishment_PirateLittleJack},
    {"ShibbyWagKilled", Accomplishment_PirateShibbyWag},
    {"NarcisusHumungousKilled", Accomplishment_PirateNarcisusHumungous},
    {"MaliceBlackhandKilled", Accomplishment_PirateMaliceBlackhand},
    {"TheReaverKilled", Accomplishment_PirateTheReaver},
    {"DeadmanFallenKilled", Accomplishment_PirateDeadmanFallen},
    {"KelmartheTwitchKilled", Accomplishment_PirateKelmarTheTwitch},
    {"ShredNecrotitisKilled", Accomplishment_PirateShredNecrotitis},
    {"CraniumEterneonKilled", Accomplishment_PirateCraniumEterneon},
    {"FishEyeGrimKilled", Accomplishment_PirateFisheyeGrim},
};
// Compared with >=, unlike the "After" limits above, which are compared with > and so lie one
// below the count that earns the award.
constexpr size_t kPlanetTouristAt = 10;
// The factions whose persons count as beasts and as aliens.
constexpr int kFactionWild = 6;
constexpr int kFactionAlien = 7;
}  // namespace

AccomplishmentsSystem::AccomplishmentsSystem() = default;

AccomplishmentsSystem::~AccomplishmentsSystem() = default;

// Type 0 gives "None", while -1 and Accomplishment_Count both give an empty string.
std::string AccomplishmentsSystem::GetAccomplishmentName(int type)
{
    return type >= 0 && type < Accomplishment_Count ? kAccomplishmentNames[type] : std::string();
}

void AccomplishmentsSystem::Init()
{
    LogMsg("AccomplishmentsSystem::Init", 3);
}

// Touches only this object's own progress; achievements already set stay set.
void AccomplishmentsSystem::Reset()
{
    m_colonyBuilt = 0;
    m_stationBuilt = 0;
    m_battleshipBuilt = 0;
    m_stimsUsed = 0;
    m_planetsDescended.clear();
    m_stellarsVisited.clear();
}

// The counters are written when not 0; each set as one element per name.
template <class Io>
void AccomplishmentsSystem::Fields(Io& io)
{
    // Saving and loading both run through this one list of names, so renaming a field here cuts
    // off the value in existing saves.
    io.Field("m_nColonyBuilt", m_colonyBuilt, Omit(0));
    io.Field("m_nStationBuilt", m_stationBuilt, Omit(0));
    io.Field("m_nBattleShipBuilt", m_battleshipBuilt, Omit(0));
    io.Field("m_nStimsUsed", m_stimsUsed, Omit(0));
    // The sets pass through vectors: on saving these carry the names out, on loading they collect
    // what was read.
    std::vector<std::string> planets(m_planetsDescended.begin(), m_planetsDescended.end());
    std::vector<std::string> stellars(m_stellarsVisited.begin(), m_stellarsVisited.end());
    io.List("m_setPlanetDescent", planets);
    io.List("m_setStellarVisited", stellars);
    // Only the reading version contains this step, which rebuilds the sets. A name listed twice
    // collapses into one, so A, B, A counts as two places.
    if constexpr (Io::kReading)
    {
        m_planetsDescended = std::set<std::string>(planets.begin(), planets.end());
        m_stellarsVisited = std::set<std::string>(stellars.begin(), stellars.end());
    }
}

XmlElement AccomplishmentsSystem::SaveState()
{
    return FieldWriter<AccomplishmentsSystem>::Save(*this, "AccomplishmentsSystem");
}

void AccomplishmentsSystem::LoadState(const XmlElement& e)
{
    // Counters of 0 are left out of a save, so one that is absent must find 0 here and not the
    // count of the game played before.
    Reset();
    FieldReader::Load(*this, e);
}

// False also covers the case that the answer is not known yet: no Steam system, or statistics that
// have not arrived.
bool AccomplishmentsSystem::IsAccomplishmentSet(int type) const
{
    const SteamworksSystem* steam = SteamworksSystem::Get();
    return steam && steam->HaveStatsBeenReceived() && steam->IsAchievementSet(GetAccomplishmentName(type));
}

void AccomplishmentsSystem::AwardAccomplishment(int type)
{
    // None and Count are markers, not accomplishments, so both ends of the range are refused.
    if (type <= Accomplishment_None || type >= Accomplishment_Count)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // Callers past a threshold ask again on each event; this return keeps those repeats from being
    // logged and stored again.
    if (IsAccomplishmentSet(type))
        return;
    const std::string name = GetAccomplishmentName(type);
    LogMsg("Awarding accomplishment " + name + "\n", 2);
    SteamworksSystem* steam = SteamworksSystem::Get();
    // Set before Store, so that the new achievement is part of what gets stored.
    steam->SetAchievement(name);
    steam->Store();
}

void AccomplishmentsSystem::OnStimUsed()
{
    SteamworksSystem::Get()->AddStimConsumed();
    ++m_stimsUsed;
    // The 100th stim makes 100 > 99 true. The test is not for equality, so a loaded count that is
    // already higher still earns the award at the next stim.
    if (m_stimsUsed > kStimAddictAfter)
        AwardAccomplishment(Accomplishment_StimAddict);
}

void AccomplishmentsSystem::OnPlanetDescent(const std::string& planet)
{
    if (planet.empty())
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // The set ignores a planet it already holds: ten descents to nine planets leave the size at 9,
    // and no award follows.
    m_planetsDescended.insert(planet);
    if (m_planetsDescended.size() >= kPlanetTouristAt)
        AwardAccomplishment(Accomplishment_PlanetTourist);
}

void AccomplishmentsSystem::OnStellarVisited(const std::string& stellar)
{
    if (stellar.empty())
    {
        GAME_ASSERT_FAIL();
        return;
    }
    m_stellarsVisited.insert(stellar);
    // Passes the total of distinct systems, not a step of one, so a repeated visit reports the
    // same number again.
    SteamworksSystem::Get()->RaiseStellarsVisited(static_cast<int>(m_stellarsVisited.size()));
}

void AccomplishmentsSystem::OnPlayerKill(const KilledVictim& victim)
{
    SteamworksSystem* steam = SteamworksSystem::Get();
    switch (victim.mobileType)
    {
    case MobileType_Building:
        steam->AddBuildingDestroyed();
        break;
    case MobileType_Flier:
        steam->AddFlierDestroyed();
        break;
    case MobileType_Turret:
        steam->AddTurretDestroyed();
        break;
    // The order of the tests decides: troop, then mech, then faction. A person who is none of
    // these adds to no statistic.
    case MobileType_Person:
        // A troop in a mech counts as a troop.
        if (victim.troop)
            steam->AddTroopDefeated();
        else if (victim.mech)
        {
            AwardAccomplishment(Accomplishment_MechKiller);
            steam->AddMechDestroyed();
        }
        else if (victim.faction == kFactionWild)
            steam->AddBeastDefeated();
        else if (victim.faction == kFactionAlien)
            steam->AddAlienDefeated();
        break;
    case MobileType_Ship:
    {
        // The level comes from the kill total, which already includes this victim, so the kill
        // that reaches a level also earns it.
        const int level = RankSystem::GetRepLevel(victim.playerShipKills);
        // The nine level entries lie side by side in the enum, so level 7 lands five places after
        // RepLevel2, on RepLevel7. Levels below 2 or above 10 have no entry.
        if (level >= 2 && level <= 10)
            AwardAccomplishment(Accomplishment_RepLevel2 + level - 2);
        // Besides any level award, a ship counts in exactly one class, and station is asked before
        // battleship.
        if (victim.station)
        {
            AwardAccomplishment(Accomplishment_StationDestroyer);
            steam->AddStationDestroyed();
        }
        else if (victim.battleship)
        {
            AwardAccomplishment(Accomplishment_BattleshipDestroyer);
            steam->AddBattleshipDestroyed();
        }
        else
            steam->AddShipDestroyed();
        break;
    }
    default:
        break;
    }
}

void AccomplishmentsSystem::AwardRankAccomplishment(int rank)
{
    // Relies on Rank2 to Rank7 being consecutive in the enum: rank 5 gives Rank2 + 3, which is
    // Rank5. Other ranks, apart from the commander's, are ignored.
    if (rank >= 2 && rank <= 7)
        AwardAccomplishment(Accomplishment_Rank2 + rank - 2);
    else if (rank == RankSystem::kFactionCommanderRank)
        AwardAccomplishment(Accomplishment_FactionCommander);
}

void AccomplishmentsSystem::OnStoryFlagAdded(const std::string& flag)
{
    for (const FlagAccomplishment& rune : kRuneFlags)
        if (flag == rune.flag)
        {
            // The statistic counts each rune once.
            if (!IsAccomplishmentSet(rune.type))
            {
                // The test above must precede this award; asked afterwards, it would find the
                // achievement set and the rune would go uncounted.
                AwardAccomplishment(rune.type);
                SteamworksSystem::Get()->AddRuneDiscovered();
            }
            return;
        }
    // Pirates have no statistic to protect, so the repeat check inside AwardAccomplishment is
    // enough. A flag in neither table does nothing.
    for (const FlagAccomplishment& pirate : kPirateFlags)
        if (flag == pirate.flag)
        {
            AwardAccomplishment(pirate.type);
            return;
        }
}

void AccomplishmentsSystem::OnColonyBuilt()
{
    // Counts first and compares afterwards: the fifth colony makes 5 > 4. Stations and battleships
    // below work the same way.
    if (++m_colonyBuilt > kBuilderAfter)
        AwardAccomplishment(Accomplishment_ColonyBuilder);
}

void AccomplishmentsSystem::OnStationBuilt()
{
    if (++m_stationBuilt > kBuilderAfter)
        AwardAccomplishment(Accomplishment_StationBuilder);
}

void AccomplishmentsSystem::OnBattleshipBuilt()
{
    if (++m_battleshipBuilt > kBuilderAfter)
        AwardAccomplishment(Accomplishment_BattleshipBuilder);
}

void AccomplishmentsSystem::OnFactionDefeated(int faction)
{
    if (faction == CareerWorld::Get()->GetPlayerFaction())
        return;
    // Indexed by faction number. A table is needed because the enum has another order: faction 4
    // maps to DefeatDroneUnity, which comes first of the four there.
    static const int kDefeats[] = {Accomplishment_None, Accomplishment_DefeatFreeNations,
                                   Accomplishment_DefeatOstravine, Accomplishment_DefeatZid,
                                   Accomplishment_DefeatDroneUnity};
    // Guards the table's bounds; factions such as the wild (6) and the aliens (7) earn nothing
    // here.
    if (faction >= 1 && faction <= 4)
        AwardAccomplishment(kDefeats[faction]);
}

void AccomplishmentsSystem::OnWormholeTravel(int stability)
{
    if (stability == kWormholeStable)
        AwardAccomplishment(Accomplishment_GalacticTraveller);
    else if (stability == kWormholeChaotic)
        AwardAccomplishment(Accomplishment_IntoTheChaos);
}

void AccomplishmentsSystem::AwardPathAccomplishment()
{
    // Without a career world the choice falls to the path of the void.
    const bool sun = CareerWorld::Get() && CareerWorld::Get()->HasPlayerChosenSun();
    AwardAccomplishment(sun ? Accomplishment_PathOfTheSun : Accomplishment_PathOfTheVoid);
}
