// Physics-editor files: reading every format version, refusing truncated and
// lying files, and building actors from the records.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iterator>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "physics/ScytheLoader.h"
#include "phswriter/PhsWriter.h"
#include "platform/physics/Actor.h"
#include "platform/physics/CookedMesh.h"
#include "platform/physics/Shape.h"
#include "platform/physics/World.h"
#include "support/TestSupport.h"

namespace
{
using physics::Vec3;

// Rotated positions are not exact, as the cosine of a quarter turn is not quite zero in float.
constexpr float kTolerance = 1e-4f;

void ExpectNear(const Vec3& expected, const Vec3& actual)
{
    EXPECT_NEAR(expected.x, actual.x, kTolerance);
    EXPECT_NEAR(expected.y, actual.y, kTolerance);
    EXPECT_NEAR(expected.z, actual.z, kTolerance);
}

// Bytes put together by hand, independent of the writer tool.
class Bytes
{
public:
    // Writes the low byte first whatever the machine's own order. The value is shifted as
    // unsigned, so -1 becomes four bytes of 0xFF.
    Bytes& I(int32_t v)
    {
        uint32_t u = static_cast<uint32_t>(v);
        for (int i = 0; i < 4; ++i, u >>= 8)
            data.push_back(uint8_t(u & 0xFF));
        return *this;
    }
    // Copies the bits of the float instead of converting its value, so 1.0f does not turn into the
    // integer 1.
    Bytes& F(float f)
    {
        int32_t v;
        std::memcpy(&v, &f, 4);
        return I(v);
    }
    Bytes& V(float x, float y, float z) { return F(x).F(y).F(z); }
    Bytes& B(uint8_t b)
    {
        data.push_back(b);
        return *this;
    }
    // Adds n zero bytes, used for the reserved stretches.
    Bytes& Z(size_t n)
    {
        data.insert(data.end(), n, 0);
        return *this;
    }
    // A string is its length in four bytes followed by the characters without a closing zero, so
    // "box" takes seven bytes.
    Bytes& S(const std::string& s)
    {
        I(int32_t(s.size()));
        data.insert(data.end(), s.begin(), s.end());
        return *this;
    }
    std::vector<uint8_t> data;
};

// A version 1.0 file: one dynamic actor at (10, 0, 0) in group 5 with one
// box of size (2, 4, 6) at (12, 0, 0), then empty joint, block, shape,
// marker and extra-block lists.
Bytes PoseExampleFile()
{
    // Other tests overwrite fields of this file by offset. The version and actor count take 8
    // bytes, the actor 141, the shape 125 and the five closing counts 20, so a field added or
    // removed here moves the offsets used there.
    Bytes b;
    b.F(1.0f).I(1);
    // Actor: counts, reserved, position, reserved, group, static.
    b.I(1).I(0).I(0).I(0).V(10, 0, 0).I(0).I(5).B(0);
    // Density, dampings, reserved, mass, sleep speeds, centre of mass.
    b.F(2.0f).F(0.5f).F(0.25f).Z(32).F(0.0f).F(-1.0f).F(-1.0f).V(0, 0, 0);
    b.V(1, 0, 0).V(0, 1, 0).V(0, 0, 1);  // mass frame
    // Shape: rotation columns, position, type 3 (a box), reserved, group.
    b.V(1, 0, 0).V(0, 1, 0).V(0, 0, 1).V(12, 0, 0).I(3).Z(32).I(0);
    // Size, material, density, mass, skin width, name, reserved, mesh flag.
    b.V(2, 4, 6).I(0).F(1.0f).F(0.0f).F(0.01f).S("box").B(0).B(0);
    // Joints, blocks, free shapes, markers, extra blocks.
    b.I(0).I(0).I(0).I(0).I(0);
    return b;
}

// Sets only what the tests vary; the remaining fields keep the writer's defaults.
phswriter::Shape WriterShape(int type, phswriter::Vec position, phswriter::Vec size)
{
    phswriter::Shape s;
    s.type = type;
    s.position = position;
    s.size = size;
    return s;
}

// Everything a file can hold, with values that differ from the defaults so
// that a field read in the wrong version shows.
phswriter::File FullFile(float version)
{
    phswriter::Actor actor;
    actor.position = {1, 2, 3};
    actor.group = 7;
    actor.density = 3.0f;
    actor.hasCentreOfMass = true;
    actor.centreOfMass = {0.5f, 0, 0};
    actor.name = "Hull";
    actor.gravityOff = true;
    actor.solverIterations = 9;
    actor.referenceIndex = 2;
    phswriter::Shape box = WriterShape(1, {1, 2, 3}, {2, 2, 2});
    box.triggerOnEnter = true;
    box.triggerOnLeave = true;
    box.name = "Box";
    // Before 1.2 a mesh block follows this box; later a mesh shape has one.
    box.hasMeshData = true;
    // Three vertices here and four in the mesh shape below, so the reader test can tell which
    // block it got.
    box.meshVertices = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
    box.meshTriangles = {0, 2, 1};
    actor.shapes.push_back(box);
    actor.shapes.push_back(WriterShape(4, {1, 4, 3}, {3, 0, 0}));
    phswriter::Shape mesh = WriterShape(9, {1, 2, 3}, {1, 1, 1});
    // The lying-counts test searches the encoded bytes for this name to find the mesh block behind
    // it, so both places must use the same text.
    mesh.cookedMesh = "physics/none.cooked";
    mesh.meshVertices = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 0, 1}};
    mesh.meshTriangles = {0, 2, 1, 1, 2, 3};
    mesh.doubleSided = true;
    actor.shapes.push_back(mesh);
    actor.markers.push_back(phswriter::Marker{{1, 1, 1}, "Seat"});
    actor.extraBlocks = 2;

    phswriter::File file;
    file.version = version;
    // Two equal actors one after the other: if the first is read a few bytes too long or too
    // short, the fields of the second come out wrong.
    file.actors = {actor, actor};
    file.actors[1].position = {-5, 0, 0};
    file.markersA = {phswriter::Marker{{0, 0, 0}, "A1"}};
    file.joints = {"Hinge", "Weld"};
    file.blocks = 1;
    file.freeShapes = {WriterShape(5, {0, 0, 0}, {1, 2, 1})};
    file.markersB = {phswriter::Marker{{0, 0, 0}, "B1"}, phswriter::Marker{{0, 0, 0}, "B2"}};
    file.extraBlocks = 3;
    return file;
}

