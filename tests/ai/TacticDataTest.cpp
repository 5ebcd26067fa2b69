// What tactics remember of a person: the save that holds only what differs
// from the defaults (with its always-written burst flag and pairs of map
// entries in key order), the kinds that come only from the template, the
// enemy counts by range, task throttles and the reset groups.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ai/TacticData.h"
#include "ai/TaskType.h"
#include "core/LogSystem.h"
#include "core/TimeSystem.h"
#include "support/ObjectWorld.h"
#include "support/TestSystems.h"

namespace
{
// Names come back in document order with repeats kept, so comparing the whole vector checks order,
// count and the absence of extra children at once.
std::vector<std::string> ChildNames(const XmlElement& e)
{
    std::vector<std::string> names;
    for (const XmlElement& child : e.Children())
        names.push_back(child.Name());
    return names;
}

// The index picks among children of the same name, counting from 0. A missing child and a child
// without text both give an empty string, so a lost entry shows up as a failed comparison and not
// as a null read.
std::string TextOf(const XmlElement& e, const std::string& key, int index = 0)
{
    const XmlElement child = e.GetChild(key, index);
    return child && child.Text() ? child.Text() : "";
}

// Declared first in each test so that it outlives the data, whose calls read the clock and report
// to the log. The systems member is built before the constructor body runs, which is why the body
// can already set the time. Game time 100 is the base for the times the tests expect.
struct TacticDataWorld
{
    TestSystems systems{{"LogSystem", "OptionSystem", "TimeSystem"}};
    TacticDataWorld() { TimeSystem::Get()->SetGameTime(100.0f); }
    // The tests compare this with absolute numbers, so they rely on the count starting from zero
    // in each new world.
    int Asserts() const { return LogSystem::Get()->GetCountedAssertTotal(); }
};
}

TEST(TacticDataTest, AFreshPersonSavesOnlyWhetherItFiresInBursts)
{
    TacticDataWorld world;
    TacticData data(nullptr);
    const XmlElement saved = data.SaveXML("tactic_data");
    // The full list is compared, so a default that slipped into the save would fail here.
    EXPECT_EQ(ChildNames(saved), std::vector<std::string>{"use_fire_burst"});
    EXPECT_EQ(TextOf(saved, "use_fire_burst"), "false");

    // Mechs as targets: only switching them off is saved, and it comes back.
    data.m_targetMech = false;
    const XmlElement noMechs = data.SaveXML("tactic_data");
    EXPECT_EQ(TextOf(noMechs, "target_mech"), "false");
    // A fresh object has mechs on as targets, so the false checked below can only have come from
    // the load.
    TacticData loaded(nullptr);
    loaded.LoadXML(noMechs);
    EXPECT_FALSE(loaded.m_targetMech);
    EXPECT_EQ(world.Asserts(), 0);
}

TEST(TacticDataTest, TheTemplatesKindsAndWimpOutAreNeverSavedAndALoadKeepsTheTemplates)
{
    TacticDataWorld world;
    TacticData tmpl(nullptr);
    tmpl.LoadXML(ParseElement("<tactic_data><ground_tactic_sequence>StandAndFire</ground_tactic_sequence>"
                              "<ground_tactic_sequence>ChargeTarget</ground_tactic_sequence>"
                              "<pilot_tactic_sequence>FighterPilot</pilot_tactic_sequence>"
                              "<wimp_out_health_percent>0.3</wimp_out_health_percent>"
                              "<bail_out_if_friendly_obstacle>true</bail_out_if_friendly_obstacle></tactic_data>"));
    // Stops the test here if the kinds did not load; otherwise two empty lists would compare equal
    // at the end.
    ASSERT_EQ(tmpl.m_groundTactics, (std::vector<int>{TacticType_StandAndFire, TacticType_ChargeTarget}));
    TacticData person(tmpl, nullptr);
    EXPECT_EQ(person.m_pilotTactics, std::vector<int>{TacticType_FighterPilot});
    EXPECT_FLOAT_EQ(person.m_wimpOutHealthPercent, 0.3f);
    EXPECT_TRUE(person.m_bailOutIfFriendlyObstacle);

    const XmlElement saved = person.SaveXML("tactic_data");
    for (const char* never : {"ground_tactic_sequence", "pilot_tactic_sequence", "wimp_out_health_percent"})
        EXPECT_FALSE(saved.GetChild(never)) << never;
    // A save without the kinds leaves the template's kinds in place.
    TacticData reloaded(tmpl, nullptr);
    // The reloaded person starts from the same template and the save has no kind elements, so this
    // load must not clear the lists it finds.
    reloaded.LoadXML(saved);
    EXPECT_EQ(reloaded.m_groundTactics, tmpl.m_groundTactics);
    EXPECT_EQ(world.Asserts(), 0);
}

