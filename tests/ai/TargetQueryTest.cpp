// A pilot's target as seen from his ship: angles, ranges against the beam,
// the one look per game time, lost and dying targets, the lead on a moving
// target and what a save keeps.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "ai/FlightSystem.h"
#include "ai/TargetQuery.h"
#include "objects/Beam.h"
#include "combat/CombatData.h"
#include "objects/Shield.h"
#include "support/PilotWorld.h"

using pilottest::PilotWorld;

namespace
{
const Ogre::Quaternion kFacingLeft(Ogre::Degree(90), Ogre::Vector3::UNIT_Y);  // forward is -X

// The query looks at its target once per game time, so a test that moves a ship has to step the
// clock before it can expect new numbers. The step of 0.1 just has to differ from the last look's
// time; nothing in the world is moved here.
void NextFrame(const PilotWorld& world)
{
    world.SetGameTime(world.GameTime() + 0.1f);
}
}

// One ship and one target serve all the rows. Each row steps the clock, places both and reads the
// angles, so a row does not depend on the one before it.
TEST(TargetQueryTest, AnglesToTargetsAheadBehindAndAside)
{
    PilotWorld world;
    struct Case
    {
        const char* name;
        Ogre::Quaternion shipRotation;
        Ogre::Vector3 targetAt;
        // Signed: negative is to the ship's left, positive to its right.
        float heading;
        // NAN where the target is level with the ship along its forward axis and in its plane, so
        // that no pitch can be expected. Otherwise a size without a sign.
        float pitch;
        int inFront;  // 1 yes, 0 no, -1 level with the ship (either)
    };
    // Forward is -Z, right is +X. Both angles come from the forward distance and one sideways
    // distance: at (1000, 1000, -1000) pitch is the angle of 1000 up over 1000 ahead, 45 degrees,
    // where measuring from the horizontal would give about 35. For the same reason a target
    // straight behind has a pitch of 180 and not 0.
    const Case cases[] = {
        {"ahead", Ogre::Quaternion::IDENTITY, {0, 0, -1000}, 0.0f, 0.0f, true},
        {"behind", Ogre::Quaternion::IDENTITY, {0, 0, 1000}, 180.0f, 180.0f, false},
        {"left", Ogre::Quaternion::IDENTITY, {-1000, 0, 0}, -90.0f, NAN, -1},
        {"ahead and above", Ogre::Quaternion::IDENTITY, {0, 1000, -1000}, 0.0f, 45.0f, true},
        {"right and ahead", Ogre::Quaternion::IDENTITY, {1000, 0, -1000}, 45.0f, 0.0f, true},
        // Pitch is measured against the forward axis, not the horizontal.
        {"right, above and ahead", Ogre::Quaternion::IDENTITY, {1000, 1000, -1000}, 45.0f, 45.0f, true},
        // The ship's own frame counts: turned left, what lies at -X is ahead.
        {"ahead of a turned ship", kFacingLeft, {-1000, 0, 0}, 0.0f, 0.0f, true},
        {"right of a turned ship", kFacingLeft, {0, 0, -1000}, 90.0f, NAN, -1},
    };
    Ship* ship = world.FlownShip("zid scout", Ogre::Vector3::ZERO);
    Ship* target = world.FlownShip("fighter", Ogre::Vector3(0, 0, -1000));
    ASSERT_TRUE(ship && target);
    TargetQuery& query = PilotWorld::DataOf(ship).GetTargetQuery();
    query.SetTarget(target->GetMID());
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Without this the query would answer from the positions of the previous row.
        NextFrame(world);
        SceneSystem::PlaceMobile(ship, Ogre::Vector3::ZERO, c.shipRotation);
        SceneSystem::PlaceMobile(target, c.targetAt, Ogre::Quaternion::IDENTITY);
        // Compared by size, since 180 and -180 are the same direction and either may come back for
        // a target straight behind.
        EXPECT_NEAR(std::fabs(query.GetHeadingAngle()), std::fabs(c.heading), 0.01f);
        // The side is checked apart from the size: the product is positive when both have the same
        // sign. At 0 and 180 there is no side to be on.
        if (c.heading != 0.0f && std::fabs(c.heading) != 180.0f)
        {
            EXPECT_GT(query.GetHeadingAngle() * c.heading, 0.0f) << "on the right side";
        }
        if (!std::isnan(c.pitch))
        {
            EXPECT_NEAR(std::fabs(query.GetPitchAngle()), c.pitch, 0.01f);
        }
        if (c.inFront >= 0)
        {
            EXPECT_EQ(query.IsTargetInFront(), c.inFront == 1);
        }
    }
    EXPECT_EQ(world.Asserts(), 0);
}

