// How a person's tactic kind is chosen and run: the best score wins, bans
// and a kind that stops itself, a re-choice after the timeout, nothing left
// to choose, a station's holo challenge, the steps with their throttles and
// exclusive holds, a failing task, the multipliers with their save, the odds
// and fire scales, the distance bands, a hit by another attacker, and the
// diagnosed person's steps in the diagnosis text, and the steps of a concurrent
// kind with their either-or conditions.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ai/ActivitySystem.h"
#include "ai/PilotData.h"
#include "ai/TacticData.h"
#include "ai/TacticDirectory.h"
#include "ai/TacticSequence.h"
#include "ai/TacticSystem.h"
#include "ai/TaskType.h"
#include "combat/CombatData.h"
#include "combat/DamageSystem.h"
#include "combat/HealthData.h"
#include "console/DiagnosticsSystem.h"
#include "core/OptionSystem.h"
#include "core/TimeSystem.h"
#include "objects/Action.h"
#include "objects/ActionData.h"
#include "objects/Person.h"
#include "physics/PersonMovementData.h"
#include "story/TutorialSystem.h"
#include "strategy/Faction.h"
#include "support/TacticGround.h"
#include "world/SceneSystem.h"

using tactictest::FighterTemplate;
using tactictest::TacticGround;

namespace
{
// The length of each list matters below: the loner has one kind to go to, the pair two, so the
// same failing step ends the pair's kind and leaves the loner's. These two are also the ones made
// with false as the last argument, and the failing weapon choice needs them to be without a gun.
const std::string kFighters =
    FighterTemplate("gunner", "Ostravine", {"StandAndFire", "PursueAndAttack", "TakeCoverAndAttack"}) +
    FighterTemplate("loner", "Ostravine", {"StandAndFire"}, false) +
    FighterTemplate("pair", "Ostravine", {"StandAndFire", "PursueAndAttack"}, false) +
    FighterTemplate("coverer", "Ostravine", {"TakeCoverAndAttack"}) +
    FighterTemplate("raider", "Zid", {"StandAndFire"});

// Steps that show what ran: a held step (Retreat goes on for ever) keeps
// AssessOdds behind it from running; a failing one (no gun to choose).
const std::string kStepKinds = R"(<tactic>
  <StandAndFire><type>StandAndFire</type>
    <tactic><task>Retreat</task><exclusive>true</exclusive><throttle>1</throttle></tactic>
    <tactic><task>AssessOdds</task><exclusive>false</exclusive><throttle>2</throttle></tactic>
  </StandAndFire>
  <PursueAndAttack><type>PursueAndAttack</type>
    <tactic><task>AssessOdds</task><exclusive>false</exclusive><throttle>2</throttle></tactic>
    <tactic><task>ChooseWeapon</task><exclusive>true</exclusive><throttle>1</throttle></tactic>
  </PursueAndAttack>
</tactic>)";

// Hands out a reference into the person's own data, so a test can hold it across several calls and
// read what each one changed. Neither the person nor his tactic data is checked for null here.
TacticData& Data(Person* person)
{
    return *person->GetTacticData();
}

Scene* CurrentScene()
{
    return SceneSystem::Get()->GetCurrentScene();
}
}

TEST(TacticSystemTest, ASecondCreateOfTheSystemOrTheDirectoryIsReportedAndKeepsTheOneThere)
{
    // The ground comes first in each test, since the systems are fetched with Get() only after it
    // is up.
    TacticGround ground(kFighters);
    TacticSystem* system = TacticSystem::Get();
    TacticDirectory* directory = TacticDirectory::Get();
    ASSERT_TRUE(system && directory);
    // Asserts are counted against this start value, so the two refused creates show as exactly two
    // more, one from each.
    const int asserts = ground.Asserts();
    EXPECT_EQ(TacticSystem::Create(), system);
    EXPECT_EQ(TacticDirectory::Create(), directory);
    EXPECT_EQ(TacticSystem::Get(), system);
    EXPECT_EQ(TacticDirectory::Get(), directory);
    EXPECT_EQ(ground.Asserts(), asserts + 2);
}