TEST(ScytheLoaderRead, EveryVersionReadsItsOwnFieldsAndStaysInStep)
{
    struct Case
    {
        float version;
        bool centreOfMassFlag;  // 1.1
        bool named;             // 1.2: names, flags, trigger bytes, mesh blocks by type
        bool solver;            // 1.3
        bool reference;         // 1.4: reference fields and marker list A
    };
    const Case cases[] = {
        {1.0f, false, false, false, false}, {1.1f, true, false, false, false}, {1.2f, true, true, false, false},
        {1.3f, true, true, true, false},    {1.4f, true, true, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.version);
        // The same content is written for each version, so whatever differs in the result comes
        // from the version alone.
        const std::vector<uint8_t> bytes = phswriter::Encode(FullFile(c.version));
        ScytheScene scene;
        ScytheLoader loader;
        ASSERT_TRUE(loader.ReadBytes(scene, bytes.data(), bytes.size(), "full"));
        EXPECT_EQ(c.version, scene.version);
        ASSERT_EQ(2u, scene.actors.size());
        for (const ScytheActorRecord& actor : scene.actors)
        {
            EXPECT_EQ(7, actor.collisionGroup);
            EXPECT_EQ(3.0f, actor.density);
            EXPECT_EQ(c.centreOfMassFlag, actor.hasCentreOfMass);
            // Fields that a version lacks keep the record's defaults: the name Actor, 4 solver
            // iterations and a reference index of -1.
            EXPECT_EQ(c.named ? "Hull" : "Actor", actor.name.str());
            EXPECT_EQ(c.named, actor.gravityOff);
            EXPECT_EQ(c.solver ? 9 : 4, actor.solverIterationCount);
            EXPECT_EQ(c.reference ? 2 : -1, actor.referenceIndex);
            ASSERT_EQ(3u, actor.shapes.size());
            const ScytheShapeRecord& box = actor.shapes[0];
            // Shape names are part of the file from version 1.0 on, unlike the names of actors and
            // joints.
            EXPECT_EQ("Box", box.name.str());
            EXPECT_EQ(c.named, box.triggerOnEnter);
            EXPECT_EQ(c.named, box.triggerOnLeave);
            // The box carries a mesh block only where the mesh flag decides.
            EXPECT_EQ(!c.named, box.mesh.has_value());
            if (box.mesh)
            {
                EXPECT_EQ(3u, box.mesh->vertices.size());
            }
            EXPECT_EQ(ScytheShape_Sphere, actor.shapes[1].type);
            const ScytheShapeRecord& mesh = actor.shapes[2];
            // The mesh shape is the reverse case: from 1.2 on its type brings the block, while
            // before that its unset mesh flag means there is none.
            EXPECT_EQ(c.named, mesh.mesh.has_value());
            EXPECT_EQ(c.named ? "physics/none.cooked" : "", mesh.cookedMeshName.str());
            if (mesh.mesh)
            {
                EXPECT_EQ(4u, mesh.mesh->vertices.size());
                // The outer parentheses keep the commas in the braces from splitting the macro's
                // arguments.
                EXPECT_EQ((std::vector<uint16_t>{0, 2, 1, 1, 2, 3}), mesh.mesh->triangles);
                EXPECT_TRUE(mesh.mesh->doubleSided);
            }
            ASSERT_EQ(1u, actor.markers.size());
            EXPECT_EQ("Seat", actor.markers[0].name.str());
            EXPECT_EQ(2u, actor.extraBlocks.size());
        }
        // This position comes out right only if the whole first actor was read at its exact
        // length.
        ExpectNear(Vec3(-5, 0, 0), scene.actors[1].position);
        EXPECT_EQ(c.reference ? 1u : 0u, scene.markersA.size());
        ASSERT_EQ(2u, scene.joints.size());
        // Joints are kept as raw bytes, whose number depends on the version; a wrong size would
        // shift all lists that follow.
        EXPECT_EQ(c.named ? 612u : 312u, scene.joints[0].bytes.size());
        EXPECT_EQ(c.named ? "Weld" : "Joint", scene.joints[1].name.str());
        EXPECT_EQ(1u, scene.blocks.size());
        ASSERT_EQ(1u, scene.freeShapes.size());
        EXPECT_EQ(ScytheShape_Capsule, scene.freeShapes[0].type);
        ASSERT_EQ(2u, scene.markersB.size());
        EXPECT_EQ("B2", scene.markersB[1].name.str());
        EXPECT_EQ(3u, scene.extraBlocks.size());
    }
}

