// A mission's score of the player's fighting, its grading into badges, and
// the rewards: credits with the badge bonus, badges, rank points and the
// rank-up sound on the loopback device.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>

#include "combat/CombatSystem.h"
#include "combat/DamageSystem.h"
#include "combat/HealthData.h"
#include "combat/WeaponStats.h"
#include "core/EnumMap.h"
#include "core/LogSystem.h"
#include "core/TimeSystem.h"
#include "items/ItemFactory.h"
#include "items/PossessionData.h"
#include "missions/Mission.h"
#include "missions/MissionData.h"
#include "missions/MissionSystem.h"
#include "missions/RankData.h"
#include "objects/Ship.h"
#include "platform/audio/AudioTestSupport.h"
#include "strategy/Faction.h"
#include "support/LoopbackSound.h"
#include "support/PersonHudWorld.h"
#include "support/TestSupport.h"
#include "ui/UIHint.h"
#include "world/UniverseSystem.h"

namespace
{
// The tone file is made at this pitch and the level is measured at it, so a rise in the level can
// be traced to that one sound.
constexpr double kRankUpHz = 880.0;

// Sets up one Ostravine player with a ship that is known to the universe. The missions are handed
// to the mission system, which owns them, so the tests work with plain pointers that hold until
// the destructor deletes all missions.
class MissionScore : public ::testing::Test
{
protected:
    MissionScore()
    {
        m_player = m_world.AddPlayer(Faction_Ostravine);
        LogSystem::Get()->OpenLog(m_logDir.Path(), false);
        // The player's ship, for the space battles.
        m_ship.LoadXML(ParseXml("<ship><MID>1700</MID><name>Kestrel</name></ship>"));
        UniverseSystem::Get()->AddMobile(&m_ship);
        // Both ids must exist by now: the player's comes with AddPlayer and the ship's from the
        // XML loaded above.
        IntroSystem::Get()->SetPlayerMIDs(m_player->GetMID(), m_ship.GetMID());
    }
    ~MissionScore() override
    {
        // The universe holds a bare pointer to a member of this fixture. It has to be taken back
        // here, because members are destroyed right after this body.
        UniverseSystem::Get()->RemoveMobile(&m_ship);
        MissionSystem::Get()->DeleteAllMissions();
        // Auto-aim is a setting of the shared combat system and one test switches it, so it is put
        // back for the tests that follow.
        CombatSystem::Get()->SetSpaceAutoAim(false);
        // Empty unless a test moved the working directory to its sound files, and then there is
        // nothing to go back to.
        if (!m_oldCwd.empty())
        {
            EXPECT_EQ(0, chdir(m_oldCwd.c_str()));
        }
    }

    static MissionSystem* Sys() { return MissionSystem::Get(); }
    // Registers a mission of the player's faction and returns it still unassigned. The id is
    // already fixed when the mission is constructed, so the title can carry it before the
    // ownership passes to the system.
    Mission* Make(int type) const
    {
        auto mission = std::make_unique<Mission>(type, Faction_Ostravine);
        mission->SetTitle("Mission " + std::to_string(mission->GetMissionId()));
        return Sys()->RegisterMission(std::move(mission));
    }
    void SetRank(int rank) const { m_player->GetRankData()->SetRank(rank); }
    // The mission, solved, waiting for its reward.
    void Solve(Mission* mission) const
    {
        // The stages are walked in order, from underway through the summary to the reward, after
        // the player has been made the holder. GiveReward pays a solved mission and asserts on one
        // that is still open.
        mission->SetAssignedTo(m_player->GetMID());
        m_player->GetMissionData()->AddMission(mission);
        mission->SetStage(MissionStage_AssignedUnderway);
        mission->SetStage(MissionStage_SolvedAwaitingSummary);
        mission->SetStage(MissionStage_SolvedAwaitingReward);
    }
    // Records one unit per call, so a count of 0 leaves the mission's score untouched. Table rows
    // without kills rely on that.
    static void Kill(Mission* mission, int kind, int count)
    {
        for (int i = 0; i < count; ++i)
            mission->AddDestroyed(kind, false, true);
    }
    // Looks the badge up among the pairs of badge and metal. A badge that is not held comes back
    // as BadgeMetal_None, so the tables can expect "no badge" in the same way as a metal.
    static int MetalOf(const Mission* mission, int badge)
    {
        for (const Mission::Badge& held : mission->GetBadges())
            if (held.first == badge)
                return held.second;
        return BadgeMetal_None;
    }
    // The number of asserts raised so far. They are counted and do not end the test, so a test
    // takes the count before a step and compares it afterwards.
    int Asserts() const { return m_world.Asserts(); }