TEST(TacticDataTest, MapsAreSavedAsPairsInKeyOrderAndARunningKindComesBack)
{
    TacticDataWorld world;
    TacticData data(nullptr);
    // Also stamps the start with the current game time, which is the 100 read back after the load.
    data.SetCurrentTactic(TacticType_PursueAndAttack);
    data.SetTimeCurrentTacticTimeout(120.0f);
    // Entered in the opposite order to the one saved: ChargeTarget comes out first because the map
    // is walked by key, not by insertion.
    data.SetTacticFinishedTime(TacticType_StandAndFire, 90.0f);
    data.SetTacticFinishedTime(TacticType_ChargeTarget, 80.0f);
    data.SetTacticBanTime(TacticType_ThrowBomb, 103.0f);
    // Takes a delay, not a moment: 2 seconds at time 100 is kept as 102, with no random spread.
    // The timeout, finish and ban setters above store the given time as it is.
    data.SetChooseTargetThrottle(2.0f);
    // The key 10 is written by name and appears in the save as Turret.
    data.m_chanceMods[10] = 2.0f;
    data.m_distClose = 15.0f;
    const XmlElement saved = data.SaveXML("tactic_data");
    // Each map entry gives its key element and then its value element, so two finished tactics
    // give two alternating pairs.
    const std::vector<std::string> expected = {"current_tactic_sequence",
                                               "time_current_tactic_started",
                                               "time_current_tactic_timeout",
                                               "tactic_finished",
                                               "time_tactic_finished",
                                               "tactic_finished",
                                               "time_tactic_finished",
                                               "tactic_ban",
                                               "time_tactic_ban",
                                               "tactic_throttle",
                                               "tactic_throttle_time",
                                               "mobile_type",
                                               "chance_mod",
                                               "dist_close",
                                               "use_fire_burst"};
    EXPECT_EQ(ChildNames(saved), expected);
    EXPECT_EQ(TextOf(saved, "current_tactic_sequence"), "PursueAndAttack");
    EXPECT_EQ(TextOf(saved, "tactic_finished", 0), "ChargeTarget");
    EXPECT_EQ(TextOf(saved, "tactic_finished", 1), "StandAndFire");
    EXPECT_EQ(TextOf(saved, "tactic_throttle"), "ChooseTarget");
    EXPECT_EQ(TextOf(saved, "mobile_type"), "Turret");

    TacticData loaded(nullptr);
    loaded.LoadXML(saved);
    EXPECT_EQ(loaded.GetCurrentTactic(), TacticType_PursueAndAttack);
    EXPECT_FLOAT_EQ(loaded.GetTimeCurrentTacticStarted(), 100.0f);
    EXPECT_FLOAT_EQ(loaded.GetTimeCurrentTacticTimeout(), 120.0f);
    EXPECT_FLOAT_EQ(loaded.GetTacticFinishedTime(TacticType_ChargeTarget), 80.0f);
    EXPECT_FLOAT_EQ(loaded.GetTacticBanTime(TacticType_ThrowBomb), 103.0f);
    EXPECT_FLOAT_EQ(loaded.GetTaskThrottleTime(TaskType_ChooseTarget), 102.0f);
    EXPECT_FLOAT_EQ(loaded.m_chanceMods[10], 2.0f);
    EXPECT_FLOAT_EQ(loaded.m_distClose, 15.0f);
    EXPECT_EQ(world.Asserts(), 0);
}