TEST(TacticSystemTest, TheBestScoreWinsBansSkipAndAKindThatStopsItselfIsReplacedInTheSameThink)
{
    TacticGround ground(kFighters);
    Person* gunner = ground.Add("gunner", 40, 40);
    ASSERT_TRUE(gunner);
    TacticSystem& tactics = *TacticSystem::Get();
    // One reference serves both choices; the second ChooseTactic writes to the same data.
    TacticData& data = Data(gunner);
    // Unhurt: PursueAndAttack 1, TakeCoverAndAttack 0.35, StandAndFire 0.1.
    tactics.ChooseTactic(gunner);
    EXPECT_EQ(data.GetCurrentTactic(), TacticType_PursueAndAttack);
    EXPECT_FLOAT_EQ(data.m_distTooFar, 100.0f) << "its begin set its bands";
    EXPECT_TRUE(data.m_useFireBurst);
    EXPECT_FLOAT_EQ(data.GetTimeCurrentTacticTimeout(), GameNow() + 20.0f);

    // A friend in its way makes it bail out: banned for 3 s and replaced at
    // once by the next best.
    data.m_bailOutIfFriendlyObstacle = true;
    data.m_lastLineOfFire = 4;
    // No game time has passed since the first choice, so its 20 s timeout is still far off; only
    // the bail-out can bring on the change of kind here.
    tactics.ChooseTactic(gunner);
    EXPECT_EQ(data.GetCurrentTactic(), TacticType_TakeCoverAndAttack);
    // Bans and finish times are points in game time, not durations: the ban runs out at now + 3,
    // while the finish is stamped now.
    EXPECT_FLOAT_EQ(data.GetTacticBanTime(TacticType_PursueAndAttack), GameNow() + 3.0f);
    EXPECT_FLOAT_EQ(data.GetTacticFinishedTime(TacticType_PursueAndAttack), GameNow());
    EXPECT_FALSE(data.m_useFireBurst) << "its end cleared its settings";
    // The 100 set by the first kind must not outlive it.
    EXPECT_FLOAT_EQ(data.m_distTooFar, 125.0f);
    EXPECT_EQ(ground.Asserts(), 0);
}

TEST(TacticSystemTest, AKindChosenAgainAfterItsTimeoutNeitherBeginsNorEnds)
{
    TacticGround ground(kFighters);
    Person* coverer = ground.Add("coverer", 40, 40);
    TacticData& data = Data(coverer);
    TacticSystem::Get()->ChooseTactic(coverer);
    ASSERT_EQ(data.GetCurrentTactic(), TacticType_TakeCoverAndAttack);
    // Kept to tell a renewed kind from a restarted one: a restart would stamp a new start time.
    const float started = data.GetTimeCurrentTacticStarted();
    // A marker that a second begin would overwrite. It has to be set after the first choice, whose
    // own begin has already run by then.
    data.m_secStayInCover = 9.0f;
    // One second past the 25 s timeout, so the next call really makes a new choice instead of
    // keeping the running kind. Chosen at time 0, the kind times out at 25, is chosen again at 26
    // and then lasts until 51.
    TimeSystem::Get()->AddGameTime(26.0f);
    TacticSystem::Get()->ChooseTactic(coverer);
    EXPECT_EQ(data.GetCurrentTactic(), TacticType_TakeCoverAndAttack);
    EXPECT_FLOAT_EQ(data.GetTimeCurrentTacticStarted(), started);
    EXPECT_FLOAT_EQ(data.GetTimeCurrentTacticTimeout(), GameNow() + 25.0f);
    EXPECT_FLOAT_EQ(data.m_secStayInCover, 9.0f) << "no begin ran again";
    // -1 stands for a kind that has not finished yet.
    EXPECT_FLOAT_EQ(data.GetTacticFinishedTime(TacticType_TakeCoverAndAttack), -1.0f) << "no end ran";

    // With every kind banned nothing is chosen: the kind ends and the bans
    // are cleared.
    TimeSystem::Get()->AddGameTime(26.0f);
    // The ban is set after the clock has moved on; set before, its 10 s would have run out within
    // the 26 s and the kind could be chosen again.
    data.SetTacticBanTime(TacticType_TakeCoverAndAttack, GameNow() + 10.0f);
    TacticSystem::Get()->ChooseTactic(coverer);
    EXPECT_FALSE(data.HasCurrentTactic());
    // The ban still had 10 s to run, so -1 shows that it was cleared and did not merely expire.
    EXPECT_FLOAT_EQ(data.GetTacticBanTime(TacticType_TakeCoverAndAttack), -1.0f);
    EXPECT_FLOAT_EQ(data.GetTacticFinishedTime(TacticType_TakeCoverAndAttack), GameNow());
}

