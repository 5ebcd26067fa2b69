/*
 * Runs ray casts, sweeps, overlaps and plane culling against known layouts and compares the
 * answers with distances worked out by hand. Many tests share a fixed row of four boxes and narrow
 * the answer with a filter on groups, masks, actor kinds, triggers or an ignored actor. The last
 * tests hold the quick sphere overlap against the general one, first in a random crowd, then while
 * actors change between queries, and last at the very edge of its reach. Results of the two are
 * sorted before comparing, so the order of the shapes doesn't count.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "platform/physics/TriangleMesh.h"
#include "platform/physics/World.h"
#include "platform/physics/PhysicsTestUtil.h"

using namespace physics;
using namespace physics_test;

namespace
{
// A row of boxes along +x at x = 5, 10, 15, 20 in groups 1, 2, 3, 4.
struct Row
{
    Row()
    {
        // Box i is in group i + 1 and spans 1 unit to each side, so the near faces are at x = 4,
        // 9, 14 and 19 and the far ones at 6, 11, 16 and 21. The distances expected by the tests
        // come from these numbers.
        for (uint32_t i = 0; i < 4; ++i)
            boxes[i] = AddActor(world, ActorType::Static, Vec3(5.0f * (i + 1), 0, 0), BoxShape(Vec3(1, 1, 1), i + 1));
    }
    // Gravity is off, so nothing drifts if a test steps the world.
    World world{ZeroGravity()};
    Actor* boxes[4] = {};
};

// Compares by actor, so any one shape of a compound is enough for a match.
bool Contains(const std::vector<Shape*>& shapes, const Actor* actor)
{
    return std::any_of(shapes.begin(), shapes.end(), [&](Shape* s) { return &s->GetActor() == actor; });
}
}

TEST(PhysicsQueries, RaycastClosestGivesActorShapePointNormalDistance)
{
    Row row;
    RaycastHit hit;
    ASSERT_TRUE(row.world.RaycastClosest(Vec3(0, 0, 0), Vec3(1, 0, 0), 100, QueryFilter(), hit));
    EXPECT_EQ(hit.actor, row.boxes[0]);
    EXPECT_EQ(hit.shape, row.boxes[0]->Shapes()[0]);
    EXPECT_NEAR(hit.distance, 4.0f, 1e-3f);
    EXPECT_NEAR(hit.point.x, 4.0f, 1e-3f);
    EXPECT_NEAR(hit.normal.x, -1.0f, 1e-3f);
    // The ray ends 0.1 short of the first face at 4.0. The next one points away from the row.
    EXPECT_FALSE(row.world.RaycastClosest(Vec3(0, 0, 0), Vec3(1, 0, 0), 3.9f, QueryFilter(), hit));
    EXPECT_FALSE(row.world.RaycastClosest(Vec3(0, 0, 0), Vec3(-1, 0, 0), 100, QueryFilter(), hit));
}

// Rays that start just outside a box many times larger than that distance:
// the floor of a landscape's size, a turned wall, and near misses.
TEST(PhysicsQueries, RaysMeetLargeBoxesFromJustOutside)
{
    World world{ZeroGravity()};
    AddActor(world, ActorType::Static, Vec3(0, -1, 0), BoxShape(Vec3(500, 1, 500)));
    // A turn of -0.5 about y carries the x axis onto this direction. The wall's centre lies 2
    // units behind (0, 0, -2000) along it and the wall is 2 thick to each side, so its front face
    // passes exactly through that point.
    const Vec3 wallNormal(std::cos(0.5f), 0, std::sin(0.5f));
    ActorDesc wall;
    wall.pose = Pose(Vec3(0, 0, -2000) - wallNormal * 2.0f, Quat::FromAxisAngle(Vec3(0, 1, 0), -0.5f));
    wall.shapes.push_back(BoxShape(Vec3(2, 400, 400)));
    ASSERT_TRUE(world.CreateActor(wall));
    struct Case
    {
        const char* name;
        Vec3 from;
        Vec3 direction;
        float length;
        bool hit;
        float distance;
        Vec3 normal;
    };
    // Length of the slanted directions, about 1.044. They are passed without being normalised, but
    // distances come back in world units: from 0.236 above the floor the hit is at 0.236 * 1.044 =
    // 0.246.
    const float slant = std::sqrt(1.0f + 0.3f * 0.3f);
    // The three misses guard against being too generous close to a large box: a ray level with the
    // floor, one that ends 0.05 above it, and one that starts 0.2 outside the edge and leans
    // outwards.
    const Case cases[] = {
        {"a quarter above the floor, slanting down", Vec3(0, 0.236f, -6.17f), Vec3(0, -1, -0.3f), 3.5f, true,
         0.236f * slant, Vec3(0, 1, 0)},
        {"a twentieth above the floor, near its edge", Vec3(480, 0.05f, 30), Vec3(0.3f, -1, 0), 2.0f, true,
         0.05f * slant, Vec3(0, 1, 0)},
        {"a tenth before the turned wall", Vec3(0, 0, -2000) + wallNormal * 0.1f, wallNormal * -1.0f, 5.0f, true, 0.1f,
         wallNormal},
        {"along the floor above it", Vec3(0, 0.05f, 0), Vec3(1, 0, 0), 100.0f, false, 0, Vec3()},
        {"ending short of the floor", Vec3(0, 0.3f, 0), Vec3(0, -1, 0), 0.25f, false, 0, Vec3()},
        {"past the floor's edge", Vec3(500.2f, 0.1f, 0), Vec3(0.01f, -1, 0), 5.0f, false, 0, Vec3()},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        RaycastHit hit;
        ASSERT_EQ(world.RaycastClosest(c.from, c.direction, c.length, QueryFilter(), hit), c.hit);
        // A miss has no distance or normal to compare.
        if (!c.hit)
            continue;
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
        EXPECT_NEAR(hit.normal.x, c.normal.x, 1e-3f);
        EXPECT_NEAR(hit.normal.y, c.normal.y, 1e-3f);
        EXPECT_NEAR(hit.normal.z, c.normal.z, 1e-3f);
    }
}

TEST(PhysicsQueries, RaycastHonoursTheGroupBits)
{
    Row row;
    QueryFilter filter;
    // Bit n stands for group n, so this asks for groups 3 and 4. The nearer of the two is the
    // third box, and the two boxes before it are passed through.
    filter.groups = (1u << 3) | (1u << 4);
    RaycastHit hit;
    ASSERT_TRUE(row.world.RaycastClosest(Vec3(0, 0, 0), Vec3(1, 0, 0), 100, filter, hit));
    EXPECT_EQ(hit.actor, row.boxes[2]);
    std::vector<RaycastHit> hits;
    filter.groups = ~0u;
    // The hits come back from near to far, which the loop relies on. The direction has length 2,
    // and the ray still has to find all four.
    ASSERT_EQ(row.world.RaycastAll(Vec3(0, 0, 0), Vec3(2, 0, 0), 100, filter, hits), 4u);
    for (size_t i = 0; i < hits.size(); ++i)
        EXPECT_EQ(hits[i].actor, row.boxes[i]);
    filter.groups = (1u << 2) | (1u << 4);
    // The same list is used again and must hold only the new hits, so a query replaces what was
    // there.
    ASSERT_EQ(row.world.RaycastAll(Vec3(0, 0, 0), Vec3(1, 0, 0), 100, filter, hits), 2u);
    EXPECT_EQ(hits[0].actor, row.boxes[1]);
    EXPECT_EQ(hits[1].actor, row.boxes[3]);
}

TEST(PhysicsQueries, MaskExcludesAShapeFromItsOwnRayCast)
{
    World world;
    // A shooter standing in its own line of fire, and a target behind it.
    ShapeDesc shooterShape = BoxShape(Vec3(1, 1, 1), 1);
    shooterShape.groupsMask = GroupsMask(1, 0, 0, 0);
    Actor* shooter = AddActor(world, ActorType::Dynamic, Vec3(0, 0, 0), shooterShape);
    ShapeDesc targetShape = BoxShape(Vec3(1, 1, 1), 1);
    targetShape.groupsMask = GroupsMask(1, 0, 0, 0);
    Actor* target = AddActor(world, ActorType::Dynamic, Vec3(10, 0, 0), targetShape);
    const GroupsMask normal(1, 0, 0, 0);
    QueryFilter filter;
    // Shapes are compared with this mask only when the pointer is set. It points at the local
    // above, which must outlive the filter's use.
    filter.groupsMask = &normal;
    RaycastHit hit;
    ASSERT_TRUE(world.RaycastClosest(Vec3(-2, 0, 0), Vec3(1, 0, 0), 100, filter, hit));
    EXPECT_EQ(hit.actor, shooter);
    // An empty mask shares no bit with the query's mask, so the ray goes through the shooter and
    // meets the target behind it.
    shooter->Shapes()[0]->SetGroupsMask(GroupsMask::None());
    ASSERT_TRUE(world.RaycastClosest(Vec3(-2, 0, 0), Vec3(1, 0, 0), 100, filter, hit));
    EXPECT_EQ(hit.actor, target);
    // Without a query mask nothing is filtered by masks.
    ASSERT_TRUE(world.RaycastClosest(Vec3(-2, 0, 0), Vec3(1, 0, 0), 100, QueryFilter(), hit));
    EXPECT_EQ(hit.actor, shooter);
    // Putting the mask back makes the shape visible to the next query, without a step between.
    shooter->Shapes()[0]->SetGroupsMask(normal);
    ASSERT_TRUE(world.RaycastClosest(Vec3(-2, 0, 0), Vec3(1, 0, 0), 100, filter, hit));
    EXPECT_EQ(hit.actor, shooter);
}

TEST(PhysicsQueries, DisabledQueriesKindsTriggersAndIgnoredActorAreSkipped)
{
    Row row;
    RaycastHit hit;
    // The first box stays in the world but no longer answers, so the second is the nearest.
    row.boxes[0]->Shapes()[0]->RaiseFlags(ShapeFlag::DisableQueries);
    ASSERT_TRUE(row.world.RaycastClosest(Vec3(0, 0, 0), Vec3(1, 0, 0), 100, QueryFilter(), hit));
    EXPECT_EQ(hit.actor, row.boxes[1]);
    // The first box is needed as the nearest static one in the checks that follow.
    row.boxes[0]->Shapes()[0]->ClearFlags(ShapeFlag::DisableQueries);

    // This ball's near side is at x = 1.5, in front of the first box at 4, so it is the answer
    // unless a filter removes it.
    Actor* moving = AddActor(row.world, ActorType::Dynamic, Vec3(2, 0, 0), SphereShape(0.5f, 1));
    QueryFilter staticOnly;
    staticOnly.kinds = QueryKind::Static;
    ASSERT_TRUE(row.world.RaycastClosest(Vec3(0, 0, 0), Vec3(1, 0, 0), 100, staticOnly, hit));
    EXPECT_EQ(hit.actor, row.boxes[0]);
    QueryFilter dynamicOnly;
    dynamicOnly.kinds = QueryKind::Dynamic;
    ASSERT_TRUE(row.world.RaycastClosest(Vec3(0, 0, 0), Vec3(1, 0, 0), 100, dynamicOnly, hit));
    EXPECT_EQ(hit.actor, moving);
    QueryFilter notMoving;
    notMoving.ignoreActor = moving;
    ASSERT_TRUE(row.world.RaycastClosest(Vec3(0, 0, 0), Vec3(1, 0, 0), 100, notMoving, hit));
    EXPECT_EQ(hit.actor, row.boxes[0]);

    ShapeDesc zone = SphereShape(0.5f, 13);
    // Either trigger flag makes the shape a trigger. It lies nearest to the ray's start, at 0.5,
    // yet is left out unless the filter asks for triggers.
    zone.flags = ShapeFlag::TriggerOnEnter | ShapeFlag::TriggerOnLeave;
    Actor* trigger = AddActor(row.world, ActorType::Static, Vec3(1, 0, 0), zone);
    ASSERT_TRUE(row.world.RaycastClosest(Vec3(0, 0, 0), Vec3(1, 0, 0), 100, QueryFilter(), hit));
    EXPECT_EQ(hit.actor, moving);
    QueryFilter withTriggers;
    withTriggers.includeTriggers = true;
    ASSERT_TRUE(row.world.RaycastClosest(Vec3(0, 0, 0), Vec3(1, 0, 0), 100, withTriggers, hit));
    EXPECT_EQ(hit.actor, trigger);
}

TEST(PhysicsQueries, SweepsHonourGroups)
{
    Row row;
    SweepHit hit;
    const Vec3 motion(30, 0, 0);
    ASSERT_TRUE(row.world.SweepClosest(QueryVolume::MakeSphere(Vec3(0, 0, 0), 0.5f), motion, QueryFilter(), hit));
    EXPECT_EQ(hit.actor, row.boxes[0]);
    // The ball's front touches the face at 4.0 when its centre has moved 3.5. The fraction is that
    // part of the whole motion, 3.5 / 30 = 0.117, and the point lies on the box and not at the
    // ball's centre.
    EXPECT_NEAR(hit.distance, 3.5f, 0.02f);
    EXPECT_NEAR(hit.fraction, 3.5f / 30.0f, 0.001f);
    EXPECT_NEAR(hit.normal.x, -1.0f, 0.01f);
    EXPECT_NEAR(hit.point.x, 4.0f, 0.02f);

    QueryFilter filter;
    filter.groups = 1u << 3;
    ASSERT_TRUE(row.world.SweepClosest(QueryVolume::MakeCapsule(Vec3(0, -0.5f, 0), Vec3(0, 0.5f, 0), 0.5f), motion,
                                       filter, hit));
    EXPECT_EQ(hit.actor, row.boxes[2]);
    // The third box's near face is at 14, less the capsule's radius of 0.5.
    EXPECT_NEAR(hit.distance, 13.5f, 0.02f);

    filter.groups = (1u << 2) | (1u << 4);
    ASSERT_TRUE(
        row.world.SweepClosest(QueryVolume::MakeBox(Vec3(0, 0, 0), Vec3(0.5f, 0.5f, 0.5f)), motion, filter, hit));
    EXPECT_EQ(hit.actor, row.boxes[1]);
    // 9 - 0.5 = 8.5 to the second box. The bounds are wider here than for the round volumes.
    EXPECT_NEAR(hit.distance, 8.5f, 0.05f);

    // A sweep passing beside the boxes meets nothing.
    EXPECT_FALSE(row.world.SweepClosest(QueryVolume::MakeSphere(Vec3(0, 3, 0), 0.5f), motion, QueryFilter(), hit));
}

TEST(PhysicsQueries, SweepsHonourMasksAndMeetMeshes)
{
    World world;
    TriangleMeshData floor;
    floor.vertices = {Vec3(-10, 0, -10), Vec3(10, 0, -10), Vec3(10, 0, 10), Vec3(-10, 0, 10)};
    floor.indices = {0, 2, 1, 0, 3, 2};
    ShapeDesc meshShape;
    meshShape.type = ShapeType::TriangleMesh;
    meshShape.mesh = TriangleMesh::Create(floor);
    // The bit sits in the third word, so a query mask with only the first word set has nothing in
    // common with it and the sweep finds no floor.
    meshShape.groupsMask = GroupsMask(0, 0, 4, 0);
    Actor* ground = AddActor(world, ActorType::Static, Vec3(), meshShape);
    SweepHit hit;
    ASSERT_TRUE(world.SweepClosest(QueryVolume::MakeSphere(Vec3(1, 5, 1), 1.0f), Vec3(0, -10, 0), QueryFilter(), hit));
    EXPECT_EQ(hit.actor, ground);
    // The ball of radius 1 starts with its centre at 5 and touches the floor after 4.
    EXPECT_NEAR(hit.distance, 4.0f, 0.02f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 0.01f);
    EXPECT_NEAR(hit.point.y, 0.0f, 0.02f);
    EXPECT_NEAR(hit.point.x, 1.0f, 0.05f);
    const GroupsMask other(1, 0, 0, 0);
    QueryFilter masked;
    masked.groupsMask = &other;
    EXPECT_FALSE(world.SweepClosest(QueryVolume::MakeSphere(Vec3(1, 5, 1), 1.0f), Vec3(0, -10, 0), masked, hit));
    RaycastHit ray;
    ASSERT_TRUE(world.RaycastClosest(Vec3(2, 5, 2), Vec3(0, -1, 0), 10, QueryFilter(), ray));
    EXPECT_NEAR(ray.normal.y, 1.0f, 1e-3f);
    // The same triangles met from below: they are hit from both sides, and the normal faces the
    // side the ray came from.
    ASSERT_TRUE(world.RaycastClosest(Vec3(2, -5, 2), Vec3(0, 1, 0), 10, QueryFilter(), ray));
    EXPECT_NEAR(ray.normal.y, -1.0f, 1e-3f);
}

TEST(PhysicsQueries, OverlapsHonourGroupsAndMasks)
{
    Row row;
    std::vector<Shape*> shapes;
    // The sphere spans 5.5 to 9.5 and so reaches both the first box, which ends at 6, and the
    // second, which begins at 9. Each is 1.5 from its centre, which is why a radius of 1.4 finds
    // nothing.
    EXPECT_EQ(row.world.OverlapSphere(Vec3(7.5f, 0, 0), 2.0f, QueryFilter(), shapes), 2u);
    EXPECT_TRUE(Contains(shapes, row.boxes[0]));
    EXPECT_TRUE(Contains(shapes, row.boxes[1]));
    QueryFilter filter;
    filter.groups = 1u << 2;
    EXPECT_EQ(row.world.OverlapSphere(Vec3(7.5f, 0, 0), 2.0f, filter, shapes), 1u);
    EXPECT_TRUE(Contains(shapes, row.boxes[1]));
    EXPECT_EQ(row.world.OverlapSphere(Vec3(7.5f, 0, 0), 1.4f, QueryFilter(), shapes), 0u);

    // The box spans 10.5 to 14.5, and its neighbours end at 11 and begin at 14. Turned, it spans
    // only 12 to 13.
    EXPECT_EQ(row.world.OverlapBox(Vec3(12.5f, 0, 0), Vec3(2, 0.5f, 0.5f), Quat(), QueryFilter(), shapes), 2u);
    // Turned 90 degrees the long box fits between the two.
    EXPECT_EQ(row.world.OverlapBox(Vec3(12.5f, 0, 0), Vec3(2, 0.5f, 0.5f),
                                   Quat::FromAxisAngle(Vec3(0, 1, 0), 1.5707963f), QueryFilter(), shapes),
              0u);

    const GroupsMask normal(1, 0, 0, 0);
    row.boxes[0]->Shapes()[0]->SetGroupsMask(normal);
    row.boxes[1]->Shapes()[0]->SetGroupsMask(GroupsMask::None());
    QueryFilter masked;
    masked.groupsMask = &normal;
    EXPECT_EQ(row.world.OverlapSphere(Vec3(7.5f, 0, 0), 2.0f, masked, shapes), 1u);
    EXPECT_TRUE(Contains(shapes, row.boxes[0]));

    // Bounds only: a sphere near a box corner touches its bounds, not the box.
    EXPECT_EQ(row.world.OverlapSphere(Vec3(6.6f, 1.6f, 1.6f), 1.0f, QueryFilter(), shapes, true), 0u);
    // The box's corner (6, 1, 1) is 0.6 away on each axis, and sqrt(3 * 0.36) = 1.04 is just
    // beyond the radius of 1. With false as the last argument the bounds are enough, and the shape
    // counts.
    EXPECT_EQ(row.world.OverlapSphere(Vec3(6.6f, 1.6f, 1.6f), 1.0f, QueryFilter(), shapes, false), 1u);
}

TEST(PhysicsQueries, OverlapFindsEachChildOfACompoundOnItsMerits)
{
    World world;
    ActorDesc d;
    d.type = ActorType::Static;
    ShapeDesc a = BoxShape(Vec3(1, 1, 1), 5);
    a.localPose = Pose(Vec3(-3, 0, 0));
    ShapeDesc b = BoxShape(Vec3(1, 1, 1), 6);
    b.localPose = Pose(Vec3(3, 0, 0));
    d.shapes = {a, b};
    Actor* actor = world.CreateActor(d);
    std::vector<Shape*> shapes;
    // The children's inner faces are at x = -2 and 2, both within the radius of 3. The answer
    // lists shapes, so one actor appears twice.
    EXPECT_EQ(world.OverlapSphere(Vec3(0, 0, 0), 3.0f, QueryFilter(), shapes), 2u);
    QueryFilter filter;
    filter.groups = 1u << 6;
    ASSERT_EQ(world.OverlapSphere(Vec3(0, 0, 0), 3.0f, filter, shapes), 1u);
    EXPECT_EQ(shapes[0], actor->Shapes()[1]);
    RaycastHit hit;
    ASSERT_TRUE(world.RaycastClosest(Vec3(-10, 0, 0), Vec3(1, 0, 0), 100, filter, hit));
    EXPECT_EQ(hit.shape, actor->Shapes()[1]);
    // The ray passes the first child, whose group isn't asked for, and meets the second at x = 2,
    // which is 12 from its start.
    EXPECT_NEAR(hit.distance, 12.0f, 1e-3f);
}

TEST(PhysicsQueries, CullKeepsShapesInsideThePlanes)
{
    Row row;
    // A point is inside where normal * point + d >= 0, so these two keep x from 7 to 16. The
    // second and third boxes, 9 to 11 and 14 to 16, lie within; the first and last lie wholly
    // outside.
    std::vector<Plane> planes = {{Vec3(1, 0, 0), -7.0f}, {Vec3(-1, 0, 0), 16.0f}};
    std::vector<Shape*> shapes;
    EXPECT_EQ(row.world.CullShapes(planes, QueryFilter(), shapes), 2u);
    EXPECT_TRUE(Contains(shapes, row.boxes[1]));
    EXPECT_TRUE(Contains(shapes, row.boxes[2]));
}

TEST(PhysicsQueries, QueriesSeeActorsMovedSinceTheLastStep)
{
    World world(ZeroGravity());
    Actor* a = AddActor(world, ActorType::Dynamic, Vec3(0, 0, 0), SphereShape(0.5f));
    a->SetLinearVelocity(Vec3(10, 0, 0));
    // At a speed of 10, half a second takes the ball to x = 5, where the ray looks for it.
    world.Step(0.5f);
    RaycastHit hit;
    ASSERT_TRUE(world.RaycastClosest(Vec3(5, 5, 0), Vec3(0, -1, 0), 10, QueryFilter(), hit));
    EXPECT_EQ(hit.actor, a);
    // No step follows, so the query has to notice the new place by itself.
    a->SetPosition(Vec3(-20, 0, 0));
    ASSERT_TRUE(world.RaycastClosest(Vec3(-20, 5, 0), Vec3(0, -1, 0), 10, QueryFilter(), hit));
    EXPECT_EQ(hit.actor, a);
}

// The quick sphere overlap finds the shapes the general one finds, in a crowd
// where a query meets many at once: spheres by their centres' distance (one
// just touching counts), boxes, capsules and a compound of a sphere and a
// box by the contact test, triggers, groups and kinds by the filter.
TEST(PhysicsQueries, QuickSphereOverlapFindsWhatOverlapFinds)
{
    World world{ZeroGravity()};
    // A fixed seed makes a failure repeatable with the same build.
    std::mt19937 random(52);
    std::uniform_real_distribution<float> coordinate(-30.0f, 30.0f);
    std::uniform_real_distribution<float> size(0.5f, 3.0f);
    std::vector<Shape*> others;
    for (int i = 0; i < 80; ++i)
    {
        // The order in which these arguments draw from the generator isn't fixed by the language,
        // so other compilers may build another crowd. The test therefore compares two queries and
        // expects no particular places.
        const Vec3 at(coordinate(random), coordinate(random), coordinate(random));
        ActorDesc d;
        d.type = i % 3 == 0 ? ActorType::Static : ActorType::Dynamic;
        d.pose = Pose(at, Quat::FromAxisAngle(Vec3(0, 1, 0), float(i)));
        ShapeDesc sphere = SphereShape(size(random), uint32_t(i % 4));
        if (i % 11 == 0)
            sphere.flags = ShapeFlag::Trigger;
        // Out of each five actors three are single spheres, one is a capsule and one a compound.
        // The remainders by 3, 4 and 11 pick kind, group and trigger independently, so the
        // features mix: number 11 is a dynamic trigger sphere.
        switch (i % 5)
        {
        case 0:
        case 1:
        case 2:
            d.shapes = {sphere};
            break;
        case 3:
        {
            ShapeDesc capsule;
            capsule.type = ShapeType::Capsule;
            capsule.radius = size(random);
            capsule.height = 2.0f * size(random);
            capsule.group = uint32_t(i % 4);
            d.shapes = {capsule};
            break;
        }
        default:
        {
            sphere.localPose = Pose(Vec3(-2, 0, 0));
            ShapeDesc box = BoxShape(Vec3(size(random), size(random), size(random)), uint32_t(i % 4));
            box.localPose = Pose(Vec3(2, 0, 0));
            d.shapes = {sphere, box};
            break;
        }
        }
        // Static single spheres become boxes here, and the sphere's trigger flag goes with them.
        // Static capsules and compounds stay as they are.
        if (d.type == ActorType::Static && i % 5 != 4 && i % 5 != 3)
            d.shapes = {BoxShape(Vec3(size(random), size(random), size(random)), uint32_t(i % 4))};
        Actor* actor = world.CreateActor(d);
        ASSERT_TRUE(actor);
        for (Shape* shape : actor->Shapes())
            if (shape->Type() != ShapeType::Sphere)
                others.push_back(shape);
    }
    // Two spheres that just touch.
    Actor* touched = AddActor(world, ActorType::Dynamic, Vec3(100, 0, 0), SphereShape(1.0f));

    QueryFilter triggers;
    triggers.includeTriggers = true;
    QueryFilter groupOne;
    groupOne.groups = 1u << 1;
    QueryFilter statics;
    statics.kinds = QueryKind::Static;
    // Each centre is tried under all four, so the quick query must honour the same filter rules as
    // the general one.
    const QueryFilter filters[] = {QueryFilter(), triggers, groupOne, statics};
    std::uniform_real_distribution<float> reach(0.5f, 15.0f);
    size_t found = 0, foundOthers = 0;
    for (int q = 0; q < 300; ++q)
    {
        const Vec3 centre(coordinate(random), coordinate(random), coordinate(random));
        const float radius = reach(random);
        for (const QueryFilter& filter : filters)
        {
            std::vector<Shape*> expected, quick;
            world.OverlapSphere(centre, radius, filter, expected);
            const size_t count = world.CollectSphereOverlaps(centre, radius, filter, quick);
            EXPECT_EQ(count, quick.size());
            // Both lists are put in the same order, by address, because only the set of shapes has
            // to agree. Duplicates would still show as a difference.
            std::sort(expected.begin(), expected.end());
            std::sort(quick.begin(), quick.end());
            EXPECT_EQ(quick, expected) << "query " << q << " at " << centre.x << ", " << centre.y << ", " << centre.z
                                       << " radius " << radius;
            found += quick.size();
            for (Shape* shape : quick)
                foundOthers += std::count(others.begin(), others.end(), shape);
        }
    }
    // The queries met many shapes, boxes and capsules among them.
    EXPECT_GT(found, 1000u);
    EXPECT_GT(foundOthers, 100u);

    std::vector<Shape*> shapes;
    // The centres are 3 apart and the radii are 2 + 1, so the spheres just touch and this counts.
    // At 103.01 they no longer do. The place is far from the crowd, which stays near -30 to 30.
    EXPECT_EQ(world.CollectSphereOverlaps(Vec3(103, 0, 0), 2.0f, QueryFilter(), shapes), 1u);
    EXPECT_EQ(&shapes.at(0)->GetActor(), touched);
    EXPECT_EQ(world.CollectSphereOverlaps(Vec3(103.01f, 0, 0), 2.0f, QueryFilter(), shapes), 0u);
    EXPECT_EQ(world.CollectSphereOverlaps(Vec3(103, 0, 0), 0.0f, QueryFilter(), shapes), 0u);
}

// The quick sphere overlap keeps its spheres between queries: it still finds
// what the general overlap finds when, between two queries, actors are put
// elsewhere, moved by a step or as kinematic actors, made, released, or have
// their shapes' flags changed. Each query is asked at the places where the
// actors were and where they are.
TEST(PhysicsQueries, QuickSphereOverlapFollowsActorsPutMadeAndReleased)
{
    World world{ZeroGravity()};
    std::mt19937 random(5252);
    std::uniform_real_distribution<float> coordinate(-20.0f, 20.0f);
    std::uniform_real_distribution<float> size(0.5f, 3.0f);
    std::vector<Actor*> actors;
    // Makes an actor from its number and enters it in the list. One in four is kinematic, one in
    // three has its sphere off centre, and one in seven also carries a box, so the quick query has
    // to deal with more than plain centred spheres.
    const auto make = [&](int i) {
        ActorDesc d;
        d.type = i % 4 == 0 ? ActorType::Kinematic : ActorType::Dynamic;
        d.pose = Pose(Vec3(coordinate(random), coordinate(random), coordinate(random)));
        ShapeDesc sphere = SphereShape(size(random), uint32_t(i % 3));
        // Some spheres sit off their actor's centre (a compound's child).
        if (i % 3 == 1)
            sphere.localPose = Pose(Vec3(1.5f, 0, 0));
        d.shapes = {sphere};
        if (i % 7 == 6)
            d.shapes.push_back(BoxShape(Vec3(1, 1, 1)));
        Actor* actor = world.CreateActor(d);
        if (actor)
            actors.push_back(actor);
        return actor;
    };
    for (int i = 0; i < 40; ++i)
        ASSERT_TRUE(make(i));

    enum Change
    {
        Put,
        Step,
        KinematicMove,
        Made,
        Released,
        QueriesOff,
        QueriesOn,
        // The number of changes. The rounds run through them in order by remainder, so each comes
        // up every seven rounds.
        kChanges
    };
    size_t found = 0;
    int made = 40;
    std::vector<Vec3> places;
    for (int round = 0; round < 300; ++round)
    {
        places.clear();
        // There is always one to choose: a round that releases an actor follows one that made one,
        // so the list holds 40 or 41.
        Actor* actor = actors[random() % actors.size()];
        // The old place is noted before the change, since a sphere remembered there by mistake
        // would be found only by asking there.
        places.push_back(actor->GlobalPose().position);
        switch (static_cast<Change>(round % kChanges))
        {
        case Put:
            actor->SetPosition(Vec3(coordinate(random), coordinate(random), coordinate(random)));
            break;
        case Step:
            // Speeds of up to 20 per axis over 0.1 seconds carry an actor up to 2 units along x
            // and z.
            for (Actor* a : actors)
                if (a->IsDynamic())
                    a->SetLinearVelocity(Vec3(coordinate(random), 0, coordinate(random)));
            world.Step(0.1f);
            break;
        case KinematicMove:
            for (Actor* a : actors)
                if (a->IsKinematic())
                {
                    // The first kinematic actor takes the place of the random choice, so that its
                    // pose after the change is the one asked about below.
                    actor = a;
                    places.push_back(a->GlobalPose().position);
                    ASSERT_TRUE(a->MovePosition(Vec3(coordinate(random), coordinate(random), coordinate(random))));
                    break;
                }
            break;
        case Made:
            actor = make(made++);
            ASSERT_TRUE(actor);
            break;
        case Released:
            // It leaves the list before it is released, so no later round can pick a dead pointer.
            // Clearing the local pointer makes the code below skip its new place; the old one is
            // still asked.
            actors.erase(std::find(actors.begin(), actors.end(), actor));
            world.ReleaseActor(actor);
            actor = nullptr;
            break;
        case QueriesOff:
        case QueriesOn:
            // Both changes share this code and differ only in setting or clearing the one bit; the
            // other flags are kept. The actor is chosen afresh each round, so switching on need
            // not undo the last switching off.
            for (Shape* shape : actor->Shapes())
                shape->SetFlags(round % kChanges == QueriesOff ? shape->Flags() | ShapeFlag::DisableQueries
                                                               : shape->Flags() & ~ShapeFlag::DisableQueries);
            break;
        // Never reached, as a remainder is always below the count; it completes the list of
        // values.
        case kChanges:
            break;
        }
        if (actor)
            places.push_back(actor->GlobalPose().position);
        places.push_back(Vec3(coordinate(random), coordinate(random), coordinate(random)));
        for (const Vec3& centre : places)
        {
            const float radius = size(random) * 2.0f;
            std::vector<Shape*> expected, quick;
            world.OverlapSphere(centre, radius, QueryFilter(), expected);
            world.CollectSphereOverlaps(centre, radius, QueryFilter(), quick);
            std::sort(expected.begin(), expected.end());
            std::sort(quick.begin(), quick.end());
            // Stops at the first difference, so the message names the round whose change brought
            // it out.
            ASSERT_EQ(quick, expected) << "round " << round << " at " << centre.x << ", " << centre.y << ", "
                                       << centre.z << " radius " << radius;
            found += quick.size();
        }
    }
    // Guards against agreement on nothing but empty results.
    EXPECT_GT(found, 300u);

    // A sphere put elsewhere is found there at once, and no longer where it was.
    Actor* moved = AddActor(world, ActorType::Dynamic, Vec3(500, 0, 0), SphereShape(1.0f));
    std::vector<Shape*> shapes;
    ASSERT_EQ(world.CollectSphereOverlaps(Vec3(500, 0, 0), 1.0f, QueryFilter(), shapes), 1u);
    moved->SetPosition(Vec3(600, 0, 0));
    EXPECT_EQ(world.CollectSphereOverlaps(Vec3(500, 0, 0), 1.0f, QueryFilter(), shapes), 0u);
    ASSERT_EQ(world.CollectSphereOverlaps(Vec3(600, 0, 0), 1.0f, QueryFilter(), shapes), 1u);
    EXPECT_EQ(&shapes[0]->GetActor(), moved);
}

// Spheres at the edge of the quick overlap's reach, in several directions
// and a run long enough to be taken several at a time: those just within are
// found and those just beyond are not, as the general overlap decides them.
TEST(PhysicsQueries, QuickSphereOverlapDecidesSpheresAtTheEdgeOfItsReach)
{
    World world{ZeroGravity()};
    // A centre far from the origin makes the coordinates coarser as floats, which is where a fast
    // distance test would first go astray.
    const Vec3 centre(1000.5f, -3.25f, 7.75f);
    const float radius = 40.0f;
    const float sphere = 2.5f;
    struct Edge
    {
        float share;  // of the reach (the two radii together)
        int found;    // 1 found, 0 not, -1 as the general overlap says
    };
    // The reach is 40 + 2.5 = 42.5. A share of 0.9991 lies about 0.04 inside and must be found,
    // 1.0009 as far outside and must not. Shares within 0.00005 of the edge are only about 0.002
    // off, where rounding may decide, so there the two queries just have to agree.
    const Edge edges[] = {{0.99f, 1}, {0.9989f, 1},   {0.9991f, 1}, {0.99995f, -1},
                          {1.0f, -1}, {1.00005f, -1}, {1.0009f, 0}, {1.01f, 0}};
    // All three have length 1, for example 0.36 + 0.64 = 1, so the share alone sets the distance.
    const Vec3 directions[] = {Vec3(1, 0, 0), Vec3(-0.6f, 0.8f, 0), Vec3(0.48f, -0.6f, 0.64f)};
    // The 24 spheres overlap one another, which does no harm because this world is never stepped
    // and nothing pushes them apart.
    std::vector<std::pair<Actor*, int>> placed;
    for (const Vec3& direction : directions)
        for (const Edge& edge : edges)
            placed.push_back({AddActor(world, ActorType::Dynamic, centre + direction * ((radius + sphere) * edge.share),
                                       SphereShape(sphere)),
                              edge.found});
    std::vector<Shape*> expected, quick;
    world.OverlapSphere(centre, radius, QueryFilter(), expected);
    world.CollectSphereOverlaps(centre, radius, QueryFilter(), quick);
    std::sort(expected.begin(), expected.end());
    std::sort(quick.begin(), quick.end());
    EXPECT_EQ(quick, expected);
    for (size_t i = 0; i < placed.size(); ++i)
    {
        SCOPED_TRACE(i);
        // The undecided ones were already covered by the comparison of the two lists.
        if (placed[i].second >= 0)
        {
            EXPECT_EQ(Contains(quick, placed[i].first), placed[i].second == 1);
        }
    }
}
