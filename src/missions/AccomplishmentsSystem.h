#pragma once
#include <set>
#include <string>

#include "core/SavedSystem.h"
#include "core/Singleton.h"
#include "core/XML.h"

// The player's accomplishments; each is kept as the achievement of the same
// name (SteamworksSystem).
enum AccomplishmentType
{
    Accomplishment_None,
    Accomplishment_Rank2,
    Accomplishment_Rank3,
    Accomplishment_Rank4,
    Accomplishment_Rank5,
    Accomplishment_Rank6,
    Accomplishment_Rank7,
    Accomplishment_FactionCommander,
    Accomplishment_GalacticTraveller,
    Accomplishment_JumpSpeed,
    Accomplishment_PlanetTourist,
    Accomplishment_IntoTheChaos,
    Accomplishment_MechKiller,
    Accomplishment_StationDestroyer,
    Accomplishment_BattleshipDestroyer,
    Accomplishment_StimAddict,
    Accomplishment_RepLevel2,
    Accomplishment_RepLevel3,
    Accomplishment_RepLevel4,
    Accomplishment_RepLevel5,
    Accomplishment_RepLevel6,
    Accomplishment_RepLevel7,
    Accomplishment_RepLevel8,
    Accomplishment_RepLevel9,
    Accomplishment_RepLevel10,
    Accomplishment_RuneContinuum,
    Accomplishment_RuneSummoning,
    Accomplishment_RuneCelestial,
    Accomplishment_RuneSun,
    Accomplishment_RuneVoid,
    Accomplishment_PirateLittleJack,
    Accomplishment_PirateShibbyWag,
    Accomplishment_PirateNarcisusHumungous,
    Accomplishment_PirateMaliceBlackhand,
    Accomplishment_PirateTheReaver,
    Accomplishment_PirateDeadmanFallen,
    Accomplishment_PirateShredNecrotitis,
    Accomplishment_PirateCraniumEterneon,
    Accomplishment_PirateKelmarTheTwitch,
    Accomplishment_PirateFisheyeGrim,
    Accomplishment_ColonyBuilder,
    Accomplishment_StationBuilder,
    Accomplishment_BattleshipBuilder,
    Accomplishment_DefeatDroneUnity,
    Accomplishment_DefeatFreeNations,
    Accomplishment_DefeatOstravine,
    Accomplishment_DefeatZid,
    Accomplishment_PeaceBringer,
    Accomplishment_AlienBane,
    Accomplishment_AlienMotherShip,
    Accomplishment_PathOfTheSun,
    Accomplishment_PathOfTheVoid,
    Accomplishment_Count
};

// What the accomplishments need to know of a victim of the player: its
// object kind, faction, whether it was a troop or a mech (persons), a station
// or a battleship (ships), and the player's ship kills counting this one.
struct KilledVictim
{
    int mobileType = 0;
    int faction = 0;
    bool troop = false;
    bool mech = false;
    bool station = false;
    bool battleship = false;
    int playerShipKills = 0;
};

// The player's accomplishments: told of his deeds by the systems where they
// happen, it keeps the few counters and sets some of them need (saved with
// the game) and awards an accomplishment by setting its achievement. Whether
// one is earned is asked of the achievements each time.
class AccomplishmentsSystem : public XML, public SavedSystem, public Singleton<AccomplishmentsSystem>
{
public:
    AccomplishmentsSystem();
    ~AccomplishmentsSystem() override;

    // The achievement name of a type ("Rank2"); empty out of range.
    static std::string GetAccomplishmentName(int type);

    void Init();
    // Counters to 0 and sets emptied, ahead of a load.
    void Reset();
    XmlElement SaveState() override;
    void LoadState(const XmlElement& element) override;
    void ResetState() override { Reset(); }
    template <class Io>
    void Fields(Io& io);

    bool IsAccomplishmentSet(int type) const;
    // Sets the achievement (and stores the statistics) unless it is set.
    void AwardAccomplishment(int type);

    // Counts one stim used by the player.
    void OnStimUsed();
    // The player's visits: a planet descended to, a star system entered, by
    // name.
    void OnPlanetDescent(const std::string& planet);
    void OnStellarVisited(const std::string& stellar);
    // A kill by the player, on foot or in his ship.
    void OnPlayerKill(const KilledVictim& victim);
    // The player's promotion to a rank: ranks 2 to 7 and faction commander
    // (8) are accomplishments.
    void AwardRankAccomplishment(int rank);
    // A story flag the player earned, by its name: a rune found (counted
    // once each) or a pirate captain slain.
    void OnStoryFlagAdded(const std::string& flag);
    // Colonies, stations and battleships built for the player's faction
    // through his commands: the fifth of each is an accomplishment.
    void OnColonyBuilt();
    void OnStationBuilt();
    void OnBattleshipBuilt();
    // A faction other than the player's was defeated.
    void OnFactionDefeated(int faction);
    // The player passed a wormhole of that stability (1 stable, 3 chaotic).
    void OnWormholeTravel(int stability);
    // The battle master of the alien home fell: the path the player chose
    // (the sun's when he holds its rune, else the void's) is his
    // accomplishment.
    void AwardPathAccomplishment();

    int GetStimsUsed() const { return m_stimsUsed; }
    const std::set<std::string>& GetPlanetsDescended() const { return m_planetsDescended; }

private:
    int m_colonyBuilt = 0;
    int m_stationBuilt = 0;
    int m_battleshipBuilt = 0;
    int m_stimsUsed = 0;
    std::set<std::string> m_planetsDescended;
    std::set<std::string> m_stellarsVisited;
};
