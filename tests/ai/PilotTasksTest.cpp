// The pilot tasks and the pilot's conditions in a star system with real
// ships: a target met head on makes the pilot swoop without a missile, a
// target destroyed since the last look is dropped with the beam stopped,
// and taking damage by the pilot's traits (a pilot who never retreats never
// counts as taking damage, even just after arriving); the sideways dodge
// after a heavy hit from ahead, the shield generator raised by the pilot's
// health share, a battleship turning away from a station in its way and its
// brake, move and roll pattern, the quicker turn aside from a target met head
// on, the boost of a pilot dodging damage, the steps' pilot conditions, and
// what the pilot tasks answer outside the current scene.
#include <gtest/gtest.h>

#include <OgreSceneNode.h>

#include "ai/FlightSystem.h"
#include "ai/PilotData.h"
#include "ai/TacticData.h"
#include "ai/TacticDirectory.h"
#include "ai/TacticSequence.h"
#include "ai/TacticSystem.h"
#include "ai/Task.h"
#include "ai/TaskDirectory.h"
#include "combat/CombatSystem.h"
#include "combat/HealthData.h"
#include "core/LogSystem.h"
#include "core/TimeSystem.h"
#include "objects/Beam.h"
#include "objects/Engine.h"
#include "objects/ShieldGen.h"
#include "objects/SpaceTurret.h"
#include "objects/SpaceTurretFactory.h"
#include "objects/Ship.h"
#include "strategy/Faction.h"
#include "support/PilotWorld.h"
#include "support/TacticGround.h"

using pilottest::PilotWorld;

namespace
{
// Half a turn about the vertical axis. A ship with the identity orientation looks along -Z, so one
// placed ahead of it with this turn looks straight back at it.
const Ogre::Quaternion kPilotFacingBack(Ogre::Degree(180), Ogre::Vector3::UNIT_Y);

// Two ships nose to nose, the first at the origin and its foe straight ahead, with the tactics and
// tasks loaded that the tests run. The first pilot already has the foe as his target.
struct Duellists
{
    explicit Duellists(PilotWorld& world, float apart, const char* own = "fighter", const char* theirs = "fighter")
    {
        TacticDirectory::Get()->LoadXML(XML::OpenDocument(tactictest::Spreadsheet("tactic.xml"), "tactic"));
        TaskDirectory::Get()->RegisterTasks();
        ship = world.FlownShip(own, Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY, "ostravine pilot");
        foe = world.FlownShip(theirs, Ogre::Vector3(0, 0, -apart), kPilotFacingBack, "pirate pilot");
        // Leaves the pilot null when a ship could not be made. A constructor cannot use the ASSERT
        // macros, so each test checks the pilot itself before it goes on.
        if (!ship || !foe)
            return;
        ship->SetFaction(Faction_Ostravine);
        foe->SetFaction(Faction_Pirate);
        pilot = PilotWorld::PilotOf(ship);
        // Set by hand, so a test can start in the middle of a fight without first running the task
        // that chooses a target.
        PilotWorld::DataOf(ship).GetTargetQuery().SetTarget(foe->GetMID());
    }
    // Runs a single tick of one task for the first pilot. The frame length is only handed over:
    // the game clock stands still unless the test moves it, so several tasks can be run at the
    // same instant.
    int Run(int task) { return TaskDirectory::Get()->GetTask(task)->Run(pilot, 1.0f / 60.0f); }

    Ship* ship = nullptr;
    Ship* foe = nullptr;
    Person* pilot = nullptr;
};
}

TEST(PilotTasksTest, AHeadOnTargetMakesThePilotSwoopWithoutAMissileAndADeadOneIsDropped)
{
    PilotWorld world;
    Duellists duel(world, 60.0f);
    ASSERT_TRUE(duel.pilot);
    PilotData& data = PilotWorld::DataOf(duel.ship);
    world.SetGameTime(world.GameTime() + 0.1f);
    EXPECT_EQ(duel.Run(TaskType_PilotAimAndFireAtTarget), TaskResult_Ongoing);
    EXPECT_TRUE(data.IsEngagedInSwoop());
    // A missile time of -1 means that none has been set yet. The swoop took over in this tick
    // before the missile was dealt with.
    EXPECT_EQ(data.GetTimeNextMissile(), -1.0f) << "no missile was timed that tick";
    EXPECT_TRUE(TacticSystem::Get()->IsConditionTrue(duel.pilot, TacticCondition_EngagedInSwoop));
    EXPECT_EQ(duel.Run(TaskType_PilotSwoop), TaskResult_Ongoing) << "still close: it flies on";

    // The target explodes: the next choice drops it and stops the beam.
    duel.foe->Explode();
    EXPECT_EQ(duel.Run(TaskType_PilotChooseTarget), TaskResult_Complete);
    EXPECT_NE(data.GetTargetQuery().GetTargetMID(), duel.foe->GetMID());
    EXPECT_FALSE(FlightSystem::Get()->IsBeamCharging(duel.pilot));
}