    // Declared before the world, so the log's directory is made first and is still there while the
    // world is torn down.
    TempDir m_logDir;
    PersonHudWorld m_world{Scene::KindNone};
    Person* m_player = nullptr;
    // Declared after the world, so the ship is built once the world stands and is gone before the
    // world is.
    Ship m_ship;
    std::string m_oldCwd;
};
}

TEST_F(MissionScore, EachScoreEarnsTheBestMetalItsRankAllows)
{
    constexpr int kExtremeDamage = 1, kSharpShooter = 2, kStationKiller = 15;
    const struct
    {
        int type;
        // The rank limits the metal: 3100 damage is worth gold at rank 5 but silver at rank 4. The
        // station row shows an exception, with gold at rank 1.
        int rank;
        float damage;
        // Accuracy is hits over shots. 700 of 1001 is 0.6993 and 701 of 1001 is 0.7003, so one
        // more hit crosses 0.7 and turns silver into gold in an invasion.
        int fired, hit;
        int stations;
        // Aiming help raises the demand in a space battle: 0.82 is still silver with it and 0.83
        // is gold, while 0.6 already earns gold without it.
        bool autoAim;
        int badge, metal;
        const char* what;
    } rows[] = {
        {MissionType_Invasion, 4, 3100.0f, 0, 0, 0, false, kExtremeDamage, BadgeMetal_Silver, "3100 damage at rank 4"},
        {MissionType_Invasion, 5, 3100.0f, 0, 0, 0, false, kExtremeDamage, BadgeMetal_Gold, "3100 damage at rank 5"},
        {MissionType_Invasion, 5, 0.0f, 1001, 700, 0, false, kSharpShooter, BadgeMetal_Silver, "0.6993 of 1001"},
        {MissionType_Invasion, 5, 0.0f, 1001, 701, 0, false, kSharpShooter, BadgeMetal_Gold, "0.7003 of 1001"},
        {MissionType_SpaceBattle, 5, 0.0f, 1000, 820, 0, true, kSharpShooter, BadgeMetal_Silver, "0.82 with auto-aim"},
        {MissionType_SpaceBattle, 5, 0.0f, 1000, 830, 0, true, kSharpShooter, BadgeMetal_Gold, "0.83 with auto-aim"},
        {MissionType_SpaceBattle, 5, 0.0f, 1000, 600, 0, false, kSharpShooter, BadgeMetal_Gold, "0.6 without"},
        {MissionType_SpaceBattle, 1, 0.0f, 0, 0, 1, false, kStationKiller, BadgeMetal_Gold, "a station at rank 1"},
    };
    for (const auto& row : rows)
    {
        // Rank and auto-aim outlast a row, so each row sets both, even where it needs the plain
        // value.
        SetRank(row.rank);
        CombatSystem::Get()->SetSpaceAutoAim(row.autoAim);
        // A new mission for each row, because a mission is graded once and would keep the badges
        // of the row before.
        Mission* mission = Make(row.type);
        mission->AddDamageInflicted(row.damage, true);
        mission->SetShotsFired(row.fired);
        mission->SetShotsHit(row.hit);
        Kill(mission, UnitKind_Station, row.stations);
        Sys()->CalculateMissionBadges(mission);
        EXPECT_TRUE(mission->AreBadgesSet()) << row.what;
        EXPECT_EQ(row.metal, MetalOf(mission, row.badge)) << row.what;
    }
}

