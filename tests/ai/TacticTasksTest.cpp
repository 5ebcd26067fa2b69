// Tasks of fighters on foot with real Bullet shapes:
// - a gun held for a friend or a ridge of the ground in the line of fire,
//   and for a target 10.3 degrees or more off the facing;
// - a trooper who goes to stand behind a real rock away from the enemy, keeps
//   that cover 25 s and goes back behind it for short stays between bursts;
// - a target choice that leaves out an enemy standing far above;
// - a turret's spot found on a spiral past a tree;
// - a charged shot let go past a block near its target only;
// - a summoner standing on its next summon point summoning at the arena's
//   fallback point.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "ai/PathData.h"
#include "ai/PathSystem.h"
#include "ai/TacticData.h"
#include "ai/TacticSystem.h"
#include "ai/Task.h"
#include "ai/TaskDirectory.h"
#include "combat/CombatData.h"
#include "combat/CombatSystem.h"
#include "combat/HealthData.h"
#include "combat/WeaponStats.h"
#include "console/DiagnosticsSystem.h"
#include "core/LogSystem.h"
#include "core/MathUtil.h"
#include "core/OptionSystem.h"
#include "core/TimeSystem.h"
#include "items/EffectSystem.h"
#include "items/EquipmentData.h"
#include "items/EquipmentSystem.h"
#include "items/Gun.h"
#include "items/Item.h"
#include "items/ItemFactory.h"
#include "items/Kit.h"
#include "objects/Action.h"
#include "objects/ActionData.h"
#include "objects/Building.h"
#include "objects/BuildingFactory.h"
#include "objects/Person.h"
#include "objects/Planet.h"
#include "physics/ActorUserData.h"
#include "physics/PhysicsFactory.h"
#include "physics/Trigger.h"
#include "strategy/Colony.h"
#include "strategy/ColonySystem.h"
#include "support/SceneSupport.h"
#include "support/TacticGround.h"
#include "world/UniverseSystem.h"

using tactictest::FighterTemplate;
using tactictest::TacticGround;

namespace
{
// Two templates that ground.Add knows by the names "own" and "foe", on opposite sides. Only "own"
// carries TakeCoverAndAttack, so the cover tests take their trooper from it. Tests that need
// another kind of fighter append its template to this string rather than change these two, since
// the rest of the tests build on them.
const std::string kTaskFighters = FighterTemplate("own", "Ostravine", {"TakeCoverAndAttack", "StandAndFire"}) +
                                  FighterTemplate("foe", "Zid", {"StandAndFire"});

// Runs one step of a task on the person directly, with the frame time the ground uses. It neither
// advances the world nor clears what the person has already asked for, so a caller that wants to
// see the requests of this step alone has to empty GetRequested() first.
int RunTask(int task, Person* person)
{
    return TaskDirectory::Get()->GetTask(task)->Run(person, TacticGround::kDt);
}

// Ready to fire at the target: the rifle equipped, the gun's limits of
// StandAndFire, no bursts. Both stand still: the test runs the task itself.
void ReadyToFire(Person* shooter, Person* target)
{
    // Works on the live data of the shooter, so a test that wants other limits has to change them
    // after this call. Tests that call it once per case rely on that: it puts the bands and the
    // target back before the case makes its own change.
    TacticData& data = *shooter->GetTacticData();
    data.m_tacticsDisabled = true;
    target->GetTacticData()->m_tacticsDisabled = true;
    data.m_correctWeaponEquipped = true;
    data.m_useFireBurst = false;
    // With these limits a target 30 away, the usual distance in these tests, lies between close
    // and far. The innermost limit, m_distTooClose, is not set here; a test that depends on it
    // sets it itself.
    data.m_distClose = 15.0f;
    data.m_distFar = 50.0f;
    data.m_distTooFar = 125.0f;
    shooter->GetCombatData()->SetTarget(target->GetMID());
}

// Turns the person at once instead of through turn actions. The height difference is dropped so
// that he stays upright when the point lies higher or lower, and the turn is measured from -Z,
// which is the way an unturned person looks. The point must not be straight above or below him, or
// no direction is left.
void Face(Person* person, const Ogre::Vector3& point)
{
    Ogre::Vector3 way = point - person->GetPosition();
    way.y = 0.0f;
    PhysicsSystem::Get()->SetMobileOrientation(person,
                                               Ogre::Vector3::NEGATIVE_UNIT_Z.getRotationTo(way.normalisedCopy()));
}

// Looks for the attack action of the unchanged rifle, and at the request for it, not at a bullet
// leaving the gun. A test that gives the gun another attack action has to look for that one
// instead.
bool RequestsFire(Person* person)
{
    return person->GetActionData()->IsActionRequested(ActionType_FastRepeatingWeapon);
}
}

// Three runs of the same Fire step at the same foe 30 away: with nothing between them, with a
// friend between them and with a piece of terrain between them. The shooter is turned to the foe
// again before each run, so that a hold can only come from the line of fire and not from his aim.
TEST(TacticTasksTest, TheGunHoldsForAFriendOrARidgeOfTheGroundInTheLineOfFire)
{
    TacticGround ground(kTaskFighters);
    Person* shooter = ground.Add("own", 20, 64);
    Person* foe = ground.Add("foe", 50, 64);
    ground.Run(0.2f);
    ReadyToFire(shooter, foe);
    Face(shooter, foe->GetPosition());
    TacticData& data = *shooter->GetTacticData();

    EXPECT_EQ(RunTask(TaskType_Fire, shooter), TaskResult_Ongoing);
    EXPECT_TRUE(RequestsFire(shooter)) << "a clear line: it fires";
    EXPECT_TRUE(shooter->GetCombatData()->IsFireBurstStarted());
    // Requests stay until they are cleared. Without this the request of the clear shot would still
    // be there in the next check and look like a shot at the friend.
    shooter->GetActionData()->GetRequested().clear();

    // A friend halfway: no shot, and the reason is kept for the kinds.
    Person* friendly = ground.Add("own", 35, 64);
    friendly->GetTacticData()->m_tacticsDisabled = true;
    ground.Run(0.1f);
    Face(shooter, foe->GetPosition());
    RunTask(TaskType_Fire, shooter);
    // The friend leaves 4 here and the ridge further down leaves 2, so whoever reads the field can
    // tell the two holds apart.
    EXPECT_EQ(data.m_lastLineOfFire, 4);
    EXPECT_FALSE(RequestsFire(shooter));
    EXPECT_FALSE(shooter->GetCombatData()->IsFireBurstStarted()) << "a hold ends the burst";

    // A ridge of the ground between them, the friend gone out of the way.
    PhysicsSystem::Get()->SetMobilePosition(TacticGround::Ground(35, 110), friendly);
    // The box sizes are half extents: this one is 1 thick, 8 high and 8 wide, across the line at x
    // = 35. It is far wider than the line of fire, so small shifts of the two persons do not open
    // the view.
    physics::Actor* ridge = ground.world.AddBox(TacticGround::Ground(35, 64) + Ogre::Vector3(0, 1, 0),
                                                Ogre::Vector3(0.5f, 4, 4), CollisionGroup_CollidableTerrain);
    // The collision group alone does not make the box part of the ground here: its user data is
    // also given the scene's landscape, as a real piece of terrain would have it. The expected
    // value 2 is for that kind of hit.
    PhysicsSystem::GetActorUserData(ridge)->m_pLandscape = ground.world.GetScene().AsLandscape();
    ground.Run(0.1f);
    Face(shooter, foe->GetPosition());
    // Put back to 0 so that the 2 expected below has to come from this run and cannot be the 4
    // left by the friend.
    data.m_lastLineOfFire = 0;
    RunTask(TaskType_Fire, shooter);
    EXPECT_EQ(data.m_lastLineOfFire, 2);
    EXPECT_FALSE(RequestsFire(shooter));
}

// The foe stands in range with a free line, so the angle is all that can hold the gun. The two
// angles lie just either side of the limit: at 10.4 degrees nothing is asked for, at 10.1 the gun
// fires. The held case comes first, and the requests are cleared for each.
TEST(TacticTasksTest, AGunIsNotFiredAtATargetTenPointThreeDegreesOffItsFacing)
{
    TacticGround ground(kTaskFighters);
    Person* shooter = ground.Add("own", 20, 40);
    Person* foe = ground.Add("foe", 50, 40);
    ground.Run(0.2f);
    ReadyToFire(shooter, foe);
    const Ogre::Vector3 at = foe->GetPosition();
    for (const float degrees : {10.4f, 10.1f})
    {
        shooter->GetActionData()->GetRequested().clear();
        Ogre::Vector3 way = at - shooter->GetPosition();
        way.y = 0.0f;
        // The level way to the foe is turned about the upright axis and the shooter is then faced
        // along the result. He is therefore off by exactly this angle whatever the positions are
        // after the world has run.
        const Ogre::Quaternion off(Ogre::Degree(degrees), Ogre::Vector3::UNIT_Y);
        PhysicsSystem::Get()->SetMobileOrientation(
            shooter, Ogre::Vector3::NEGATIVE_UNIT_Z.getRotationTo((off * way).normalisedCopy()));
        RunTask(TaskType_Fire, shooter);
        EXPECT_EQ(RequestsFire(shooter), degrees < 10.3f) << degrees;
    }
}

// The task is run frame by frame, with the world stepped between, until the trooper has really
// walked to the sheltered side. Unlike most tests here this one leaves the tactics of both
// fighters on and sets no target itself, so the trooper's own tactic works beside the steps the
// test runs.
TEST(TacticTasksTest, AFighterInCoverStandsBehindARealRockAwayFromTheEnemy)
{
    TacticGround ground(kTaskFighters);
    // A rock at (64, 64), the enemy 40 to its east, the trooper 20 to its
    // north-east.
    const Ogre::Vector3 rock = TacticGround::Ground(64, 64);
    // Half extents again: the rock is 3 by 3 and 5 high, enough to hide a standing person. The box
    // only blocks the way and the view; the fighter knows it as cover through the cover point
    // added next.
    ground.world.AddBox(rock + Ogre::Vector3(0, 0.5f, 0), Ogre::Vector3(1.5f, 2.5f, 1.5f),
                        CollisionGroup_CollidableEnvironment);
    PathSystem::Get()->AddCoverPoint(rock);
    Person* trooper = ground.Add("own", 78, 50);
    Person* foe = ground.Add("foe", 104, 64);
    ground.Run(0.2f);
    TacticData& data = *trooper->GetTacticData();
    data.m_correctWeaponEquipped = true;
    // Long enough that the stay cannot run out within the 30 s the loop below may take.
    data.m_secStayInCover = 30.0f;
    float farthestSouth = trooper->GetPosition().z;
    // m_timeTookCover is -1 until he is in cover, so the loop ends on the frame he gets there. The
    // count of frames is a limit of 30 s of game time, so that a trooper who gets stuck fails the
    // checks below instead of hanging the test.
    for (int frame = 0; frame < int(30.0f / TacticGround::kDt) && data.m_timeTookCover == -1.0f; ++frame)
    {
        trooper->GetActionData()->GetRequested().clear();
        ASSERT_NE(RunTask(TaskType_TakeCoverAndAttack, trooper), TaskResult_Failed);
        ground.Run(TacticGround::kDt);
        // South is +Z. The end position cannot show which way round he went, so the largest z
        // along the walk is kept and compared with the rock's middle.
        farthestSouth = std::max(farthestSouth, trooper->GetPosition().z);
    }
    // Unsheltered, he goes round by the point a quarter turn to the left of
    // his way to the rock: past its south side.
    EXPECT_GT(farthestSouth, rock.z) << "he went round the rock's north side";
    // Compared exactly: the field holds the cover point itself and not the place beside the rock
    // where he stands. Claiming it marks the point as taken in the path system.
    EXPECT_EQ(data.m_coverPosition, rock);
    EXPECT_TRUE(PathSystem::Get()->IsCoverClaimed(rock));
    EXPECT_NE(data.m_timeTookCover, -1.0f) << "it never reached the sheltered side";
    // West of the rock, the rock between it and the enemy.
    EXPECT_LT(trooper->GetPosition().x, rock.x - 1.0f);
    // The place he stands in depends on his body and on the path, so only a zone is asked for:
    // more than 1 west of the rock's middle, less than 3 to either side and less than 9 away.
    EXPECT_LT(std::fabs(trooper->GetPosition().z - rock.z), 3.0f);
    EXPECT_LT(trooper->GetPosition().distance(rock), 9.0f);
    (void)foe;
}

// First the height rule is checked by itself in both directions, then its effect on the choice of
// a target. The enemy is kept 6 aside of the chooser, so the two are never in the same upright
// line.
TEST(TacticTasksTest, TheTargetChoiceLeavesOutAnEnemyStandingFarAbove)
{
    // One enemy only: with two, which of them the draw takes depends on the
    // order Bullet answers the sphere query in and on the random draw.
    TacticGround ground(kTaskFighters);
    Person* chooser = ground.Add("own", 20, 64);
    Person* high = ground.Add("foe", 20, 70);
    ground.Run(0.2f);
    for (Person* person : {chooser, high})
        person->GetTacticData()->m_tacticsDisabled = true;
    // Half of this radius is 250. An enemy 245 up and 6 aside is about 245.1 away and so still
    // inside that half, which lets the cases further down turn on the height without any line of
    // fire.
    chooser->GetCombatData()->SetDetectRadius(500.0f);

    // Far above from exactly 250 up; one below is never far above.
    struct Height
    {
        float above;
        bool farAbove;
    };
    for (const Height& h : {Height{249.9f, false}, Height{250.0f, true}, Height{-300.0f, false}})
    {
        PhysicsSystem::Get()->SetMobilePosition(chooser->GetPosition() + Ogre::Vector3(0, h.above, 6), high);
        // The limit is checked exactly at 250, so the positions must give that difference without
        // rounding. If they did not, the case would test a height just beside the limit and say
        // nothing of the limit itself.
        ASSERT_EQ(high->GetPosition().y - chooser->GetPosition().y, h.above);
        EXPECT_EQ(CombatSystem::Get()->IsFarAbove(high, chooser), h.farAbove) << h.above;
        // The same pair asked the other way round. Only at -300 does the chooser stand far enough
        // above the enemy; at 250 up he is the lower one, and the answer is no.
        EXPECT_EQ(CombatSystem::Get()->IsFarAbove(chooser, high), h.above <= -250.0f) << h.above;
    }
    // The enemy is taken (it stands within half the detect radius, so no
    // line of fire is needed) unless it stands far above: then nobody is.
    struct Choice
    {
        float above;
        bool taken;
    };
    for (const Choice& c : {Choice{245.0f, true}, Choice{255.0f, false}, Choice{-240.0f, true}})
    {
        PhysicsSystem::Get()->SetMobilePosition(chooser->GetPosition() + Ogre::Vector3(0, c.above, 6), high);
        ground.Run(TacticGround::kDt);
        // The target is cleared before each choice. Otherwise the enemy taken at 245 would still
        // be the target at 255, and the check for nobody could not tell a refusal from an old
        // choice.
        chooser->GetCombatData()->SetTarget(0);
        EXPECT_EQ(RunTask(TaskType_ChooseTarget, chooser), c.taken ? TaskResult_Complete : TaskResult_Failed)
            << c.above;
        EXPECT_EQ(chooser->GetCombatData()->GetTargetMID(), c.taken ? high->GetMID() : 0) << c.above;
    }
}