TEST(TacticDataTest, UnequalKeyAndValueListsLoadTheirWholePairsOnly)
{
    TacticDataWorld world;
    TacticData data(nullptr);
    // Keys and times are matched by position: ThrowBomb takes 130, and ShootRocket has no time
    // left to take. The mismatch is reported once, and a tactic without a ban reads as -1.
    data.LoadXML(ParseElement("<tactic_data><tactic_ban>ThrowBomb</tactic_ban><tactic_ban>ShootRocket</tactic_ban>"
                              "<time_tactic_ban>130</time_tactic_ban></tactic_data>"));
    EXPECT_EQ(world.Asserts(), 1);
    EXPECT_FLOAT_EQ(data.GetTacticBanTime(TacticType_ThrowBomb), 130.0f);
    EXPECT_FLOAT_EQ(data.GetTacticBanTime(TacticType_ShootRocket), -1.0f) << "an unpaired key is left out";
}

TEST(TacticDataTest, EnemiesAreCountedWithinTheirRangeEndsIncluded)
{
    TacticDataWorld world;
    TacticData data(nullptr);
    // Enemies hold the squared distance, so 5 is stored as 25, while the range calls take plain
    // distances. Ids run from 1 in the order of the list.
    for (float distance : {5.0f, 10.0f, 34.9f, 35.0f, 150.0f, 151.0f})
        data.m_enemies.push_back({MID(data.m_enemies.size() + 1), distance * distance});
    // Counts 5 and 10; the upper end belongs to the range.
    EXPECT_EQ(data.CountEnemiesInRange(0.0f, 10.0f), 2);
    // Counts 35 and 150, leaving out 34.9 and 151 just beyond either end.
    EXPECT_EQ(data.CountEnemiesInRange(35.0f, 150.0f), 2);
    EXPECT_EQ(data.CountEnemiesInRange(0.0f, 34.9f), 3);
    EXPECT_EQ(data.GetNearestEnemy(), MID(1));
    EXPECT_FLOAT_EQ(data.GetNearestEnemyDistance(), 5.0f);
    EXPECT_EQ(data.CountFriendsInRange(0.0f, 1000.0f), 0);
}

TEST(TacticDataTest, ThrottlesVaryByAQuarterAndResetsSetTheirOwnValues)
{
    TacticDataWorld world;
    TacticData data(nullptr);
    // The starting values lie outside the possible results, so the first draw replaces both.
    float least = 1e9f, most = 0.0f;
    for (int i = 0; i < 400; ++i)
    {
        // A quarter of 4 is 1, so the delay falls between 3 and 5 and the stored time between 103
        // and 105. Each call replaces the previous time; if they added up, the upper bound would
        // soon be passed.
        data.ThrottleTask(TaskType_Fire, 4.0f);
        least = std::min(least, data.GetTaskThrottleTime(TaskType_Fire));
        most = std::max(most, data.GetTaskThrottleTime(TaskType_Fire));
    }
    EXPECT_GE(least, 103.0f);
    EXPECT_LE(most, 105.0f);
    // These two bounds show that the delay really varies and reaches near both ends, which a fixed
    // 104 would not.
    EXPECT_LT(least, 103.5f);
    EXPECT_GT(most, 104.5f);
    // A negative delay is stored unchanged, neither varied nor added to the clock, which would
    // have given about 99.
    data.ThrottleTask(TaskType_ReloadWeapon, -1.0f);
    EXPECT_FLOAT_EQ(data.GetTaskThrottleTime(TaskType_ReloadWeapon), -1.0f);

    data.ResetObstacleState();
    EXPECT_FLOAT_EQ(data.m_percentDistObstacleThreshold, 1.0f);
    EXPECT_FLOAT_EQ(data.m_percentDistObstacle, 0.0f);
    // All three are moved away from their reset values first, so the checks can tell what the
    // reset touches.
    data.m_correctWeaponEquipped = true;
    data.m_considerDamage = true;
    data.m_targetMech = false;
    data.ResetTargetSettings();
    EXPECT_TRUE(data.m_correctWeaponEquipped) << "the target reset leaves the weapon alone";
    EXPECT_FALSE(data.m_considerDamage);
    EXPECT_TRUE(data.m_targetMech);

    // Starting the running kind again stamps its end and starts it now.
    data.SetCurrentTactic(TacticType_StandAndFire);
    // Moving the clock separates the second start from the first; without it both stamps would
    // read 100.
    TimeSystem::Get()->SetGameTime(110.0f);
    data.SetCurrentTactic(TacticType_StandAndFire);
    EXPECT_FLOAT_EQ(data.GetTacticFinishedTime(TacticType_StandAndFire), 110.0f);
    EXPECT_FLOAT_EQ(data.GetTimeCurrentTacticStarted(), 110.0f);
}