TEST_F(MissionScore, KillsReflectionsAndWoundsEarnTheirBadgesAtTheirThresholds)
{
    constexpr int kExtremeDamage = 1, kBattleWounds = 3, kTurretKiller = 5, kFlierSniper = 7, kColonyDestruction = 8,
                  kMechKiller = 9, kShieldMaster = 13, kFleetKiller = 16, kBattleShipKiller = 17;
    // Names the one score that a row feeds. Since the other scores stay at zero, a row can earn
    // one badge at the most, which the size check below depends on.
    enum Stat
    {
        Kills,
        Reflections,
        Taken,
        Dealt
    };
    const struct
    {
        int type;
        // Most rows use rank 5, where gold is open. The lower ranks show the limit: one mech is
        // gold at rank 5 and nothing at rank 4, and 50 reflections bring just bronze at rank 3.
        // One battleship is gold even at rank 1.
        int rank;
        Stat stat;
        int kind;  // of the kills
        // A float because damage may be fractional, as in the 49.5 that just misses a badge. Kills
        // and reflections are whole numbers here and are cast back to int.
        float amount;
        int badge, metal;
    } rows[] = {
        {MissionType_Invasion, 5, Kills, UnitKind_Turret, 1, kTurretKiller, BadgeMetal_None},
        {MissionType_Invasion, 5, Kills, UnitKind_Turret, 2, kTurretKiller, BadgeMetal_Bronze},
        {MissionType_Invasion, 5, Kills, UnitKind_Turret, 3, kTurretKiller, BadgeMetal_Silver},
        {MissionType_Invasion, 5, Kills, UnitKind_Turret, 4, kTurretKiller, BadgeMetal_Gold},
        {MissionType_Invasion, 4, Kills, UnitKind_Mech, 1, kMechKiller, BadgeMetal_None},
        {MissionType_Invasion, 5, Kills, UnitKind_Mech, 1, kMechKiller, BadgeMetal_Gold},
        {MissionType_Invasion, 5, Kills, UnitKind_Flier, 1, kFlierSniper, BadgeMetal_Bronze},
        {MissionType_Invasion, 5, Kills, UnitKind_Flier, 3, kFlierSniper, BadgeMetal_Gold},
        {MissionType_Invasion, 5, Kills, UnitKind_Building, 1, kColonyDestruction, BadgeMetal_None},
        {MissionType_Invasion, 5, Kills, UnitKind_Building, 3, kColonyDestruction, BadgeMetal_Silver},
        {MissionType_Invasion, 5, Reflections, 0, 9, kShieldMaster, BadgeMetal_None},
        {MissionType_Invasion, 5, Reflections, 0, 25, kShieldMaster, BadgeMetal_Silver},
        {MissionType_Invasion, 3, Reflections, 0, 50, kShieldMaster, BadgeMetal_Bronze},
        {MissionType_Invasion, 5, Taken, 0, 49.5f, kBattleWounds, BadgeMetal_None},
        {MissionType_Invasion, 5, Taken, 0, 200.0f, kBattleWounds, BadgeMetal_Gold},
        {MissionType_SpaceBattle, 5, Kills, UnitKind_FighterShip, 5, kFleetKiller, BadgeMetal_Bronze},
        {MissionType_SpaceBattle, 5, Kills, UnitKind_FighterShip, 6, kFleetKiller, BadgeMetal_Silver},
        {MissionType_SpaceBattle, 5, Kills, UnitKind_FighterShip, 10, kFleetKiller, BadgeMetal_Gold},
        {MissionType_SpaceBattle, 1, Kills, UnitKind_BattleShip, 1, kBattleShipKiller, BadgeMetal_Gold},
        {MissionType_SpaceBattle, 5, Taken, 0, 100.0f, kBattleWounds, BadgeMetal_Silver},
        {MissionType_SpaceBattle, 5, Dealt, 0, 1249.0f, kExtremeDamage, BadgeMetal_None},
        {MissionType_SpaceBattle, 5, Dealt, 0, 1250.0f, kExtremeDamage, BadgeMetal_Bronze},
        {MissionType_SpaceBattle, 4, Dealt, 0, 5000.0f, kExtremeDamage, BadgeMetal_Silver},
    };
    for (const auto& row : rows)
    {
        // All rows run in one test, so a failed check has to say which row it belongs to.
        SCOPED_TRACE(testing::Message() << "badge " << row.badge << " at " << row.amount << ", rank " << row.rank);
        SetRank(row.rank);
        Mission* mission = Make(row.type);
        switch (row.stat)
        {
        case Kills:
            Kill(mission, row.kind, static_cast<int>(row.amount));
            break;
        case Reflections:
            mission->SetNumShieldReflection(static_cast<int>(row.amount));
            break;
        case Taken:
            mission->AddDamageTaken(row.amount);
            break;
        case Dealt:
            // The flag marks the damage as the player's own. In space 1249 earns nothing and 1250
            // earns bronze, and 5000 at rank 4 is held at silver.
            mission->AddDamageInflicted(row.amount, true);
            break;
        }
        Sys()->CalculateMissionBadges(mission);
        EXPECT_EQ(row.metal, MetalOf(mission, row.badge));
        // The metal alone would not show a second badge given for the same score, so the size of
        // the list is checked too.
        EXPECT_EQ(row.metal == BadgeMetal_None ? 0u : 1u, mission->GetBadges().size()) << "one score, one badge";
    }
    // The grading is logged with the score it read.
    EXPECT_NE(std::string::npos, ReadLogFile(m_logDir.Path())
                                     .find("MissionSystem::CalculateMissionBadges:  fDamageByPlayer=0.00 "
                                           "nShotsFired=0 fShotAccuracy=0.00 fDamageTaken=0.00 nShipsKilled=10 "
                                           "nStationsKilled=0 nBattleShipsKilled=0"));
}