// The search is run twice, once without a kit and once with one. The builder's tactics are off, so
// the spot found can only come from the steps run here.
TEST(TacticTasksTest, ATurretGoesToTheFirstClearPointOfTheSpiralAroundTheBuilder)
{
    TacticGround ground(kTaskFighters);
    Person* builder = ground.Add("foe", 64, 64);
    ground.Run(0.2f);
    TacticData& data = *builder->GetTacticData();
    data.m_tacticsDisabled = true;
    // The count of reported asserts before the run. A missing kit is a mistake of whoever set the
    // fighter up, so the task must report it exactly once besides failing, and leave the spot at
    // zero, which stands for none chosen.
    const int asserts = ground.Asserts();
    EXPECT_EQ(RunTask(TaskType_FindClearConstructionSpot, builder), TaskResult_Failed) << "no kit";
    EXPECT_EQ(ground.Asserts(), asserts + 1);
    EXPECT_EQ(data.m_posConstructedTurret, Ogre::Vector3::ZERO);

    builder->GetEquipmentData()->AddItemToSlot(EquipmentSlot_Inventory1,
                                               ItemFactory::Get()->CreateItem(EquipmentSystem::kTurretKit));
    // A tree 4 ahead: the builder's own place and the spiral's first point
    // (turned 45 degrees, 3 away) lie within 5 of it, the second (90
    // degrees, 6 away) does not.
    const Ogre::Vector3 own = builder->GetPosition();
    const Ogre::Quaternion facing = builder->GetOrientation();
    // Ahead is -Z in the builder's own frame. By the law of cosines the first point of the spiral
    // is about 2.8 from the tree (4 and 3 with 45 degrees between), the second about 7.2 (4 and 6
    // at a right angle), so with a clearance of 5 the second is the first to pass.
    physics::Actor* tree = ground.world.AddBox(own + facing * Ogre::Vector3(0, 0, -4), Ogre::Vector3(1, 3, 1),
                                               CollisionGroup_CollidableEnvironment);
    // This mark is what makes the box a tree to the search; the collision group alone is the same
    // one the rocks and walls in the other tests use.
    PhysicsSystem::GetActorUserData(tree)->m_bPagedGeometry = true;
    // Ongoing or complete are both fine: the same step that finds the spot may also judge the walk
    // there. What matters is the stored position, checked below.
    EXPECT_NE(RunTask(TaskType_FindClearConstructionSpot, builder), TaskResult_Failed);
    const Ogre::Quaternion quarter(Ogre::Degree(90), Ogre::Vector3::UNIT_Y);
    // A quarter turn about +Y takes -Z to -X, which is the builder's left. The point is rebuilt
    // from his place and facing taken before the run, so it holds whichever way he looks.
    const Ogre::Vector3 second = own + facing * (quarter * Ogre::Vector3::NEGATIVE_UNIT_Z) * 6.0f;
    EXPECT_LT(data.m_posConstructedTurret.distance(second), 0.01f)
        << data.m_posConstructedTurret << " against " << second;
}

// The clock is moved by hand here, so 25 s of cover and several bursts pass without simulating the
// walk. The rock is the only cover point, and the fighter's tactics are off once he is made ready
// to fire, so later changes of the cover's fields come from the steps run here.
TEST(TacticTasksTest, ACoverIsHeldTwentyFiveSecondsAndAnEndedBurstSendsTheFighterBackForOneToTwoAndAHalf)
{
    TacticGround ground(kTaskFighters);
    const Ogre::Vector3 rock = TacticGround::Ground(64, 64);
    ground.world.AddBox(rock + Ogre::Vector3(0, 0.5f, 0), Ogre::Vector3(1.5f, 2.5f, 1.5f),
                        CollisionGroup_CollidableEnvironment);
    PathSystem::Get()->AddCoverPoint(rock);
    Person* trooper = ground.Add("own", 78, 50);
    Person* foe = ground.Add("foe", 104, 64);
    ground.Run(0.2f);
    ReadyToFire(trooper, foe);
    const int asserts = ground.Asserts();
    TacticData& data = *trooper->GetTacticData();
    ASSERT_EQ(RunTask(TaskType_TakeCoverAndAttack, trooper), TaskResult_Ongoing);
    // Chosen now or by its tactic in the first frames.
    const float chose = data.m_timeChoseCover;
    // His tactics were still on while the world ran for 0.2 s, so the choice may be that much
    // older than now. The exact moment is kept, as the 25 s are counted from it.
    EXPECT_GT(chose, GameNow() - 0.5f);
    EXPECT_EQ(data.m_coverPosition, rock);
    EXPECT_EQ(data.m_findTargetNearPos, rock) << "targets near the cover come first";

    // Each burst that has run its time sends it back into cover for a stay
    // drawn afresh.
    CombatData& combat = *trooper->GetCombatData();
    std::set<float> stays;
    for (int burst = 0; burst < 8; ++burst)
    {
        // Each round sets up a fighter in cover whose burst has begun just now and lets 2.5 s
        // pass, more than the burst lasts. One step must then end the burst, forget when he took
        // cover (-1) and draw a new stay.
        combat.StartFireBurst();
        data.m_timeTookCover = GameNow();
        TimeSystem::Get()->AddGameTime(2.5f);
        RunTask(TaskType_TakeCoverAndAttack, trooper);
        EXPECT_FALSE(combat.IsFireBurstStarted());
        EXPECT_FLOAT_EQ(data.m_timeTookCover, -1.0f);
        // The stay he goes back for is short, from 1 to 2.5 s. It is drawn again for each burst.
        EXPECT_GE(data.m_secStayInCover, 1.0f);
        EXPECT_LE(data.m_secStayInCover, 2.5f);
        stays.insert(data.m_secStayInCover);
    }
    // With eight draws from a range of 1.5 s at least two must differ. A single value would mean
    // that the stay is fixed, or drawn once and kept.
    EXPECT_GT(stays.size(), 1u);

    // The cover is kept for 25 s from its choice, then chosen afresh.
    TimeSystem::Get()->SetGameTime(chose + 24.9f);
    RunTask(TaskType_TakeCoverAndAttack, trooper);
    EXPECT_FLOAT_EQ(data.m_timeChoseCover, chose);
    TimeSystem::Get()->SetGameTime(chose + 25.1f);
    RunTask(TaskType_TakeCoverAndAttack, trooper);
    EXPECT_FLOAT_EQ(data.m_timeChoseCover, chose + 25.1f);
    // The rock is the only cover there is, so the fresh choice falls on it again. It must also be
    // claimed again, or another fighter could pick the same place.
    EXPECT_EQ(data.m_coverPosition, rock);
    EXPECT_TRUE(PathSystem::Get()->IsCoverClaimed(rock));
    EXPECT_EQ(ground.Asserts(), asserts);
}

// The foe stands 30 away with a free line at first; blocks are then added one after the other. The
// gun is brought to a full charge before each look, so that only the line of fire decides.
TEST(TacticTasksTest, AChargedShotGoesPastABlockCloseToTheTargetButNotPastOneCloseInFront)
{
    TacticGround ground(kTaskFighters);
    Person* shooter = ground.Add("own", 20, 64);
    Person* foe = ground.Add("foe", 50, 64);
    ground.Run(0.2f);
    ReadyToFire(shooter, foe);
    // The rifle made a charged gun, charged full.
    EquipmentData& equipment = *shooter->GetEquipmentData();
    Gun* gun = static_cast<Gun*>(equipment.GetItem(equipment.GetSelectedWeaponSlot()));
    ASSERT_NE(gun, nullptr);
    // Only the attack action is changed, on this gun's own stats. The rest of the gun is still the
    // rifle, which is enough, since the task goes by the action it finds here.
    gun->GetWeaponStats().m_handling.m_attackAction = ActionType_SlowChargedWeapon;
    ActionData& actions = *shooter->GetActionData();
    // Whether a frame of the task lets the shot go (no request) and how it
    // answers.
    const auto releases = [&](int& result) {
        Face(shooter, foe->GetPosition());
        actions.SetChargeAction(ActionType_SlowChargedWeapon);
        // The charge action is set first and the progress added to it; 1 is a full charge. It is
        // given anew for each look because a released shot uses it up.
        actions.AddChargeProgress(ActionType_SlowChargedWeapon, 1.0f);
        actions.GetRequested().clear();
        result = RunTask(TaskType_FireChargedWeapon, shooter);
        // Charging on means asking for the attack again; without the request
        // the shot goes.
        return result == TaskResult_Ongoing && !actions.IsActionRequested(ActionType_SlowChargedWeapon);
    };
    int result = 0;
    EXPECT_TRUE(releases(result)) << "a clear line";
    EXPECT_EQ(result, TaskResult_Ongoing);

    // A block 10 short of the target: the blast reaches it.
    const auto block = [&](float x) {
        ground.world.AddBox(TacticGround::Ground(x, 64) + Ogre::Vector3(0, 1, 0), Ogre::Vector3(0.5f, 4, 4),
                            CollisionGroup_CollidableEnvironment);
        ground.Run(0.1f);
    };
    // At x = 40 the block is 20 from the shooter and 10 from the target, and he lets go all the
    // same. The next, at 25, is 5 from the shooter and 25 from the target.
    block(40);
    EXPECT_TRUE(releases(result)) << "a block near the target";
    // One 5 in front of the shooter: no shot, and with no other target in
    // sight the task fails.
    block(25);
    EXPECT_FALSE(releases(result)) << "a block close in front";
    EXPECT_EQ(result, TaskResult_Failed);
}

// The number of creatures already summoned picks the point: none takes the first, one takes the
// second. Standing 2 from the first point therefore matters in one case only; the second point is
// more than 100 away from him and is used as it is.
TEST(TacticTasksTest, ASummonerStandingOnTheArenasNextSummonPointSummonsAtTheFallbackPoint)
{
    TacticGround ground(kTaskFighters);
    Person* summoner = ground.Add("foe", 64, 64);
    ground.Run(0.2f);
    TacticData& data = *summoner->GetTacticData();
    data.m_tacticsDisabled = true;
    // The arena's first two summon points, and the one used instead while
    // the summoner stands on the point it would take.
    const Ogre::Vector3 first(389.3f, 41.8f, 1766.8f), second(498.4f, 41.8f, 1734.8f);
    const Ogre::Vector3 fallback(434.8f, 41.5f, 1718.5f);
    PhysicsSystem::Get()->SetMobilePosition(first + Ogre::Vector3(2, 0, 0), summoner);
    ground.Run(TacticGround::kDt);
    struct Case
    {
        int summoned;
        Ogre::Vector3 at;
    };
    for (const Case& c : {Case{0, fallback}, Case{1, second}})
    {
        // Zero stands for no point chosen. Without the reset the second case would start with the
        // point of the first, and a task that keeps a point it already has would not choose again.
        data.m_posSummon = Ogre::Vector3::ZERO;
        data.m_numCreaturesSummoned = c.summoned;
        RunTask(TaskType_Summon, summoner);
        // Compared exactly, since the task must take one of the fixed points as written and not a
        // place worked out near it.
        EXPECT_EQ(data.m_posSummon, c.at) << c.summoned << " summoned";
    }
}

// The chaser stands 10 from his foe with a close limit of 15, so he would like to back off.
// Whether he does depends on the wall behind him and on whether he is already moving back.
TEST(TacticTasksTest, AChaserTooCloseBacksAwayUnlessAWallStandsWithinItsOwnLengthAndFiveBehindIt)
{
    TacticGround ground(kTaskFighters);
    Person* chaser = ground.Add("own", 40, 64);
    Person* foe = ground.Add("foe", 50, 64);
    ground.Run(0.2f);
    TacticData& data = *chaser->GetTacticData();
    for (Person* person : {chaser, foe})
        person->GetTacticData()->m_tacticsDisabled = true;
    data.m_distClose = 15.0f;
    data.m_distFar = 50.0f;
    data.m_distTooFar = 125.0f;
    chaser->GetCombatData()->SetTarget(foe->GetMID());
    const float size = chaser->GetLengthPlusHalfWidth();
    // The gaps of the cases are multiples of this length. With a size near zero the cases would
    // all put him in the same place and the test would say nothing.
    ASSERT_GT(size, 0.4f) << "the person has a body";
    // A wall west of the chaser, its face at x = 30, level with him.
    const float y = chaser->GetPosition().y;
    // Half extents, so the face toward him is at 29.75 + 0.25 = 30. It is set at his own height,
    // so that a look straight back from his middle meets it.
    ground.world.AddBox(Ogre::Vector3(29.75f, y, 64.0f), Ogre::Vector3(0.25f, 2.0f, 2.0f),
                        CollisionGroup_CollidableEnvironment);
    struct Case
    {
        float gap;     // from the chaser's middle to the wall, beyond 5, in his own sizes
        bool backing;  // he is already on his way back
        bool backs;
    };
    // The limit is 5 plus one of his sizes. At 0.75 the wall is inside it and he stays, at 1.5 it
    // is outside and he backs. The last case has the near wall again, but he is already moving
    // back and goes on. It stands last because nothing in the loop ends that move.
    for (const Case& c : {Case{0.75f, false, false}, Case{1.5f, false, true}, Case{0.75f, true, true}})
    {
        // For a size of 2, for instance, the gaps put him at x = 36.5 and x = 38, against a limit
        // of 37.
        const float x = 30.0f + 5.0f + c.gap * size;
        PhysicsSystem::Get()->SetMobilePosition(Ogre::Vector3(x, y, 64.0f), chaser);
        // The foe is moved along with him and stays 10 to the east. So the distance band is the
        // same in each case, and facing the foe turns his back to the wall.
        PhysicsSystem::Get()->SetMobilePosition(Ogre::Vector3(x + 10.0f, y, 64.0f), foe);
        ground.Run(TacticGround::kDt);
        Face(chaser, foe->GetPosition());
        chaser->GetActionData()->GetRequested().clear();
        if (c.backing)
            chaser->GetActionData()->StartAction(ActionType_WalkBackward, true, true);
        // Guards the setup: only in the close band does the question of backing off come up. In
        // another band the checks below would pass or fail for the wrong reason.
        ASSERT_EQ(TacticSystem::Get()->GetDistanceBand(chaser, foe, nullptr), DistanceBand_Close);
        EXPECT_EQ(RunTask(TaskType_ChaseTarget, chaser), TaskResult_Ongoing);
        EXPECT_EQ(chaser->GetActionData()->IsActionRequested(ActionType_WalkBackward), c.backs)
            << "the wall " << c.gap << " of his sizes and 5 behind him";
    }
}

// One look around fills the lists, the counts and the centre together. The far enemy is added
// before the close one, so the order asked for cannot be the order in which they were made. The
// looker himself must not be among his friends.
TEST(TacticTasksTest, TheEnemyPictureListsEnemiesAndFriendsNearestFirstWithTheirCountsAndCentre)
{
    TacticGround ground(kTaskFighters);
    Person* looker = ground.Add("own", 40, 40);
    Person* mate = ground.Add("own", 40, 55);
    Person* far = ground.Add("foe", 70, 40);
    Person* close = ground.Add("foe", 50, 40);
    // A foe already on his way out of the scene is no longer counted.
    Person* leaving = ground.Add("foe", 45, 40);
    ground.Run(0.2f);
    for (Person* person : {looker, mate, far, close, leaving})
        person->GetTacticData()->m_tacticsDisabled = true;
    // He stands 5 from the looker, nearer than the others. If he were counted he would head the
    // list and shift the counts, the centre and the nearest distance, so each of those checks also
    // covers him.
    leaving->SetDeleteQueued(true);
    TacticData& data = *looker->GetTacticData();
    EXPECT_EQ(RunTask(TaskType_QueryEnemyPositions, looker), TaskResult_Complete);
    ASSERT_EQ(data.m_enemies.size(), 2u);
    EXPECT_EQ(data.m_enemies[0].first, close->GetMID());
    EXPECT_EQ(data.m_enemies[1].first, far->GetMID());
    // The lists hold the squared distance, here about 100 for the foe 10 away.
    // GetNearestEnemyDistance() further down gives the plain distance, about 10.
    EXPECT_NEAR(data.m_enemies[0].second, looker->GetPosition().squaredDistance(close->GetPosition()), 1e-3f);
    ASSERT_EQ(data.m_friends.size(), 1u);
    EXPECT_EQ(data.m_friends[0].first, mate->GetMID());
    EXPECT_EQ(data.m_counts.enemyPersons, 2);
    EXPECT_EQ(data.m_counts.friendlyPersons, 1);
    EXPECT_EQ(data.m_counts.enemyMechs + data.m_counts.enemyTurrets + data.m_counts.enemyFliers, 0);
    // The centre is the mean of the two enemies' positions, near x = 60. The friend and the foe on
    // his way out have no part in it.
    EXPECT_LT(data.m_enemyCentre.distance((far->GetPosition() + close->GetPosition()) / 2.0f), 1e-3f);
    EXPECT_NEAR(data.GetNearestEnemyDistance(), looker->GetPosition().distance(close->GetPosition()), 1e-3f);
}