TEST(ScytheLoaderRead, HandBuiltOldFileKeepsTheDefaultsOfLaterVersions)
{
    const Bytes file = PoseExampleFile();
    ScytheScene scene;
    ScytheLoader loader;
    ASSERT_TRUE(loader.ReadBytes(scene, file.data.data(), file.data.size(), "pose"));
    EXPECT_EQ(1.0f, scene.version);
    ASSERT_EQ(1u, scene.actors.size());
    const ScytheActorRecord& actor = scene.actors[0];
    EXPECT_EQ("Actor", actor.name.str());
    EXPECT_EQ(4, actor.solverIterationCount);
    // The file does hold a centre of mass, (0, 0, 0), but version 1.0 has no flag for it, so it
    // does not count as given.
    EXPECT_FALSE(actor.hasCentreOfMass);
    EXPECT_EQ(-1, actor.referenceIndex);
    // The angular damping is stored before the linear one. The two values differ so that a swap
    // would show.
    EXPECT_EQ(0.5f, actor.angularDamping);
    EXPECT_EQ(0.25f, actor.linearDamping);
    ASSERT_EQ(1u, actor.shapes.size());
    const ScytheShapeRecord& shape = actor.shapes[0];
    EXPECT_EQ("box", shape.name.str());
    EXPECT_FALSE(shape.fluidDrain || shape.triggerOnEnter || shape.triggerOnLeave);
    EXPECT_FALSE(shape.mesh.has_value());
}