// One hit and a few health shares are judged again and again while the traits, the time since
// arriving and the age of the hit change one after the other.
TEST(PilotTasksTest, TakingDamageFollowsThePilotsTraitsAndANoRetreatPilotNeverCountsIt)
{
    PilotWorld world;
    Duellists duel(world, 2000.0f);
    ASSERT_TRUE(duel.pilot);
    PilotData& data = PilotWorld::DataOf(duel.ship);
    TacticSystem& tactics = *TacticSystem::Get();
    HealthData& health = *duel.ship->GetHealthData();
    data.ClearTraits();
    // Just arrived, hit a moment ago at 80 %: below the newcomer's 0.85.
    duel.ship->SetTimeEnteredScene(world.GameTime());
    health.SetHealthFraction(0.8f);
    health.OnDamaged(duel.foe->GetMID(), Faction_Pirate, 1.0f, 0, Ogre::ColourValue::White);
    EXPECT_TRUE(tactics.IsConditionTrue(duel.pilot, TacticCondition_TakingDamage));
    // Health, hit and clock are as they were a line ago, so only the trait can turn the answer.
    data.AddTrait(PilotTrait_NoRetreat);
    EXPECT_FALSE(tactics.IsConditionTrue(duel.pilot, TacticCondition_TakingDamage));
    health.SetHealthFraction(0.05f);
    EXPECT_FALSE(tactics.IsConditionTrue(duel.pilot, TacticCondition_TakingDamage)) << "not even nearly dead";
    // Long after arriving: 0.6, or 0.75 for a coward; the hit must be recent.
    data.ClearTraits();
    duel.ship->SetTimeEnteredScene(world.GameTime() - 100.0f);
    // 0.7 lies between the two limits: above the usual 0.6, so no damage is counted, but below the
    // coward's 0.75, so the same pilot counts it once he has that trait.
    health.SetHealthFraction(0.7f);
    EXPECT_FALSE(tactics.IsConditionTrue(duel.pilot, TacticCondition_TakingDamage));
    data.AddTrait(PilotTrait_Coward);
    EXPECT_TRUE(tactics.IsConditionTrue(duel.pilot, TacticCondition_TakingDamage));
    // The clock has not moved since the hit, so this step is exactly its age. Health and trait
    // still speak for taking damage, which leaves the age as the reason for the no.
    world.SetGameTime(world.GameTime() + 1.3f);
    EXPECT_FALSE(tactics.IsConditionTrue(duel.pilot, TacticCondition_TakingDamage)) << "the hit is 1.3 s old";
}

TEST(PilotTasksTest, APilotHoldsHisTacticsForSevenSecondsAfterHisStarSystemWakesUp)
{
    PilotWorld world;
    Duellists duel(world, 60.0f);
    ASSERT_TRUE(duel.pilot);
    TacticSystem& tactics = *TacticSystem::Get();
    // An enemy 60 units off: detected once the wait is over.
    world.GetStellar()->SetTimeActivated(world.GameTime() - 6.0f);
    EXPECT_FALSE(tactics.ShouldRunTactics(duel.pilot)) << "woken 6 s ago";
    world.GetStellar()->SetTimeActivated(world.GameTime() - 8.0f);
    EXPECT_TRUE(tactics.ShouldRunTactics(duel.pilot)) << "woken 8 s ago";
}

// The dodge asks for several things at once: half the ship's health lost within 4 s, a health
// below 70 %, an attacker ahead, and 10 s since the last dodge. Each step breaks one of them. The
// task answers complete either way, so only the engine tells whether he dodged.
TEST(PilotTasksTest, AHeavyHitFromAheadMakesThePilotDodgeSidewaysAtMostOnceInTenSeconds)
{
    PilotWorld world;
    Duellists duel(world, 500.0f);
    ASSERT_TRUE(duel.pilot);
    HealthData& health = *duel.ship->GetHealthData();
    const Engine& engine = *duel.ship->GetEngine();
    const float max = health.GetMaxHealth();
    ASSERT_GT(max, 0.0f);
    // Compares the strafe stamps with the present instant, so it is true only until the clock
    // moves. After each step of the clock an older dodge no longer counts.
    const auto dodged = [&] {
        return engine.GetLastLeftStrafeTime() == GameNow() || engine.GetLastRightStrafeTime() == GameNow();
    };
    // Reports a blow as a share of the full health. The health itself is set apart from it: at
    // 0.75 a blow of 0.5 must still be judged as above 70 %.
    const auto hit = [&](float share) {
        health.OnDamaged(duel.foe->GetMID(), Faction_Pirate, share * max, 0, Ogre::ColourValue::White);
    };

    // Never having dodged counts as a dodge at -1: none in the game's first 9 s.
    world.SetGameTime(5.0f);
    health.SetHealthFraction(0.6f);
    hit(0.5f);
    EXPECT_EQ(duel.Run(TaskType_PilotStrafeDamage), TaskResult_Complete);
    EXPECT_FALSE(dodged()) << "5 s into the game";
    world.SetGameTime(world.GameTime() + 30.0f);

    // Half its health in one blow, yet above 70 %: no dodge. Below, one.
    health.SetHealthFraction(0.75f);
    hit(0.5f);
    EXPECT_EQ(duel.Run(TaskType_PilotStrafeDamage), TaskResult_Complete);
    EXPECT_FALSE(dodged()) << "above 70 %";
    health.SetHealthFraction(0.6f);
    // No new blow is needed: the one above fell at this same instant, so the lower health alone
    // brings the dodge.
    EXPECT_EQ(duel.Run(TaskType_PilotStrafeDamage), TaskResult_Complete);
    EXPECT_TRUE(dodged());

    // Hit as hard again 9.9 s later: no second dodge yet; 10.1 s after, one.
    world.SetGameTime(world.GameTime() + 9.9f);
    // Struck anew because the earlier blow is now older than the 4 s over which damage is added
    // up. Without it the missing dodge would prove nothing about the ten seconds.
    hit(0.5f);
    duel.Run(TaskType_PilotStrafeDamage);
    EXPECT_FALSE(dodged()) << "9.9 s after the last dodge";
    world.SetGameTime(world.GameTime() + 0.2f);
    hit(0.5f);
    duel.Run(TaskType_PilotStrafeDamage);
    EXPECT_TRUE(dodged()) << "10.1 s after the last dodge";

    // Later, a lighter hit, or as heavy a hit from behind, brings no dodge.
    world.SetGameTime(world.GameTime() + 20.0f);
    hit(0.4f);
    duel.Run(TaskType_PilotStrafeDamage);
    EXPECT_FALSE(dodged()) << "less than half its health in 4 s";
    // Lets the blow of 0.4 grow too old. Otherwise it would be added to the next one, and the case
    // would no longer be about a single heavy hit from behind.
    world.SetGameTime(world.GameTime() + 20.0f);
    // Moved before the blow lands, so that the attacker stands behind the ship when the hit is
    // judged.
    SceneSystem::PlaceMobile(duel.foe, Ogre::Vector3(0, 0, 500), Ogre::Quaternion::IDENTITY);
    hit(0.5f);
    duel.Run(TaskType_PilotStrafeDamage);
    EXPECT_FALSE(dodged()) << "the attacker behind";
}