// Walks a target through the range bands, with limits taken from the ship's own beam and pilot, so
// the test holds if their data change.
TEST(TargetQueryTest, RangeRowsFollowTheBeamsReachAndNeverSayOutOfRange)
{
    PilotWorld world;
    Ship* ship = world.FlownShip("zid scout", Ogre::Vector3::ZERO);
    Ship* target = world.FlownShip("fighter", Ogre::Vector3(0, 0, -5000));
    ASSERT_TRUE(ship && target && ship->GetBeam());
    const float range = ship->GetBeam()->GetWeaponStats().GetRange();
    ASSERT_GT(range, 0.0f);
    PilotData& pilot = PilotWorld::DataOf(ship);
    TargetQuery& query = pilot.GetTargetQuery();
    query.SetTarget(target->GetMID());
    // The target's reach is its shield's radius: the surface is measured to it.
    const float reach = 5000.0f - query.GetDistanceToSurface();
    ASSERT_TRUE(target->GetShield());
    EXPECT_NEAR(reach, target->GetShield()->GetRadius(), 0.01f);
    // The limit for too close does not depend on the beam: it is the ship's bounding radius plus
    // one and a half times the distance its pilot likes to keep.
    const float tooClose = ship->GetBoundingRadius() + 1.5f * pilot.GetSeparationRadius();
    // If this limit reached a third of the range, the band for Range_Close would vanish and its
    // rows below could not hold.
    ASSERT_LT(tooClose, range / 3.0f) << "the sample pilot keeps less apart than a third of the beam";

    struct Row
    {
        float surface;
        RangeCategory category;
    };
    // Each limit is tried one unit to either side. With a range of 900, far would run from 900
    // down to 600, medium down to 300 and close down to the limit above. Past the beam's reach the
    // answer is Range_TooFar.
    const Row rows[] = {
        {range + 1.0f, Range_TooFar},
        {range - 1.0f, Range_Far},
        {range * 2.0f / 3.0f + 1.0f, Range_Far},
        {range * 2.0f / 3.0f - 1.0f, Range_Medium},
        {range / 3.0f + 1.0f, Range_Medium},
        {range / 3.0f - 1.0f, Range_Close},
        {tooClose + 1.0f, Range_Close},
        {tooClose - 1.0f, Range_TooClose},
        {0.0f, Range_TooClose},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.surface);
        NextFrame(world);
        // The rows give distances to the surface, so the reach is added back to place the centre.
        // A surface of 0 leaves the centres one reach apart.
        SceneSystem::PlaceMobile(target, Ogre::Vector3(0, 0, -(row.surface + reach)), Ogre::Quaternion::IDENTITY);
        EXPECT_EQ(query.GetRangeCategory(), row.category) << RangeCategoryName[query.GetRangeCategory()];
    }
    EXPECT_EQ(world.Asserts(), 0);
}

