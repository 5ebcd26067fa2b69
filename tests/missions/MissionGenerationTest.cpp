// The missions made on the spot: what each generator pays at the player's
// rank, the bounty by the band's power, the space battle against a station
// or the alien portal, refusals that leave no record behind, scan images,
// titles and the tokens of brief texts (object names that would lead out of
// the media folder are refused).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/EnumMap.h"
#include "core/LogSystem.h"
#include "core/TimeSystem.h"
#include "fleets/PirateSystem.h"
#include "items/PossessionData.h"
#include "missions/Mission.h"
#include "missions/MissionData.h"
#include "missions/MissionSystem.h"
#include "missions/RankData.h"
#include "objects/Planet.h"
#include "objects/Ship.h"
#include "objects/Wormhole.h"
#include "story/StorySystem.h"
#include "strategy/Faction.h"
#include "support/PersonHudWorld.h"
#include "support/SceneSupport.h"
#include "support/TestSupport.h"
#include "world/SceneSystem.h"
#include "world/Station.h"
#include "world/Stellar.h"
#include "world/UniverseSystem.h"

namespace
{
class MissionGeneration : public ::testing::Test
{
protected:
    MissionGeneration()
    {
        m_player = m_world.AddPlayer(Faction_Ostravine);
        LogSystem::Get()->OpenLog(m_logDir.Path(), false);
        m_officer = m_world.Add(Faction_Ostravine, Ogre::Vector3(2.0f, 0.0f, 3.0f));
        m_cartographer = m_world.Add(Faction_Ostravine, Ogre::Vector3(-2.0f, 0.0f, 3.0f));
        m_home.LoadXML(ParseXml(Planet("Velmora Prime", 1800)));
        m_target.LoadXML(ParseXml(Planet("Kesh", 1801)));
        m_stationShip.LoadXML(ParseXml("<ship><MID>1802</MID><name>Velmora Station</name>"
                                       "<is_station>true</is_station></ship>"));
        m_portal.LoadXML(ParseXml("<ship><MID>1803</MID><name>Alien Portal</name></ship>"));
        m_wormhole.LoadXML(ParseXml("<wormhole><MID>1804</MID><name>Ashkar Gate</name></wormhole>"));
        for (Mobile* mobile :
             std::initializer_list<Mobile*>{&m_home, &m_target, &m_stationShip, &m_portal, &m_wormhole})
            UniverseSystem::Get()->AddMobile(mobile);
        m_ashkar.SetName("Ashkar");
        PutInScene(m_ashkar, &m_wormhole);
        PutInScene(m_ashkar, &m_portal);
        m_station.SetName("Velmora Station");
        m_station.SetFaction(Faction_Ostravine);
        m_station.SetMissionOfficer(m_officer->GetMID());
        m_station.SetCartographer(m_cartographer->GetMID());
        m_station.SetOrbitPlanet(m_home.GetMID());
        UniverseSystem::Get()->AddDynamicStation(&m_station);
    }
    ~MissionGeneration() override
    {
        MissionSystem::Get()->DeleteAllMissions();
        UniverseSystem::Get()->RemoveDynamicStation(&m_station);
        TakeFromScene(m_ashkar, &m_wormhole);
        TakeFromScene(m_ashkar, &m_portal);
        for (Mobile* mobile :
             std::initializer_list<Mobile*>{&m_home, &m_target, &m_stationShip, &m_portal, &m_wormhole})
            UniverseSystem::Get()->RemoveMobile(mobile);
    }

    static std::string Planet(const std::string& name, int mid)
    {
        return "<planet><name>" + name + "</name><MID>" + std::to_string(mid) +
               "</MID><planet_type>rocky</planet_type><planet_size_type>tiny moon</planet_size_type>"
               "<space_material>Rock</space_material><galaxy_view_material>Kesh/Galaxy</galaxy_view_material>"
               "<resource_extraction_rate>1</resource_extraction_rate><surface_gravity>1</surface_gravity>"
               "<surface_temp>20</surface_temp></planet>";
    }
    static MissionSystem* Sys() { return MissionSystem::Get(); }
    std::string LogText() const { return ReadLogFile(m_logDir.Path()); }
    int Asserts() const { return m_world.Asserts(); }