TEST_F(MissionScore, FiveBadgesKeepTheThreeBestAndAreGradedOnce)
{
    // At rank 5 gold is open, so the metals noted below follow from the scores alone.
    SetRank(5);
    Mission* mission = Make(MissionType_Invasion);
    mission->AddDamageInflicted(3000.0f, true);  // gold
    Kill(mission, UnitKind_Turret, 4);           // gold
    Kill(mission, UnitKind_Flier, 2);            // silver
    mission->AddDamageTaken(50.0f);              // bronze
    mission->SetNumShieldReflection(10);         // bronze
    Sys()->CalculateMissionBadges(mission);
    // A copy, so that the comparison after the second grading is made against the list as it was
    // first given.
    const std::vector<Mission::Badge> badges = mission->GetBadges();
    ASSERT_EQ(3u, badges.size());
    EXPECT_EQ(BadgeMetal_Gold, badges[0].second);
    EXPECT_EQ(BadgeMetal_Gold, badges[1].second);
    // The two golds are equal in metal, so they are compared as a set and may stand in either
    // order. The silver has to come last, and both bronzes are dropped.
    EXPECT_EQ((std::set<int>{1, 5}), (std::set<int>{badges[0].first, badges[1].first}));
    EXPECT_EQ((Mission::Badge{7, BadgeMetal_Silver}), badges[2]);
    EXPECT_NE(std::string::npos, ReadLogFile(m_logDir.Path())
                                     .find("MissionSystem::CalculateMissionBadges:  fDamageByPlayer=3000.00 "
                                           "nShotsFired=0 fShotAccuracy=0.00"));
    // Graded once: more damage later changes nothing, and asserts nothing.
    mission->AddDamageTaken(500.0f);
    // The 500 added above is well past the 200 that earned gold for wounds in the table, so a
    // second grading would show as a changed list.
    const int before = Asserts();
    Sys()->CalculateMissionBadges(mission);
    EXPECT_EQ(badges, mission->GetBadges());
    EXPECT_EQ(before, Asserts());
}