// The target is 10 away and the other enemy 25, which is more than twice as far. The same draws
// are made with and without the weighing of distance, so the second round shows that the other
// enemy can be taken at all and the first is no accident of the setup.
TEST(TacticTasksTest, AChooserWeighingDistanceNeverTakesAnEnemyTwiceAsFarAsHisTarget)
{
    TacticGround ground(kTaskFighters);
    Person* chooser = ground.Add("own", 20, 64);
    Person* target = ground.Add("foe", 30, 64);
    Person* other = ground.Add("foe", 45, 64);
    ground.Run(0.2f);
    for (Person* person : {chooser, target, other})
        person->GetTacticData()->m_tacticsDisabled = true;
    TacticData& data = *chooser->GetTacticData();
    chooser->GetCombatData()->SetDetectRadius(100.0f);
    // Both within half the detect radius: no line of fire needed.
    for (const bool distance : {true, false})
    {
        // Clears the settings of the round before, so that the one set next is the only one that
        // counts.
        data.ResetTargetSettings();
        data.m_considerDistance = distance;
        std::set<MID> taken;
        for (int draw = 0; draw < 60; ++draw)
        {
            // The target is given again before each draw. Twice as far is measured from the target
            // he has, and without this a draw that took the other enemy would change the measure
            // for the next one.
            chooser->GetCombatData()->SetTarget(target->GetMID());
            ASSERT_EQ(RunTask(TaskType_ChooseTarget, chooser), TaskResult_Complete);
            taken.insert(chooser->GetCombatData()->GetTargetMID());
        }
        // With distance weighed not a single one of the 60 draws may leave the target. Without it
        // both must turn up, and at even odds 60 draws that all fall on the same enemy are
        // practically impossible.
        if (distance)
            EXPECT_EQ(taken, std::set<MID>{target->GetMID()}) << "25 away against a target 10 away";
        else
            EXPECT_EQ(taken.size(), 2u) << "without the distance either is drawn";
    }
}

// The enemy is inside the detect radius of 60 but 40 away, beyond its half, where a line of fire
// is asked for. The wall takes that line away, and the two runs differ only in whether this enemy
// has hurt the chooser.
TEST(TacticTasksTest, AnEnemyOutOfSightIsTakenOnlyWhenItEverHurtTheChooser)
{
    TacticGround ground(kTaskFighters);
    Person* chooser = ground.Add("own", 20, 64);
    Person* hidden = ground.Add("foe", 60, 64);
    ground.Run(0.2f);
    for (Person* person : {chooser, hidden})
        person->GetTacticData()->m_tacticsDisabled = true;
    chooser->GetCombatData()->SetDetectRadius(60.0f);
    // A wall between them; the enemy stands beyond half the detect radius.
    ground.world.AddBox(TacticGround::Ground(40, 64) + Ogre::Vector3(0, 1, 0), Ogre::Vector3(0.5f, 4, 6),
                        CollisionGroup_CollidableEnvironment);
    ground.Run(TacticGround::kDt);
    chooser->GetCombatData()->SetTarget(0);
    EXPECT_EQ(RunTask(TaskType_ChooseTarget, chooser), TaskResult_Failed);
    EXPECT_EQ(chooser->GetCombatData()->GetTargetMID(), MID(0));

    // Hurt by it 20 s ago (too long ago to count as the latest attacker):
    // with nothing better it is still taken.
    chooser->GetHealthData()->OnDamaged(hidden->GetMID(), hidden->GetFaction(), 5.0f, 0, Ogre::ColourValue::White);
    TimeSystem::Get()->AddGameTime(20.0f);
    EXPECT_EQ(RunTask(TaskType_ChooseTarget, chooser), TaskResult_Complete);
    EXPECT_EQ(chooser->GetCombatData()->GetTargetMID(), hidden->GetMID());
}

// The step looks at the persons inside the fighter's trigger and acts by the reaction set for his
// kind. The target is 40 away and outside it; the intruder 2 away in front is inside.
TEST(TacticTasksTest, AnEnemySteppingCloseInFrontTakesOverAsTheTargetByTheKindsReaction)
{
    TacticGround ground(kTaskFighters);
    Person* fighter = ground.Add("own", 20, 64);
    Person* target = ground.Add("foe", 60, 64);
    Person* intruder = ground.Add("foe", 22, 64);
    for (Person* person : {fighter, target, intruder})
        person->GetTacticData()->m_tacticsDisabled = true;
    // The sphere every person in a scene carries, as the scene's activation
    // gives it.
    ASSERT_TRUE(fighter->CreateTalkTrigger());
    // Faced before and after the run: before, so that the world runs with him looking at the
    // target, and after, so that the cases start from an exact facing whatever the run did to it.
    Face(fighter, target->GetPosition());
    ground.Run(0.2f);
    Face(fighter, target->GetPosition());
    ASSERT_NE(fighter->GetTalkTrigger(), nullptr);
    ASSERT_TRUE(fighter->GetTalkTrigger()->HasOccupant(intruder->GetMID())) << "2 in front, inside his trigger";
    ASSERT_FALSE(fighter->GetTalkTrigger()->HasOccupant(target->GetMID()));
    TacticData& data = *fighter->GetTacticData();
    struct Case
    {
        int reaction;
        bool running;
        int result;
        bool switched;
        float throttle;  // seconds from now; -1 none
    };
    // The throttle column is the time until the next free choice of a target. A switch holds it
    // back 3 s so that the new target is not dropped at once. A runner with an enemy in his way
    // keeps his target, fails the task and may choose again from now on.
    const Case cases[] = {
        {CloseTargetReaction_None, false, TaskResult_Complete, false, -1.0f},
        {CloseTargetReaction_Attack, false, TaskResult_Ongoing, true, 3.0f},
        {CloseTargetReaction_AttackIfInFront, false, TaskResult_Ongoing, true, 3.0f},
        {CloseTargetReaction_FailTaskIfInWay, false, TaskResult_Ongoing, true, 3.0f},
        {CloseTargetReaction_FailTaskIfInWay, true, TaskResult_Failed, false, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.reaction);
        fighter->GetCombatData()->SetTarget(target->GetMID());
        // Sets the throttle back to -1, meaning none. The case without a reaction expects to find
        // exactly that, and the others must not read the 3 s of the case before.
        data.ClearChooseTargetThrottle();
        data.m_closeTargetReactionType = c.reaction;
        // The running case is the last, as nothing in the loop stops the run again. The reaction
        // is the same as in the case before it, so the different outcome comes from the running
        // alone.
        if (c.running)
            fighter->GetActionData()->StartAction(ActionType_Run, true, true);
        EXPECT_EQ(RunTask(TaskType_CheckForVeryCloseTarget, fighter), c.result);
        EXPECT_EQ(fighter->GetCombatData()->GetTargetMID(), c.switched ? intruder->GetMID() : target->GetMID());
        const float throttle = data.GetTaskThrottleTime(TaskType_ChooseTarget);
        EXPECT_FLOAT_EQ(throttle, c.throttle < 0.0f ? -1.0f : GameNow() + c.throttle);
    }
}

// Two chases of the same far target, in the open and with a wall ahead. The text is cleared before
// each, so that what is found belongs to that step.
TEST(TacticTasksTest, AChaserTellsTheDiagnosisHowHeGoesRoundABlockedViewAndNothingOfAnOpenChase)
{
    TacticGround ground(kTaskFighters);
    Person* chaser = ground.Add("own", 20, 64);
    Person* foe = ground.Add("foe", 60, 64);
    ground.Run(0.2f);
    for (Person* person : {chaser, foe})
        person->GetTacticData()->m_tacticsDisabled = true;
    TacticData& data = *chaser->GetTacticData();
    // With a too-far limit of 20 and a foe 40 away he has to close in, and the chase goes by a
    // path rather than by staying in a band.
    data.m_distClose = 5.0f;
    data.m_distFar = 10.0f;
    data.m_distTooFar = 20.0f;
    chaser->GetCombatData()->SetTarget(foe->GetMID());
    DiagnosticsSystem* diagnostics = DiagnosticsSystem::Get();
    OptionSystem::Get()->m_enableDiagnostics = true;
    diagnostics->SetDiagnosedMID(chaser->GetMID());
    // The part about the way round is known by its " - ", so the wording itself is left free. The
    // text is fetched afresh on each call.
    const auto told = [&] {
        const std::string text = diagnostics->GetDiagnosis();
        return text.find(" - ") != std::string::npos;
    };

    // Too far, in the open: he paths to the target and says nothing of it.
    diagnostics->ClearDiagnosis();
    EXPECT_EQ(RunTask(TaskType_ChaseTarget, chaser), TaskResult_Ongoing);
    EXPECT_FALSE(told()) << diagnostics->GetDiagnosis();

    // A wall 5 ahead blocks an eighth of the way: the way round is told.
    ground.world.AddBox(TacticGround::Ground(25, 64) + Ogre::Vector3(0, 1, 0), Ogre::Vector3(0.5f, 4, 6),
                        CollisionGroup_CollidableEnvironment);
    ground.Run(TacticGround::kDt);
    // The wall leaves about 5 of 40 free, a share near 0.125. With the threshold at 0.5 that
    // counts as blocked. The stamp goes back to -1 so that the share is measured now and not kept
    // from the open chase.
    data.m_percentDistObstacleThreshold = 0.5f;
    data.m_timeDistObstacleUpdated = -1.0f;
    diagnostics->ClearDiagnosis();
    EXPECT_EQ(RunTask(TaskType_ChaseTarget, chaser), TaskResult_Ongoing);
    EXPECT_LT(data.m_percentDistObstacle, 0.5f);
    EXPECT_TRUE(told()) << diagnostics->GetDiagnosis();
    // " - " and the path's result close the text, with no line end.
    EXPECT_NE(diagnostics->GetDiagnosis().back(), '\n') << diagnostics->GetDiagnosis();
    // The diagnosis is a system shared by the tests of this program. The watched person, the text
    // and the option are put back so that later tests do not write or read a leftover diagnosis.
    diagnostics->SetDiagnosedMID(0);
    diagnostics->ClearDiagnosis();
    OptionSystem::Get()->m_enableDiagnostics = false;
}

// One fighter carries a rifle and a launcher, and the asked fire type is changed from run to run.
// The flag for the right weapon is cleared before a run wherever its value is checked after a
// quick answer, so it must come from that run.
TEST(TacticTasksTest, TheWeaponOfTheKindsFireTypeIsTakenInHandOrTheStepFails)
{
    TacticGround ground(kTaskFighters);
    Person* fighter = ground.Add("own", 40, 40);
    ground.Run(0.2f);
    TacticData& data = *fighter->GetTacticData();
    data.m_tacticsDisabled = true;
    fighter->GetEquipmentData()->AddItemToSlot(EquipmentSlot_Weapon2,
                                               ItemFactory::Get()->CreateItem("rocket launcher"));
    const auto selected = [&] { return EquipmentSystem::Get()->GetSelectedWeaponSlot(fighter); };
    ASSERT_EQ(selected(), EquipmentSlot_Weapon1) << "the rifle in hand";

    // The rifle fires bullets: it is in hand already.
    data.m_currentTacticWeaponType = 1;
    data.m_correctWeaponEquipped = false;
    EXPECT_EQ(RunTask(TaskType_ChooseWeapon, fighter), TaskResult_Complete);
    EXPECT_TRUE(data.m_correctWeaponEquipped);

    // No weapon of fire type Flame is carried; none asked for is reported.
    data.m_currentTacticWeaponType = 4;
    data.m_correctWeaponEquipped = false;
    EXPECT_EQ(RunTask(TaskType_ChooseWeapon, fighter), TaskResult_Failed);
    EXPECT_FALSE(data.m_correctWeaponEquipped);
    const int asserts = ground.Asserts();
    // Asking for no type at all is a fault in the kind's data. It fails like a weapon he does not
    // carry, but is also reported once, which tells the two failures apart.
    data.m_currentTacticWeaponType = 0;
    EXPECT_EQ(RunTask(TaskType_ChooseWeapon, fighter), TaskResult_Failed);
    EXPECT_EQ(ground.Asserts(), asserts + 1);

    // Rockets: the launcher in the second slot is taken in hand.
    data.m_currentTacticWeaponType = 2;
    int result = TaskResult_Ongoing;
    // Changing weapons takes time, so the step is repeated with the world running until it answers
    // something else than ongoing. The 150 frames are only a limit for a change that never ends.
    for (int frame = 0; frame < 150 && result == TaskResult_Ongoing; ++frame)
    {
        result = RunTask(TaskType_ChooseWeapon, fighter);
        ground.Run(TacticGround::kDt);
    }
    EXPECT_EQ(result, TaskResult_Complete);
    EXPECT_EQ(selected(), EquipmentSlot_Weapon2);
    EXPECT_TRUE(data.m_correctWeaponEquipped);
}