    TempDir m_logDir;
    PersonHudWorld m_world{Scene::KindNone};
    Person* m_player = nullptr;
    Person* m_officer = nullptr;
    Person* m_cartographer = nullptr;
    ::Planet m_home;
    ::Planet m_target;
    Ship m_stationShip;
    Ship m_portal;
    Wormhole m_wormhole;
    Stellar m_ashkar;
    Station m_station;
};
}

TEST_F(MissionGeneration, CreditsGrowWithTheRankUpToRankSix)
{
    for (int rank : {6, 9})
    {
        m_player->GetRankData()->SetRank(rank);
        const Mission* invasion =
            Sys()->CreateInvasionMission(m_stationShip.GetMID(), m_target.GetMID(), Faction_Ostravine, Faction_Zid);
        const Mission* battle = Sys()->CreateSpaceBattleMission(m_portal.GetMID(), m_stationShip.GetMID(),
                                                                Faction_Ostravine, Faction_Alien);
        const Mission* survey = Sys()->CreateSurveyPlanetMission(m_stationShip.GetMID(), m_wormhole.GetMID(),
                                                                 m_target.GetMID(), Faction_Ostravine);
        const Mission* wormhole =
            Sys()->CreateUnstableWormholeMission(m_wormhole.GetMID(), m_stationShip.GetMID(), Faction_Ostravine);
        ASSERT_TRUE(invasion && battle && survey && wormhole) << "rank " << rank;
        EXPECT_EQ(3000, invasion->GetCredits()) << rank;
        EXPECT_EQ(4500, battle->GetCredits()) << rank;
        EXPECT_EQ(6000, survey->GetCredits()) << rank;
        EXPECT_EQ(6000, wormhole->GetCredits()) << rank;
    }
    m_player->GetRankData()->SetRank(2);
    const Mission* invasion =
        Sys()->CreateInvasionMission(m_stationShip.GetMID(), m_target.GetMID(), Faction_Ostravine, Faction_Zid);
    ASSERT_TRUE(invasion);
    EXPECT_EQ(1000, invasion->GetCredits());
    EXPECT_EQ("Invade Planet Kesh", invasion->GetTitle());
    EXPECT_EQ(m_officer->GetMID(), invasion->GetContact());
    EXPECT_EQ(m_home.GetMID(), invasion->GetHomePlanetMID());
    EXPECT_EQ(GameNow() + 360.0f, invasion->GetExpiry());
    EXPECT_EQ(MissionStage_Unassigned, invasion->GetStage());
    EXPECT_EQ("GalaxyViewPlanet.mesh", invasion->GetScanImageMesh());
    EXPECT_EQ("Kesh/Galaxy", invasion->GetScanImageMaterialOverride());
    EXPECT_NE(std::string::npos, LogText().find("MissionSystem::LogMissionGenerated: Invade Planet Kesh (ID:" +
                                                std::to_string(invasion->GetMissionId()) + "), Contact:"));
}

// The band's power is its leader's ship's rank and a fifth of each
// follower's, rounded and kept within 1 to 10; a bounty pays 750 for each
// step of it and 750 more.
TEST_F(MissionGeneration, ABountyPaysSevenHundredFiftyForEachStepOfTheBandsPower)
{
    const struct
    {
        const char* band;
        int leaderRank;
        int followers;
        int followerRank;
        int credits;
    } rows[] = {
        {"Lone Raider", 6, 0, 0, 5250},      // the leader alone: his rank
        {"Velmora Raiders", 6, 3, 5, 7500},  // 6 + 3.0
        {"Ashkar Reavers", 5, 20, 5, 8250},  // 25.5: at most 10
        {"Green Raiders", 0, 1, 1, 1500},    // 0.2: at least 1
    };
    std::vector<std::unique_ptr<Ship>> ships;
    MID mid = 1900;
    for (const auto& row : rows)
    {
        PirateBand band{row.band, 0, {}};
        for (int i = 0; i <= row.followers; ++i)
        {
            auto ship = std::make_unique<Ship>();
            ship->LoadXML(ParseXml("<ship><MID>" + std::to_string(++mid) + "</MID><name>raider</name></ship>"));
            ship->SetUpgradeLevel(i == 0 ? row.leaderRank : row.followerRank);
            if (i == 0)
            {
                band.leader = mid + 1000;
                ship->SetPilotMID(band.leader);
            }
            UniverseSystem::Get()->AddMobile(ship.get());
            band.ships.push_back(ship->GetMID());
            ships.push_back(std::move(ship));
        }
        PirateSystem::Get()->AddBand(band);
        EXPECT_EQ(row.credits, Sys()->GetBountyCredits(row.band)) << row.band;
    }
    const int before = Asserts();
    EXPECT_EQ(0, Sys()->GetBountyCredits("Nobody"));
    EXPECT_GT(Asserts(), before);
    for (const auto& ship : ships)
        UniverseSystem::Get()->RemoveMobile(ship.get());
}