TEST_F(MissionScore, TheRewardPaysTheBadgeBonusAndTheBadgesAndRankPoints)
{
    Mission* mission = Make(MissionType_Invasion);
    mission->SetCredits(3000);
    mission->SetRankPoints(5);
    // The badges are set by hand, so the bonus does not depend on any fighting. Two silvers and a
    // bronze together give 0.25.
    mission->SetBadges({{1, BadgeMetal_Silver}, {2, BadgeMetal_Silver}, {3, BadgeMetal_Bronze}});
    mission->SetCompletionStoryFlag(GetEnum(EnumMap::StoryFlag, "LeaderComAccess"));
    EXPECT_FLOAT_EQ(0.25f, Sys()->GetBadgeBonus(mission));
    Solve(mission);
    // Read after the mission is solved and right before the reward, so that the differences below
    // are the reward's alone.
    const int credits = m_player->GetPossessionData()->GetCredits();
    const int points = m_player->GetRankData()->GetRankPoints();
    Sys()->GiveReward(m_player, mission);
    // The bonus is a share of the mission's credits: 3000 plus a quarter of 3000 is 3750. The rank
    // points are paid as set, without the bonus.
    EXPECT_EQ(credits + 3750, m_player->GetPossessionData()->GetCredits());
    EXPECT_EQ(points + 5, m_player->GetRankData()->GetRankPoints());
    const MissionData* data = m_player->GetMissionData();
    EXPECT_EQ(1, data->GetSilverBadgeCount(1));
    EXPECT_EQ(1, data->GetSilverBadgeCount(2));
    EXPECT_EQ(1, data->GetBronzeBadgeCount(3));
    EXPECT_TRUE(data->HasStoryFlag(GetEnum(EnumMap::StoryFlag, "LeaderComAccess")));
    // A mission that is not solved is not paid.
    Mission* open = Make(MissionType_Invasion);
    // The mission has credits to give, so a payment made by mistake would show in the last check.
    // It was never assigned or solved, and the attempt raises an assert.
    open->SetCredits(100);
    const int before = Asserts();
    Sys()->GiveReward(m_player, open);
    EXPECT_GT(Asserts(), before);
    EXPECT_EQ(credits + 3750, m_player->GetPossessionData()->GetCredits());
}

