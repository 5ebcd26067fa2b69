// Boxes against one actor: the triangle test by separating axes, and a
// turned, tilted mesh actor whose answers for a grid of boxes around it are
// the world's own (Bullet's) answers wherever a box is clearly in or clearly
// out. Within a few hundredths of touching the two may differ: the world
// rounds the box's edges by its collision margin, the triangle test is exact.
#include <gtest/gtest.h>

#include "platform/physics/Actor.h"
#include "platform/physics/ActorBoxTest.h"
#include "platform/physics/PhysicsTestUtil.h"
#include "platform/physics/TriangleMesh.h"

using namespace physics;
using namespace physics_test;

namespace
{
// A closed 2 x 6 x 2 box standing on its origin, as triangles.
TriangleMeshData Trunk()
{
    TriangleMeshData data;
    for (float y : {0.0f, 6.0f})
        for (float z : {-1.0f, 1.0f})
            for (float x : {-1.0f, 1.0f})
                data.vertices.emplace_back(x, y, z);
    data.indices = {0, 1, 5, 0, 5, 4, 2, 7, 3, 2, 6, 7, 0, 6, 2, 0, 4, 6,
                    1, 3, 7, 1, 7, 5, 4, 5, 7, 4, 7, 6, 0, 2, 3, 0, 3, 1};
    return data;
}
}