TEST(ScytheLoaderRead, TruncatedFilesAreRefusedAtEveryLength)
{
    // Version 1.4 has all the fields, so the cuts also fall inside those that older versions lack.
    const std::vector<uint8_t> full = phswriter::Encode(FullFile(1.4f));
    ScytheLoader loader;
    // The loop ends one byte short of the whole file, which would be accepted.
    for (size_t length = 0; length < full.size(); ++length)
    {
        ScytheScene scene;
        scene.actors.resize(1);  // whatever the scene held before is dropped
        // The cut gets a buffer of its own size, so the rest of the file does not lie behind it
        // where a read past the end would find sensible data.
        std::vector<uint8_t> cut(full.begin(), full.begin() + std::ptrdiff_t(length));
        ASSERT_FALSE(loader.ReadBytes(scene, cut.data(), cut.size(), "cut")) << length;
        EXPECT_TRUE(scene.actors.empty()) << length;
        // This also holds for lengths below four, which do not contain a version, so 1.4 is what a
        // refused scene ends with and not a value read from the file.
        EXPECT_EQ(1.4f, scene.version) << length;
    }
}

TEST(ScytheLoaderRead, LyingCountsAndLengthsAreRefused)
{
    // Offsets into the hand-built version 1.0 file.
    constexpr size_t kActorCount = 4;
    constexpr size_t kShapeCount = 8;
    // Eight bytes of version and actor count, then the 141 bytes of the actor's own fields.
    constexpr size_t kActorEnd = 8 + 141;
    // Within the shape 48 bytes of rotation and position come first, then type 4, reserved 32,
    // group 4, size 12 and four more fields of 4 each, 116 in all.
    constexpr size_t kShapeNameLength = kActorEnd + 116;
    // The five closing counts take 20 bytes, and the joint count is the first of them.
    const size_t kJointCount = PoseExampleFile().data.size() - 20;
    struct Case
    {
        const char* what;
        size_t offset;
        int32_t value;
    };
    // The hand-built file is 294 bytes long. Only 25 bytes follow the name's length field, so a
    // length of 200 runs past the end, and after a raised actor count just 20 bytes are left for a
    // second actor that needs at least 141.
    const Case cases[] = {
        {"huge actor count", kActorCount, 0x7FFFFFFF}, {"one actor too many", kActorCount, 2},
        {"huge shape count", kShapeCount, 100000000},  {"name at the capacity", kShapeNameLength, 400},
        {"name past the end", kShapeNameLength, 200},  {"negative name length", kShapeNameLength, -1},
        {"huge joint count", kJointCount, 1000},
    };
    ScytheLoader loader;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Bytes file = PoseExampleFile();
        // Copied byte by byte because offsets such as 265 are not aligned for an integer.
        std::memcpy(file.data.data() + c.offset, &c.value, 4);
        ScytheScene scene;
        EXPECT_FALSE(loader.ReadBytes(scene, file.data.data(), file.data.size(), c.what));
        EXPECT_TRUE(scene.actors.empty());
    }

    // A name that fits but a mesh block claiming more vertices than follow.
    phswriter::File lying = FullFile(1.2f);
    lying.actors.resize(1);
    std::vector<uint8_t> bytes = phswriter::Encode(lying);
    const std::string marker = "physics/none.cooked";
    // The offset depends on everything written before the mesh, so it is searched for instead of
    // counted.
    auto at = std::search(bytes.begin(), bytes.end(), marker.begin(), marker.end());
    ASSERT_NE(bytes.end(), at);
    // The mesh flag, reserved byte, convex byte and then the vertex count.
    const size_t vertexCount = size_t(at - bytes.begin()) + marker.size() + 3;
    const int32_t many = 50000000;
    std::memcpy(bytes.data() + vertexCount, &many, 4);
    ScytheScene scene;
    EXPECT_FALSE(loader.ReadBytes(scene, bytes.data(), bytes.size(), "mesh"));

    // A negative count reads no records.
    Bytes negative = PoseExampleFile();
    // Unlike a count that is too large, a negative one is taken as an empty list. The four counts
    // behind it are then still in step and the read succeeds.
    const int32_t minusOne = -1;
    std::memcpy(negative.data.data() + kJointCount, &minusOne, 4);
    EXPECT_TRUE(loader.ReadBytes(scene, negative.data.data(), negative.data.size(), "negative"));
    EXPECT_TRUE(scene.joints.empty());
}