TEST(PilotTasksTest, ThePilotRaisesTheShieldGeneratorBelowHisTraitsHealthShare)
{
    PilotWorld world;
    TacticDirectory::Get()->LoadXML(XML::OpenDocument(tactictest::Spreadsheet("tactic.xml"), "tactic"));
    TaskDirectory::Get()->RegisterTasks();
    Ship* ship = world.FlownShip("scout", Ogre::Vector3::ZERO);
    ASSERT_TRUE(ship && ship->GetShieldGen());
    Person* pilot = PilotWorld::PilotOf(ship);
    PilotData& data = PilotWorld::DataOf(ship);
    ShieldGen& generator = *ship->GetShieldGen();
    struct Case
    {
        int trait;  // -1 none
        float health;
        bool raises;
    };
    // Each pair of shares lies 0.01 to either side of a limit: 0.35 without a trait, 0.45 for the
    // health conscious and 0.25 for the one who lives on the edge.
    const Case cases[] = {{-1, 0.36f, false},
                          {-1, 0.34f, true},
                          {PilotTrait_HealthConscious, 0.44f, true},
                          {PilotTrait_HealthConscious, 0.46f, false},
                          {PilotTrait_LivinOnTheEdge, 0.26f, false},
                          {PilotTrait_LivinOnTheEdge, 0.24f, true}};
    for (const Case& c : cases)
    {
        data.ClearTraits();
        if (c.trait >= 0)
            data.AddTrait(static_cast<PilotTrait>(c.trait));
        // A generator still running or drained from the case before would decide the result
        // instead of the pilot, so each case starts with it off and full.
        generator.SetFiring(false);
        generator.Refill();
        ship->GetHealthData()->SetHealthFraction(c.health);
        ASSERT_TRUE(generator.IsReady());
        EXPECT_EQ(TaskDirectory::Get()->GetTask(TaskType_PilotUseShieldGen)->Run(pilot, 1.0f / 60.0f),
                  TaskResult_Complete);
        EXPECT_EQ(generator.IsFiring(), c.raises) << "trait " << c.trait << " at " << c.health;
    }
    // Not ready yet: the pilot waits for it; without charges he gives up.
    generator.SetFiring(false);
    // The last case left the pilot at 0.24 with a limit of 0.25, so he still wants the shield and
    // only the generator holds him back.
    generator.SetDisruptedUntil(GameNow() + 5.0f);
    EXPECT_EQ(TaskDirectory::Get()->GetTask(TaskType_PilotUseShieldGen)->Run(pilot, 1.0f / 60.0f), TaskResult_Ongoing);
    // The disruption is still on, yet the answer turns from waiting to done: empty charges count
    // before a generator that is not ready, or he would wait for one that cannot help him.
    generator.SetCharges(0);
    EXPECT_EQ(TaskDirectory::Get()->GetTask(TaskType_PilotUseShieldGen)->Run(pilot, 1.0f / 60.0f), TaskResult_Complete);
    EXPECT_FALSE(generator.IsFiring());
}

TEST(PilotTasksTest, ABattleshipTurnsAwayFromAStationAheadAndOnlyThenBeginsItsPattern)
{
    PilotWorld world;
    TacticDirectory::Get()->LoadXML(XML::OpenDocument(tactictest::Spreadsheet("tactic.xml"), "tactic"));
    TaskDirectory::Get()->RegisterTasks();
    Ship* battleship = world.FlownShip("battleship", Ogre::Vector3::ZERO);
    ASSERT_TRUE(battleship);
    // The distances are given in radii of the battleship, so the station stays in the way, and
    // later well clear of it, whatever size the ship's data gives it.
    const float radius = battleship->GetBoundingRadius();
    Ship* station = world.FlownShip("station", Ogre::Vector3(0, 0, -2.0f * radius));
    ASSERT_TRUE(station);
    Person* pilot = PilotWorld::PilotOf(battleship);
    PilotData& data = PilotWorld::DataOf(battleship);
    const auto steer = [&] {
        return TaskDirectory::Get()->GetTask(TaskType_PilotSteerBattleShip)->Run(pilot, 1.0f / 60.0f);
    };
    // The station in the way: it is the target to turn from, for as long as
    // it is there; the brake, move and roll pattern does not start.
    for (int i = 0; i < 3; ++i)
    {
        // Three steps of 25 s are far more than the 20 s of braking, so the pattern is held back
        // by the station and not by the time.
        world.SetGameTime(world.GameTime() + 25.0f);
        EXPECT_EQ(steer(), TaskResult_Ongoing);
        EXPECT_EQ(data.GetTargetQuery().GetTargetMID(), station->GetMID());
        EXPECT_FALSE(data.IsMoving() || data.IsRolling());
    }
    // The way clear (no tactic held for 20 s): the move begins.
    SceneSystem::PlaceMobile(station, Ogre::Vector3(0, 0, 20.0f * radius), Ogre::Quaternion::IDENTITY);
    EXPECT_EQ(steer(), TaskResult_Ongoing);
    EXPECT_TRUE(data.IsMoving());
    EXPECT_FLOAT_EQ(data.GetTimeBeginMove(), GameNow());
}