TEST(ActorBoxTest, TrianglesMeetBoxesOnlyWhereNoAxisSeparatesThem)
{
    const Vec3 unit(1, 1, 1);
    struct Case
    {
        Vec3 a, b, c;
        bool meets;
        const char* what;
    };
    const Case cases[] = {
        {Vec3(-5, 0, -5), Vec3(5, 0, -5), Vec3(0, 0, 5), true, "a large flat triangle through the middle"},
        {Vec3(-0.2f, 0, 0), Vec3(0.2f, 0, 0), Vec3(0, 0.2f, 0), true, "a small one inside"},
        {Vec3(-5, 1, -5), Vec3(5, 1, -5), Vec3(0, 1, 5), true, "one lying on the top face"},
        {Vec3(-5, 1.01f, -5), Vec3(5, 1.01f, -5), Vec3(0, 1.01f, 5), false, "just above the top face"},
        {Vec3(2, -3, 0), Vec3(3, 3, 0), Vec3(2.5f, 0, 2), false, "beside the box"},
        // Corners of the triangle's bounds reach into the box but its plane
        // passes the corner (1, 1, 1) by.
        {Vec3(3.2f, 0, 0), Vec3(0, 3.2f, 0), Vec3(0, 0, 3.2f), false, "a plane past the corner"},
        {Vec3(2.9f, 0, 0), Vec3(0, 2.9f, 0), Vec3(0, 0, 2.9f), true, "a plane through the corner"},
        // In the plane y = 0, a sliver whose edge x + z = 2.2 runs by the
        // box's edge at (1, 0, 1); only an edge axis shows the gap.
        {Vec3(2.2f, 0, 0), Vec3(0, 0, 2.2f), Vec3(3, 0, 3), false, "an edge passing the box's edge"},
        {Vec3(1.8f, 0, 0), Vec3(0, 0, 1.8f), Vec3(3, 0, 3), true, "an edge cutting the box's edge"},
        {Vec3(0, 0, 0), Vec3(0, 0, 0), Vec3(0, 0, 0), true, "a point in the box"},
        {Vec3(0, 3, 0), Vec3(0, 3, 0), Vec3(0, 3, 0), false, "a point above it"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ActorBoxTest::TriangleOverlapsBox(c.a, c.b, c.c, Vec3(), unit), c.meets) << c.what;
    // The box's place and size count, not only the triangle's.
    EXPECT_TRUE(ActorBoxTest::TriangleOverlapsBox(Vec3(10, 0, 10), Vec3(12, 0, 10), Vec3(10, 2, 10),
                                                  Vec3(11, 0.5f, 10.5f), Vec3(0.5f, 0.5f, 0.6f)));
    EXPECT_FALSE(ActorBoxTest::TriangleOverlapsBox(Vec3(10, 0, 10), Vec3(12, 0, 10), Vec3(10, 2, 10),
                                                   Vec3(11, 0.5f, 10.5f), Vec3(0.5f, 0.5f, 0.4f)));
}

TEST(ActorBoxTest, AMeshActorAnswersAsTheWorldDoes)
{
    World world;
    ShapeDesc mesh;
    mesh.type = ShapeType::TriangleMesh;
    mesh.mesh = TriangleMesh::Create(Trunk());
    ASSERT_TRUE(mesh.mesh);
    ActorDesc desc;
    desc.type = ActorType::Static;
    // Turned about y and tilted, off the origin.
    desc.pose = Pose(Vec3(10.3f, 2.1f, -4.7f),
                     Quat::FromAxisAngle(Vec3(0, 1, 0), 0.6f) * Quat::FromAxisAngle(Vec3(1, 0, 0), 0.3f));
    desc.shapes.push_back(mesh);
    Actor* trunk = world.CreateActor(desc);
    ASSERT_NE(trunk, nullptr);
    // A neighbour the test must not see.
    ASSERT_NE(AddActor(world, ActorType::Static, Vec3(10.3f, 2.1f, -4.7f), BoxShape(Vec3(0.4f, 0.4f, 0.4f))), nullptr);

    const ActorBoxTest test(*trunk);
    const Vec3 half(0.45f, 0.35f, 0.45f);
    const Vec3 margin(0.05f, 0.05f, 0.05f);
    int hits = 0;
    int misses = 0;
    int disagreements = 0;
    for (float x = 6.13f; x < 15.0f; x += 0.71f)
        for (float y = 0.07f; y < 10.0f; y += 0.83f)
            for (float z = -8.91f; z < 0.0f; z += 0.67f)
            {
                const bool meets = test.Overlaps(Vec3(x, y, z), half);
                (meets ? hits : misses) += 1;
                if (test.Overlaps(Vec3(x, y, z), half - margin) != test.Overlaps(Vec3(x, y, z), half + margin))
                    continue;
                if (meets != trunk->OverlapsBox(Vec3(x, y, z), half))
                {
                    ++disagreements;
                    ADD_FAILURE() << "the box at " << x << ", " << y << ", " << z << " meets the trunk: " << meets;
                }
            }
    EXPECT_EQ(disagreements, 0);
    // The grid has boxes on the trunk's walls and clear of them; a box deep
    // inside the closed trunk touches no triangle.
    EXPECT_GT(hits, 40);
    EXPECT_GT(misses, 400);
    EXPECT_FALSE(test.Overlaps(desc.pose.Transform(Vec3(0, 3, 0)), Vec3(0.2f, 0.2f, 0.2f)));
    EXPECT_TRUE(test.Overlaps(desc.pose.Transform(Vec3(1, 3, 0)), Vec3(0.2f, 0.2f, 0.2f)));
}

TEST(ActorBoxTest, AnActorOfOtherShapesIsAskedOfTheWorld)
{
    World world;
    Actor* box = AddActor(world, ActorType::Static, Vec3(0, 1, 0), BoxShape(Vec3(1, 1, 1)));
    ASSERT_NE(box, nullptr);
    const ActorBoxTest test(*box);
    // Inside the solid box, where no face is near: a volume meets it.
    EXPECT_TRUE(test.Overlaps(Vec3(0, 1, 0), Vec3(0.1f, 0.1f, 0.1f)));
    EXPECT_TRUE(test.Overlaps(Vec3(0, 2.9f, 0), Vec3(1, 1, 1)));
    EXPECT_FALSE(test.Overlaps(Vec3(0, 3.1f, 0), Vec3(1, 1, 1)));
}