TEST_F(MissionGeneration, ASpaceBattleAgainstTheAlienPortalTakesItsBriefAndNoSummary)
{
    const Mission* portal =
        Sys()->CreateSpaceBattleMission(m_portal.GetMID(), m_stationShip.GetMID(), Faction_Ostravine, Faction_Alien);
    ASSERT_TRUE(portal);
    EXPECT_EQ("alien space portal mission brief override", portal->GetBriefOverride());
    EXPECT_FALSE(portal->IsDisplayMissionSummary());
    EXPECT_EQ("Ashkar", portal->GetTargetStellar());
    // Against a station: the planet its own station orbits, and the summary.
    Ship enemy;
    enemy.LoadXML(ParseXml("<ship><MID>1805</MID><name>Zid Hold</name><is_station>true</is_station></ship>"));
    UniverseSystem::Get()->AddMobile(&enemy);
    Station hold;
    hold.SetName("Zid Hold");
    hold.SetFaction(Faction_Zid);
    hold.SetOrbitPlanet(m_target.GetMID());
    UniverseSystem::Get()->AddDynamicStation(&hold);
    const Mission* station =
        Sys()->CreateSpaceBattleMission(enemy.GetMID(), m_stationShip.GetMID(), Faction_Ostravine, Faction_Zid);
    ASSERT_TRUE(station);
    EXPECT_FALSE(station->HasBriefOverride());
    EXPECT_TRUE(station->IsDisplayMissionSummary());
    EXPECT_EQ(m_target.GetMID(), station->GetTargetPlanetMID());
    UniverseSystem::Get()->RemoveDynamicStation(&hold);
    UniverseSystem::Get()->RemoveMobile(&enemy);
}

TEST_F(MissionGeneration, AFailedConditionLeavesNoMissionBehind)
{
    m_station.SetMissionOfficer(0);
    const int next = Mission::GetNextMissionId();
    const int before = Asserts();
    EXPECT_EQ(nullptr,
              Sys()->CreateInvasionMission(m_stationShip.GetMID(), m_target.GetMID(), Faction_Ostravine, Faction_Zid));
    EXPECT_EQ(nullptr, Sys()->CreateSpaceBattleMission(m_portal.GetMID(), m_stationShip.GetMID(), Faction_Ostravine,
                                                       Faction_Zid));
    EXPECT_GT(Asserts(), before);
    EXPECT_TRUE(Sys()->GetMissions().empty());
    EXPECT_EQ(next, Mission::GetNextMissionId()) << "no record was made";
}

TEST_F(MissionGeneration, ThePathsPortraitFollowsThePlayersRuneAndSeekAndDestroyHasNoTitle)
{
    const struct
    {
        bool sun, voidRune;
        const char* material;
    } rows[] = {{true, true, "ShimmeringNebulaPortrait"},
                {false, true, "ThreeRedStarsPortrait"},
                {true, false, "ShimmeringNebulaPortrait"}};
    for (const auto& row : rows)
    {
        // A player of his own for each row: the flags a new one carries.
        Person* player = m_world.Add(Faction_Ostravine, Ogre::Vector3(0.0f, 0.0f, -3.0f));
        IntroSystem::Get()->SetPlayerMIDs(player->GetMID(), 0);
        MissionData* flags = player->GetMissionData();
        if (row.sun)
            flags->AddStoryFlag(kStoryFlagRuneOfTheSun);
        if (row.voidRune)
            flags->AddStoryFlag(kStoryFlagRuneOfTheVoid);
        Mission path(MissionType_PathToAlienStellar, Faction_Ostravine);
        Sys()->SetMissionScanImage(&path);
        EXPECT_EQ("SceneImagePlane.mesh", path.GetScanImageMesh());
        EXPECT_EQ(row.material, path.GetScanImageMaterialOverride());
    }
    IntroSystem::Get()->SetPlayerMIDs(m_player->GetMID(), 0);
    Mission hunt(MissionType_SeekAndDestroy, Faction_Ostravine);
    EXPECT_EQ("", Sys()->GetMissionTitle(&hunt));
    EXPECT_EQ("INVALID", Sys()->GetMissionTitle(nullptr));
}