TEST(TacticSystemTest, InAStationsHoloChallengeAFighterAlwaysStandsAndFires)
{
    TacticGround ground(kFighters);
    Person* gunner = ground.Add("gunner", 40, 40);
    // The same fighter in a station, where no score counts.
    Station station;
    // Kept so that it can be put back: the station is a local object and must not stay the current
    // scene once the test returns.
    Scene* landscape = CurrentScene();
    SceneSystem::Get()->SetCurrentScene(&station);
    TacticSystem::Get()->ChooseTactic(gunner);
    // On the open ground this fighter picks PursueAndAttack with a score of 1 against 0.1. An
    // EXPECT is used because a failing ASSERT would leave the test at once and skip putting the
    // scene back.
    EXPECT_EQ(Data(gunner).GetCurrentTactic(), TacticType_StandAndFire);
    SceneSystem::Get()->SetCurrentScene(landscape);
}

TEST(TacticSystemTest, AHeldStepKeepsTheLaterOnesBackAndAFailureEndsAKindOnlyWithAnotherToGoTo)
{
    TacticGround ground(kFighters, kStepKinds);
    // Taken after the ground has loaded the step kinds, so that the last check covers only what
    // running the steps reports.
    const int asserts = ground.Asserts();
    Person* loner = ground.Add("loner", 40, 40);
    Person* pair = ground.Add("pair", 80, 80);
    TacticSystem& tactics = *TacticSystem::Get();
    TacticData& lonerData = Data(loner);
    // The kind is set directly and not chosen, so scores play no part and the steps run are known.
    lonerData.SetCurrentTactic(TacticType_StandAndFire);
    // Several frames, because a held step must keep the later one back in each frame and not just
    // in the first.
    for (int frame = 0; frame < 5; ++frame)
        tactics.RunCurrentTactic(loner, TacticGround::kDt);
    EXPECT_FLOAT_EQ(lonerData.GetTaskThrottleTime(TaskType_Retreat), -1.0f) << "an ongoing task is not throttled";
    EXPECT_FLOAT_EQ(lonerData.GetTaskThrottleTime(TaskType_AssessOdds), -1.0f) << "the held step never ran";

    // The pair has no gun: the weapon choice fails. With another kind to go
    // to, the kind ends and is banned for 20 s; alone it would stay.
    TacticData& pairData = Data(pair);
    pairData.SetCurrentTactic(TacticType_PursueAndAttack);
    pairData.m_currentTacticWeaponType = 1;
    // The steps run in order: AssessOdds is not exclusive, so it runs and lets ChooseWeapon have
    // its turn, which then fails and ends the kind.
    tactics.RunCurrentTactic(pair, TacticGround::kDt);
    EXPECT_FALSE(pairData.HasCurrentTactic());
    EXPECT_FLOAT_EQ(pairData.GetTacticBanTime(TacticType_PursueAndAttack), GameNow() + 20.0f);
    const float odds = pairData.GetTaskThrottleTime(TaskType_AssessOdds);
    // The throttle of 2 s is accepted with a spread of 0.5 s either way, so an exact compare would
    // not do. That it is set at all shows that the step ahead of the failing one ran.
    EXPECT_GE(odds, GameNow() + 1.5f);
    EXPECT_LE(odds, GameNow() + 2.5f);

    // The loner's template does not list this kind; it is put on him directly so that he meets the
    // same failure as the pair, but with only one kind in his list.
    lonerData.SetCurrentTactic(TacticType_PursueAndAttack);
    lonerData.m_currentTacticWeaponType = 1;
    tactics.RunCurrentTactic(loner, TacticGround::kDt);
    EXPECT_EQ(lonerData.GetCurrentTactic(), TacticType_PursueAndAttack) << "its only kind stays";
    // A failed step is throttled too, so a kind that stays does not try it again at once.
    EXPECT_GT(lonerData.GetTaskThrottleTime(TaskType_ChooseWeapon), GameNow());
    // A task that fails is an ordinary outcome and reports no assert.
    EXPECT_EQ(ground.Asserts(), asserts);
}