// The clock is moved by hand in a single place here; everything before and after that step happens
// within one game time.
TEST(TargetQueryTest, LooksOncePerGameTimeAndANewTargetIsSeenAtOnce)
{
    PilotWorld world;
    Ship* ship = world.FlownShip("zid scout", Ogre::Vector3::ZERO);
    Ship* first = world.FlownShip("fighter", Ogre::Vector3(0, 0, -1000));
    Ship* second = world.FlownShip("fighter", Ogre::Vector3(500, 0, 0));
    ASSERT_TRUE(ship && first && second);
    TargetQuery& query = PilotWorld::DataOf(ship).GetTargetQuery();
    EXPECT_FALSE(query.HasTarget());
    query.Update(true);
    EXPECT_EQ(query.GetTargetOffset(), Ogre::Vector3::ZERO) << "no target, nothing looked at";

    query.SetTarget(first->GetMID());
    const float acquired = query.GetTimeTargetAcquired();
    EXPECT_EQ(acquired, world.GameTime());
    EXPECT_NEAR(query.GetTargetOffset().z, -1000.0f, 0.01f);
    // Within the same game time the target's move is not seen.
    SceneSystem::PlaceMobile(first, Ogre::Vector3(0, 0, -2000), Ogre::Quaternion::IDENTITY);
    EXPECT_NEAR(query.GetTargetOffset().z, -1000.0f, 0.01f);
    EXPECT_NEAR(query.GetHeadingAngle(), 0.0f, 0.01f);
    // The move made above becomes visible with the new game time and not before.
    NextFrame(world);
    EXPECT_NEAR(query.GetTargetOffset().z, -2000.0f, 0.01f);

    // The same target again keeps its tracking; another one is seen at once,
    // even within the game time already looked at.
    query.SetTarget(first->GetMID());
    // The clock has moved on since the target was taken, so a restarted tracking would show a
    // later time here.
    EXPECT_EQ(query.GetTimeTargetAcquired(), acquired);
    query.SetTarget(second->GetMID());
    EXPECT_EQ(query.GetTimeTargetAcquired(), world.GameTime());
    // The last look in this same game time was at the first target, so an answer of 500 to the
    // right shows that the change of target brought a look of its own.
    EXPECT_NEAR(query.GetTargetOffset().x, 500.0f, 0.01f);
    EXPECT_EQ(world.Asserts(), 0);
}

TEST(TargetQueryTest, ATargetOnItsWayOutIsForgotten)
{
    PilotWorld world;
    Ship* ship = world.FlownShip("zid scout", Ogre::Vector3::ZERO);
    Ship* target = world.FlownShip("fighter", Ogre::Vector3(0, 0, -1000));
    ASSERT_TRUE(ship && target);
    TargetQuery& query = PilotWorld::DataOf(ship).GetTargetQuery();

    // Asked whether it is worth shooting at.
    query.SetTarget(target->GetMID());
    EXPECT_TRUE(query.HasValidTarget());
    target->SetDeleteQueued(true);
    // This question also changes the query: finding the target queued for deletion, it drops it.
    // The two checks after it depend on that.
    EXPECT_FALSE(query.HasValidTarget());
    EXPECT_FALSE(query.HasTarget());
    // -1 stands for no target, since 0 could be a real game time.
    EXPECT_EQ(query.GetTimeTargetAcquired(), -1.0f);

    // Or at the next look.
    target->SetDeleteQueued(false);
    query.SetTarget(target->GetMID());
    target->SetDeleteQueued(true);
    // The look belonging to the time of SetTarget is already done; a new game time lets Update
    // look again and notice the flag.
    NextFrame(world);
    query.Update(false);
    EXPECT_FALSE(query.HasTarget());
    target->SetDeleteQueued(false);
    EXPECT_EQ(world.Asserts(), 0);
}

// The ship stands unturned at the origin, so its local axes match the world's and the expected
// numbers can be read straight from the positions.
TEST(TargetQueryTest, TheLeadFollowsTheTargetsFlight)
{
    PilotWorld world;
    Ship* ship = world.FlownShip("zid scout", Ogre::Vector3::ZERO);
    // Ahead, crossing to the right at 100 a second.
    const Ogre::Quaternion crossingRight(Ogre::Degree(-90), Ogre::Vector3::UNIT_Y);
    Ship* target = world.FlownShip("fighter", Ogre::Vector3(0, 0, -1000), crossingRight);
    ASSERT_TRUE(ship && target);
    // The speed is along the target's own forward, which its rotation has turned to +X.
    target->Body().SetVelocity(100.0f);
    TargetQuery& query = PilotWorld::DataOf(ship).GetTargetQuery();
    query.SetTarget(target->GetMID());
    EXPECT_NEAR(query.GetTargetVelocityLocal().x, 100.0f, 0.01f);
    // In 10 seconds the target gets 100 * 10 = 1000 to the right while staying 1000 ahead, hence
    // 45 degrees.
    EXPECT_NEAR(query.GetPredictedHeadingAngle(10.0f), 45.0f, 0.01f);
    EXPECT_NEAR(query.GetPredictedPitchAngle(10.0f), 0.0f, 0.01f);
    EXPECT_NEAR(query.GetHeadingAngle(), 0.0f, 0.01f) << "the plain heading has no lead";
    EXPECT_EQ(world.Asserts(), 0);
}