TEST_F(MissionScore, OnlyTheMissionsFactionsBlowsCountAndThePlayersOwnByWeapon)
{
    // A bounty is the player's mission wherever he is.
    Mission* bounty = Make(MissionType_Bounty);
    bounty->SetAssignedTo(m_player->GetMID());
    bounty->SetStage(MissionStage_AssignedUnderway);
    m_player->GetMissionData()->AddMission(bounty);
    Person* foe = m_world.Add(Faction_Pirate, Ogre::Vector3(3.0f, 0.0f, 0.0f));
    Person* ally = m_world.Add(Faction_Ostravine, Ogre::Vector3(-3.0f, 0.0f, 0.0f));
    WeaponStats rifle;
    rifle.SetName("laser rifle");
    Sys()->RecordDamage(rifle, foe->GetMID(), Faction_Pirate, 40.0f, m_player);
    EXPECT_EQ(0.0f, bounty->GetDamageTaken()) << "a pirate's blow is not the faction's fight";
    // An ally hitting the player is counted twice: as 15 taken by the player, and as 15 dealt by
    // the mission's faction. It does not enter the player's own share.
    Sys()->RecordDamage(rifle, ally->GetMID(), Faction_Ostravine, 15.0f, m_player);
    EXPECT_EQ(15.0f, bounty->GetDamageTaken());
    EXPECT_EQ(15.0f, bounty->GetDamageInflicted(false));
    EXPECT_EQ(0.0f, bounty->GetDamageInflicted(true));
    // The player's blow goes into both sums: his own becomes 25 and the faction's 15 + 25 = 40.
    Sys()->RecordDamage(rifle, m_player->GetMID(), Faction_Ostravine, 25.0f, foe);
    EXPECT_EQ(25.0f, bounty->GetDamageInflicted(true));
    EXPECT_EQ(40.0f, bounty->GetDamageInflicted(false));
    // Kept by the weapon's name and for the player alone. The ally used the same rifle, yet his 15
    // is not in it.
    EXPECT_EQ(25.0f, bounty->GetWeaponDamage().at("laser rifle"));
    // A blow with a weapon is counted through the damage entry as dealt,
    // before the target's armour takes its share.
    foe->GetHealthData()->m_pointsDamageReduction = 4.0f;
    DamageSystem::Get()->ApplyDamage(foe, 10.0f, DamageType_Impact, ally->GetMID(), MobileType_Person,
                                     Faction_Ostravine, false, foe->GetPosition(), Ogre::ColourValue::White, &rifle);
    ASSERT_LT(foe->GetHealthData()->m_health, foe->GetHealthData()->m_maxHealth) << "the blow counted";
    // The full 10 is added to the earlier 40, although the target's reduction of 4 is in force.
    EXPECT_EQ(50.0f, bounty->GetDamageInflicted(false));
    // Shots count once the fight has begun; hits and reflections always.
    Sys()->CountPlayerShotFired(m_player->GetMID());
    Sys()->CountPlayerShotHit(m_player->GetMID());
    // A hit by someone other than the player is ignored, so the count below stays at 1.
    Sys()->CountPlayerShotHit(foe->GetMID());
    Sys()->CountPlayerShieldReflection(m_player->GetMID());
    EXPECT_EQ(1, bounty->GetShotsFired());
    EXPECT_EQ(1, bounty->GetShotsHit());
    EXPECT_EQ(1, bounty->GetNumShieldReflection());
    // A mission without its summary keeps no score.
    bounty->SetDisplayMissionSummary(false);
    Sys()->CountPlayerShotHit(m_player->GetMID());
    EXPECT_EQ(1, bounty->GetShotsHit());
}

TEST_F(MissionScore, ARewardWithoutSummaryPlaysTheRankUpSound)
{
    const std::vector<char> tone = audiotest::MakeToneFile(kRankUpHz, 1.0, 0.5f);
    TempDir files;
    files.Write("media/sound/ui/ui_rank_up.ogg", std::string(tone.begin(), tone.end()));
    // Returns the former working directory, which the destructor needs to go back to.
    m_oldCwd = StartLoopbackSound(files);
    SoundSystem::Get()->MuteChannelGroup(false, SoundSystem::GroupUI);
    // Renders a fresh piece of sound on each call and measures how strong the rank-up pitch is in
    // it. It therefore tells what is playing at the moment of the call.
    const auto level = [] {
        return audiotest::ToneLevel(audiotest::Render(*SoundSystem::Get()->GetDevice(), 4410), kRankUpHz);
    };
    EXPECT_LT(level(), 0.01) << "silence before the reward";
    Mission* bounty = Make(MissionType_Bounty);
    bounty->SetDisplayMissionSummary(false);
    bounty->SetCredits(1500);
    bounty->SetAssignedTo(m_player->GetMID());
    m_player->GetMissionData()->AddMission(bounty);
    bounty->SetStage(MissionStage_AssignedUnderway);
    // Goes straight from underway to the reward, leaving out the summary stage that Solve passes
    // through, since this mission shows no summary.
    bounty->SetStage(MissionStage_SolvedAwaitingReward);
    Sys()->GiveReward(m_player, bounty);
    EXPECT_GT(level(), 0.01) << "the rank-up sound";
}