TEST(TacticSystemTest, MultipliersExpireAreSavedAsTriplesAndTheResetClearsTheRocketClock)
{
    TacticGround ground(kFighters);
    TacticSystem& tactics = *TacticSystem::Get();
    tactics.SetChargeTargetMultiplier(0.1f, 10.0f);
    EXPECT_FLOAT_EQ(tactics.GetTacticMultiplier(TacticType_ChargeTarget), 0.1f);
    // A kind without an entry gets 1, which leaves its score as it is.
    EXPECT_FLOAT_EQ(tactics.GetTacticMultiplier(TacticType_StandAndFire), 1.0f);
    const XmlElement saved = tactics.SaveState();
    EXPECT_STREQ(saved.Name(), "TacticSystem");
    EXPECT_STREQ(saved.GetChild("tactic").Text(), "ChargeTarget");
    // The timeout is saved as the game time at which it ends, not as the seconds left, so it only
    // fits a clock that is loaded along with it.
    EXPECT_FLOAT_EQ(std::stof(saved.GetChild("timeout").Text()), GameNow() + 10.0f);

    tactics.SetLastRocketTime(3);
    tactics.ResetState();
    EXPECT_FLOAT_EQ(tactics.GetTacticMultiplier(TacticType_ChargeTarget), 1.0f);
    // A clock stamped before a load would hold the loaded game's rockets back.
    EXPECT_FLOAT_EQ(tactics.GetLastRocketTime(3), -1.0f);
    // The saved element was taken before the reset, so it brings the multiplier back with its old
    // end time.
    tactics.LoadState(saved);
    EXPECT_FLOAT_EQ(tactics.GetTacticMultiplier(TacticType_ChargeTarget), 0.1f);
    // Half a second past the 10 s; the loaded entry must run out just as the first one would have.
    TimeSystem::Get()->AddGameTime(10.5f);
    EXPECT_FLOAT_EQ(tactics.GetTacticMultiplier(TacticType_ChargeTarget), 1.0f);
    EXPECT_EQ(tactics.SaveState().CountAllChildren(), 0) << "an expired entry is removed";

    const int before = ground.Asserts();
    tactics.SetChargeTargetMultiplier(0.5f, 30.0f);
    // The first entry lacks its timeout, which leaves five children where two triples need six.
    // The Summon entry is whole, yet it is not taken either: a load counts as a whole or not at
    // all.
    tactics.LoadState(ParseElement("<TacticSystem><tactic>ChargeTarget</tactic><multiplier>0.1</multiplier>"
                                   "<tactic>Summon</tactic><multiplier>0.1</multiplier><timeout>500</timeout>"
                                   "</TacticSystem>"));
    // One report for the whole load, not one for each entry.
    EXPECT_EQ(ground.Asserts(), before + 1);
    EXPECT_FLOAT_EQ(tactics.GetTacticMultiplier(TacticType_ChargeTarget), 0.5f) << "the table is kept";
    EXPECT_FLOAT_EQ(tactics.GetTacticMultiplier(TacticType_Summon), 1.0f);
}