TEST(PilotTasksTest, APilotMeetingHisTargetHeadOnTurnsAsideFasterTheFasterItComes)
{
    PilotWorld world;
    Duellists duel(world, 60.0f);
    ASSERT_TRUE(duel.pilot);
    const Engine& engine = *duel.ship->GetEngine();
    PilotData& data = PilotWorld::DataOf(duel.ship);
    // Head on and very close, the target coming at 210: three times the turn
    // rate for a tenth of a second, and a turn away.
    duel.foe->Body().SetVelocity(210.0f);
    // The range is worked out by the query and kept there, so it is renewed by force before it is
    // read; the same is done after the target is moved.
    data.GetTargetQuery().Update(true);
    ASSERT_EQ(data.GetTargetQuery().GetRangeCategory(), Range_TooClose);
    EXPECT_EQ(duel.Run(TaskType_PilotAvoidCollisionWithTarget), TaskResult_Ongoing);
    EXPECT_FLOAT_EQ(engine.GetTurnRateMultiplier(), 3.0f);
    EXPECT_NE(duel.ship->Body().GetHeading(), 0.0f) << "a turn away";
    // The task is not run again here. The faster turn must run out by the clock alone, so a task
    // that is broken off cannot leave the ship turning too fast.
    world.SetGameTime(world.GameTime() + 0.11f);
    EXPECT_FLOAT_EQ(engine.GetTurnRateMultiplier(), 1.0f) << "a tenth of a second only";

    // Coming at 700: at most four times.
    duel.foe->Body().SetVelocity(700.0f);
    // 700 is more than three times the speed that gave a factor of three, yet the factor stops at
    // four.
    duel.Run(TaskType_PilotAvoidCollisionWithTarget);
    EXPECT_FLOAT_EQ(engine.GetTurnRateMultiplier(), 4.0f);

    // The target turned away (the pilot no longer in front of it): done, and
    // the turn rate is back to normal at once.
    SceneSystem::PlaceMobile(duel.foe, Ogre::Vector3(0, 0, -60), Ogre::Quaternion::IDENTITY);
    data.GetTargetQuery().Update(true);
    EXPECT_EQ(duel.Run(TaskType_PilotAvoidCollisionWithTarget), TaskResult_Complete);
    // The clock has not moved since the boost of four was given, so the tenth of a second cannot
    // have run out: the task itself must have set the rate back.
    EXPECT_FLOAT_EQ(engine.GetTurnRateMultiplier(), 1.0f);
}

TEST(PilotTasksTest, AStepsPilotConditionsFollowHisSeatHisObstacleAndHisTarget)
{
    PilotWorld world;
    Duellists duel(world, 2000.0f);
    ASSERT_TRUE(duel.pilot);
    TacticSystem& tactics = *TacticSystem::Get();
    PilotData& data = PilotWorld::DataOf(duel.ship);
    EXPECT_TRUE(tactics.IsConditionTrue(duel.pilot, TacticCondition_ShipInsideHangar)) << "he pilots a ship";
    EXPECT_TRUE(tactics.IsConditionTrue(duel.pilot, TacticCondition_HasAttackTarget));
    EXPECT_FALSE(tactics.IsConditionTrue(duel.pilot, TacticCondition_HasObstacle));
    // An obstacle recorded: the attack waits for it.
    data.SetObstacle(duel.foe->GetMID());
    EXPECT_TRUE(tactics.IsConditionTrue(duel.pilot, TacticCondition_HasObstacle));
    EXPECT_FALSE(tactics.IsConditionTrue(duel.pilot, TacticCondition_HasAttackTarget));
    data.ClearObstacle();
    // Comes after the obstacle is cleared, because clearing it gives the remembered target back;
    // in the other order the pilot would have a target again.
    data.GetTargetQuery().Clear();
    EXPECT_FALSE(tactics.IsConditionTrue(duel.pilot, TacticCondition_HasAttackTarget)) << "no target";
    // Out of his seat he pilots nothing.
    PilotWorld::PilotOf(duel.ship)->GetPossessionData()->SetShipMID(0);
    duel.ship->SetPilotMID(0);
    EXPECT_FALSE(tactics.IsConditionTrue(duel.pilot, TacticCondition_ShipInsideHangar));
}

TEST(PilotTasksTest, APilotDodgingDamageBoostsOnlyWhenSpeedyOrJustArrived)
{
    PilotWorld world;
    Duellists duel(world, 2000.0f);
    ASSERT_TRUE(duel.pilot);
    PilotData& data = PilotWorld::DataOf(duel.ship);
    Engine& engine = *duel.ship->GetEngine();
    struct Case
    {
        const char* what;
        float sinceArrival;
        bool speedy;
        bool boost;
    };
    // 29 and 31 s lie on either side of the 30 s that count as having just arrived. The third case
    // repeats the second with the trait added, so the trait alone brings the boost.
    const Case cases[] = {{"just arrived", 29.0f, false, true},
                          {"long here", 31.0f, false, false},
                          {"long here but speedy", 31.0f, true, true}};
    for (const Case& c : cases)
    {
        data.ClearTraits();
        if (c.speedy)
            data.AddTrait(PilotTrait_SpeedyGonzales);
        duel.ship->SetTimeEnteredScene(world.GameTime() - c.sinceArrival);
        // The engine keeps its boost from one case to the next, so it is switched off for the task
        // to decide anew.
        engine.SetSpeedBoost(false);
        EXPECT_EQ(duel.Run(TaskType_PilotAvoidDamage), TaskResult_Ongoing) << c.what;
        EXPECT_EQ(engine.IsSpeedBoostOn(), c.boost) << c.what;
        EXPECT_TRUE(engine.IsTurning()) << c.what << ": it swerves";
    }
}