TEST(ScytheLoaderRead, FilesOnDiskAndTheShippedBoardingBeam)
{
    ScopedLog log;
    TempDir dir;
    ScytheLoader loader;
    ScytheScene scene;
    EXPECT_FALSE(loader.ReadFile(scene, dir.Path() + "/missing.phs"));
    EXPECT_TRUE(scene.actors.empty());

    const std::string written = dir.Path() + "/full.phs";
    ASSERT_TRUE(phswriter::WriteFile(written, FullFile(1.3f)));
    EXPECT_TRUE(loader.ReadFile(scene, written));
    // The scene is the one used for the failed read above; two actors means that reading replaces
    // its content.
    EXPECT_EQ(2u, scene.actors.size());

    const std::string beam = std::string(TALMIREK_STAGE_DIR) + "/media/physics/ship_beam_cylinder.phs";
    ASSERT_TRUE(loader.ReadFile(scene, beam));
    ASSERT_EQ(1u, scene.actors.size());
    ASSERT_EQ(1u, scene.actors[0].shapes.size());
    EXPECT_TRUE(scene.actors[0].isStatic);
    EXPECT_TRUE(scene.actors[0].shapes[0].triggerOnEnter);
    // A plain world without the game's systems is enough, as the loader builds actors by itself
    // and not through the factory.
    physics::World world(physics::WorldDesc{});
    physics::Actor* actor = loader.BuildActor(scene.actors[0], world, Vec3(0, 10, 0), physics::Quat());
    ASSERT_NE(nullptr, actor);
    // The trigger flag of the record has to arrive at the built shape, not only in the scene that
    // was read.
    EXPECT_TRUE(actor->Shapes()[0]->IsTrigger());
    EXPECT_EQ(physics::ShapeType::Capsule, actor->Shapes()[0]->Type());
}

TEST(ScytheLoaderBuild, PoseExampleTurnsTheRecordOriginWithTheGivenOrientation)
{
    const Bytes file = PoseExampleFile();
    ScytheScene scene;
    ScytheLoader loader;
    ASSERT_TRUE(loader.ReadBytes(scene, file.data.data(), file.data.size(), "pose"));
    physics::World world(physics::WorldDesc{});
    // A turn by +90 degrees about y carries the x axis to -z.
    const physics::Quat quarterTurn = physics::Quat::FromAxisAngle(Vec3(0, 1, 0), float(M_PI / 2));
    physics::Actor* actor = loader.BuildActor(scene.actors[0], world, Vec3(0, 5, 0), quarterTurn);
    ASSERT_NE(nullptr, actor);
    EXPECT_TRUE(actor->IsDynamic());
    // The record's position (10, 0, 0) turns into (0, 0, -10), and the given offset (0, 5, 0) is
    // added after the turn.
    ExpectNear(Vec3(0, 5, -10), actor->Position());
    ASSERT_EQ(1u, actor->Shapes().size());
    const physics::Shape& shape = *actor->Shapes()[0];
    // Two units along the actor's own x axis, which now points along -z.
    ExpectNear(Vec3(2, 0, 0), shape.LocalPose().position);
    // The shape's stored position (12, 0, 0) turns into (0, 0, -12) and is lifted by 5 as well.
    ExpectNear(Vec3(0, 5, -12), shape.GlobalPose().position);
    // The file stores full sizes, so (2, 4, 6) is halved.
    ExpectNear(Vec3(1, 2, 3), shape.HalfExtents());
    // The shape's own record says 0; the group is taken from the actor.
    EXPECT_EQ(5u, shape.Group());
    EXPECT_FALSE(shape.IsTrigger());
    EXPECT_NEAR(0.5f, actor->AngularDamping(), kTolerance);
    EXPECT_EQ(1u, loader.GetBuiltActors().size());
}