// The odds are friends divided by enemies, and the scales only change when they fall below 1. The
// burst scale then grows as 2 - odds, while the delay scale is 0.5 at both of the low odds tried.
TEST(TacticSystemTest, TheOddsOfTheLastEnemyQuerySetTheFireScales)
{
    TacticGround ground(kFighters);
    Person* loner = ground.Add("loner", 40, 40);
    TacticSystem& tactics = *TacticSystem::Get();
    TacticData& data = Data(loner);
    struct Case
    {
        TacticData::Counts counts;
        float odds, burst, delay;
    };
    // With nobody counted there is nothing to divide by, and the odds are a fixed 100, which
    // leaves both scales at 1.
    TacticData::Counts none;
    // 1 friend against 4 enemies gives 0.25 and a burst scale of 2 - 0.25 = 1.75. GetOdds adds
    // nothing for the person himself.
    TacticData::Counts quarter;
    quarter.friendlyPersons = 1;
    quarter.enemyPersons = 4;
    // An enemy mech weighs as much as 4 persons: 2 / 4 = 0.5, and the burst scale is 1.5.
    TacticData::Counts mech;
    mech.friendlyPersons = 2;
    mech.enemyMechs = 1;
    // Turrets and fliers weigh the same here, 3 / 1 = 3; odds above 1 do not push the burst scale
    // below 1.
    TacticData::Counts strong;
    strong.friendlyTurrets = 3;
    strong.enemyFliers = 1;
    const Case cases[] = {{none, 100.0f, 1.0f, 1.0f},
                          {quarter, 0.25f, 1.75f, 0.5f},
                          {mech, 0.5f, 1.5f, 0.5f},
                          {strong, 3.0f, 1.0f, 1.0f}};
    for (const Case& c : cases)
    {
        // The counts are written straight into the data in place of an enemy query, so no other
        // persons need to stand on the ground.
        data.m_counts = c.counts;
        EXPECT_FLOAT_EQ(tactics.GetOdds(loner), c.odds);
        EXPECT_FLOAT_EQ(tactics.GetFireBurstScale(loner), c.burst);
        EXPECT_FLOAT_EQ(tactics.GetFireDelayScale(loner), c.delay);
    }
}

TEST(TacticSystemTest, DistanceBandsAreMeasuredBetweenTheBodiesAndWidenForTwoTallOnes)
{
    TacticGround ground(kFighters);
    Person* loner = ground.Add("loner", 10, 64);
    // Starts on the same spot as the loner; each case below moves it along x to its own distance.
    Person* target = ground.Add("raider", 10, 64);
    TacticSystem& tactics = *TacticSystem::Get();
    TacticData& data = Data(loner);
    float distance = -1.0f;
    EXPECT_EQ(tactics.GetDistanceBand(loner, target, &distance), DistanceBand_TooFar) << "no limits set";
    data.m_distTooClose = 2.0f;
    data.m_distClose = 15.0f;
    data.m_distFar = 50.0f;
    data.m_distTooFar = 100.0f;
    // Centres 1 apart more than the gap; each body is 1 wide.
    const struct
    {
        // The free space between the two bodies, which is what the limits 2, 15, 50 and 100 are
        // compared with: 10 lies between 2 and 15 and is close, 30 lies between 15 and 50 and is
        // medium.
        float gap;
        DistanceBand band;
    } cases[] = {{1.0f, DistanceBand_TooClose},
                 {10.0f, DistanceBand_Close},
                 {30.0f, DistanceBand_Medium},
                 {80.0f, DistanceBand_Far},
                 {110.0f, DistanceBand_TooFar}};
    for (const auto& c : cases)
    {
        // Half a width of each body, 0.5 + 0.5, lies between the centres besides the gap, so a gap
        // of 10 needs centres 11 apart.
        PhysicsSystem::Get()->SetMobilePosition(loner->GetPosition() + Ogre::Vector3(c.gap + 1.0f, 0, 0), target);
        EXPECT_EQ(tactics.GetDistanceBand(loner, target, &distance), c.band) << c.gap;
        EXPECT_NEAR(distance, c.gap, 0.05f);
    }
    // Two bodies taller than 4 (here the limits of a width of 0 and a height
    // of 5, as mechs have) get bands half as wide again: 30 is close.
    loner->GetMovementData()->capsule_height = 4.0f;
    target->GetMovementData()->capsule_height = 4.0f;
    PhysicsSystem::Get()->SetMobilePosition(loner->GetPosition() + Ogre::Vector3(31.0f, 0, 0), target);
    // Widened, the close limit is 15 x 1.5 = 22.5 and the far one 50 x 1.5 = 75, so a gap of 30 is
    // still medium.
    EXPECT_EQ(tactics.GetDistanceBand(loner, target, &distance), DistanceBand_Medium);
    // Chosen so that the widening decides: 30 is beyond a plain 21 but within 21 x 1.5 = 31.5.
    data.m_distClose = 21.0f;
    EXPECT_EQ(tactics.GetDistanceBand(loner, target, &distance), DistanceBand_Close) << "30 < 21 x 1.5";
    const int before = ground.Asserts();
    // A missing target gives the error band and one assert; the distance pointer may be null as
    // well.
    EXPECT_EQ(tactics.GetDistanceBand(loner, nullptr, nullptr), DistanceBand_Error);
    EXPECT_EQ(ground.Asserts(), before + 1);
}