// Values still at their defaults are left out of the save, so the keys present tell what the query
// has worked out so far.
TEST(TargetQueryTest, ASaveHoldsWhatChangedAndLoadsBack)
{
    PilotWorld world;
    Ship* ship = world.FlownShip("zid scout", Ogre::Vector3::ZERO);
    Ship* target = world.FlownShip("fighter", Ogre::Vector3(300, 0, -400));
    ASSERT_TRUE(ship && target);
    TargetQuery& query = PilotWorld::DataOf(ship).GetTargetQuery();
    EXPECT_EQ(query.SaveXML("target_query").CountAllChildren(), 0u) << "nothing to keep";

    query.SetTarget(target->GetMID());
    XmlElement saved = query.SaveXML("target_query");
    // Taking a target is enough for these.
    for (const char* key : {"target_mid", "time_target_acquired", "time_update", "target_offset", "target_radius"})
        EXPECT_TRUE(saved.GetChild(key)) << key;
    // Angles, the local direction and the line of fire are worked out when asked for, and nothing
    // has asked yet.
    for (const char* key :
         {"los_result", "time_last_los_update", "deg_heading_angle_to_targ", "time_update_angle", "target_dir_local"})
        EXPECT_FALSE(saved.GetChild(key)) << key;

    // Called for its effect: it works out the angles and keeps them, so that the next save has
    // them.
    query.GetHeadingAngle();
    saved = query.SaveXML("target_query");
    EXPECT_TRUE(saved.GetChild("deg_heading_angle_to_targ"));
    EXPECT_TRUE(saved.GetChild("time_update_angle"));
    // A pitch of 0 equals the default and is not written, though the time of the angles is.
    EXPECT_FALSE(saved.GetChild("deg_pitch_angle_to_targ")) << "level with the ship";

    // The save is loaded into another pilot's query, which has had no target set by hand.
    Person* other = PilotWorld::PilotOf(world.FlownShip("zid scout", Ogre::Vector3(0, 0, 5000)));
    TargetQuery& loaded = other->GetPilotData()->GetTargetQuery();
    loaded.LoadXML(saved);
    EXPECT_EQ(loaded.GetTargetMID(), target->GetMID());
    EXPECT_EQ(loaded.GetTimeTargetAcquired(), query.GetTimeTargetAcquired());
    EXPECT_NEAR(loaded.GetTargetOffset().x, 300.0f, 0.01f) << "the saved look, same game time";
    EXPECT_EQ(world.Asserts(), 0);
}

TEST(TargetQueryTest, APersonOnFootKeepsHisCombatTargetWithoutLooking)
{
    PilotWorld world;
    Ship* target = world.FlownShip("fighter", Ogre::Vector3(0, 0, -1000));
    ASSERT_TRUE(target);
    const Person* tmpl = PersonFactory::Get()->FindTemplate("marine");
    ASSERT_TRUE(tmpl);
    // Not in a ship: the query keeps the target but cannot look at it.
    auto marine = std::make_unique<Person>(*tmpl);
    // The marine is made from a template and has to count as a live person.
    marine->SetTemplate(false);
    CombatData* combat = marine->GetCombatData();
    combat->SetTarget(target->GetMID());
    EXPECT_EQ(combat->GetTarget(), target);
    const XmlElement saved = combat->SaveXML("combat_data");
    const XmlElement query = saved.GetChild("target_query");
    ASSERT_TRUE(query);
    // The save holds the target by its MID, written as text, and not by any pointer.
    EXPECT_EQ(ChildText(query, "target_mid"), std::to_string(target->GetMID()));
    EXPECT_FALSE(query.GetChild("target_offset")) << "no ship, no geometry";
    EXPECT_EQ(world.Asserts(), 0);
}