TEST_F(MissionScore, DefendingAStationPaysByTheUncappedRankAndTwoRankPoints)
{
    Ship station;
    station.LoadXML(ParseXml("<ship><MID>1701</MID><name>Velmora Station</name></ship>"));
    UniverseSystem::Get()->AddMobile(&station);
    SetRank(7);
    const int credits = m_player->GetPossessionData()->GetCredits();
    const int points = m_player->GetRankData()->GetRankPoints();
    Sys()->OnPlayerStationDefense(station.GetMID());
    // At rank 7 this is 7 * 250 + 500 = 2250, the same sum that the log line below reports.
    EXPECT_EQ(credits + 7 * 250 + 500, m_player->GetPossessionData()->GetCredits());
    EXPECT_EQ(points + 2, m_player->GetRankData()->GetRankPoints());
    EXPECT_TRUE(m_world.GetScreen<UIHint>()->IsActive());
    EXPECT_NE(std::string::npos,
              ReadLogFile(m_logDir.Path()).find("MissionSystem::OnPlayerStationDefense:  cred=2250, rank points=2"));
    // The station is a local object, so the universe must let go of it before the test returns.
    UniverseSystem::Get()->RemoveMobile(&station);
}

TEST_F(MissionScore, OnlyRocketsAndBombsCountAsExplosiveDamageAndOnlyBladesAsMelee)
{
    // The items have to be loaded before damage is added, because the weapon's kind is found by
    // its name among them.
    ItemFactory::Get()->LoadXML(
        XML::OpenDocument(std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/item.xml", "items"));
    const int asserts = Asserts();
    Mission* mission = Make(MissionType_Invasion);
    struct Blow
    {
        const char* weapon;
        float damage;
    };
    // The game's rocket launcher and blast bomb, its rifle, torch and blade,
    // and a weapon no template names.
    for (const Blow& blow : {Blow{"rocket launcher", 30.0f}, Blow{"blast bomb", 20.0f}, Blow{"pulse rifle", 100.0f},
                             Blow{"ion torch", 7.0f}, Blow{"combat blade", 5.0f}, Blow{"thrown rock", 1000.0f}})
        mission->AddWeaponDamage(blow.weapon, blow.damage);
    // Only the launcher's 30 and the bomb's 20 are in this sum. The amounts all differ, so a
    // weapon put in the wrong group would show in the total.
    EXPECT_FLOAT_EQ(mission->GetExplosionDamage(), 50.0f);
    EXPECT_FLOAT_EQ(mission->GetMeleeDamage(), 5.0f);
    // A weapon name without a template is left out of both sums quietly, without an assert.
    EXPECT_EQ(Asserts(), asserts);
}

// The melee badge is the player's faction's own: a Zid player's blade work
// earns the Zaptastic badge.
TEST(MissionScoreOfAFaction, AZidPlayersBladeWorkEarnsHisFactionsMeleeBadge)
{
    TempDir logDir;
    // Builds its own world, because the fixture above makes its player an Ostravine.
    PersonHudWorld world{Scene::KindNone};
    Person* player = world.AddPlayer(Faction_Zid);
    LogSystem::Get()->OpenLog(logDir.Path(), false);
    ItemFactory::Get()->LoadXML(
        XML::OpenDocument(std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/item.xml", "items"));
    player->GetRankData()->SetRank(5);
    auto made = std::make_unique<Mission>(MissionType_Invasion, Faction_Zid);
    made->SetTitle("Invade Planet Kesh");
    Mission* mission = MissionSystem::Get()->RegisterMission(std::move(made));
    mission->AddWeaponDamage("combat blade", 800.0f);
    MissionSystem::Get()->CalculateMissionBadges(mission);
    constexpr int kZaptastic = 11;
    // Weapon damage feeds the melee score without adding to the player's general damage, so there
    // is no second badge.
    ASSERT_EQ(1u, mission->GetBadges().size());
    EXPECT_EQ(kZaptastic, mission->GetBadges()[0].first);
    EXPECT_EQ(BadgeMetal_Gold, mission->GetBadges()[0].second);
    EXPECT_NE(std::string::npos, ReadLogFile(logDir.Path()).find(" fMeleeDamageByPlayer=800.00 "));
    MissionSystem::Get()->DeleteAllMissions();
}