TEST(PilotTasksTest, ABattleshipMovesFifteenSecondsRollsTenAndMovesAgain)
{
    PilotWorld world;
    TacticDirectory::Get()->LoadXML(XML::OpenDocument(tactictest::Spreadsheet("tactic.xml"), "tactic"));
    TaskDirectory::Get()->RegisterTasks();
    Ship* battleship = world.FlownShip("battleship", Ogre::Vector3::ZERO);
    ASSERT_TRUE(battleship);
    Person* pilot = PilotWorld::PilotOf(battleship);
    PilotData& data = PilotWorld::DataOf(battleship);
    TacticData& tactic = *pilot->GetTacticData();
    const auto steer = [&] {
        return TaskDirectory::Get()->GetTask(TaskType_PilotSteerBattleShip)->Run(pilot, 1.0f / 60.0f);
    };
    // A new battleship tactic brakes for its first 20 s.
    tactic.SetCurrentTactic(TacticType_BattleShipPilot);
    world.SetGameTime(world.GameTime() + 19.9f);
    steer();
    EXPECT_FALSE(data.IsMoving() || data.IsRolling()) << "braking";
    world.SetGameTime(world.GameTime() + 0.2f);
    steer();
    ASSERT_TRUE(data.IsMoving());
    // The pattern starts when a tick of the task sees that the braking is over, so the later times
    // are counted from that tick and not from the full 20 s.
    const float moved = GameNow();
    struct Step
    {
        float at;  // seconds after the move began
        bool moving, rolling;
    };
    // The roll also begins at the tick that finds the move over, here at 15.1 s and not at 15. At
    // 25.0 s it has lasted 9.9 s and goes on; at 25.2 s it has lasted 10.1 s and the ship moves
    // again, without braking in between.
    for (const Step& s :
         {Step{14.9f, true, false}, Step{15.1f, false, true}, Step{25.0f, false, true}, Step{25.2f, true, false}})
    {
        world.SetGameTime(moved + s.at);
        EXPECT_EQ(steer(), TaskResult_Ongoing);
        EXPECT_EQ(data.IsMoving(), s.moving) << s.at;
        EXPECT_EQ(data.IsRolling(), s.rolling) << s.at;
    }
    // The tactic's end forgets the pattern: the next one brakes first.
    TacticDirectory::Get()->GetTacticSequence(TacticType_BattleShipPilot)->End(pilot);
    EXPECT_FALSE(data.IsMoving() || data.IsRolling());
}

// Tasks can also be run for a pilot whose scene is not the current one. Looking for obstacles goes
// on there; the fighting tasks fail, since they need the ships around them.
TEST(PilotTasksTest, OutsideTheSceneOnlyTheObstacleLookGoesOnAndTheTargetChoiceIsReported)
{
    PilotWorld world;
    Duellists duel(world, 2000.0f);
    ASSERT_TRUE(duel.pilot);
    const auto asserted = [] { return LogSystem::Get()->GetCountedAssertTotal(); };
    // Taken as a base, so that only the asserts added by the calls below are counted.
    const int asserts = asserted();
    TaskDirectory& tasks = *TaskDirectory::Get();
    EXPECT_EQ(tasks.GetTask(TaskType_PilotDetectObstacles)->RunOffScene(duel.pilot, 1.0f), TaskResult_Ongoing);
    EXPECT_EQ(asserted(), asserts);
    EXPECT_EQ(tasks.GetTask(TaskType_PilotChooseTarget)->RunOffScene(duel.pilot, 1.0f), TaskResult_Failed);
    EXPECT_EQ(asserted(), asserts + 1);
    for (const int task : {TaskType_PilotAimAndFireAtTarget, TaskType_PilotSwoop, TaskType_PilotAvoidDamage,
                           TaskType_PilotSteerBattleShip})
        EXPECT_EQ(tasks.GetTask(task)->RunOffScene(duel.pilot, 1.0f), TaskResult_Failed) << TaskTypeName[task];
}

TEST(PilotTasksTest, AShipNotShownHoldsStillWhileThePlayersShipFights)
{
    PilotWorld world;
    Duellists duel(world, 2000.0f);
    ASSERT_TRUE(duel.pilot);
    // This test looks at the second pilot, so it has its own way to run a task; the helper of the
    // pair always takes the first.
    Person* raider = PilotWorld::PilotOf(duel.foe);
    ASSERT_TRUE(raider);
    const auto delay = [&] {
        return TaskDirectory::Get()->GetTask(TaskType_PilotSimultaneousBattleDelay)->Run(raider, 1.0f / 60.0f);
    };
    Ogre::SceneNode* node = duel.foe->GetSceneNode();
    ASSERT_TRUE(node && node->getParentSceneNode());
    Ogre::SceneNode* parent = node->getParentSceneNode();
    // Taking the node out of its parent is what makes the ship unseen. It is only detached, not
    // destroyed, and the parent is kept so that it can be hung back in.
    parent->removeChild(node);
    // A speed to watch: a task that stops the ship sets it to 0, and one that lets it be leaves
    // 100.
    duel.foe->Body().SetVelocity(100.0f);
    EXPECT_EQ(delay(), TaskResult_Complete) << "the player has no ship in a fight";
    EXPECT_FLOAT_EQ(duel.foe->Body().GetVelocity(), 100.0f);

    // The player's ship 2000 from the raider: it fights. Unseen, the raider
    // stops dead and holds the later steps back.
    world.MakePlayers(duel.ship);
    world.SetGameTime(world.GameTime() + 1.0f);
    EXPECT_EQ(delay(), TaskResult_Ongoing);
    EXPECT_FLOAT_EQ(duel.foe->Body().GetVelocity(), 0.0f);
    // Shown again, it fights on.
    parent->addChild(node);
    duel.foe->Body().SetVelocity(100.0f);
    EXPECT_EQ(delay(), TaskResult_Complete);
    EXPECT_FLOAT_EQ(duel.foe->Body().GetVelocity(), 100.0f);
}

