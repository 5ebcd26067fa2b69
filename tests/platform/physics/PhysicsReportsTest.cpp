/*
 * Steps a physics World through small scenes and checks which contact and trigger reports come
 * out, in what order and with which event bits. A Recorder is registered with the world, and
 * during a step the world calls it back; it stores each report and can pass it on to a hook, which
 * lets a test act in the middle of a delivery. Records pile up across steps, so tests clear the
 * lists before a phase whose count must stand alone. Expected positions and counts follow from the
 * shape sizes and places chosen in each scene.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/physics/CharacterController.h"
#include "platform/physics/World.h"
#include "platform/physics/PhysicsTestUtil.h"

using namespace physics;
using namespace physics_test;

namespace
{
struct Recorder : public ContactReport, public TriggerReport
{
    void OnContact(const ContactPair& pair) override
    {
        // The pair arrives by reference, so a copy is stored for checks made after the step. It is
        // stored before the hook runs, so a hook already finds its own report at the back of the
        // list.
        contacts.push_back(pair);
        if (onContact)
            onContact(pair);
    }
    void OnTrigger(Shape& trigger, Shape& other, uint32_t event) override
    {
        triggers.push_back({&trigger, &other, event});
        if (onTrigger)
            onTrigger(trigger, other, event);
    }
    struct TriggerRecord
    {
        // Bare pointers that own nothing: once the actor behind a shape is released and the step
        // is over, a record may be counted but its shapes must not be read.
        Shape* trigger;
        Shape* other;
        uint32_t event;
    };
    std::vector<ContactPair> contacts;
    std::vector<TriggerRecord> triggers;
    // Both hooks are optional. An empty std::function throws when called, hence the test before
    // each call.
    std::function<void(const ContactPair&)> onContact;
    std::function<void(Shape&, Shape&, uint32_t)> onTrigger;
};

// The default group 13 matters to callers: one test switches off collision between 13 and another
// group by number.
Actor* TriggerBox(World& world, const Vec3& position, const Vec3& half, uint32_t group = 13)
{
    ShapeDesc s = BoxShape(half, group);
    // Stay is not asked for, so a shape that remains inside adds no records between its enter and
    // its leave. Tests that count exactly two reports rely on this.
    s.flags = ShapeFlag::TriggerOnEnter | ShapeFlag::TriggerOnLeave;
    return AddActor(world, ActorType::Static, position, s);
}
}

TEST(PhysicsReports, ContactStartThenTouchThenEnd)
{
    World world;
    Recorder rec;
    world.SetContactReport(&rec);
    Actor* ground = AddGround(world);
    // The centre at 0.6 less the half height 0.5 leaves a gap of 0.1 above the ground, so the box
    // first falls and the touch starts some steps into the run.
    Actor* box = AddActor(world, ActorType::Dynamic, Vec3(0, 0.6f, 0), BoxShape(Vec3(0.5f, 0.5f, 0.5f)));
    box->SetContactReportFlags(ContactEvent::All);
    StepFor(world, 1.0f);
    ASSERT_FALSE(rec.contacts.empty());
    // The first report of the pair starts it, and every later one is a touch.
    const ContactPair& first = rec.contacts.front();
    // The ground was created first and comes first in the pair. The sign of the force checked
    // further down depends on this order.
    EXPECT_EQ(first.actors[0], ground);
    EXPECT_EQ(first.actors[1], box);
    EXPECT_EQ(first.events, ContactEvent::StartTouch | ContactEvent::Touch);
    ASSERT_TRUE(first.hasPoint);
    EXPECT_NEAR(first.firstPoint.y, 0.0f, 0.05f);
    for (size_t i = 1; i < rec.contacts.size(); ++i)
        EXPECT_EQ(rec.contacts[i].events, uint32_t(ContactEvent::Touch)) << i;

    // Resting: the normal force on the ground from the box carries the box's weight.
    box->WakeUp();
    // Dropping the earlier records makes the count below cover one step. The wake-up above is
    // needed because a sleeping pair reports no touches.
    rec.contacts.clear();
    world.Step(1.0f / 60.0f);
    ASSERT_EQ(rec.contacts.size(), 1u);
    const float weight = box->Mass() * 9.81f;
    // The force is the one acting on actors[0], the ground, so it points down and is negative. For
    // a mass of 1 the expected value is -9.81, give or take about 2.45, as a single step need not
    // balance the weight exactly.
    EXPECT_NEAR(rec.contacts[0].sumNormalForce.y, -weight, weight * 0.25f);

    // Lift it away: an end, then nothing.
    rec.contacts.clear();
    box->SetPosition(Vec3(0, 5, 0));
    world.Step(1.0f / 60.0f);
    ASSERT_EQ(rec.contacts.size(), 1u);
    // The end comes alone, without the Touch bit, and is reported once: the following step has
    // nothing to say about the pair.
    EXPECT_EQ(rec.contacts[0].events, uint32_t(ContactEvent::EndTouch));
    rec.contacts.clear();
    world.Step(1.0f / 60.0f);
    EXPECT_TRUE(rec.contacts.empty());
}

TEST(PhysicsReports, OnlyPairsThatAskedAreReported)
{
    World world;
    Recorder rec;
    world.SetContactReport(&rec);
    AddGround(world);
    Actor* quiet = AddActor(world, ActorType::Dynamic, Vec3(0, 0.6f, 0), SphereShape(0.5f));
    Actor* loud = AddActor(world, ActorType::Dynamic, Vec3(5, 0.6f, 0), SphereShape(0.5f));
    // The flags filter both the reports and the bits in them. Asking for StartTouch alone gives
    // one record in half a second of resting, and its Touch bit is absent, unlike the first report
    // of a box that asked for All.
    loud->SetContactReportFlags(ContactEvent::StartTouch);
    StepFor(world, 0.5f);
    ASSERT_EQ(rec.contacts.size(), 1u);
    EXPECT_EQ(rec.contacts[0].actors[1], loud);
    EXPECT_EQ(rec.contacts[0].events, uint32_t(ContactEvent::StartTouch));
    (void)quiet;
}

TEST(PhysicsReports, TriggerEnterThenLeave)
{
    World world(ZeroGravity());
    Recorder rec;
    world.SetTriggerReport(&rec);
    Actor* zone = TriggerBox(world, Vec3(0, 0, 0), Vec3(2, 2, 2));
    Actor* ball = AddActor(world, ActorType::Dynamic, Vec3(-5, 0, 0), SphereShape(0.5f, 1));
    ball->SetLinearVelocity(Vec3(5, 0, 0));
    // With radius 0.5 the ball overlaps the zone from x = -2.5 to x = 2.5. Starting at -5 with
    // speed 5 it enters after 0.5 s, leaves after 1.5 s and is near x = 6 when the run ends, well
    // clear of the zone.
    StepFor(world, 2.2f);
    ASSERT_EQ(rec.triggers.size(), 2u);
    EXPECT_EQ(rec.triggers[0].event, uint32_t(TriggerEvent::Enter));
    EXPECT_EQ(rec.triggers[0].trigger, zone->Shapes()[0]);
    EXPECT_EQ(rec.triggers[0].other, ball->Shapes()[0]);
    EXPECT_EQ(rec.triggers[1].event, uint32_t(TriggerEvent::Leave));
    // The trigger never blocked the ball.
    EXPECT_NEAR(ball->LinearVelocity().x, 5.0f, 1e-3f);
}

TEST(PhysicsReports, TriggersHonourGroupsMasksAndKinds)
{
    World world(ZeroGravity());
    world.SetGroupCollision(13, 4, false);
    Recorder rec;
    world.SetTriggerReport(&rec);
    // All four shapes added below overlap this box from the start, so position cannot explain a
    // missing report; only group, mask or actor kind can.
    TriggerBox(world, Vec3(0, 0, 0), Vec3(2, 2, 2));
    AddActor(world, ActorType::Dynamic, Vec3(0, 0, 0), SphereShape(0.5f, 4));  // group off
    ShapeDesc hidden = SphereShape(0.5f, 1);
    hidden.groupsMask = GroupsMask::None();
    AddActor(world, ActorType::Dynamic, Vec3(1, 0, 0), hidden);               // excluded mask
    AddActor(world, ActorType::Static, Vec3(0, 1, 0), SphereShape(0.5f, 1));  // static
    // A kinematic actor does count for a trigger, although it is not moved here and its group 7
    // differs from the zone's 13.
    Actor* walker = AddActor(world, ActorType::Kinematic, Vec3(0, -1, 0), SphereShape(0.5f, 7));
    world.Step(1.0f / 60.0f);
    ASSERT_EQ(rec.triggers.size(), 1u);
    EXPECT_EQ(&rec.triggers[0].other->GetActor(), walker);
}

TEST(PhysicsReports, TriggerFollowsItsMovedActorAndReportsStay)
{
    World world(ZeroGravity());
    Recorder rec;
    world.SetTriggerReport(&rec);
    ShapeDesc s = SphereShape(1.0f, 13);
    s.flags = ShapeFlag::Trigger;
    Actor* zone = AddActor(world, ActorType::Static, Vec3(50, 0, 0), s);
    Actor* ball = AddActor(world, ActorType::Dynamic, Vec3(0, 0, 0), SphereShape(0.5f, 1));
    world.Step(0.02f);
    EXPECT_TRUE(rec.triggers.empty());
    // The centres are now 0.5 apart while the radii add up to 1.5, so the shapes overlap although
    // the ball itself has not moved. The first step after this gives Enter and the second gives
    // Stay.
    zone->SetPosition(Vec3(0.5f, 0, 0));
    world.Step(0.02f);
    world.Step(0.02f);
    ASSERT_EQ(rec.triggers.size(), 2u);
    EXPECT_EQ(rec.triggers[0].event, uint32_t(TriggerEvent::Enter));
    EXPECT_EQ(rec.triggers[1].event, uint32_t(TriggerEvent::Stay));
    // A released actor leaves silently.
    world.ReleaseActor(ball);
    rec.triggers.clear();
    world.Step(0.02f);
    EXPECT_TRUE(rec.triggers.empty());
}

TEST(PhysicsReports, TriggerReportsComeInShapeOrderWithLeavesLast)
{
    World world(ZeroGravity());
    Recorder rec;
    world.SetTriggerReport(&rec);
    ShapeDesc zoneShape = BoxShape(Vec3(2, 2, 2), 13);
    zoneShape.flags = ShapeFlag::TriggerOnEnter | ShapeFlag::TriggerOnStay | ShapeFlag::TriggerOnLeave;
    // The balls are made before the zones and out of place order, so that
    // neither the order they were made in nor where they are sorts them.
    Actor* b0 = AddActor(world, ActorType::Dynamic, Vec3(10, 0, 0), SphereShape(0.5f, 1));
    Actor* b1 = AddActor(world, ActorType::Dynamic, Vec3(1, 0, 0), SphereShape(0.5f, 1));
    Actor* b2 = AddActor(world, ActorType::Dynamic, Vec3(-1, 0, 0), SphereShape(0.5f, 1));
    // Zone A spans x from -2 to 2 and holds b1 and b2; zone B spans 8 to 12 and holds b0. Sorting
    // by ball first would put b0 at the front, so the expected lists show that the trigger is
    // compared first and the other shape second.
    Actor* zoneA = AddActor(world, ActorType::Static, Vec3(0, 0, 0), zoneShape);
    Actor* zoneB = AddActor(world, ActorType::Static, Vec3(10, 0, 0), zoneShape);
    Shape* a = zoneA->Shapes()[0];
    Shape* b = zoneB->Shapes()[0];
    struct Expected
    {
        Shape* trigger;
        Actor* other;
        uint32_t event;
    };
    // ASSERT_EQ returns from the lambda only, which must therefore return void. On a size mismatch
    // the test goes on, and the records are not cleared for the next check.
    const auto check = [&rec](const std::vector<Expected>& expected) {
        ASSERT_EQ(rec.triggers.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i)
        {
            EXPECT_EQ(rec.triggers[i].trigger, expected[i].trigger) << i;
            EXPECT_EQ(&rec.triggers[i].other->GetActor(), expected[i].other) << i;
            EXPECT_EQ(rec.triggers[i].event, expected[i].event) << i;
        }
        rec.triggers.clear();
    };

    world.Step(1.0f / 60.0f);
    check({{a, b1, TriggerEvent::Enter}, {a, b2, TriggerEvent::Enter}, {b, b0, TriggerEvent::Enter}});

    // One ball leaves A, another moves from B into A: the pairs inside come
    // first in order (new or staying), then every pair that left.
    b1->SetPosition(Vec3(50, 0, 0));
    b0->SetPosition(Vec3(1, 1, 0));
    world.Step(1.0f / 60.0f);
    // b0 appears twice, entering A and leaving B in the same step. Sorting by pair alone would put
    // b1's leave between b0 and b2; it comes third because leaves form a group of their own.
    check({{a, b0, TriggerEvent::Enter},
           {a, b2, TriggerEvent::Stay},
           {a, b1, TriggerEvent::Leave},
           {b, b0, TriggerEvent::Leave}});

    world.Step(1.0f / 60.0f);
    check({{a, b0, TriggerEvent::Stay}, {a, b2, TriggerEvent::Stay}});
}

TEST(PhysicsReports, ReleaseDuringDeliveryIsDeferred)
{
    World world;
    Recorder rec;
    world.SetContactReport(&rec);
    world.SetTriggerReport(&rec);
    AddGround(world);
    // Both balls rest exactly on the ground, centre height equal to radius, so the first step has
    // a ground contact to report for each of them.
    Actor* a = AddActor(world, ActorType::Dynamic, Vec3(0, 0.5f, 0), SphereShape(0.5f));
    Actor* b = AddActor(world, ActorType::Dynamic, Vec3(3, 0.5f, 0), SphereShape(0.5f));
    a->SetContactReportFlags(ContactEvent::All);
    b->SetContactReportFlags(ContactEvent::All);
    // Only the address is used: reading it back through the actor after the release shows that the
    // actor's data is still there.
    int record = 42;
    a->SetUserData(&record);
    b->SetUserData(&record);
    bool sawPendingInsideDelivery = false;
    int reportsAfterRelease = 0;
    bool released = false;
    // The hook captures locals by reference and stays installed for both steps below, so these
    // locals have to outlive them.
    rec.onContact = [&](const ContactPair& pair) {
        if (!released)
        {
            EXPECT_TRUE(world.IsDelivering());
            // Releasing both actors in the first report also covers b, whose own contact with the
            // ground has not been delivered yet.
            world.ReleaseActor(a);
            world.ReleaseActor(b);
            released = true;
            // Still alive and readable until the delivery is over.
            sawPendingInsideDelivery = a->IsReleasePending() && b->IsReleasePending() && a->UserData() == &record &&
                                       world.Actors().size() == 3;
            return;
        }
        ++reportsAfterRelease;
    };
    world.Step(1.0f / 60.0f);
    EXPECT_TRUE(released);
    EXPECT_TRUE(sawPendingInsideDelivery);
    // Zero means b's pending contact was dropped from the same delivery, and that the releases
    // produced no end reports.
    EXPECT_EQ(reportsAfterRelease, 0);
    EXPECT_FALSE(world.IsDelivering());
    // The deferred releases are carried out by the time Step returns, leaving just the ground.
    EXPECT_EQ(world.Actors().size(), 1u);
    rec.contacts.clear();
    world.Step(1.0f / 60.0f);
    EXPECT_TRUE(rec.contacts.empty());
}

TEST(PhysicsReports, ReleaseFromATriggerReportIsDeferredToo)
{
    World world(ZeroGravity());
    Recorder rec;
    world.SetTriggerReport(&rec);
    Actor* zone = TriggerBox(world, Vec3(0, 0, 0), Vec3(1, 1, 1));
    Actor* ball = AddActor(world, ActorType::Dynamic, Vec3(0, 0, 0), SphereShape(0.5f, 1));
    // Here the trigger's own static actor is released, rather than the shape that entered. The
    // count stays at 2 inside the hook and is down to 1 after the step.
    rec.onTrigger = [&](Shape& trigger, Shape&, uint32_t) {
        world.ReleaseActor(&trigger.GetActor());
        EXPECT_EQ(world.Actors().size(), 2u);
    };
    world.Step(1.0f / 60.0f);
    // Only the number of records is checked, since the recorded trigger shape belonged to the
    // actor that is now gone.
    ASSERT_EQ(rec.triggers.size(), 1u);
    ASSERT_EQ(world.Actors().size(), 1u);
    EXPECT_EQ(world.Actors()[0], ball);
    (void)zone;
}

TEST(PhysicsReports, ControllerWalkingIntoATriggerIsReported)
{
    World world;
    Recorder rec;
    world.SetTriggerReport(&rec);
    AddGround(world, 5);
    Actor* zone = TriggerBox(world, Vec3(3, 1, 0), Vec3(1, 1, 1));
    ControllerDesc desc;
    desc.position = Vec3(0, 1.1f, 0);
    desc.group = 7;
    CharacterController* walker = world.CreateController(desc);
    ASSERT_NE(walker, nullptr);
    for (int i = 0; i < 60; ++i)
    {
        // Sixty moves of 0.1 carry the walker about 6 units along x, through the zone between x =
        // 2 and x = 4 and out again. The downward part keeps it pressed to the ground. The mask
        // has only bit 5 set, the group given to AddGround, and not the zone's 13.
        walker->Move(Vec3(0.1f, -0.2f, 0), 1u << 5, 0.001f);
        world.Step(1.0f / 60.0f);
    }
    ASSERT_EQ(rec.triggers.size(), 2u);
    EXPECT_EQ(rec.triggers[0].event, uint32_t(TriggerEvent::Enter));
    // The controller is reported through the actor it exposes, so a trigger handler sees it like
    // any other actor.
    EXPECT_EQ(&rec.triggers[0].other->GetActor(), &walker->GetActor());
    EXPECT_EQ(rec.triggers[1].event, uint32_t(TriggerEvent::Leave));
    (void)zone;
}

TEST(PhysicsReports, KinematicPairsWithStaticOrKinematicNeverTouch)
{
    World world(ZeroGravity());
    Recorder rec;
    world.SetContactReport(&rec);
    // The wall, the mover and the other actor all overlap one another, and all ask for every
    // event, so their silence comes from their kinds and not from distance or flags.
    Actor* wall = AddActor(world, ActorType::Static, Vec3(0, 0, 0), BoxShape(Vec3(1, 1, 1)));
    Actor* mover = AddActor(world, ActorType::Kinematic, Vec3(0.5f, 0, 0), BoxShape(Vec3(1, 1, 1)));
    Actor* other = AddActor(world, ActorType::Kinematic, Vec3(0, 0.5f, 0), SphereShape(1));
    // The ball's left edge is at 1.45, inside the mover's face at 1.5 but clear of the wall's face
    // at 1.0. It is also about 2.01 from the sphere's centre, beyond the combined radius of 1.5,
    // which leaves the mover as its one partner.
    Actor* ball = AddActor(world, ActorType::Dynamic, Vec3(1.95f, 0, 0), SphereShape(0.5f));
    for (Actor* a : {wall, mover, other, ball})
        a->SetContactReportFlags(ContactEvent::All);
    world.Step(1.0f / 60.0f);
    ASSERT_EQ(rec.contacts.size(), 1u);
    EXPECT_EQ(rec.contacts[0].actors[0], mover);
    EXPECT_EQ(rec.contacts[0].actors[1], ball);
    EXPECT_EQ(rec.contacts[0].events, ContactEvent::StartTouch | ContactEvent::Touch);
    // The kinematic actor keeps pushing: each step reports a touch.
    for (int i = 1; i <= 5; ++i)
    {
        rec.contacts.clear();
        // Each target lies 0.05 further along x, from 0.55 up to 0.75, so the mover follows the
        // ball instead of losing it after the first push.
        mover->MovePosition(Vec3(0.5f + 0.05f * i, 0, 0));
        world.Step(1.0f / 60.0f);
        ASSERT_EQ(rec.contacts.size(), 1u);
        EXPECT_EQ(rec.contacts[0].events, uint32_t(ContactEvent::Touch));
    }
}

TEST(PhysicsReports, SleepingPairsStayTouchingWithoutTouchReports)
{
    World world;
    Recorder rec;
    world.SetContactReport(&rec);
    AddGround(world);
    Actor* box = AddActor(world, ActorType::Dynamic, Vec3(0, 0.5f, 0), BoxShape(Vec3(0.5f, 0.5f, 0.5f)));
    box->SetContactReportFlags(ContactEvent::All);
    StepFor(world, 5.0f);
    // The silence checked next only means something if the box is really asleep, so the test stops
    // here otherwise.
    ASSERT_TRUE(box->IsSleeping());
    rec.contacts.clear();
    StepFor(world, 0.5f);
    EXPECT_TRUE(rec.contacts.empty());
    box->WakeUp();
    world.Step(1.0f / 60.0f);
    ASSERT_EQ(rec.contacts.size(), 1u);
    // Touch without StartTouch shows that the pair was kept through the sleep. Had it been
    // dropped, waking would have started it anew.
    EXPECT_EQ(rec.contacts[0].events, uint32_t(ContactEvent::Touch));
}

TEST(PhysicsReports, EachStepReportsPairsInActorOrderWithEndsLast)
{
    World world;
    Recorder rec;
    world.SetContactReport(&rec);
    // A row of boxes resting on the ground, and a pile of two on the left.
    Actor* ground = AddGround(world);
    std::vector<Actor*> boxes;
    for (int i = 0; i < 6; ++i)
    {
        // The centres are 1.5 apart and the boxes 1 wide, so neighbours keep a gap of 0.5 and do
        // not touch each other.
        boxes.push_back(
            AddActor(world, ActorType::Dynamic, Vec3(4.0f - 1.5f * i, 0.5f, 0), BoxShape(Vec3(0.5f, 0.5f, 0.5f))));
        boxes.back()->SetContactReportFlags(ContactEvent::All);
    }
    Actor* top = AddActor(world, ActorType::Dynamic, Vec3(4.0f - 1.5f * 5, 1.5f, 0), BoxShape(Vec3(0.5f, 0.5f, 0.5f)));
    top->SetContactReportFlags(ContactEvent::All);
    world.Step(1.0f / 60.0f);
    // Six boxes on the ground and one box on top of boxes[5] make seven pairs.
    ASSERT_EQ(rec.contacts.size(), 7u);
    for (size_t i = 0; i < rec.contacts.size(); ++i)
    {
        const ContactPair& pair = rec.contacts[i];
        EXPECT_LT(pair.actors[0]->Id(), pair.actors[1]->Id()) << i;
        EXPECT_EQ(pair.events, ContactEvent::StartTouch | ContactEvent::Touch) << i;
        if (i > 0)
        {
            const ContactPair& before = rec.contacts[i - 1];
            // Pairs are ordered by the first actor's id, then by the second's. The strict
            // comparison also rules out the same pair being reported twice in a step.
            EXPECT_TRUE(before.actors[0]->Id() < pair.actors[0]->Id() ||
                        (before.actors[0] == pair.actors[0] && before.actors[1]->Id() < pair.actors[1]->Id()))
                << i;
        }
    }
    EXPECT_EQ(rec.contacts.front().actors[0], ground);
    EXPECT_EQ(rec.contacts.back().actors[0], boxes[5]);
    EXPECT_EQ(rec.contacts.back().actors[1], top);

    // Two boxes lifted away in one step end after every pair still touching,
    // in actor order too, with the place they were last touched.
    for (int i = 0; i < 3; ++i)
        world.Step(1.0f / 60.0f);
    // A pair that had fallen asleep would give no touch report and upset the count below.
    for (Actor* box : boxes)
        box->WakeUp();
    rec.contacts.clear();
    // The boxes are moved in reverse order and to swapped sides, so neither the order of the calls
    // nor the new positions can produce the expected order of the ends.
    boxes[1]->SetPosition(Vec3(20, 5, 0));
    boxes[0]->SetPosition(Vec3(-20, 5, 0));
    world.Step(1.0f / 60.0f);
    // Five pairs still touch, boxes[2] to boxes[5] on the ground and the top box on boxes[5],
    // followed by the two ends.
    ASSERT_EQ(rec.contacts.size(), 7u);
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(rec.contacts[i].events, uint32_t(ContactEvent::Touch)) << i;
    EXPECT_EQ(rec.contacts[5].events, uint32_t(ContactEvent::EndTouch));
    EXPECT_EQ(rec.contacts[5].actors[1], boxes[0]);
    EXPECT_EQ(rec.contacts[6].events, uint32_t(ContactEvent::EndTouch));
    EXPECT_EQ(rec.contacts[6].actors[1], boxes[1]);
    EXPECT_TRUE(rec.contacts[5].hasPoint);
    // The point lies under the old place of boxes[0] at x = 4, not at its new x of -20. The
    // tolerance covers the half width of 0.5, since the point may be at a corner, plus a little
    // drift.
    EXPECT_NEAR(rec.contacts[5].firstPoint.x, 4.0f, 0.6f);
    // An end carries the remembered first point but no list of current points, so a handler must
    // not expect any there.
    EXPECT_TRUE(rec.contacts[6].points.empty());
}

TEST(PhysicsReports, ActorsPlacedOrCreatedBetweenStepsTouchAtTheNextStep)
{
    World world(ZeroGravity());
    Recorder rec;
    world.SetContactReport(&rec);
    AddGround(world);
    // Created a hair above the ground (within contact distance), and moved
    // there from far away: both start touching in the very next step, with
    // nothing moving them.
    const float y = 0.51f;
    Actor* created = AddActor(world, ActorType::Dynamic, Vec3(0, y, 0), SphereShape(0.5f));
    created->SetContactReportFlags(ContactEvent::All);
    Actor* moved = AddActor(world, ActorType::Dynamic, Vec3(50, 50, 50), SphereShape(0.5f));
    moved->SetContactReportFlags(ContactEvent::All);
    world.Step(1.0f / 60.0f);
    ASSERT_EQ(rec.contacts.size(), 1u);
    EXPECT_EQ(rec.contacts[0].actors[1], created);

    rec.contacts.clear();
    moved->SetPosition(Vec3(5, y, 0));
    world.Step(1.0f / 60.0f);
    ASSERT_EQ(rec.contacts.size(), 2u);
    // Both pairs share the ground as first actor, so creation order decides: the earlier sphere is
    // at index 0 with its continuing touch, and the moved one follows.
    EXPECT_EQ(rec.contacts[1].actors[1], moved);
    EXPECT_EQ(rec.contacts[1].events, ContactEvent::StartTouch | ContactEvent::Touch);

    // One created after a step beside the last one: found by queries at
    // once, and touching at the next step.
    rec.contacts.clear();
    Actor* late = AddActor(world, ActorType::Dynamic, Vec3(-5, y, 0), SphereShape(0.5f));
    late->SetContactReportFlags(ContactEvent::All);
    RaycastHit hit;
    // No step has run since the actor was added. The ray goes down from y = 5 and meets the
    // sphere's top at 1.01 before the ground, so a hit on the ground would mean the query had
    // missed the new actor.
    ASSERT_TRUE(world.RaycastClosest(Vec3(-5, 5, 0), Vec3(0, -1, 0), 10, QueryFilter(), hit));
    EXPECT_EQ(hit.actor, late);
    world.Step(1.0f / 60.0f);
    ASSERT_EQ(rec.contacts.size(), 3u);
    EXPECT_EQ(rec.contacts[2].actors[1], late);
    EXPECT_EQ(rec.contacts[2].events, ContactEvent::StartTouch | ContactEvent::Touch);
}