TEST(TacticSystemTest, AHitByAnotherThanItsTargetBringsTheTargetChoiceWithinHalfASecond)
{
    TacticGround ground(kFighters);
    Person* loner = ground.Add("loner", 40, 40);
    Person* raider = ground.Add("raider", 60, 40);
    TacticData& data = Data(loner);
    TacticSystem& tactics = *TacticSystem::Get();
    // The loner has no target yet, so a hit by anyone comes from another than his target.
    tactics.OnDamaged(loner, raider->GetMID());
    EXPECT_FLOAT_EQ(data.GetTaskThrottleTime(TaskType_ChooseTarget), -1.0f) << "no throttle, nothing to bring on";
    data.SetChooseTargetThrottle(5.0f);
    tactics.OnDamaged(loner, raider->GetMID());
    // The wait of 5 s is cut to 0.5 s; it is not dropped altogether.
    EXPECT_FLOAT_EQ(data.GetTaskThrottleTime(TaskType_ChooseTarget), GameNow() + 0.5f);
    // Hits by its own target change nothing.
    data.SetChooseTargetThrottle(5.0f);
    // The throttle was set to 5 s again just before, as the last hit had cut it; otherwise the
    // unchanged value could not be told from a shortened one.
    loner->GetCombatData()->SetTarget(raider->GetMID());
    tactics.OnDamaged(loner, raider->GetMID());
    EXPECT_FLOAT_EQ(data.GetTaskThrottleTime(TaskType_ChooseTarget), GameNow() + 5.0f);
    // Every hit tells the tactics, through the one damage entry.
    Person* gunner = ground.Add("gunner", 40, 60);
    data.SetChooseTargetThrottle(5.0f);
    // The loner still has the raider as his target, so this hit comes from another. The gunner is
    // of the loner's own faction, and the hit counts all the same.
    DamageSystem::Get()->ApplyDamage(loner, 1.0f, DamageType_Impact, gunner->GetMID(), MobileType_Person,
                                     gunner->GetFaction(), false, loner->GetPosition(), Ogre::ColourValue::White,
                                     nullptr);
    // Without this a hit that did no damage would look like a fault in the tactics.
    ASSERT_LT(loner->GetHealthData()->m_health, loner->GetHealthData()->m_maxHealth) << "the hit counted";
    EXPECT_FLOAT_EQ(data.GetTaskThrottleTime(TaskType_ChooseTarget), GameNow() + 0.5f);
}