// The heading tells where the moving battleship is sent: zero for a point dead ahead, positive for
// one to the left.
TEST(PilotTasksTest, AMovingBattleshipSwingsPastItsHostilesOrRunsStraightWithoutAny)
{
    PilotWorld world;
    TacticDirectory::Get()->LoadXML(XML::OpenDocument(tactictest::Spreadsheet("tactic.xml"), "tactic"));
    TaskDirectory::Get()->RegisterTasks();
    Ship* battleship =
        world.FlownShip("battleship", Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY, "ostravine pilot");
    ASSERT_TRUE(battleship);
    battleship->SetFaction(Faction_Ostravine);
    Person* pilot = PilotWorld::PilotOf(battleship);
    PilotData& data = PilotWorld::DataOf(battleship);
    // Clears the turn left by an earlier run, so the heading read afterwards belongs to this one,
    // and starts the move by hand to skip the 20 s of braking.
    const auto move = [&] {
        battleship->GetEngine()->ResetControls(false);
        data.BeginMove();
        return TaskDirectory::Get()->GetTask(TaskType_PilotSteerBattleShip)->Run(pilot, 1.0f / 60.0f);
    };
    // Nobody hostile: the point 3500 straight ahead; no turn.
    EXPECT_EQ(move(), TaskResult_Ongoing);
    EXPECT_EQ(battleship->Body().GetHeading(), 0.0f);
    // A pirate 3000 to the right: the battleship swings left, past it.
    Ship* pirate = world.FlownShip("fighter", Ogre::Vector3(3000, 0, 0), Ogre::Quaternion::IDENTITY, "pirate pilot");
    ASSERT_TRUE(pirate);
    pirate->SetFaction(Faction_Pirate);
    EXPECT_EQ(move(), TaskResult_Ongoing);
    EXPECT_GT(battleship->Body().GetHeading(), 0.0f) << "a turn to the left";
}

TEST(PilotTasksTest, AnObstacleOnRecordKeepsThePilotAvoidingItUntilItIsGone)
{
    PilotWorld world;
    Duellists duel(world, 2000.0f);
    ASSERT_TRUE(duel.pilot);
    PilotData& data = PilotWorld::DataOf(duel.ship);
    EXPECT_EQ(duel.Run(TaskType_PilotDetectObstacles), TaskResult_Complete);
    EXPECT_FALSE(data.HasObstacle()) << "open space";
    EXPECT_EQ(duel.Run(TaskType_PilotAvoidObstacles), TaskResult_Complete);
    // Recorded by hand although the foe is 2000 away and the look just found nothing. Avoiding
    // goes by the record, so it goes on until the record is cleared.
    data.SetObstacle(duel.foe->GetMID());
    EXPECT_EQ(duel.Run(TaskType_PilotAvoidObstacles), TaskResult_Ongoing);
    EXPECT_EQ(duel.Run(TaskType_PilotAvoidObstacles), TaskResult_Ongoing) << "still there";
    // One no longer in the scene is forgotten.
    data.SetObstacle(MID(987654));
    EXPECT_EQ(duel.Run(TaskType_PilotAvoidObstacles), TaskResult_Complete);
    EXPECT_FALSE(data.HasObstacle());
}

TEST(PilotTasksTest, AFarTargetIsChasedWithTheBoostOnlyWellAfterArrivingAndASwoopEndsAfterTwentySeconds)
{
    PilotWorld world;
    Duellists duel(world, 20000.0f);
    ASSERT_TRUE(duel.pilot);
    PilotData& data = PilotWorld::DataOf(duel.ship);
    Engine& engine = *duel.ship->GetEngine();
    data.GetTargetQuery().Update(true);
    ASSERT_EQ(data.GetTargetQuery().GetRangeCategory(), Range_TooFar);
    struct Case
    {
        float sinceJump, sinceArrival;
        bool boost;
    };
    // The boost needs more than 20 s since the jump and more than 10 s since arriving. The second
    // case misses the first by one second, the third misses the other, so neither is enough alone.
    for (const Case& c : {Case{21.0f, 11.0f, true}, Case{19.0f, 11.0f, false}, Case{21.0f, 9.0f, false}})
    {
        duel.ship->SetTimeJumpExit(world.GameTime() - c.sinceJump);
        duel.ship->SetTimeEnteredScene(world.GameTime() - c.sinceArrival);
        engine.SetSpeedBoost(false);
        EXPECT_EQ(duel.Run(TaskType_PilotAimAndFireAtTarget), TaskResult_Ongoing);
        EXPECT_EQ(engine.IsSpeedBoostOn(), c.boost)
            << c.sinceJump << " s after the jump, " << c.sinceArrival << " s after arriving";
    }

    // A swoop goes on while the target is near and for at most 20 s.
    PilotWorld::DataOf(duel.ship).GetTargetQuery().Clear();
    SceneSystem::PlaceMobile(duel.foe, Ogre::Vector3(0, 0, -60), kPilotFacingBack);
    data.GetTargetQuery().SetTarget(duel.foe->GetMID());
    FlightSystem::Get()->SetEngagedInSwoop(duel.pilot, true);
    const float engaged = data.GetTimeEngageSwoop();
    // The target stays 60 away in both runs, so the swoop is ended by its age and not by the
    // distance.
    world.SetGameTime(engaged + 19.9f);
    data.GetTargetQuery().Update(true);
    EXPECT_EQ(duel.Run(TaskType_PilotSwoop), TaskResult_Ongoing);
    world.SetGameTime(engaged + 20.1f);
    data.GetTargetQuery().Update(true);
    EXPECT_EQ(duel.Run(TaskType_PilotSwoop), TaskResult_Complete);
    EXPECT_FALSE(data.IsEngagedInSwoop());
    // Swooping when not engaged is reported.
    const int asserts = LogSystem::Get()->GetCountedAssertTotal();
    // The run before has just ended the swoop and taken the mark off, so this one finds a pilot
    // who is not swooping: it must fail and add one assert.
    EXPECT_EQ(duel.Run(TaskType_PilotSwoop), TaskResult_Failed);
    EXPECT_EQ(LogSystem::Get()->GetCountedAssertTotal(), asserts + 1);
}