TEST_F(MissionGeneration, BriefTokensTakeObjectNamesThatStayInsideTheMediaFolder)
{
    Mission invasion(MissionType_Invasion, Faction_Ostravine);
    invasion.SetTitle("Invade Planet Kesh");
    invasion.SetTargetPlanetMID(m_target.GetMID());
    invasion.SetHome(m_home.GetMID(), "Velmora Prime", 0, "");
    invasion.SetTargetFaction(Faction_Zid);
    EXPECT_EQ("voice/brief/Kesh.ogg Velmora Prime Zid",
              Sys()->ReplaceTextTokens(&invasion, "voice/brief/$TARGET_PLANET$.ogg $HOME_PLANET$ $TARGET_FACTION$"));
    // The next rank's voice line from the faction's rank table.
    m_player->GetRankData()->SetRank(1);
    EXPECT_EQ("voice/rank/rank_2.ogg", Sys()->ReplaceTextTokens(&invasion, "$NEXT_RANK_VO_FILE$"));

    for (const char* name : {"../../../etc/passwd", "/etc/passwd", "voice\\..\\..\\x"})
    {
        m_target.SetName(name);
        const std::string text = Sys()->ReplaceTextTokens(&invasion, "voice/brief/$TARGET_PLANET$.ogg $HOME_PLANET$");
        EXPECT_EQ("voice/brief/$TARGET_PLANET$.ogg Velmora Prime", text) << name;
        EXPECT_NE(std::string::npos,
                  LogText().find("MissionSystem::ReplaceTextTokens: Invade Planet Kesh: the name \"" +
                                 std::string(name) +
                                 "\" for $TARGET_PLANET$ would lead out of "
                                 "the media folder"))
            << name;
    }
    m_target.SetName("Kesh");
}

TEST_F(MissionGeneration, AnAlienHeldPlanetsFreedomIsOfferedByTheFactionsCartographerForTenMinutes)
{
    const int before = Asserts();
    Mission* freedom = Sys()->CreateAlienPlanetInvasionMission(m_target.GetMID());
    ASSERT_TRUE(freedom);
    EXPECT_EQ(MissionType_AlienPlanetInvasion, freedom->GetMissionType());
    EXPECT_EQ("Alien Planet Invasion: Kesh", freedom->GetTitle());
    EXPECT_EQ(m_cartographer->GetMID(), freedom->GetContact());
    EXPECT_EQ(Faction_Ostravine, freedom->GetFaction()) << "the player's faction";
    EXPECT_EQ(Faction_Alien, freedom->GetTargetFaction());
    EXPECT_EQ(m_target.GetMID(), freedom->GetTargetPlanetMID());
    EXPECT_EQ(11, freedom->GetPriority());
    EXPECT_EQ(3000, freedom->GetCredits());
    EXPECT_EQ(0, freedom->GetRankPoints());
    EXPECT_EQ(GameNow() + 600.0f, freedom->GetExpiry());
    EXPECT_FALSE(freedom->IsDisplayMissionSummary());
    EXPECT_EQ(MissionStage_Unassigned, freedom->GetStage());
    EXPECT_EQ("GalaxyViewPlanet.mesh", freedom->GetScanImageMesh());
    EXPECT_EQ("Kesh/Galaxy", freedom->GetScanImageMaterialOverride());
    EXPECT_EQ(before, Asserts());

    // Without a cartographer of the player's faction nothing is offered,
    // and that is no fault.
    m_station.SetCartographer(0);
    EXPECT_EQ(nullptr, Sys()->CreateAlienPlanetInvasionMission(m_target.GetMID()));
    EXPECT_EQ(before, Asserts());
}