TEST(TacticSystemTest, TheDiagnosedPersonsStepsAreWrittenIntoTheDiagnosisWhileDiagnosticsAreOn)
{
    TacticGround ground(kFighters, kStepKinds);
    Person* loner = ground.Add("loner", 40, 40);
    Person* other = ground.Add("loner", 80, 80);
    // Both persons run the same kind, so if the wrong one wrote too, the line would stand in the
    // text twice.
    for (Person* person : {loner, other})
        Data(person).SetCurrentTactic(TacticType_StandAndFire);
    DiagnosticsSystem* diagnostics = DiagnosticsSystem::Get();
    diagnostics->SetDiagnosedMID(loner->GetMID());
    for (const bool on : {true, false})
    {
        OptionSystem::Get()->m_enableDiagnostics = on;
        // Cleared in each pass, so the text of the first pass cannot pass for output of the
        // second, where nothing may be written.
        diagnostics->ClearDiagnosis();
        TacticSystem::Get()->RunCurrentTactic(loner, TacticGround::kDt);
        TacticSystem::Get()->RunCurrentTactic(other, TacticGround::kDt);
        // The held first step is the only one that runs.
        EXPECT_EQ(diagnostics->GetDiagnosis(), on ? "Task: Retreat (Ongoing) \n" : "") << on;
    }
    // Leaves neither a diagnosed person nor any text behind in the shared diagnostics.
    diagnostics->SetDiagnosedMID(0);
    diagnostics->ClearDiagnosis();
}

TEST(TacticSystemTest, APersonLeavingHisSceneEndsHisTacticAndGivesBackHisCover)
{
    TacticGround ground(kFighters);
    Person* coverer = ground.Add("coverer", 40, 40);
    TacticData& data = Data(coverer);
    TacticSystem::Get()->ChooseTactic(coverer);
    ASSERT_EQ(data.GetCurrentTactic(), TacticType_TakeCoverAndAttack);
    const Ogre::Vector3 cover = TacticGround::Ground(44, 40);
    // The claim lives in the path system under the person's id, while the position is kept in his
    // tactic data. Both are set here, because the end of the kind has to find the position in
    // order to give up the claim.
    PathSystem::Get()->ClaimCover(coverer->GetMID(), cover);
    data.m_coverPosition = cover;
    ASSERT_TRUE(PathSystem::Get()->IsCoverClaimed(cover));

    // Only takes him out of the scene; his data is still read afterwards through the reference.
    ground.world.GetScene().RemoveMobile(coverer);
    EXPECT_FALSE(data.HasCurrentTactic()) << "nothing left to take up again later";
    EXPECT_FLOAT_EQ(data.GetTacticFinishedTime(TacticType_TakeCoverAndAttack), GameNow());
    EXPECT_FALSE(PathSystem::Get()->IsCoverClaimed(cover)) << "its end step gave the cover back";
    EXPECT_EQ(ground.Asserts(), 0);
}

TEST(TacticSystemTest, APersonWithoutATargetRunsTacticsEveryTwoSecondsAndNotAtAllWhenSwitchedOff)
{
    TacticGround ground(kFighters);
    Person* loner = ground.Add("loner", 40, 40);
    TacticSystem& tactics = *TacticSystem::Get();
    TacticData& data = Data(loner);
    EXPECT_TRUE(tactics.Update(loner, TacticGround::kDt)) << "the first look for enemies";
    const float next = data.m_timeNextEnemyDetect;
    // The next look is due after 2 s with a spread of 0.2 s, and the steps below stay clear of it
    // on both sides: 1.7 s is before the earliest, 1.7 + 0.6 = 2.3 s after the latest.
    EXPECT_GE(next, GameNow() + 1.8f);
    EXPECT_LE(next, GameNow() + 2.2f);
    TimeSystem::Get()->AddGameTime(1.7f);
    EXPECT_FALSE(tactics.Update(loner, TacticGround::kDt)) << "its activity runs in between";
    TimeSystem::Get()->AddGameTime(0.6f);
    EXPECT_TRUE(tactics.Update(loner, TacticGround::kDt));

    // Each switch keeps tactics off even when the look is due.
    struct Gate
    {
        const char* name;
        // Called with true to keep tactics off and with false to let them run again.
        std::function<void(bool)> set;
    };
    const Gate gates[] = {
        {"AI switched off", [](bool on) { ActivitySystem::Get()->SetAIDisabled(on); }},
        {"tactics disabled", [&](bool on) { data.m_tacticsDisabled = on; }},
        {"dying",
         [&](bool on) {
             // Dying is an action, so this gate starts and finishes one instead of setting a flag.
             if (on)
                 loner->GetActionData()->StartAction(ActionType_Die, true, true);
             else
                 loner->GetActionData()->FinishAction(ActionType_Die, GameNow());
         }},
    };
    for (const Gate& gate : gates)
    {
        // More than the longest wait of 2.2 s, so the look is due and a false can only come from
        // the gate.
        TimeSystem::Get()->AddGameTime(2.5f);
        gate.set(true);
        EXPECT_FALSE(tactics.Update(loner, TacticGround::kDt)) << gate.name;
        gate.set(false);
        // No time has passed since the refused call, so the look must still be due: a gate that is
        // on does not use it up.
        EXPECT_TRUE(tactics.Update(loner, TacticGround::kDt)) << gate.name;
    }
}