TEST(ScytheLoaderBuild, ShapeKindsSizesAndRecordFlags)
{
    TempDir media;
    physics::TriangleMeshData quad;
    // The fourth corner is raised to y = 1 so that the points do not lie in one plane and the
    // convex hull made from them has a volume.
    quad.vertices = {Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(0, 0, 1), Vec3(1, 1, 1)};
    quad.indices = {0, 2, 1, 1, 2, 3};
    std::filesystem::create_directories(media.Path() + "/physics");
    ASSERT_TRUE(physics::WriteCookedMeshFile(media.Path() + "/physics/quad.cooked", quad));

    phswriter::Actor body;
    body.position = {0, 0, 0};
    body.group = 2;
    body.gravityOff = true;
    body.hasCentreOfMass = true;
    body.centreOfMass = {0.25f, 0, 0};
    body.shapes = {WriterShape(5, {0, 0, 0}, {2, 5, 2}), WriterShape(4, {3, 0, 0}, {3, 0, 0}),
                   WriterShape(1, {-3, 0, 0}, {2, 4, 6})};
    phswriter::Shape convex = WriterShape(9, {0, 3, 0}, {1, 1, 1});
    // The same cooked file serves both actors: the convex flag makes a hull of it here, while the
    // static ground uses it as a triangle mesh.
    convex.cookedMesh = "physics/quad.cooked";
    convex.convex = true;
    body.shapes.push_back(convex);

    phswriter::Actor ground;
    ground.isStatic = true;
    ground.group = 6;
    phswriter::Shape mesh = WriterShape(9, {0, 0, 0}, {1, 1, 1});
    mesh.cookedMesh = "physics/quad.cooked";
    phswriter::Shape missing = mesh;
    missing.cookedMesh = "physics/absent.cooked";
    phswriter::Shape escaping = mesh;
    // The path leaves the media folder and comes back to a file that exists, so the shape can only
    // be dropped for leaving the folder and not for a missing file.
    escaping.cookedMesh = "../" + std::filesystem::path(media.Path()).filename().string() + "/physics/quad.cooked";
    ground.shapes = {mesh, missing, escaping};

    phswriter::File file;
    file.actors = {body, ground};
    const std::vector<uint8_t> bytes = phswriter::Encode(file);
    ScytheScene scene;
    ScytheLoader loader;
    // Names such as physics/quad.cooked are looked up below this folder, so it has to be set
    // before actors are built.
    loader.SetMediaFolder(media.Path() + "/");
    ASSERT_TRUE(loader.ReadBytes(scene, bytes.data(), bytes.size(), "kinds"));
    physics::World world(physics::WorldDesc{});

    physics::Actor* dynamic = loader.BuildActor(scene.actors[0], world, Vec3(), physics::Quat());
    ASSERT_NE(nullptr, dynamic);
    EXPECT_TRUE(dynamic->IsDynamic());
    EXPECT_TRUE(dynamic->HasFlag(physics::ActorFlag::DisableGravity));
    ExpectNear(Vec3(0.25f, 0, 0), dynamic->CentreOfMassLocalPosition());
    const std::vector<physics::Shape*>& shapes = dynamic->Shapes();
    ASSERT_EQ(4u, shapes.size());
    EXPECT_EQ(physics::ShapeType::Capsule, shapes[0]->Type());
    // The capsule's size (2, 5, 2) gives the diameter in x, hence radius 1, and the height in y,
    // which is not halved.
    EXPECT_FLOAT_EQ(1.0f, shapes[0]->Radius());
    EXPECT_FLOAT_EQ(5.0f, shapes[0]->Height());
    EXPECT_EQ(physics::ShapeType::Sphere, shapes[1]->Type());
    // A sphere of size 3 has radius 1.5, as the size is its diameter.
    EXPECT_FLOAT_EQ(1.5f, shapes[1]->Radius());
    EXPECT_EQ(physics::ShapeType::Box, shapes[2]->Type());
    ExpectNear(Vec3(1, 2, 3), shapes[2]->HalfExtents());
    EXPECT_EQ(physics::ShapeType::ConvexHull, shapes[3]->Type());
    for (const physics::Shape* shape : shapes)
        EXPECT_EQ(2u, shape->Group());

    // The missing mesh and the one outside the media folder are left out.
    physics::Actor* fixed = loader.BuildActor(scene.actors[1], world, Vec3(0, -2, 0), physics::Quat());
    ASSERT_NE(nullptr, fixed);
    EXPECT_TRUE(fixed->IsStatic());
    // Only one of three shapes is left, yet the actor is still built: a mesh that cannot be loaded
    // costs the shape, not the actor.
    ASSERT_EQ(1u, fixed->Shapes().size());
    EXPECT_EQ(physics::ShapeType::TriangleMesh, fixed->Shapes()[0]->Type());
    EXPECT_EQ(4u, fixed->Shapes()[0]->Mesh()->VertexCount());
    EXPECT_EQ(6u, fixed->Shapes()[0]->Group());

    // A record without shapes gives no actor, and the list of built actors stays at the two made
    // above.
    ScytheActorRecord empty;
    EXPECT_EQ(nullptr, loader.BuildActor(empty, world, Vec3(), physics::Quat()));
    EXPECT_EQ(2u, loader.GetBuiltActors().size());
}
}