// Follows one build from the wait, through a refusal, to its end. The state of the build lives in
// the builder's tactic data, and the test sets or clears it to start at the stage it wants.
TEST(TacticTasksTest, AKitRefusedAtTheSpotSendsTheBuilderBackToSearchingAndAUsedOneBeginsTheBuild)
{
    TacticGround ground(kTaskFighters);
    Person* builder = ground.Add("foe", 64, 64);
    ground.Run(0.2f);
    TacticData& data = *builder->GetTacticData();
    data.m_tacticsDisabled = true;
    builder->GetEquipmentData()->AddItemToSlot(EquipmentSlot_Inventory1,
                                               ItemFactory::Get()->CreateItem(EquipmentSystem::kTurretKit));
    const Item* item = EquipmentSystem::Get()->FindItem(builder, EquipmentSystem::kTurretKit, true);
    // Checked before the cast below: a static_cast does no check of its own, and another kind of
    // item read as a kit would be undefined.
    ASSERT_TRUE(item && item->GetItemType() == ItemType_Kit);
    const Kit* kit = static_cast<const Kit*>(item);
    // Puts the builder in the state he has after the walk: an otherwise clean build, the spot at
    // his own feet and the arrival noted. This way the build is tested without the search.
    const auto arrive = [&] {
        data.ResetConstructionState();
        data.m_posConstructedTurret = builder->GetPosition();
        data.m_arrivedAtConstructionSpot = true;
    };

    // Not there yet: the builder waits for the walk.
    data.ResetConstructionState();
    EXPECT_EQ(RunTask(TaskType_ConstructTurret, builder), TaskResult_Ongoing);
    EXPECT_FALSE(data.m_constructionBegan);

    // A crate where the turret would stand: the kit is refused, and the
    // builder looks for another spot instead of giving up.
    physics::Actor* crate = ground.world.AddBox(EquipmentSystem::Get()->GetConstructionPosition(kit, builder),
                                                Ogre::Vector3(1, 1, 1), CollisionGroup_CollidableEnvironment);
    ASSERT_TRUE(crate);
    arrive();
    EXPECT_EQ(RunTask(TaskType_ConstructTurret, builder), TaskResult_Ongoing);
    EXPECT_FALSE(data.m_constructionBegan);
    // Both the arrival and the spot are taken back. With only one of them reset the search would
    // either count as done or go on walking to the same refused place.
    EXPECT_FALSE(data.m_arrivedAtConstructionSpot);
    EXPECT_EQ(data.m_posConstructedTurret, Ogre::Vector3::ZERO);

    // On a clear spot the build begins, and ends with the Construct action.
    PhysicsSystem::Get()->SetMobilePosition(TacticGround::Ground(30, 30), builder);
    ground.Run(TacticGround::kDt);
    arrive();
    EXPECT_EQ(RunTask(TaskType_ConstructTurret, builder), TaskResult_Ongoing);
    EXPECT_TRUE(data.m_constructionBegan);
    EXPECT_TRUE(builder->GetActionData()->IsActionRequested(ActionType_Construct));
    EXPECT_EQ(RunTask(TaskType_ConstructTurret, builder), TaskResult_Ongoing) << "still building";
    // Clearing the request stands for the end of the Construct action. While it was still there
    // the run before answered ongoing; now that it is gone after the build began, the step takes
    // the turret as finished.
    builder->GetActionData()->GetRequested().clear();
    EXPECT_EQ(RunTask(TaskType_ConstructTurret, builder), TaskResult_Complete);
    EXPECT_TRUE(data.m_constructionComplete);
    // A second build of the same turret is reported and refused.
    const int asserts = ground.Asserts();
    // The finished state is not cleared here, so this is a further step on a build that is over.
    // It must fail and be reported once, not put up a second turret.
    EXPECT_EQ(RunTask(TaskType_ConstructTurret, builder), TaskResult_Failed);
    EXPECT_EQ(ground.Asserts(), asserts + 1);
}

// Three looks at the same foe 30 away: free, with a block 20 from the thrower and with one 5 from
// him. A limit of 15 lies between the two blocks. A look with his back to the foe comes first, to
// show that the bomb waits for the aim.
TEST(TacticTasksTest, ABombIsThrownPastABlockNearTheTargetButHeldWhileOneStandsWithinFifteenOfTheThrower)
{
    TacticGround ground(kTaskFighters);
    Person* thrower = ground.Add("own", 20, 64);
    Person* foe = ground.Add("foe", 50, 64);
    ground.Run(0.2f);
    ReadyToFire(thrower, foe);
    EquipmentData& equipment = *thrower->GetEquipmentData();
    const Item* held = equipment.GetItem(equipment.GetSelectedWeaponSlot());
    ASSERT_NE(held, nullptr);
    // The task goes by the attack action of whatever he holds, so the rifle's own action serves as
    // the wind-up and no bomb is needed.
    const int windUp = static_cast<const Gun*>(held)->GetWeaponStats().m_handling.m_attackAction;
    ActionData& actions = *thrower->GetActionData();
    // A frame of the task with the wind-up under way: whether the bomb left
    // (the wind-up's request withdrawn) and how the task answered.
    const auto throws = [&](int& result, const Ogre::Vector3& facing) {
        Face(thrower, facing);
        actions.StartAction(windUp, true, true);
        actions.RequestAction(windUp);
        result = RunTask(TaskType_ThrowBomb, thrower);
        return !actions.IsActionRequested(windUp);
    };
    int result = 0;
    // A point 30 west of him, opposite the foe, so that he looks the wrong way by a half turn.
    const Ogre::Vector3 away = thrower->GetPosition() - Ogre::Vector3(30, 0, 0);
    EXPECT_FALSE(throws(result, away)) << "not aimed";
    EXPECT_TRUE(throws(result, foe->GetPosition())) << "a clear line";
    EXPECT_EQ(result, TaskResult_Ongoing);

    const auto block = [&](float x) {
        ground.world.AddBox(TacticGround::Ground(x, 64) + Ogre::Vector3(0, 1, 0), Ogre::Vector3(0.5f, 4, 4),
                            CollisionGroup_CollidableEnvironment);
        ground.Run(0.1f);
    };
    block(40);
    EXPECT_TRUE(throws(result, foe->GetPosition())) << "a block 20 from the thrower";
    // One 5 in front: held, and with no other target in sight the task fails.
    block(25);
    EXPECT_FALSE(throws(result, foe->GetPosition())) << "a block close in front";
    EXPECT_EQ(result, TaskResult_Failed);
}

// The half second counts from the end of the last line of fire, not from its start or its request.
// The step itself is done in each case; only whether it asks for the attack differs.
TEST(TacticTasksTest, ALineOfFireIsLaidAtMostOnceInHalfASecondAfterTheLastOneEnds)
{
    TacticGround ground(kTaskFighters);
    Person* creature = ground.Add("foe", 40, 40);
    ground.Run(0.2f);
    creature->GetTacticData()->m_tacticsDisabled = true;
    ActionData& actions = *creature->GetActionData();
    // Clears old requests first, so the answer is about this step alone, and checks on the way
    // that the step is complete whether or not a line is laid.
    const auto lays = [&] {
        actions.GetRequested().clear();
        EXPECT_EQ(RunTask(TaskType_CreateFireLine, creature), TaskResult_Complete);
        return actions.IsActionRequested(ActionType_SpecialAttack1);
    };
    EXPECT_TRUE(lays()) << "never laid one";
    actions.StartAction(ActionType_SpecialAttack1, true, true);
    EXPECT_FALSE(lays()) << "one under way";
    // Ending the action stamps the time the pause is counted from. The two steps of the clock then
    // give 0.4 s, still held, and 0.4 + 0.2 = 0.6 s, free again. The refused look between them
    // must not start the pause anew.
    actions.FinishAction(ActionType_SpecialAttack1, GameNow());
    TimeSystem::Get()->AddGameTime(0.4f);
    EXPECT_FALSE(lays()) << "0.4 s after the last";
    TimeSystem::Get()->AddGameTime(0.2f);
    EXPECT_TRUE(lays()) << "0.6 s after the last";
}

// He begins to back off below 22 and, once moving, goes on until 26. The gap between the two
// limits keeps him from starting and stopping again and again at one distance.
TEST(TacticTasksTest, TheSummonerWatchesThePlayerAndBacksAwayWithinTwentyTwoUntilTwentySix)
{
    TacticGround ground(kTaskFighters);
    Person* summoner = ground.Add("foe", 40, 40);
    Person* player = ground.Add("own", 40, 80);
    ground.Run(0.2f);
    for (Person* person : {summoner, player})
        person->GetTacticData()->m_tacticsDisabled = true;
    ActionData& actions = *summoner->GetActionData();
    // Run before the player is named, although the person who will be the player is already there.
    // The task goes by the player's MID and not by who stands in the scene.
    EXPECT_EQ(RunTask(TaskType_WatchSummonFight, summoner), TaskResult_Complete) << "no player: nothing to watch";
    IntroSystem::Get()->SetPlayerMIDs(player->GetMID(), 0);
    // The player comes from the south: the summoner faces him, backing north.
    Face(summoner, player->GetPosition());
    struct Case
    {
        float distance;
        bool backing;  // WalkBackward under way already
        bool backs;
    };
    // 23 and 25 both lie between the two limits and differ only in the move under way: standing at
    // 23 he stays, moving at 25 he goes on. 21 starts him from a stand, 27 stops him.
    for (const Case& c :
         {Case{23.0f, false, false}, Case{21.0f, false, true}, Case{25.0f, true, true}, Case{27.0f, true, false}})
    {
        // Placed from where the summoner is now, straight to the south, so the distance is exactly
        // that of the case.
        PhysicsSystem::Get()->SetMobilePosition(summoner->GetPosition() + Ogre::Vector3(0, 0, c.distance), player);
        actions.GetRequested().clear();
        // The move is started or ended for each case, since it would otherwise carry over from the
        // one before and decide the answer between the limits.
        if (c.backing)
            actions.StartAction(ActionType_WalkBackward, true, true);
        else
            actions.FinishAction(ActionType_WalkBackward, GameNow());
        EXPECT_EQ(RunTask(TaskType_WatchSummonFight, summoner), c.backs ? TaskResult_Complete : TaskResult_Ongoing)
            << c.distance;
        EXPECT_EQ(actions.IsActionRequested(ActionType_WalkBackward), c.backs) << c.distance;
    }
}

// Goes through the states of a reload in order: the wrong weapon in hand, ammunition left, empty,
// and a reload already playing. Ongoing means that he still waits for something; complete, that
// the gun can be used.
TEST(TacticTasksTest, AnEmptyGunIsReloadedOnceAndAFullOneLeavesTheStepDone)
{
    TacticGround ground(kTaskFighters);
    Person* fighter = ground.Add("own", 40, 40);
    ground.Run(0.2f);
    TacticData& data = *fighter->GetTacticData();
    data.m_tacticsDisabled = true;
    EquipmentData& equipment = *fighter->GetEquipmentData();
    Gun* gun = static_cast<Gun*>(equipment.GetItem(equipment.GetSelectedWeaponSlot()));
    ASSERT_NE(gun, nullptr);
    ActionData& actions = *fighter->GetActionData();

    data.m_correctWeaponEquipped = false;
    EXPECT_EQ(RunTask(TaskType_ReloadWeapon, fighter), TaskResult_Ongoing) << "waits for the right weapon";
    data.m_correctWeaponEquipped = true;
    EXPECT_EQ(RunTask(TaskType_ReloadWeapon, fighter), TaskResult_Complete) << "ammunition left";
    EXPECT_FALSE(actions.IsActionRequested(ActionType_Reload));
    // With an empty gun the step asks for the reload itself and stays ongoing.
    gun->GetWeaponStats().SetAmmo(0);
    EXPECT_EQ(RunTask(TaskType_ReloadWeapon, fighter), TaskResult_Ongoing);
    EXPECT_TRUE(actions.IsActionRequested(ActionType_Reload));
    // While the reload plays nothing more is asked for.
    actions.GetRequested().clear();
    // The request is cleared and the action started, as happens when a request is carried out. The
    // gun is still empty at this point, so only the reload under way keeps the step from asking a
    // second time.
    actions.StartAction(ActionType_Reload, true, true);
    EXPECT_EQ(RunTask(TaskType_ReloadWeapon, fighter), TaskResult_Ongoing);
    EXPECT_FALSE(actions.IsActionRequested(ActionType_Reload));
}

// In the middle band he does not start a move for its own sake, but one already under way is
// carried on as long as it leads toward the middle. The band runs from 10 to 50, so the middle is
// (10 + 50) / 2 = 30.
TEST(TacticTasksTest, AChaserInTheMiddleBandClosesInOrBacksOffOnlyTowardTheBandsMiddle)
{
    TacticGround ground(kTaskFighters);
    Person* chaser = ground.Add("own", 20, 64);
    Person* foe = ground.Add("foe", 50, 64);
    ground.Run(0.2f);
    for (Person* person : {chaser, foe})
        person->GetTacticData()->m_tacticsDisabled = true;
    TacticData& data = *chaser->GetTacticData();
    data.m_distTooClose = 5.0f;
    data.m_distClose = 10.0f;
    data.m_distFar = 50.0f;
    data.m_distTooFar = 100.0f;
    chaser->GetCombatData()->SetTarget(foe->GetMID());
    ActionData& actions = *chaser->GetActionData();
    const float y = chaser->GetPosition().y;
    struct Case
    {
        int going;  // the move under way
        float apart;
        int asked;  // the move asked for, 0 none
    };
    // The middle of the band lies 30 apart (less the two bodies).
    const Case cases[] = {{ActionType_Walk, 40.0f, ActionType_Run},
                          {ActionType_Walk, 20.0f, 0},
                          {ActionType_WalkBackward, 20.0f, ActionType_WalkBackward},
                          {ActionType_WalkBackward, 40.0f, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.apart);
        PhysicsSystem::Get()->SetMobilePosition(Ogre::Vector3(50.0f - c.apart, y, 64.0f), chaser);
        ground.Run(TacticGround::kDt);
        Face(chaser, foe->GetPosition());
        // Both moves are ended before the one of the case is started, so that just one is under
        // way. A walk left from the case before would point the other way.
        for (const int move : {ActionType_Walk, ActionType_WalkBackward})
            actions.FinishAction(move, GameNow());
        actions.StartAction(c.going, true, true);
        actions.GetRequested().clear();
        ASSERT_EQ(TacticSystem::Get()->GetDistanceBand(chaser, foe, nullptr), DistanceBand_Medium);
        EXPECT_EQ(RunTask(TaskType_ChaseTarget, chaser), TaskResult_Ongoing);
        for (const int move : {ActionType_Run, ActionType_WalkBackward})
            EXPECT_EQ(actions.IsActionRequested(move), move == c.asked) << move;
    }
    // Nearer than the innermost limit the chase gives up.
    PhysicsSystem::Get()->SetMobilePosition(Ogre::Vector3(47.0f, y, 64.0f), chaser);
    ground.Run(TacticGround::kDt);
    EXPECT_EQ(RunTask(TaskType_ChaseTarget, chaser), TaskResult_Failed);
}

// The first half follows the side he strafes to against the clock, the second the turn toward a
// target. They share the fighter but not the clock: the throttle is set only after the strafing is
// done.
TEST(TacticTasksTest, AStrafeSideIsKeptTwoSecondsAndATurnWithoutATargetCallsForANewChoice)
{
    TacticGround ground(kTaskFighters);
    Person* fighter = ground.Add("own", 40, 40);
    Person* foe = ground.Add("foe", 60, 40);
    ground.Run(0.2f);
    TacticData& data = *fighter->GetTacticData();
    data.m_tacticsDisabled = true;
    ActionData& actions = *fighter->GetActionData();
    // Returns the side asked for after checking that it is exactly one. Asking for both would
    // cancel out, and for neither would leave him standing.
    const auto strafe = [&] {
        actions.GetRequested().clear();
        EXPECT_EQ(RunTask(TaskType_StrafeInOpenDirection, fighter), TaskResult_Ongoing);
        const bool left = actions.IsActionRequested(ActionType_StrafeLeft);
        EXPECT_NE(left, actions.IsActionRequested(ActionType_StrafeRight)) << "one side at a time";
        return left ? ActionType_StrafeLeft : ActionType_StrafeRight;
    };
    const int side = strafe();
    EXPECT_EQ(data.m_strafeAction, side);
    const float began = data.m_timeStrafeBegan;
    EXPECT_FLOAT_EQ(began, GameNow());
    TimeSystem::Get()->AddGameTime(1.9f);
    EXPECT_EQ(strafe(), side) << "kept within 2 s";
    EXPECT_FLOAT_EQ(data.m_timeStrafeBegan, began);
    // 1.9 + 0.2 = 2.1 s after the choice. The new draw may give the same side again, so only the
    // time of the choice is checked and not the side.
    TimeSystem::Get()->AddGameTime(0.2f);
    strafe();
    EXPECT_FLOAT_EQ(data.m_timeStrafeBegan, GameNow()) << "drawn again after 2 s";

    // Turning toward a target asks for a turn; without one the target
    // choice is freed at once.
    Face(fighter, fighter->GetPosition() + Ogre::Vector3(0, 0, 20));
    fighter->GetCombatData()->SetTarget(foe->GetMID());
    // A throttle of 5 s that must survive the turn toward a target and be gone (-1) after the run
    // without one. Without it a fighter who has lost his target would stand and wait for it to run
    // out.
    data.SetChooseTargetThrottle(5.0f);
    actions.GetRequested().clear();
    EXPECT_EQ(RunTask(TaskType_TurnTowardsTarget, fighter), TaskResult_Ongoing);
    EXPECT_TRUE(actions.IsActionRequested(ActionType_TurnLeft) || actions.IsActionRequested(ActionType_TurnRight));
    EXPECT_FLOAT_EQ(data.GetTaskThrottleTime(TaskType_ChooseTarget), GameNow() + 5.0f);
    fighter->GetCombatData()->SetTarget(0);
    EXPECT_EQ(RunTask(TaskType_TurnTowardsTarget, fighter), TaskResult_Ongoing);
    EXPECT_FLOAT_EQ(data.GetTaskThrottleTime(TaskType_ChooseTarget), -1.0f);
}