TEST(TacticSystemTest, AConcurrentKindsStepsRunBesideTheCurrentOneWhenEitherOfTheirConditionsHolds)
{
    // The concurrent kind's first step goes on for ever but holds nothing
    // back; its second looks for enemies when hurt or holding a target.
    const std::string kinds = R"(<tactic>
      <StandAndFire><type>StandAndFire</type>
        <tactic><task>Retreat</task><exclusive>true</exclusive><throttle>1</throttle></tactic>
      </StandAndFire>
      <UseStim><type>UseStim</type><is_concurrent_tactic>true</is_concurrent_tactic>
        <tactic><task>Retreat</task><exclusive>true</exclusive><throttle>1</throttle></tactic>
        <tactic><task>QueryEnemyPositions</task><exclusive>false</exclusive><throttle>2</throttle>
          <condition>TakingDamage</condition><condition>HasAttackTarget</condition></tactic>
      </UseStim>
    </tactic>)";
    TacticGround ground(FighterTemplate("medic", "Ostravine", {"StandAndFire", "UseStim"}) + kFighters, kinds);
    Person* medic = ground.Add("medic", 40, 40);
    Person* raider = ground.Add("raider", 60, 40);
    ground.Run(0.2f);
    // Keeps the persons' own updates from running tactics. The direct calls below still run the
    // concurrent steps, so the flag does not stop those.
    for (Person* person : {medic, raider})
        Data(person).m_tacticsDisabled = true;
    TacticSystem& tactics = *TacticSystem::Get();
    TacticData& data = Data(medic);
    data.SetCurrentTactic(TacticType_StandAndFire);
    // Reads the result of the last run and readies the next one, so it is called exactly once
    // after each run. The enemies are emptied so that what one look found cannot count for the
    // next.
    const auto looked = [&] {
        const bool saw = !data.m_enemies.empty();
        data.m_enemies.clear();
        TimeSystem::Get()->AddGameTime(3.1f);  // past the throttle and the hit
        return saw;
    };

    tactics.RunConcurrentTactics(medic, TacticGround::kDt);
    EXPECT_FALSE(looked()) << "neither hurt nor holding a target";
    // Hurt through his health data, without a target being set, so that only the first condition
    // holds.
    medic->GetHealthData()->OnDamaged(raider->GetMID(), Faction_Zid, 1.0f, 0, Ogre::ColourValue::White);
    tactics.RunConcurrentTactics(medic, TacticGround::kDt);
    EXPECT_TRUE(looked()) << "hurt a moment ago";
    // The hit is 3.1 s old by now and no longer counts, so the target alone lets the step run.
    medic->GetPilotData()->GetTargetQuery().SetTarget(raider->GetMID());
    tactics.RunConcurrentTactics(medic, TacticGround::kDt);
    EXPECT_TRUE(looked()) << "holding a target";
    EXPECT_EQ(data.GetCurrentTactic(), TacticType_StandAndFire) << "the current kind is left alone";
}