// Both shooters stand at the same spot, so a difference in their answers comes from the trait.
TEST(TargetQueryTest, ASharpShooterLeadsThePlayerByHisFlightAndOthersByTheirHeading)
{
    PilotWorld world;
    Ship* player = world.FlownShip("scout", Ogre::Vector3::ZERO);
    Ship* sharp = world.FlownShip("zid scout", Ogre::Vector3(0, 0, 1000));
    Ship* plain = world.FlownShip("zid scout", Ogre::Vector3(0, 0, 1000));
    ASSERT_TRUE(player && sharp && plain);
    world.MakePlayers(player);
    PilotWorld::DataOf(sharp).AddTrait(PilotTrait_SharpShooter);
    ASSERT_FALSE(PilotWorld::DataOf(plain).HasTrait(PilotTrait_SharpShooter));
    // The player flies along +X at 50 a second while facing ahead, standing
    // still by his engine's speed: only his recorded flight tells where he goes.
    FlightSystem::Get()->ClearSamples();
    const float start = world.GameTime();
    // Six samples, 40 units and 0.8 seconds apart, make 50 a second. The last leaves the player at
    // x = 200 after 4 seconds. Time and place are set before Update so that the sample records
    // both.
    for (int i = 0; i <= 5; ++i)
    {
        world.SetGameTime(start + i * 0.8f);
        SceneSystem::PlaceMobile(player, Ogre::Vector3(40.0f * i, 0, 0), Ogre::Quaternion::IDENTITY);
        FlightSystem::Get()->Update();
    }
    const Ogre::Vector3 led = FlightSystem::Get()->PredictPlayerShipPosition(2.0f);
    // 200 now plus 50 * 2 seconds.
    ASSERT_NEAR(led.x, 300.0f, 0.1f);

    TargetQuery& sharpQuery = PilotWorld::DataOf(sharp).GetTargetQuery();
    TargetQuery& plainQuery = PilotWorld::DataOf(plain).GetTargetQuery();
    sharpQuery.SetTarget(player->GetMID());
    plainQuery.SetTarget(player->GetMID());
    // The shooters are 1000 behind the player's line, so the lead is worth about 16.7 degrees
    // against 11.3 for where he is now.
    const float toLed = AngleDegrees(300.0f, 1000.0f);
    const float toNow = AngleDegrees(200.0f, 1000.0f);
    EXPECT_NEAR(sharpQuery.GetPredictedHeadingAngle(2.0f), toLed, 0.01f);
    EXPECT_NEAR(plainQuery.GetPredictedHeadingAngle(2.0f), toNow, 0.01f) << "no speed, no lead";

    // A ship the player does not fly is led by its heading, sharp shooter or not.
    Ship* other = world.FlownShip("fighter", Ogre::Vector3(200, 0, 0),
                                  Ogre::Quaternion(Ogre::Degree(-90), Ogre::Vector3::UNIT_Y));
    ASSERT_TRUE(other);
    // Same numbers by another way: from x = 200, facing +X at 50 a second, the ship is at 300
    // after 2 seconds. The angle therefore matches the one for the player's recorded flight.
    other->Body().SetVelocity(50.0f);
    world.SetGameTime(world.GameTime() + 0.1f);
    sharpQuery.SetTarget(other->GetMID());
    EXPECT_NEAR(sharpQuery.GetPredictedHeadingAngle(2.0f), toLed, 0.01f);
    EXPECT_EQ(world.Asserts(), 0);
}