// One enemy 40 away, inside half the detect radius of 100, so no line of fire is needed and he is
// taken unless a setting forbids it. Each case changes one setting and names whether he is still
// taken.
TEST(TacticTasksTest, TheKindsTargetSettingsRuleALoneEnemyInOrOut)
{
    TacticGround ground(kTaskFighters);
    Person* chooser = ground.Add("own", 20, 64);
    Person* enemy = ground.Add("foe", 60, 64);
    Person* mate = ground.Add("own", 20, 120);
    ground.Run(0.2f);
    for (Person* person : {chooser, enemy, mate})
        person->GetTacticData()->m_tacticsDisabled = true;
    chooser->GetCombatData()->SetDetectRadius(100.0f);
    TacticData& data = *chooser->GetTacticData();
    const Ogre::Vector3 away = mate->GetPosition();
    const Ogre::Vector3 byTheEnemy = enemy->GetPosition() + Ogre::Vector3(0, 0, 5);
    // The place of persons in the table of chances, as the two cases that use it show. At 0 the
    // enemy is out altogether; at 0.5 his weight is only halved, and alone in the draw he is still
    // certain to be taken.
    constexpr int kPerson = 6;
    struct Case
    {
        const char* what;
        std::function<void()> setup;
        bool taken;
    };
    // The setups are kept as functions because they must run after the reset in the loop. Done
    // while the list is built, their changes would all be lost at the first reset. They hold
    // references to the locals, which live as long as the list.
    const std::vector<Case> cases = {
        {"no settings", [] {}, true},
        {"nearer than the near cutoff", [&] { data.m_distNearCutoff = 45.0f; }, false},
        {"beyond the near cutoff", [&] { data.m_distNearCutoff = 35.0f; }, true},
        {"beyond the far cutoff", [&] { data.m_distFarCutoff = 35.0f; }, false},
        {"within the far cutoff", [&] { data.m_distFarCutoff = 45.0f; }, true},
        {"no friends near it, none there", [&] { data.m_noNearbyFriendlies = true; }, true},
        {"no friends near it, one 5 away",
         [&] {
             // The mate starts at (20, 120), some 69 from the enemy, where he does not count as
             // near. Here he is moved to 5 beside him.
             data.m_noNearbyFriendlies = true;
             PhysicsSystem::Get()->SetMobilePosition(byTheEnemy, mate);
         },
         false},
        {"persons ruled out", [&] { data.m_chanceMods[kPerson] = 0.0f; }, false},
        {"persons at half chance", [&] { data.m_chanceMods[kPerson] = 0.5f; }, true},
        {"found unreachable a moment ago", [&] { chooser->GetPathData()->MarkTargetUnreachable(enemy->GetMID()); },
         true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        data.ResetTargetSettings();
        // The mate is sent back before each setup, so that the case which puts him beside the
        // enemy does not rule the enemy out in the next.
        PhysicsSystem::Get()->SetMobilePosition(away, mate);
        c.setup();
        ground.Run(TacticGround::kDt);
        chooser->GetCombatData()->SetTarget(0);
        EXPECT_EQ(RunTask(TaskType_ChooseTarget, chooser), c.taken ? TaskResult_Complete : TaskResult_Failed);
        EXPECT_EQ(chooser->GetCombatData()->GetTargetMID(), c.taken ? enemy->GetMID() : MID(0));
    }
}

// The enemy is 40 away with a detect radius of 20, so the normal search does not find him. Only
// the memory of a recent hit brings him in, and only for 15 s.
TEST(TacticTasksTest, WithNoEnemyInSightTheOneThatHitInTheLastFifteenSecondsIsTaken)
{
    TacticGround ground(kTaskFighters);
    Person* chooser = ground.Add("own", 20, 64);
    Person* sniper = ground.Add("foe", 60, 64);
    ground.Run(0.2f);
    for (Person* person : {chooser, sniper})
        person->GetTacticData()->m_tacticsDisabled = true;
    // The sniper stands beyond the detect radius, well within 250.
    chooser->GetCombatData()->SetDetectRadius(20.0f);
    chooser->GetCombatData()->SetTarget(0);
    EXPECT_EQ(RunTask(TaskType_ChooseTarget, chooser), TaskResult_Failed);
    chooser->GetHealthData()->OnDamaged(sniper->GetMID(), sniper->GetFaction(), 5.0f, 0, Ogre::ColourValue::White);
    TimeSystem::Get()->AddGameTime(14.0f);
    EXPECT_EQ(RunTask(TaskType_ChooseTarget, chooser), TaskResult_Complete);
    EXPECT_EQ(chooser->GetCombatData()->GetTargetMID(), sniper->GetMID()) << "hit 14 s ago";
    // The target is cleared before the second look, which is 14 + 2 = 16 s after the hit. Beyond
    // the detect radius nothing else speaks for the enemy by then, so the choice finds nobody.
    chooser->GetCombatData()->SetTarget(0);
    TimeSystem::Get()->AddGameTime(2.0f);
    EXPECT_EQ(RunTask(TaskType_ChooseTarget, chooser), TaskResult_Failed) << "hit 16 s ago";
    EXPECT_EQ(chooser->GetCombatData()->GetTargetMID(), MID(0));
}

// The strike is tried with no target, with one 1.5 away and with one that does not exist. The ray
// beam then uses the same two persons. A strike without anybody to hit counts as done, so the
// tactic goes on.
TEST(TacticTasksTest, AMeleeStrikeGoesAtATargetThatIsThereAndARayBeamIsShotTurningTowardIt)
{
    TacticGround ground(kTaskFighters);
    Person* brawler = ground.Add("own", 40, 40);
    Person* foe = ground.Add("foe", 41.5f, 40);
    ground.Run(0.2f);
    for (Person* person : {brawler, foe})
        person->GetTacticData()->m_tacticsDisabled = true;
    TacticData& data = *brawler->GetTacticData();
    ActionData& actions = *brawler->GetActionData();

    brawler->GetCombatData()->SetTarget(0);
    EXPECT_EQ(RunTask(TaskType_MeleeAttack, brawler), TaskResult_Complete) << "nobody to strike";
    Face(brawler, foe->GetPosition());
    brawler->GetCombatData()->SetTarget(foe->GetMID());
    actions.GetRequested().clear();
    EXPECT_EQ(RunTask(TaskType_MeleeAttack, brawler), TaskResult_Ongoing);
    // Which of the two strikes he makes is left to the task; either is right.
    EXPECT_TRUE(actions.IsActionRequested(ActionType_FastAttack) || actions.IsActionRequested(ActionType_SlowAttack))
        << "a strike at the foe beside him";
    // A target no longer in the scene: the choice is freed at once.
    data.SetChooseTargetThrottle(5.0f);
    brawler->GetCombatData()->SetTarget(MID(987654));
    EXPECT_EQ(RunTask(TaskType_MeleeAttack, brawler), TaskResult_Complete);
    EXPECT_FLOAT_EQ(data.GetTaskThrottleTime(TaskType_ChooseTarget), -1.0f);

    // The ray beam: the third special attack, turning on toward the target
    // (a second after the last change of steering).
    TimeSystem::Get()->AddGameTime(1.1f);
    // Facing south with the foe to the east, so the beam is fired a quarter turn off. Here the aim
    // does not hold the attack: the beam and the turn are asked for in the same step.
    Face(brawler, brawler->GetPosition() + Ogre::Vector3(0, 0, 20));
    brawler->GetCombatData()->SetTarget(foe->GetMID());
    actions.GetRequested().clear();
    EXPECT_EQ(RunTask(TaskType_ShootRayBeam, brawler), TaskResult_Complete);
    EXPECT_TRUE(actions.IsActionRequested(ActionType_SpecialAttack3));
    EXPECT_TRUE(actions.IsActionRequested(ActionType_TurnLeft) || actions.IsActionRequested(ActionType_TurnRight));
}

// The step raises the shield, turns the guard and now and then looks for bullets in flight. The
// tests of its refusals come first, then one hit, and then the clock is moved to see how often the
// look is repeated.
TEST(TacticTasksTest, AShieldGunIsHeldUpTowardWhereTheShotsCameFromAndLooksForBulletsTwiceASecond)
{
    // A fighter with the shield gun as his equipment in the first weapon slot. He needs a template
    // of his own, since the two shared ones carry a rifle.
    const std::string shielder =
        FighterTemplate("shielder", "Ostravine", {"UseShieldGun"}, false,
                        "<equipment_data><item>deflector shield gun</item><slot>weapon 1</slot>"
                        "<num_stacked>1</num_stacked><ammo>-1</ammo></equipment_data>");
    TacticGround ground(kTaskFighters + shielder);
    Person* guard = ground.Add("shielder", 40, 40);
    Person* rifleman = ground.Add("own", 40, 60);
    Person* foe = ground.Add("foe", 60, 40);
    ground.Run(0.2f);
    for (Person* person : {guard, rifleman, foe})
        person->GetTacticData()->m_tacticsDisabled = true;
    TacticData& data = *guard->GetTacticData();
    ActionData& actions = *guard->GetActionData();

    data.m_correctWeaponEquipped = false;
    EXPECT_EQ(RunTask(TaskType_UseShieldGun, guard), TaskResult_Ongoing) << "not yet in hand";
    EXPECT_FALSE(actions.IsActionRequested(ActionType_ShieldGun));
    // A rifle is no shield gun.
    rifleman->GetTacticData()->m_correctWeaponEquipped = true;
    const int asserts = ground.Asserts();
    EXPECT_EQ(RunTask(TaskType_UseShieldGun, rifleman), TaskResult_Failed);
    EXPECT_EQ(ground.Asserts(), asserts + 1);

    // Hit by the foe to the east while facing north: the shield goes up and
    // he turns toward the one that hit him; the look for bullets is stamped.
    data.m_correctWeaponEquipped = true;
    // North is -Z, so the foe to the east is a quarter turn to his right. The side of the turn can
    // be checked here, unlike in the tests where either side will do.
    Face(guard, guard->GetPosition() + Ogre::Vector3(0, 0, -20));
    guard->GetHealthData()->OnDamaged(foe->GetMID(), foe->GetFaction(), 1.0f, 0, Ogre::ColourValue::White);
    actions.GetRequested().clear();
    EXPECT_EQ(RunTask(TaskType_UseShieldGun, guard), TaskResult_Complete);
    EXPECT_TRUE(actions.IsActionRequested(ActionType_ShieldGun));
    EXPECT_TRUE(actions.IsActionRequested(ActionType_TurnRight)) << "the foe on his right";
    const float looked = data.m_timeLastUpdatedBulletsFiredFrom;
    EXPECT_FLOAT_EQ(looked, GameNow());
    // The stamp moves on even when the look finds no bullet, and the place stays zero. Then the
    // direction comes from the one who hit him last.
    EXPECT_EQ(data.m_posAvgBulletsFiredFrom, Ogre::Vector3::ZERO) << "no bullet on its way";
    // Exactly 0.5 s is still too early; the look is repeated only when more than that has passed.
    // The extra 0.02 s takes it over the limit.
    TimeSystem::Get()->AddGameTime(0.5f);
    RunTask(TaskType_UseShieldGun, guard);
    EXPECT_FLOAT_EQ(data.m_timeLastUpdatedBulletsFiredFrom, looked) << "0.5 s later";
    TimeSystem::Get()->AddGameTime(0.02f);
    RunTask(TaskType_UseShieldGun, guard);
    EXPECT_FLOAT_EQ(data.m_timeLastUpdatedBulletsFiredFrom, GameNow()) << "0.52 s later";
}

// The belt holds two stims, so the test can see both that the first is taken and that the second
// is left while the effect works. A second fighter with an empty belt shows the failure.
TEST(TacticTasksTest, AHurtFighterTakesAHealingStimFromHisBeltButNotWhileOneIsWorking)
{
    TacticGround ground(kTaskFighters);
    // Without the templates a stim would have no effect to start, and the check that it is working
    // could not hold.
    EffectSystem::Get()->LoadTemplates(tactictest::Spreadsheet("effect.xml"));
    Person* medic = ground.Add("own", 40, 40);
    Person* bare = ground.Add("own", 40, 60);
    ground.Run(0.2f);
    for (Person* person : {medic, bare})
        person->GetTacticData()->m_tacticsDisabled = true;
    EquipmentData& belt = *medic->GetEquipmentData();
    // Slots in the middle of the belt, with empty ones before and between them. The search must
    // pass over empty slots and take the lower of the two.
    belt.AddItemToSlot(EquipmentSlot_Belt1 + 2, ItemFactory::Get()->CreateItem("med stim"));
    belt.AddItemToSlot(EquipmentSlot_Belt1 + 4, ItemFactory::Get()->CreateItem("med stim"));
    HealthData& health = *medic->GetHealthData();

    health.SetHealthFraction(0.6f);
    EXPECT_EQ(RunTask(TaskType_UseStim, medic), TaskResult_Complete);
    EXPECT_NE(belt.GetItem(EquipmentSlot_Belt1 + 2), nullptr) << "healthy enough";
    // At 0.6 of his health he leaves the stims alone, at 0.5 he takes one, so the limit lies above
    // 0.5 and not above 0.6. In the first case the step is complete, not failed: there was nothing
    // to do.
    health.SetHealthFraction(0.5f);
    EXPECT_EQ(RunTask(TaskType_UseStim, medic), TaskResult_Complete);
    EXPECT_EQ(belt.GetItem(EquipmentSlot_Belt1 + 2), nullptr) << "the first stim on the belt is taken";
    EXPECT_TRUE(EffectSystem::Get()->HasStimEffect(medic));
    EXPECT_EQ(RunTask(TaskType_UseStim, medic), TaskResult_Complete);
    EXPECT_NE(belt.GetItem(EquipmentSlot_Belt1 + 4), nullptr) << "not while the first works";

    bare->GetHealthData()->SetHealthFraction(0.5f);
    EXPECT_EQ(RunTask(TaskType_UseStim, bare), TaskResult_Failed) << "no stim to take";
}

// The rifle is given a second attack action, and the step has to pick one of the two by when each
// last ended. The foe is in range, in line and in front, so nothing else holds the gun.
TEST(TacticTasksTest, AGunWithTwoAttacksFiresTheOneThatFinishedLongerAgo)
{
    TacticGround ground(kTaskFighters);
    Person* shooter = ground.Add("own", 20, 64);
    Person* foe = ground.Add("foe", 50, 64);
    ground.Run(0.2f);
    ReadyToFire(shooter, foe);
    EquipmentData& equipment = *shooter->GetEquipmentData();
    Gun* gun = static_cast<Gun*>(equipment.GetItem(equipment.GetSelectedWeaponSlot()));
    ASSERT_NE(gun, nullptr);
    const int main = gun->GetWeaponStats().m_handling.m_attackAction;
    const int alternate = ActionType_NonRepeatingWeapon;
    // If the two were the same action, a request could not show which one was chosen.
    ASSERT_NE(main, alternate);
    gun->GetWeaponStats().m_altAttackAction = alternate;
    ActionData& actions = *shooter->GetActionData();
    struct Case
    {
        const char* what;
        float mainAgo, alternateAgo;  // seconds since each finished; -1 never
        int current;                  // an attack under way, 0 none
        int fired;                    // 0: nothing asked for
    };
    // The case where neither has fired must come first, because a finish time cannot be taken
    // back. On a tie the alternate one is fired. The last case leaves an attack under way, which
    // the loop does not end.
    const Case cases[] = {{"neither fired yet", -1.0f, -1.0f, 0, alternate},
                          {"the main one longer ago", 3.0f, 1.0f, 0, main},
                          {"the alternate one longer ago", 1.0f, 3.0f, 0, alternate},
                          {"both at once", 2.0f, 2.0f, 0, alternate},
                          {"one still firing", 3.0f, 1.0f, alternate, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Moves past the times of the case before. A finish set 3 s back is then 7 s after the
        // last case, so it is always the latest one of its action.
        TimeSystem::Get()->AddGameTime(10.0f);
        if (c.mainAgo >= 0.0f)
            actions.FinishAction(main, GameNow() - c.mainAgo);
        if (c.alternateAgo >= 0.0f)
            actions.FinishAction(alternate, GameNow() - c.alternateAgo);
        if (c.current != 0)
            actions.StartAction(c.current, true, true);
        Face(shooter, foe->GetPosition());
        actions.GetRequested().clear();
        EXPECT_EQ(RunTask(TaskType_Fire, shooter), TaskResult_Ongoing);
        EXPECT_EQ(actions.IsActionRequested(main), c.fired == main);
        EXPECT_EQ(actions.IsActionRequested(alternate), c.fired == alternate);
    }
}

// The spot is written straight into the builder's data, so only the walk and the arrival are
// tested. A spot that is not zero is kept, and no new one is searched for.
TEST(TacticTasksTest, ABuilderWalksToHisTurretSpotAndIsThereWithinTwo)
{
    TacticGround ground(kTaskFighters);
    Person* builder = ground.Add("foe", 40, 40);
    ground.Run(0.2f);
    TacticData& data = *builder->GetTacticData();
    data.m_tacticsDisabled = true;
    builder->GetEquipmentData()->AddItemToSlot(EquipmentSlot_Inventory1,
                                               ItemFactory::Get()->CreateItem(EquipmentSystem::kTurretKit));
    // A spot 10 away: he runs there.
    data.m_posConstructedTurret = builder->GetPosition() + Ogre::Vector3(10, 0, 0);
    EXPECT_EQ(RunTask(TaskType_FindClearConstructionSpot, builder), TaskResult_Ongoing);
    EXPECT_FALSE(data.m_arrivedAtConstructionSpot);
    // Within 2 of it he is there, and stays done.
    data.m_posConstructedTurret = builder->GetPosition() + Ogre::Vector3(1.5f, 0, 0);
    // 1.5 away counts as there. The flag set now is what later runs go by, as the next lines show.
    EXPECT_EQ(RunTask(TaskType_FindClearConstructionSpot, builder), TaskResult_Complete);
    EXPECT_TRUE(data.m_arrivedAtConstructionSpot);
    // The spot is moved 50 away and the step is still complete: once he has arrived, the distance
    // is not measured again. So the flag has to be cleared before he can be sent anywhere else, as
    // is done for the last case.
    data.m_posConstructedTurret = builder->GetPosition() + Ogre::Vector3(50, 0, 0);
    EXPECT_EQ(RunTask(TaskType_FindClearConstructionSpot, builder), TaskResult_Complete);
    // A spot beyond the walking range is given up.
    data.m_arrivedAtConstructionSpot = false;
    data.m_posConstructedTurret = builder->GetPosition() + Ogre::Vector3(2500, 0, 0);
    EXPECT_EQ(RunTask(TaskType_FindClearConstructionSpot, builder), TaskResult_Failed);
}

// The choice is a draw in which each enemy has a weight. Each case turns on one setting, places
// the two enemies and compares how often A is taken with A's weight over the sum of both. Every
// enemy starts from a weight of 10.
TEST(TacticTasksTest, TheDrawFavoursTheEnemyNearInFrontNearThePointAskedThatHurtTheChooserOrIsHisTarget)
{
    TacticGround ground(kTaskFighters);
    Person* chooser = ground.Add("own", 64, 64);
    Person* a = ground.Add("foe", 84, 64);
    Person* b = ground.Add("foe", 44, 64);
    ground.Run(0.2f);
    for (Person* person : {chooser, a, b})
        person->GetTacticData()->m_tacticsDisabled = true;
    // Half of it is 60, and the enemies stand at most 54 away, so no line of fire is needed and
    // both are in each draw.
    chooser->GetCombatData()->SetDetectRadius(120.0f);
    TacticData& data = *chooser->GetTacticData();
    const float maxHealth = chooser->GetHealthData()->GetMaxHealth();
    ASSERT_GT(maxHealth, 0.0f);
    struct Case
    {
        const char* what;
        Ogre::Vector3 atA, atB;
        std::function<void()> setup;
        float shareOfA;  // of the draws: A's weight over both
        bool aIsTarget = false;
    };
    const auto at = [](float x, float z) { return TacticGround::Ground(x, z); };
    // The names of the cases carry the sums. With the direction weighed, for example, A has 30 and
    // B 10, so A should win 30 / 40 = 0.75 of the draws. The case with damage stands last, as the
    // reset in the loop clears settings and not the damage taken.
    const std::vector<Case> cases = {
        {"no settings: 10 and 10", at(84, 64), at(44, 64), [] {}, 0.5f},
        {"distance weighed, A within 5: 1010 against 10 + 500 / 30", at(68, 64), at(94, 64),
         [&] { data.m_considerDistance = true; }, 1010.0f / 1036.0f},
        {"direction weighed, A straight ahead and B behind: 30 and 10", at(84, 64), at(44, 64),
         [&] { data.m_considerDirection = true; }, 0.75f},
        {"the point asked at A: 10 + 100, B 57 from it: 10 + 25", at(84, 64), at(64, 10),
         [&] { data.m_findTargetNearPos = at(84, 64); }, 110.0f / 145.0f},
        {"sticky, A the target: 10 + 25 and 10", at(84, 64), at(44, 64), [&] { data.m_stickyTarget = true; },
         35.0f / 45.0f, true},
        {"damage weighed, A took half his health: 10 + 50 and 10", at(84, 64), at(44, 64),
         [&] {
             data.m_considerDamage = true;
             chooser->GetHealthData()->OnDamaged(a->GetMID(), a->GetFaction(), 0.5f * maxHealth, 0,
                                                 Ogre::ColourValue::White);
         },
         60.0f / 70.0f},
    };
    // A fixed seed makes the draws the same on each run, so a share near the edge of the tolerance
    // does not fail now and then.
    MathUtil::SeedRandom(11);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        data.ResetTargetSettings();
        PhysicsSystem::Get()->SetMobilePosition(c.atA, a);
        PhysicsSystem::Get()->SetMobilePosition(c.atB, b);
        ground.Run(TacticGround::kDt);
        Face(chooser, a->GetPosition());
        c.setup();
        constexpr int kDraws = 400;
        int takenA = 0, takenB = 0;
        for (int draw = 0; draw < kDraws; ++draw)
        {
            // The target is set before each draw, to A or to nobody. Otherwise the enemy just
            // taken would be the target in the next draw and could gain from it.
            chooser->GetCombatData()->SetTarget(c.aIsTarget ? a->GetMID() : 0);
            ASSERT_EQ(RunTask(TaskType_ChooseTarget, chooser), TaskResult_Complete);
            const MID taken = chooser->GetCombatData()->GetTargetMID();
            takenA += taken == a->GetMID();
            takenB += taken == b->GetMID();
        }
        // No draw may end with anyone but these two; the share below would not show that.
        EXPECT_EQ(takenA + takenB, kDraws);
        // At an even chance the spread of 400 draws is about 0.025, so 0.08 is a little over three
        // times that. It is also narrow enough to tell the weighed cases from an even draw.
        EXPECT_NEAR(float(takenA) / kDraws, c.shareOfA, 0.08f);
    }
}

// For one side the distance to the target decides, with a limit of 75, for another the distance to
// the nearest enemy, with a limit of 8. Each is tried just outside and just inside. The same foe
// is moved to the place of the case.
TEST(TacticTasksTest, AStoredEffectIsUnleashedAtATargetWithin75OrByAZozarOvizoAtAnEnemyWithin8)
{
    TacticGround ground(kTaskFighters + FighterTemplate("ovizo", "Zozar Ovizo", {"StandAndFire"}) +
                        FighterTemplate("pirate", "Pirate", {"StandAndFire"}));
    EffectSystem::Get()->LoadTemplates(tactictest::Spreadsheet("effect.xml"));
    Person* ostravine = ground.Add("own", 20, 64);
    Person* ovizo = ground.Add("ovizo", 20, 20);
    Person* pirate = ground.Add("pirate", 100, 100);
    Person* foe = ground.Add("foe", 90, 64);
    ground.Run(0.2f);
    for (Person* person : {ostravine, ovizo, pirate, foe})
        person->GetTacticData()->m_tacticsDisabled = true;
    EffectSystem& effects = *EffectSystem::Get();
    struct Case
    {
        const char* what;
        Person* holder;
        const char* effect;
        Ogre::Vector3 foeAt;
        bool unleashed;
    };
    const auto from = [](const Person* person, float x) { return person->GetPosition() + Ogre::Vector3(x, 0, 0); };
    const Case cases[] = {
        {"an Ostravine, his target 76 away", ostravine, "Energy Drain", from(ostravine, 76), false},
        {"an Ostravine, his target 74 away", ostravine, "Energy Drain", from(ostravine, 74), true},
        {"a Zozar Ovizo, the nearest enemy 9 away", ovizo, "Summoning", from(ovizo, 9), false},
        {"a Zozar Ovizo, an enemy 7 away", ovizo, "Summoning", from(ovizo, 7), true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        PhysicsSystem::Get()->SetMobilePosition(c.foeAt, foe);
        ground.Run(TacticGround::kDt);
        c.holder->GetCombatData()->SetTarget(foe->GetMID());
        // The list of enemies is kept in the holder's data and does not follow a moved foe by
        // itself. It is filled again here so that the nearest distance is that of this case.
        ASSERT_EQ(RunTask(TaskType_QueryEnemyPositions, c.holder), TaskResult_Complete);
        effects.SetStoredEffect(c.holder, c.effect);
        c.holder->GetActionData()->GetRequested().clear();
        ASSERT_TRUE(effects.HasStoredEffect(c.holder));
        // Restored so that health missing after the step can only come from this effect and not
        // from an earlier case.
        foe->GetHealthData()->SetHealthFraction(1.0f);
        EXPECT_EQ(RunTask(TaskType_UnleashStoredEffect, c.holder), TaskResult_Complete);
        // Unleashing uses the effect up. If it was held back it must still be there for a later
        // chance.
        EXPECT_EQ(effects.HasStoredEffect(c.holder), !c.unleashed);
        if (c.holder == ostravine)
        {
            EXPECT_EQ(foe->GetHealthData()->GetHealthFraction() < 1.0f, c.unleashed) << "drained at his target";
        }
        // Either of the two moves will do; the case only says whether there is one.
        EXPECT_EQ(c.holder->GetActionData()->IsActionRequested(ActionType_SpecialAttack1) ||
                      c.holder->GetActionData()->IsActionRequested(ActionType_InvokePower),
                  c.unleashed)
            << "the unleashing move";
        // Takes away an effect that was held back, so that the holder does not enter the next case
        // with it.
        effects.ClearStoredEffect(c.holder);
    }
    // Nobody of another side holds one: it is reported and kept.
    pirate->GetCombatData()->SetTarget(foe->GetMID());
    effects.SetStoredEffect(pirate, "Energy Drain");
    const int asserts = LogSystem::Get()->GetCountedAssertTotal();
    // The step is complete although nothing is unleashed, so the tactic is not stopped by it. The
    // report is what shows that the pirate's side has no rule.
    EXPECT_EQ(RunTask(TaskType_UnleashStoredEffect, pirate), TaskResult_Complete);
    EXPECT_EQ(LogSystem::Get()->GetCountedAssertTotal(), asserts + 1);
    EXPECT_TRUE(effects.HasStoredEffect(pirate));
}

// First the threshold for taking the nearest outright is moved across the distance of the next
// nearest, then the two others are sent away and the nearest raises his shield.
TEST(TacticTasksTest,
     TheNearestIsTakenOutrightWhenTheNextLiesBeyondTheThresholdAndAShieldUpLongerThan3sIsNoTargetForBullets)
{
    TacticGround ground(kTaskFighters);
    Person* chooser = ground.Add("own", 64, 64);
    // Made in this order, the nearest is neither the first nor the last the
    // search may give, so another is always counted as next nearest.
    Person* middle = ground.Add("foe", 104, 64);
    Person* nearest = ground.Add("foe", 74, 64);
    Person* last = ground.Add("foe", 64, 24);
    ground.Run(0.2f);
    for (Person* person : {chooser, middle, nearest, last})
        person->GetTacticData()->m_tacticsDisabled = true;
    chooser->GetCombatData()->SetDetectRadius(120.0f);
    TacticData& data = *chooser->GetTacticData();
    // Forty choices with no target to start from, returned as the set of those taken. One member
    // means that the choice is fixed; three mean a draw among all.
    const auto draws = [&] {
        std::set<MID> taken;
        for (int draw = 0; draw < 40; ++draw)
        {
            chooser->GetCombatData()->SetTarget(0);
            EXPECT_EQ(RunTask(TaskType_ChooseTarget, chooser), TaskResult_Complete);
            taken.insert(chooser->GetCombatData()->GetTargetMID());
        }
        return taken;
    };
    MathUtil::SeedRandom(5);
    data.ResetTargetSettings();
    EXPECT_EQ(draws().size(), 3u) << "no threshold: a draw among the three";
    // The other two both 40 away.
    data.m_distPickClosestTargetThreshold = 39.0f;
    EXPECT_EQ(draws(), std::set<MID>{nearest->GetMID()}) << "the next 40 away, beyond 39";
    data.m_distPickClosestTargetThreshold = 41.0f;
    EXPECT_EQ(draws().size(), 3u) << "the next within 41";

    // A shield held up: no target for bullets or rockets once it has been up
    // for more than 3 s; still one for a blade, and for bullets before.
    data.ResetTargetSettings();
    // Sends them some 78 from the chooser. With the detect radius cut to 30 below, the one with
    // the shield, 10 away, is the only enemy left, so a refusal shows as no target at all.
    for (Person* other : {middle, last})
        PhysicsSystem::Get()->SetMobilePosition(TacticGround::Ground(10, 120), other);
    ground.Run(TacticGround::kDt);
    nearest->GetCombatData()->RaiseShield();
    ASSERT_TRUE(nearest->GetCombatData()->IsShieldRaised());
    chooser->GetCombatData()->SetDetectRadius(30.0f);
    struct Case
    {
        float up;
        int weapon;
        bool taken;
    };
    // Read right after the shield goes up, before the clock moves. The cases set the time from
    // here, so they do not add up: the three at 3.1 s all see the same age of the shield.
    const float raised = GameNow();
    for (const Case& c : {Case{2.9f, FireType_Bullet, true}, Case{3.1f, FireType_Bullet, false},
                          Case{3.1f, FireType_Rocket, false}, Case{3.1f, FireType_Melee, true}})
    {
        TimeSystem::Get()->SetGameTime(raised + c.up);
        data.m_currentTacticWeaponType = c.weapon;
        chooser->GetCombatData()->SetTarget(0);
        RunTask(TaskType_ChooseTarget, chooser);
        EXPECT_EQ(chooser->GetCombatData()->GetTargetMID(), c.taken ? nearest->GetMID() : MID(0))
            << "weapon " << c.weapon << ", shield up " << c.up << " s";
    }
}

// Each case names the text the diagnosis must give, so it is checked not only that the gun holds
// but for which reason. The step is ongoing in each of them: a hold is no failure.
TEST(TacticTasksTest, TheGunHoldsTooCloseTooFarAndForARunnerFarOffTellingTheDiagnosisWhyAndFiresOtherwise)
{
    TacticGround ground(kTaskFighters);
    Person* shooter = ground.Add("own", 10, 64);
    Person* foe = ground.Add("foe", 80, 64);
    ground.Run(0.2f);
    EquipmentData& equipment = *shooter->GetEquipmentData();
    Gun* gun = static_cast<Gun*>(equipment.GetItem(equipment.GetSelectedWeaponSlot()));
    ASSERT_NE(gun, nullptr);
    // The full load is kept to fill the gun again before each case, since one of them empties it.
    const int ammo = gun->GetWeaponStats().GetAmmo();
    ASSERT_GT(ammo, 0);
    TacticData& data = *shooter->GetTacticData();
    DiagnosticsSystem* diagnostics = DiagnosticsSystem::Get();
    OptionSystem::Get()->m_enableDiagnostics = true;
    diagnostics->SetDiagnosedMID(shooter->GetMID());
    struct Case
    {
        const char* what;
        float apart;
        std::function<void()> setup;
        const char* told;  // the diagnosis text
        bool fires;
    };
    // The far limit is 50 and the too-far limit 125, so 70 is far but allowed: he fires at a
    // standing foe there, not at a running one, unless the gun is already going. In the case
    // beyond the limit the limit is pulled in to 60 instead of moving the foe. An empty gun holds
    // without a word.
    const std::vector<Case> cases = {
        {"the wrong weapon in hand", 30, [&] { data.m_correctWeaponEquipped = false; },
         "Hold fire - incorrect weapon\n", false},
        {"within the too-close limit", 4, [] {}, "Hold fire - too close\n", false},
        {"beyond the too-far limit", 70, [&] { data.m_distTooFar = 60.0f; }, "Hold fire - too far\n", false},
        {"far off, standing", 70, [] {}, "Firing!\n", true},
        {"far off, running", 70, [&] { foe->GetActionData()->StartAction(ActionType_Run, true, true); },
         "Hold fire - far\n", false},
        {"far off, running, the gun already going", 70,
         [&] {
             foe->GetActionData()->StartAction(ActionType_Run, true, true);
             shooter->GetActionData()->StartAction(ActionType_FastRepeatingWeapon, true, true);
         },
         "Firing!\n", true},
        {"in range, the gun empty", 30, [&] { gun->GetWeaponStats().SetAmmo(0); }, "", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Brings back the limits, the weapon flag and the target that the case before may have
        // changed. It must come before the setup of the case, or it would undo that.
        ReadyToFire(shooter, foe);
        data.m_distTooClose = 5.0f;
        gun->GetWeaponStats().SetAmmo(ammo);
        shooter->GetActionData()->GetRequested().clear();
        // Ends the runs and the firing of earlier cases. A foe still running or a gun still going
        // would change the answer at 70.
        for (Person* person : {shooter, foe})
            for (const int action : {ActionType_Run, ActionType_FastRepeatingWeapon})
                if (person->GetActionData()->IsActionCurrent(action))
                    person->GetActionData()->FinishAction(action, GameNow());
        PhysicsSystem::Get()->SetMobilePosition(shooter->GetPosition() + Ogre::Vector3(c.apart, 0, 0), foe);
        ground.Run(TacticGround::kDt);
        Face(shooter, foe->GetPosition());
        // Done after the world has run, so that the run or the firing started here is still under
        // way when the step looks.
        c.setup();
        shooter->GetActionData()->GetRequested().clear();
        diagnostics->ClearDiagnosis();
        EXPECT_EQ(RunTask(TaskType_Fire, shooter), TaskResult_Ongoing);
        // The whole text is compared with its line end. An extra reason, or the same one told
        // twice, fails as well.
        EXPECT_EQ(diagnostics->GetDiagnosis(), c.told);
        EXPECT_EQ(RequestsFire(shooter), c.fires);
    }
    // No target: a new one is to be chosen at once.
    data.ThrottleTask(TaskType_ChooseTarget, 5.0f);
    shooter->GetCombatData()->SetTarget(0);
    EXPECT_EQ(RunTask(TaskType_Fire, shooter), TaskResult_Ongoing);
    EXPECT_FLOAT_EQ(data.GetTaskThrottleTime(TaskType_ChooseTarget), -1.0f);
    OptionSystem::Get()->m_enableDiagnostics = false;
    diagnostics->SetDiagnosedMID(0);
}

// One fighter looks out from cover at several places and times. Until he may fire he strafes, and
// as soon as he fires he stops, so each case expects exactly one of the two.
TEST(TacticTasksTest, FromCoverTheFighterStrafesOutUntilHisViewHasBeenClearFourTenthsOfASecondOrHeIsEightAway)
{
    TacticGround ground(kTaskFighters);
    const Ogre::Vector3 rock = TacticGround::Ground(64, 64);
    ground.world.AddBox(rock + Ogre::Vector3(0, 0.5f, 0), Ogre::Vector3(1.5f, 2.5f, 1.5f),
                        CollisionGroup_CollidableEnvironment);
    PathSystem::Get()->AddCoverPoint(rock);
    Person* trooper = ground.Add("own", 60, 64);
    Person* foe = ground.Add("foe", 104, 64);
    ground.Run(0.2f);
    ReadyToFire(trooper, foe);
    TacticData& data = *trooper->GetTacticData();
    ASSERT_EQ(RunTask(TaskType_TakeCoverAndAttack, trooper), TaskResult_Ongoing);
    ASSERT_EQ(data.m_coverPosition, rock);
    const auto strafes = [&] {
        return trooper->GetActionData()->IsActionRequested(ActionType_StrafeLeft) ||
               trooper->GetActionData()->IsActionRequested(ActionType_StrafeRight);
    };
    struct Case
    {
        const char* what;
        Ogre::Vector3 at;
        float later;  // seconds after the first look
        bool fires;
        bool clear;  // what his combat target query last saw
    };
    // (62, 58) is about 6.3 from the rock, inside the limit of 8, so there the time of clear view
    // decides: 0 and 0.3 s are too short, 0.5 s is enough. (60, 72) is about 8.9 away, and there
    // he fires at once, although his view has only just become clear.
    const Case cases[] = {
        {"behind the rock, no view", TacticGround::Ground(60, 64), 0.0f, false, false},
        {"beside it, the view clear a moment", TacticGround::Ground(62, 58), 0.0f, false, true},
        {"beside it, the view clear 0.3 s", TacticGround::Ground(62, 58), 0.3f, false, true},
        {"beside it, the view clear 0.5 s", TacticGround::Ground(62, 58), 0.5f, true, true},
        {"8.9 from the rock, no view yet", TacticGround::Ground(60, 72), 0.0f, true, true},
    };
    const TargetQuery& query = trooper->GetCombatData()->GetTargetQuery();
    float first = -1.0f;
    Ogre::Vector3 last = Ogre::Vector3::ZERO;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Set up anew only when the place changes. The three cases at (62, 58) have to share the
        // moment the view first became clear; clearing it each time would leave him waiting
        // forever.
        if (c.at != last)
        {
            // Stayed long enough in cover: time to peek.
            PhysicsSystem::Get()->SetMobilePosition(c.at, trooper);
            ground.Run(TacticGround::kDt);
            // He took cover 10 s ago for a stay of 1 s, so the stay is over and he comes out. The
            // time of the clear view and the side he strafes to are cleared, as for a new peek.
            data.m_timeTookCover = GameNow() - 10.0f;
            data.m_secStayInCover = 1.0f;
            data.m_timeAchievedTargetLos = -1.0f;
            data.m_strafeFromBehindCoverAction = 0;
            first = GameNow();
            last = c.at;
        }
        // Set from the first look at this place and not added to the clock, so that the age of the
        // view is exactly that of the case.
        TimeSystem::Get()->SetGameTime(first + c.later);
        Face(trooper, foe->GetPosition());
        trooper->GetActionData()->GetRequested().clear();
        EXPECT_EQ(RunTask(TaskType_TakeCoverAndAttack, trooper), TaskResult_Ongoing);
        EXPECT_EQ(RequestsFire(trooper), c.fires);
        EXPECT_EQ(strafes(), !c.fires);
        // The query still holds the result of the line of fire the step has just tested. It shows
        // that the cases at (62, 58) hold fire with a clear view, because of the time and not
        // because of the rock.
        EXPECT_EQ(query.GetLineOfFireResult() == LineOfFire_HitTarget, c.clear);
    }
}

// The step is tried before and after there is a cover point. The first run has to fail so that the
// tactic can do something else; the same fighter then walks to the rock with little ammunition.
TEST(TacticTasksTest, AFighterWithNoCoverWithinAHundredFailsAndOneReachingCoverLowOnAmmunitionReloads)
{
    TacticGround ground(kTaskFighters);
    Person* trooper = ground.Add("own", 78, 50);
    Person* foe = ground.Add("foe", 104, 64);
    ground.Run(0.2f);
    ReadyToFire(trooper, foe);
    TacticData& data = *trooper->GetTacticData();
    EXPECT_EQ(RunTask(TaskType_TakeCoverAndAttack, trooper), TaskResult_Failed) << "no cover anywhere";

    const Ogre::Vector3 rock = TacticGround::Ground(64, 64);
    ground.world.AddBox(rock + Ogre::Vector3(0, 0.5f, 0), Ogre::Vector3(1.5f, 2.5f, 1.5f),
                        CollisionGroup_CollidableEnvironment);
    PathSystem::Get()->AddCoverPoint(rock);
    EquipmentData& equipment = *trooper->GetEquipmentData();
    Gun* gun = static_cast<Gun*>(equipment.GetItem(equipment.GetSelectedWeaponSlot()));
    ASSERT_NE(gun, nullptr);
    const int full = gun->GetWeaponStats().GetMaxAmmo();
    ASSERT_GT(full, 3);
    // Just under a third of a full load: with 30 rounds that is 9. The check before it makes sure
    // that the result is not negative.
    gun->GetWeaponStats().SetAmmo(full / 3 - 1);
    data.m_secStayInCover = 30.0f;
    bool reloads = false;
    // As in the other walks to cover, it runs until the time of taking cover is set, with a limit
    // of 30 s.
    for (int frame = 0; frame < int(30.0f / TacticGround::kDt) && data.m_timeTookCover == -1.0f; ++frame)
    {
        trooper->GetActionData()->GetRequested().clear();
        ASSERT_EQ(RunTask(TaskType_TakeCoverAndAttack, trooper), TaskResult_Ongoing);
        reloads = trooper->GetActionData()->IsActionRequested(ActionType_Reload);
        // The reload has to be asked for in the very step that notes the cover as taken, and in
        // none before it. A reload on the way would leave him in the open with a gun that cannot
        // fire.
        EXPECT_EQ(reloads, data.m_timeTookCover != -1.0f) << "a reload only once in cover";
        ground.Run(TacticGround::kDt);
    }
    EXPECT_NE(data.m_timeTookCover, -1.0f);
    EXPECT_TRUE(reloads);
}

// An invader and a hut of the defenders 20 away, with things changed around them that may hold him
// back. The defender himself stands about 106 away, far beyond the detect radius of 60, so the hut
// is the only enemy the choice can find.
TEST(TacticTasksTest, ABuildingIsLeftAloneByAnInvaderWhileAMateFightsElsewhereOrJustAfterAFallAndByWhoFightsOnlyPersons)
{
    std::string troop = FighterTemplate("troop", "Ostravine", {"StandAndFire"});
    // Puts the settings right after the opening tag, whose 13 characters are replaced by itself
    // and the new elements. If the tag were not in the template, find would give npos and replace
    // would throw, so a changed template is noticed here.
    troop.replace(troop.find("<combat_data>"), 13,
                  "<combat_data><is_troop>true</is_troop><attacks_non_persons>true</attacks_non_persons>");
    std::string personsOnly = FighterTemplate("persons only", "Ostravine", {"StandAndFire"});
    personsOnly.replace(personsOnly.find("<combat_data>"), 13,
                        "<combat_data><attacks_non_persons>false</attacks_non_persons>");
    TacticGround ground(kTaskFighters + troop + personsOnly);
    BuildingFactory::Get()->LoadXML(
        ParseElement("<buildings><building><template>hut</template><name>Hut</name>"
                     "<mesh>Beacon.mesh</mesh><physics_mesh>Beacon.mesh</physics_mesh>"
                     "<building_type>Barracks</building_type><offset_from_ground>0</offset_from_ground>"
                     "</building></buildings>"));
    // The test owns the hut; the scene only refers to it. It has to be taken out of the scene at
    // the end, before this pointer destroys it.
    std::unique_ptr<Building> hut(BuildingFactory::Get()->Instantiate("hut"));
    ASSERT_TRUE(hut);
    hut->SetFaction(Faction_Zid);
    hut->SetStoredPosition(TacticGround::Ground(50, 64));
    Scene& scene = ground.world.GetScene();
    PutInScene(scene, hut.get());
    ASSERT_TRUE(hut->AddToScene(&scene));
    // The planet under the place, with the defenders' colony.
    Planet planet;
    // The planet is given the scene's own name, which ties the place of the fight to it and so to
    // the colony that has lost a building.
    planet.LoadXML(ParseElement("<planet><name>" + scene.GetName() + "</name><MID>1630</MID></planet>"));
    UniverseSystem::Get()->AddMobile(&planet);
    Colony* colony = ColonySystem::Get()->CreateColony(&planet, Faction_Zid);
    ASSERT_TRUE(colony);

    Person* invader = ground.Add("troop", 30, 64);
    Person* mate = ground.Add("troop", 30, 80);
    Person* defender = ground.Add("foe", 120, 120);
    ground.Run(0.2f);
    for (Person* person : {invader, mate, defender})
        person->GetTacticData()->m_tacticsDisabled = true;
    invader->GetCombatData()->SetDetectRadius(60.0f);
    invader->GetTacticData()->ResetTargetSettings();
    struct Case
    {
        const char* what;
        MID matesTarget;
        float lostAgo;  // a building of the colony; -1 none
        uint32_t force;
        int result;
        bool takesHut;
    };
    // The answers differ by reason: failed when a mate fights elsewhere, ongoing while the 10 s or
    // so after a fall pass. 9 s is still too soon and 11 s is not. With force 0 he belongs to no
    // invasion, and the same fall 9 s ago does not stop him.
    const Case cases[] = {
        {"nothing holds him back", 0, -1.0f, 7, TaskResult_Complete, true},
        {"a mate fights the defender", defender->GetMID(), -1.0f, 7, TaskResult_Failed, false},
        {"a mate goes at the hut too", hut->GetMID(), -1.0f, 7, TaskResult_Complete, true},
        {"a building fell 9 s ago", 0, 9.0f, 7, TaskResult_Ongoing, false},
        {"a building fell 11 s ago", 0, 11.0f, 7, TaskResult_Complete, true},
        {"no invader: the fall does not matter", 0, 9.0f, 0, TaskResult_Complete, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Goes through 0 first, so that he joins the force of the case anew even when it is the
        // same as in the case before.
        invader->SetTroopInvasionForceId(0);
        invader->SetTroopInvasionForceId(c.force);
        mate->GetCombatData()->SetTarget(c.matesTarget);
        colony->SetTimeLastBuildingDestroyed(c.lostAgo < 0.0f ? -1.0f : GameNow() - c.lostAgo);
        invader->GetCombatData()->SetTarget(0);
        EXPECT_EQ(RunTask(TaskType_ChooseTarget, invader), c.result);
        EXPECT_EQ(invader->GetCombatData()->GetTargetMID(), c.takesHut ? hut->GetMID() : MID(0));
    }
    invader->SetTroopInvasionForceId(0);

    // Mid-attack the target is kept; a fighter who attacks only persons never
    // takes the hut.
    invader->GetCombatData()->SetTarget(defender->GetMID());
    // An attack is under way, so the step keeps the target and stays ongoing, even though the hut
    // is near and the defender far outside the detect radius.
    invader->GetActionData()->StartAction(ActionType_FastRepeatingWeapon, true, true);
    EXPECT_EQ(RunTask(TaskType_ChooseTarget, invader), TaskResult_Ongoing);
    EXPECT_EQ(invader->GetCombatData()->GetTargetMID(), defender->GetMID());
    Person* rifleman = ground.Add("persons only", 30, 60);
    ground.Run(TacticGround::kDt);
    rifleman->GetTacticData()->m_tacticsDisabled = true;
    rifleman->GetTacticData()->ResetTargetSettings();
    rifleman->GetCombatData()->SetDetectRadius(60.0f);
    ASSERT_FALSE(rifleman->GetCombatData()->AttacksNonPersons());
    rifleman->GetCombatData()->SetTarget(0);
    // The hut is in his radius too and no person is, so the choice ends with nobody.
    EXPECT_EQ(RunTask(TaskType_ChooseTarget, rifleman), TaskResult_Failed);
    EXPECT_EQ(rifleman->GetCombatData()->GetTargetMID(), MID(0));
    // Taken out before the pointer destroys it, and the colonies are reset so that the next test
    // does not find one that refers to this planet.
    hut->RemoveFromScene();
    TakeFromScene(scene, hut.get());
    ColonySystem::Get()->ResetState();
}

// The intruder is inside the trigger in each case, and the target outside it. What changes is how
// the two compare in distance and angle, and whether the reaction cares about the front.
TEST(TacticTasksTest, AnEnemyCloseByDoesNotTakeOverFromATargetAsNearAndAsStraightAheadNorFromBehindForTheFrontOnly)
{
    TacticGround ground(kTaskFighters);
    Person* fighter = ground.Add("own", 20, 64);
    Person* target = ground.Add("foe", 25, 64);
    Person* intruder = ground.Add("foe", 23, 64);
    for (Person* person : {fighter, target, intruder})
        person->GetTacticData()->m_tacticsDisabled = true;
    ASSERT_TRUE(fighter->CreateTalkTrigger());
    TacticData& data = *fighter->GetTacticData();
    const Ogre::Vector3 here = fighter->GetPosition();
    // At a distance and an angle off his facing (+X).
    const auto at = [&](float distance, float degrees) {
        const float a = Ogre::Degree(degrees).valueRadians();
        return here + distance * Ogre::Vector3(std::cos(a), 0.0f, std::sin(a));
    };
    struct Case
    {
        const char* what;
        int reaction;
        bool running;
        Ogre::Vector3 targetAt, intruderAt;
        int result;
        bool switched;
    };
    // With the intruder 3 away the target may be up to 6 away and still be kept: 5 keeps it, 7
    // loses it. At 5 but 40 degrees off it is lost too, since the intruder is straighter ahead. An
    // intruder behind is ignored when the front is asked for, and the step is then ongoing, not
    // complete.
    const Case cases[] = {
        {"the target 5 ahead, the other 3 away 10 degrees off", CloseTargetReaction_Attack, false, at(5, 0), at(3, 10),
         TaskResult_Complete, false},
        {"the target 7 ahead: more than twice as far", CloseTargetReaction_Attack, false, at(7, 0), at(3, 10),
         TaskResult_Ongoing, true},
        {"the target 5 away 40 degrees off", CloseTargetReaction_Attack, false, at(5, 40), at(3, 10),
         TaskResult_Ongoing, true},
        {"the other behind, front only", CloseTargetReaction_AttackIfInFront, false, at(60, 0), at(3, 180),
         TaskResult_Ongoing, false},
        {"the other behind, running", CloseTargetReaction_FailTaskIfInWay, true, at(60, 0), at(3, 180),
         TaskResult_Ongoing, false},
        {"the other behind, any", CloseTargetReaction_Attack, false, at(60, 0), at(3, 180), TaskResult_Ongoing, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        PhysicsSystem::Get()->SetMobilePosition(c.targetAt, target);
        PhysicsSystem::Get()->SetMobilePosition(c.intruderAt, intruder);
        // The run started in one case would otherwise go on in the next and change its reaction.
        if (fighter->GetActionData()->IsActionCurrent(ActionType_Run))
            fighter->GetActionData()->FinishAction(ActionType_Run, GameNow());
        fighter->GetActionData()->GetRequested().clear();
        ground.Run(TacticGround::kDt);
        // Faced again after the world has run, because the angles of the cases are measured from
        // exactly this direction.
        Face(fighter, here + Ogre::Vector3::UNIT_X);
        ASSERT_TRUE(fighter->GetTalkTrigger()->HasOccupant(intruder->GetMID()));
        ASSERT_FALSE(fighter->GetTalkTrigger()->HasOccupant(target->GetMID()));
        fighter->GetCombatData()->SetTarget(target->GetMID());
        data.m_closeTargetReactionType = c.reaction;
        if (c.running)
            fighter->GetActionData()->StartAction(ActionType_Run, true, true);
        EXPECT_EQ(RunTask(TaskType_CheckForVeryCloseTarget, fighter), c.result);
        EXPECT_EQ(fighter->GetCombatData()->GetTargetMID(), c.switched ? intruder->GetMID() : target->GetMID());
    }
}

// The bystander is the nearer enemy, 10 away against 20 for the player, so an ordinary choice
// could well take him. The first look is made before anyone is named as the player and must find
// nobody, although both persons stand there.
TEST(TacticTasksTest, AHunterOfThePlayerTakesNobodyElse)
{
    std::string hunter = FighterTemplate("hunter", "Zid", {"StandAndFire"});
    hunter.replace(hunter.find("<combat_data>"), 13, "<combat_data><m_bTargetPlayerOnly>true</m_bTargetPlayerOnly>");
    TacticGround ground(kTaskFighters + hunter);
    Person* chooser = ground.Add("hunter", 64, 64);
    Person* bystander = ground.Add("own", 74, 64);
    Person* player = ground.Add("own", 64, 84);
    ground.Run(0.2f);
    for (Person* person : {chooser, bystander, player})
        person->GetTacticData()->m_tacticsDisabled = true;
    chooser->GetTacticData()->ResetTargetSettings();
    chooser->GetCombatData()->SetDetectRadius(60.0f);
    ASSERT_TRUE(chooser->GetCombatData()->IsTargetPlayerOnly());
    chooser->GetCombatData()->SetTarget(0);
    EXPECT_EQ(RunTask(TaskType_ChooseTarget, chooser), TaskResult_Failed) << "the player is not there";
    IntroSystem::Get()->SetPlayerMIDs(player->GetMID(), 0);
    // A choice may be a draw, so one right answer proves little. Twenty in a row, each from no
    // target, show that the bystander is not in it.
    for (int draw = 0; draw < 20; ++draw)
    {
        chooser->GetCombatData()->SetTarget(0);
        EXPECT_EQ(RunTask(TaskType_ChooseTarget, chooser), TaskResult_Complete);
        EXPECT_EQ(chooser->GetCombatData()->GetTargetMID(), player->GetMID());
    }
    // Who the player is lives in a shared system. It is cleared so that a later test does not
    // start with the MID of a person that is gone.
    IntroSystem::Get()->SetPlayerMIDs(0, 0);
}

// The same walk to cover is made twice, without and with the second rock. The place where he ends
// up is compared with the west face of that rock, so the first round also proves that he would
// stand right there if nothing were in the way.
TEST(TacticTasksTest, TheStandPointBehindCoverStepsAwayFromTheEnemyPastEveryRockWithinTheFightersReach)
{
    // Behind the cover rock (from the enemy to the east) a second, low rock:
    // the fighter stands clear of both, further west.
    for (const bool second : {false, true})
    {
        SCOPED_TRACE(second ? "a second rock behind the cover" : "the cover alone");
        // Made anew in each round, so the rock, the claim on the cover and the trooper of the
        // first round do not reach into the second.
        TacticGround ground(kTaskFighters);
        const Ogre::Vector3 rock = TacticGround::Ground(64, 64);
        ground.world.AddBox(rock + Ogre::Vector3(0, 0.5f, 0), Ogre::Vector3(1.5f, 2.5f, 1.5f),
                            CollisionGroup_CollidableEnvironment);
        const float westFace = 59.0f;  // of the second rock
        // The box runs from x = 59 to 60 and its top is 0.3 below the height that Ground gives. It
        // is too low to hide him but stands where his body would be.
        if (second)
            ground.world.AddBox(TacticGround::Ground(59.5f, 64) + Ogre::Vector3(0, -0.9f, 0),
                                Ogre::Vector3(0.5f, 0.6f, 1.5f), CollisionGroup_CollidableEnvironment);
        PathSystem::Get()->AddCoverPoint(rock);
        Person* trooper = ground.Add("own", 78, 50);
        Person* foe = ground.Add("foe", 104, 64);
        ground.Run(0.2f);
        foe->GetTacticData()->m_tacticsDisabled = true;
        TacticData& data = *trooper->GetTacticData();
        // Switched off here, unlike in the first test of the walk to cover, so the steps below are
        // the only ones that move him. He therefore needs his target set by hand.
        data.m_tacticsDisabled = true;
        data.m_correctWeaponEquipped = true;
        data.m_secStayInCover = 30.0f;
        trooper->GetCombatData()->SetTarget(foe->GetMID());
        for (int frame = 0; frame < int(15.0f / TacticGround::kDt) && data.m_timeTookCover == -1.0f; ++frame)
        {
            trooper->GetActionData()->GetRequested().clear();
            ASSERT_NE(RunTask(TaskType_TakeCoverAndAttack, trooper), TaskResult_Failed);
            ground.Run(TacticGround::kDt);
        }
        ASSERT_NE(data.m_timeTookCover, -1.0f) << "it never took cover";
        // His own length counts as the room he needs: beside the second rock his middle has to be
        // about that far west of its face, with 0.5 allowed for the way he comes to a stop.
        const float reach = trooper->GetLengthPlusHalfWidth();
        if (second)
            EXPECT_LT(trooper->GetPosition().x, westFace - reach + 0.5f) << "clear of the second rock";
        else
            EXPECT_GT(trooper->GetPosition().x, westFace) << "right behind the cover";
        EXPECT_LT(std::fabs(trooper->GetPosition().z - rock.z), 3.0f);
    }
}

// The gun is fully charged in each case and none of them lets the shot go. Off the aim the step
// goes on charging; with a bad distance or a friend in the line it looks for another enemy, and
// fails if there is none.
TEST(TacticTasksTest, AChargedGunKeepsChargingUntilAimedAndOutsideItsBandsOrPastAFriendLooksForAnotherTarget)
{
    TacticGround ground(kTaskFighters);
    Person* shooter = ground.Add("own", 20, 64);
    Person* foe = ground.Add("foe", 50, 64);
    ground.Run(0.2f);
    ReadyToFire(shooter, foe);
    EquipmentData& equipment = *shooter->GetEquipmentData();
    Gun* gun = static_cast<Gun*>(equipment.GetItem(equipment.GetSelectedWeaponSlot()));
    ASSERT_NE(gun, nullptr);
    gun->GetWeaponStats().m_handling.m_attackAction = ActionType_SlowChargedWeapon;
    ActionData& actions = *shooter->GetActionData();
    TacticData& data = *shooter->GetTacticData();
    // The foe 30 away lies beyond this detect radius: a new choice can only
    // find an enemy nearer.
    shooter->GetCombatData()->SetDetectRadius(25.0f);
    // Made by the setups of later cases and kept for the rest, so the order of the cases matters:
    // the last one moves away the friend that the one before it has placed.
    Person* mate = nullptr;
    Person* other = nullptr;
    struct Case
    {
        const char* what;
        std::function<void()> setup;
        float offDegrees;
        int result;
        bool charges;  // asks for the attack again
        bool released;
        bool retargeted;  // to the other enemy
    };
    const std::vector<Case> cases = {
        {"charged, 30 degrees off", [] {}, 30.0f, TaskResult_Ongoing, true, false, false},
        {"charged, aimed, too far, nobody else",
         [&] {
             data.m_distFar = 15.0f;
             data.m_distTooFar = 20.0f;
         },
         0.0f, TaskResult_Failed, false, false, false},
        {"charged, aimed, too close, nobody else", [&] { data.m_distTooClose = 40.0f; }, 0.0f, TaskResult_Failed, false,
         false, false},
        {"charged, aimed, a friend in the way, nobody else",
         [&] {
             mate = ground.Add("own", 35, 64);
             mate->GetTacticData()->m_tacticsDisabled = true;
             ground.Run(0.1f);
         },
         0.0f, TaskResult_Failed, false, false, false},
        {"charged, aimed, too far, another enemy nearer and in sight",
         [&] {
             PhysicsSystem::Get()->SetMobilePosition(TacticGround::Ground(35, 120), mate);
             // About 14.4 from the shooter: inside the detect radius of 25 and nearer than the far
             // limit of 15. It is beyond half the radius, so it needs a free line of fire, which
             // it has, being off to the side.
             other = ground.Add("foe", 32, 56);
             other->GetTacticData()->m_tacticsDisabled = true;
             ground.Run(0.1f);
             data.m_distFar = 15.0f;
             data.m_distTooFar = 20.0f;
         },
         0.0f, TaskResult_Ongoing, true, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ReadyToFire(shooter, foe);
        // ReadyToFire leaves this limit alone, so the 40 of one case would otherwise stay for the
        // cases after it.
        data.m_distTooClose = 0.0f;
        c.setup();
        Ogre::Vector3 way = foe->GetPosition() - shooter->GetPosition();
        way.y = 0.0f;
        // Turned away from the foe by the angle of the case. At 30 degrees he is far off the aim,
        // and the step has to ask for the attack again to keep the charge.
        PhysicsSystem::Get()->SetMobileOrientation(
            shooter, Ogre::Vector3::NEGATIVE_UNIT_Z.getRotationTo(
                         (Ogre::Quaternion(Ogre::Degree(c.offDegrees), Ogre::Vector3::UNIT_Y) * way).normalisedCopy()));
        actions.SetChargeAction(ActionType_SlowChargedWeapon);
        actions.AddChargeProgress(ActionType_SlowChargedWeapon, 1.0f);
        actions.GetRequested().clear();
        // The count is compared before and after the step, because a missing request alone does
        // not tell a shot let go from an attack given up.
        const int fired = data.m_numRocketsFired;
        EXPECT_EQ(RunTask(TaskType_FireChargedWeapon, shooter), c.result);
        EXPECT_EQ(actions.IsActionRequested(ActionType_SlowChargedWeapon), c.charges);
        EXPECT_EQ(data.m_numRocketsFired == fired + 1, c.released);
        // Until the last case there is no other enemy, and the null check makes the answer false.
        // There the target must have changed in the same step that found the foe too far, and the
        // charging goes on for the new one.
        EXPECT_EQ(other && shooter->GetCombatData()->GetTargetMID() == other->GetMID(), c.retargeted);
    }
}