TEST_F(MissionGeneration, ThePathToTheAlienStarSystemIsOfferedByTheFactionsCartographerWhereThePathLies)
{
    const int before = Asserts();
    // The story has set the path's marker out in Ashkar.
    StorySystem::Get()->LoadState(
        ParseXml("<StorySystem><m_midPathOfTheSunOrVoid>1803</m_midPathOfTheSunOrVoid></StorySystem>"));
    m_player->GetMissionData()->AddStoryFlag(kStoryFlagRuneOfTheSun);
    Mission* path = Sys()->CreatePathToAlienStellarMission(m_player);
    ASSERT_TRUE(path);
    EXPECT_EQ(MissionType_PathToAlienStellar, path->GetMissionType());
    EXPECT_EQ("Path to Alien Stellar", path->GetTitle());
    EXPECT_EQ(m_cartographer->GetMID(), path->GetContact());
    EXPECT_EQ(Faction_Ostravine, path->GetFaction()) << "the cartographer's faction";
    EXPECT_EQ(10, path->GetPriority());
    EXPECT_EQ(0, path->GetCredits());
    EXPECT_EQ(0, path->GetRankPoints());
    EXPECT_EQ(-1.0f, path->GetExpiry());
    EXPECT_FALSE(path->IsDisplayMissionSummary());
    EXPECT_EQ(m_portal.GetMID(), path->GetTargetMobileMID());
    EXPECT_EQ("Ashkar", path->GetTargetStellar());
    EXPECT_EQ("ShimmeringNebulaPortrait", path->GetScanImageMaterialOverride());
    EXPECT_EQ(before, Asserts());

    // Without a cartographer of the person's faction nothing is offered, and
    // that is no fault; without the marker it is.
    m_station.SetCartographer(0);
    EXPECT_EQ(nullptr, Sys()->CreatePathToAlienStellarMission(m_player));
    EXPECT_EQ(before, Asserts());
    m_station.SetCartographer(m_cartographer->GetMID());
    StorySystem::Get()->LoadState(
        ParseXml("<StorySystem><m_midPathOfTheSunOrVoid>0</m_midPathOfTheSunOrVoid></StorySystem>"));
    EXPECT_EQ(nullptr, Sys()->CreatePathToAlienStellarMission(m_player));
    EXPECT_GT(Asserts(), before);
}

TEST_F(MissionGeneration, ABountyIsAimedAtTheBandsLeaderAndHisShipAndTellsWhereHeWasLastSeen)
{
    // The leader flies his raider in Ashkar, near Kesh.
    PutInScene(m_ashkar, &m_target);
    auto* raider = new Ship();
    raider->LoadXML(ParseXml("<ship><MID>1820</MID><name>Black Raider</name></ship>"));
    UniverseSystem::Get()->AddMobile(raider);
    PutInScene(m_ashkar, raider);
    const Person blank;
    auto* leader = new Person(blank);
    leader->SetTemplate(false);
    leader->SetName("Vask Morrow");
    leader->SetFaction(Faction_Pirate);
    SceneSystem::Get()->EnterMobile(raider, leader);
    raider->SetPilotMID(leader->GetMID());
    leader->GetPossessionData()->SetShipMID(raider->GetMID());
    PirateSystem::Get()->AddBand({"Ashkar Reavers", leader->GetMID(), {raider->GetMID()}});

    Mission* bounty = Sys()->CreateBountyMission("Ashkar Reavers", m_officer);
    ASSERT_TRUE(bounty);
    EXPECT_EQ(MissionType_Bounty, bounty->GetMissionType());
    EXPECT_EQ("Bounty Hunt Vask Morrow", bounty->GetTitle());
    EXPECT_EQ(0, bounty->GetFaction());
    EXPECT_EQ(Faction_Pirate, bounty->GetTargetFaction());
    EXPECT_EQ(m_officer->GetMID(), bounty->GetContact());
    EXPECT_EQ(leader->GetMID(), bounty->GetTargetPersonMID());
    EXPECT_EQ(raider->GetMID(), bounty->GetTargetShipMID());
    EXPECT_EQ(m_target.GetMID(), bounty->GetTargetPlanetMID()) << "the planet nearest the ship";
    EXPECT_EQ("Ashkar Reavers", bounty->GetTargetPirateBand());
    EXPECT_EQ(1, bounty->GetPriority());
    EXPECT_EQ(3, bounty->GetRankPoints());
    EXPECT_EQ(GameNow() + 1500.0f, bounty->GetExpiry());
    EXPECT_FALSE(bounty->IsDisplayMissionSummary());
    ASSERT_EQ(1u, bounty->GetKnownInfo().size());
    const std::string seen = bounty->GetKnownInfo()[0]->GetDescription();
    EXPECT_EQ(0u, seen.find("Last seen: ")) << seen;
    EXPECT_NE(std::string::npos, seen.find("Kesh")) << seen;

    Sys()->DeleteAllMissions();
    PirateSystem::Get()->ResetState();
    TakeFromScene(m_ashkar, &m_target);
}