// Looking and judging are separate: a look keeps following the wreck, while HasValidTarget drops
// it.
TEST(TargetQueryTest, AnExplodedTargetIsStillLookedAtUntilItsWorthIsAsked)
{
    PilotWorld world;
    Ship* ship = world.FlownShip("zid scout", Ogre::Vector3::ZERO);
    Ship* target = world.FlownShip("fighter", Ogre::Vector3(0, 0, -1000));
    ASSERT_TRUE(ship && target);
    TargetQuery& query = PilotWorld::DataOf(ship).GetTargetQuery();
    query.SetTarget(target->GetMID());
    // (This world has no explosion of its kind to show.)
    target->Explode();
    // Counted after the explosion, which may raise asserts of its own in this world; the end of
    // the test compares with this and not with 0.
    const int asserts = world.Asserts();
    // Its remains are not yet on their way out.
    target->SetDeleteQueued(false);
    NextFrame(world);
    SceneSystem::PlaceMobile(target, Ogre::Vector3(0, 0, -1500), Ogre::Quaternion::IDENTITY);
    EXPECT_NEAR(query.GetTargetOffset().z, -1500.0f, 0.01f);
    EXPECT_TRUE(query.HasTarget());
    // Not queued for deletion, so it is the explosion that makes the target invalid. The same call
    // forgets it, which the next line relies on.
    EXPECT_FALSE(query.HasValidTarget());
    EXPECT_FALSE(query.HasTarget());
    target->SetDeleteQueued(true);
    EXPECT_EQ(world.Asserts(), asserts);
}

// Here the target's facing decides, not the ship's: the first and third rows share a facing and
// differ in which side of the target the ship is on.
TEST(TargetQueryTest, TheShipIsInFrontOfATargetThatFacesIt)
{
    PilotWorld world;
    Ship* ship = world.FlownShip("zid scout", Ogre::Vector3::ZERO);
    ASSERT_TRUE(ship);
    struct Case
    {
        const char* name;
        Ogre::Vector3 targetAt;
        Ogre::Quaternion targetFacing;
        bool inFront;
    };
    const Ogre::Quaternion facingBack(Ogre::Degree(180), Ogre::Vector3::UNIT_Y);  // forward is +Z
    const Case cases[] = {
        {"ahead, facing the ship", {0, 0, -1000}, facingBack, true},
        {"ahead, facing away", {0, 0, -1000}, Ogre::Quaternion::IDENTITY, false},
        {"behind, facing away", {0, 0, 1000}, facingBack, false},
        {"to the left, facing the ship",
         {-1000, 0, 0},
         Ogre::Quaternion(Ogre::Degree(-90), Ogre::Vector3::UNIT_Y),
         true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Ship* target = world.FlownShip("fighter", c.targetAt, c.targetFacing);
        ASSERT_TRUE(target);
        TargetQuery& query = PilotWorld::DataOf(ship).GetTargetQuery();
        query.SetTarget(target->GetMID());
        EXPECT_EQ(query.IsInFrontOfTarget(), c.inFront);
        // Dropping the target makes the answer false without raising an assert, as the count at
        // the end confirms.
        query.Clear();
        EXPECT_FALSE(query.IsInFrontOfTarget()) << "no target";
    }
    EXPECT_EQ(world.Asserts(), 0);
}

TEST(TargetQueryTest, TheLineOfFireIsClearOnlyWhenTheShotMeetsTheTarget)
{
    PilotWorld world;
    Ship* ship = world.FlownShip("zid scout", Ogre::Vector3::ZERO);
    Ship* target = world.FlownShip("fighter", Ogre::Vector3(0, 0, -1000));
    ASSERT_TRUE(ship && target);
    TargetQuery& query = PilotWorld::DataOf(ship).GetTargetQuery();
    // Asking without a target is a caller's mistake: it answers false and raises one assert, so
    // the count stays at 1 from here on.
    EXPECT_FALSE(query.UpdateLineOfSight());
    EXPECT_EQ(world.Asserts(), 1) << "asked without a target";

    query.SetTarget(target->GetMID());
    EXPECT_TRUE(query.UpdateLineOfSight());
    EXPECT_EQ(query.GetLineOfFireResult(), LineOfFire_HitTarget);
    EXPECT_TRUE(query.SaveXML("target_query").GetChild("time_last_los_update"));

    // Another ship in the way.
    Ship* blocker = world.FlownShip("fighter", Ogre::Vector3(0, 0, -500));
    ASSERT_TRUE(blocker);
    // The check above belongs to the earlier game time, before the blocker stood halfway along the
    // line of fire.
    NextFrame(world);
    EXPECT_FALSE(query.UpdateLineOfSight());
    // What the shot is said to meet instead is left open. A blocked line is a normal answer and
    // adds no assert.
    EXPECT_NE(query.GetLineOfFireResult(), LineOfFire_HitTarget);
    EXPECT_EQ(world.Asserts(), 1);
}