// One case for each distance band but the closest, which leads to a swoop instead. Each flies for
// a few seconds, since speed and beam need time to answer.
TEST(PilotTasksTest, WithinBeamRangeThePilotSlowsToHalfOrAQuarterAndFiresBeamAndMissiles)
{
    struct Case
    {
        const char* what;
        float shareOfRange;  // of the beam's range, from the target's surface
        RangeCategory band;
        float speed;  // of the top speed, flown to
        bool shoots;
    };
    const Case cases[] = {{"beyond the range", 1.2f, Range_TooFar, 1.0f, false},
                          {"far", 0.85f, Range_Far, 0.5f, true},
                          {"medium", 0.5f, Range_Medium, 0.5f, true},
                          {"close", 0.2f, Range_Close, 0.25f, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        PilotWorld world;
        // A scout that carries missiles, against a fighter.
        Duellists probe(world, 60.0f, "zid scout");
        ASSERT_TRUE(probe.ship && probe.ship->GetBeam() && probe.ship->GetMissileBay());
        const float range = probe.ship->GetBeam()->GetWeaponStats().GetRange();
        // Positions are between centres while the range is measured to the surface, so the radius
        // is added. With a range of 1000 and a radius of 50, a share of 0.85 gives 900 between
        // centres and 850 to the surface.
        const float apart = c.shareOfRange * range + probe.foe->GetBoundingRadius();
        SceneSystem::PlaceMobile(probe.foe, Ogre::Vector3(0, 0, -apart), kPilotFacingBack);
        PilotData& data = PilotWorld::DataOf(probe.ship);
        data.ClearTraits();
        data.GetTargetQuery().Update(true);
        ASSERT_EQ(data.GetTargetQuery().GetRangeCategory(), c.band);
        // Flying at full speed to begin with; long after arriving and jumping.
        probe.ship->SetTimeJumpExit(world.GameTime() - 100.0f);
        probe.ship->SetTimeEnteredScene(world.GameTime() - 100.0f);
        // Starting at the top, a ship that did nothing about its speed would stay near 1 and miss
        // the half or quarter that the closer bands ask for.
        probe.ship->Body().SetVelocity(probe.ship->GetEngine()->GetTopSpeed());
        bool shot = false;
        // 240 ticks of a sixtieth are 4 s, in which the ship can brake and the beam can begin to
        // charge.
        for (int tick = 0; tick < 240; ++tick)
        {
            world.SetGameTime(world.GameTime() + 1.0f / 60.0f);
            ASSERT_EQ(probe.Run(TaskType_PilotAimAndFireAtTarget), TaskResult_Ongoing);
            // Remembers that the beam charged at any tick, since it may have stopped again by the
            // last one.
            shot = shot || probe.ship->GetBeam()->IsCharging();
        }
        EXPECT_NEAR(probe.ship->GetEngine()->GetSpeedFraction(), c.speed, 0.06f);
        EXPECT_EQ(shot, c.shoots) << "the beam";
        // Holds beyond the beam's range too, where the pilot does not fire the beam but still sets
        // a time for a missile.
        EXPECT_NE(data.GetTimeNextMissile(), -1.0f) << "a missile is timed in every band but the closest";
    }
}

TEST(PilotTasksTest, ANewTargetIsChosenOnlyOnceTheLeastTimeOnTheLastHasPassedAndNotWhileTheBeamFires)
{
    PilotWorld world;
    Duellists duel(world, 2000.0f);
    ASSERT_TRUE(duel.pilot);
    PilotData& data = PilotWorld::DataOf(duel.ship);
    TargetQuery& query = data.GetTargetQuery();
    // Read from the pilot instead of written down as a number, so the test holds for whatever
    // least time his template gives him.
    const float least = data.GetTimeMinSwitchTarget();
    ASSERT_GT(least, 0.0f);
    // Held on a ship of his own side: a new choice is what brings the pirate.
    Ship* wingman =
        world.FlownShip("fighter", Ogre::Vector3(0, 0, 1000), Ogre::Quaternion::IDENTITY, "ostravine pilot");
    ASSERT_TRUE(wingman);
    wingman->SetFaction(Faction_Ostravine);
    query.SetTarget(wingman->GetMID());
    const float acquired = query.GetTimeTargetAcquired();
    world.SetGameTime(acquired + least - 0.1f);
    // Complete means that the step is done, not that a new target was found; the target itself has
    // to be looked at.
    EXPECT_EQ(duel.Run(TaskType_PilotChooseTarget), TaskResult_Complete);
    EXPECT_EQ(query.GetTargetMID(), wingman->GetMID()) << "too soon after the last choice";
    world.SetGameTime(acquired + least + 0.1f);
    // The least time has passed by now, so the beam is all that keeps the old target. A change
    // during the shot would take the aim away from the ship being fired at.
    duel.ship->GetBeam()->SetCharging(true);
    duel.Run(TaskType_PilotChooseTarget);
    EXPECT_EQ(query.GetTargetMID(), wingman->GetMID()) << "the beam is firing";
    duel.ship->GetBeam()->SetCharging(false);
    // The clock stands where it was and only the beam has stopped, so this run may choose at last
    // and takes the pirate over the wingman.
    duel.Run(TaskType_PilotChooseTarget);
    EXPECT_EQ(query.GetTargetMID(), duel.foe->GetMID());
}

TEST(PilotTasksTest, OnTheEasiestShipCombatAPilotHitByThePlayersShipRaisesHisShieldOnlyAtHalfTheShare)
{
    PilotWorld world;
    Duellists duel(world, 2000.0f, "scout");
    ASSERT_TRUE(duel.pilot && duel.ship->GetShieldGen());
    Ship* player = world.FlownShip("fighter", Ogre::Vector3(0, 0, 2000));
    ASSERT_TRUE(player);
    world.MakePlayers(player);
    PilotData& data = PilotWorld::DataOf(duel.ship);
    data.ClearTraits();
    ShieldGen& generator = *duel.ship->GetShieldGen();
    HealthData& health = *duel.ship->GetHealthData();
    struct Case
    {
        int difficulty;
        bool byPlayer;
        float health;
        bool raises;
    };
    // The usual limit is 0.35, so half of it is 0.175. At the easiest, a hit by the player leaves
    // the shield down at 0.3 and raises it at 0.17. Another's hit, or a harder setting, brings
    // back the full limit, and 0.3 is below that.
    const Case cases[] = {
        {1, true, 0.3f, false}, {1, true, 0.17f, true}, {1, false, 0.3f, true}, {2, true, 0.3f, true}};
    for (const Case& c : cases)
    {
        CombatSystem::Get()->SetSpaceDifficulty(c.difficulty);
        const Ship* by = c.byPlayer ? player : duel.foe;
        // Each case reports a fresh hit, because the pilot goes by who struck him last. The share
        // of health is set after it, so the case decides it whatever the hit did.
        health.OnDamaged(by->GetMID(), by->GetFaction(), 1.0f, 0, Ogre::ColourValue::White);
        health.SetHealthFraction(c.health);
        generator.SetFiring(false);
        generator.Refill();
        EXPECT_EQ(duel.Run(TaskType_PilotUseShieldGen), TaskResult_Complete);
        EXPECT_EQ(generator.IsFiring(), c.raises)
            << "difficulty " << c.difficulty << (c.byPlayer ? ", the player's hit at " : ", another's hit at ")
            << c.health;
    }
}

// A turret's hit during an attack on a station skips two of the dodge's usual demands, the heavy
// damage and the attacker ahead. The same weak blow from behind is given twice, and only the
// pilot's target differs.
TEST(PilotTasksTest, ATurretsHitDuringAnAttackOnAStationMakesThePilotDodgeHoweverLightAndFromWherever)
{
    PilotWorld world;
    Duellists duel(world, 500.0f);
    ASSERT_TRUE(duel.pilot);
    SpaceTurretFactory::Get()->LoadXML(XML::OpenDocument(tactictest::Spreadsheet("spaceturret.xml"), "spaceturrets"));
    SpaceTurret* turret = SpaceTurretFactory::Get()->Instantiate("battleship turret");
    ASSERT_TRUE(turret);
    turret->SetFaction(Faction_Pirate);
    // Behind the pilot's ship.
    SceneSystem::Get()->EnterScene(turret, world.GetStellar(), Ogre::Vector3(0, 0, 400));
    Ship* station = world.FlownShip("station", Ogre::Vector3(0, 0, -5000));
    ASSERT_TRUE(station);
    HealthData& health = *duel.ship->GetHealthData();
    const Engine& engine = *duel.ship->GetEngine();
    const auto dodged = [&] {
        return engine.GetLastLeftStrafeTime() == GameNow() || engine.GetLastRightStrafeTime() == GameNow();
    };
    struct Case
    {
        const char* what;
        Ship* target;
        bool dodges;
    };
    const Case cases[] = {{"attacking a fighter", duel.foe, false}, {"attacking the station", station, true}};
    for (const Case& c : cases)
    {
        // Long enough for the ten seconds between dodges to be over and for the blow of the case
        // before to be forgotten.
        world.SetGameTime(world.GameTime() + 30.0f);
        PilotWorld::DataOf(duel.ship).GetTargetQuery().SetTarget(c.target->GetMID());
        // Still below the 70 % that a dodge asks for, so health cannot be what holds the first
        // case back.
        health.SetHealthFraction(0.6f);
        // A tenth of its health from behind.
        health.OnDamaged(turret->GetMID(), Faction_Pirate, 0.1f * health.GetMaxHealth(), 0, Ogre::ColourValue::White);
        EXPECT_EQ(duel.Run(TaskType_PilotStrafeDamage), TaskResult_Complete);
        EXPECT_EQ(dodged(), c.dodges) << c.what;
    }
}
