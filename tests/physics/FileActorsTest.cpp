/*
 * Checks the actors that PhysicsFactory builds from physics files and from cooked triangle meshes.
 * The file tests first write their data with phswriter into a MediaTree, where the factory's
 * relative media path finds it; the mesh tests put a cooked floor into the factory's cache
 * instead. A GameObjectWorld supplies the scene, the physics world and the objects, the factory
 * builds the actor, and the test reads back its shapes, groups, pose and user data. The world's
 * count of asserts is part of the expected result, so a silent refusal is told apart from a
 * reported one.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include <OgreManualObject.h>
#include <OgreMesh.h>

#include "objects/Wormhole.h"
#include "phswriter/PhsWriter.h"
#include "physics/GameObjectWorld.h"
#include "physics/ScytheScene.h"
#include "physics/Trigger.h"
#include "platform/physics/TriangleMesh.h"
#include "support/ObjectWorld.h"
#include "world/Decor.h"
#include "world/Landscape.h"
#include "world/Stellar.h"

namespace fs = std::filesystem;

namespace
{
using physics::Vec3;

// A working folder two levels below a media folder, for the length of a
// test, so that the game's "../../media/physics/" lands in a temporary tree.
class MediaTree
{
public:
    // The folders must exist before the last step, because fs::current_path(path) throws when it
    // cannot enter the folder. From bin/game, two steps up and then media/physics is the folder
    // that PhysicsFile() names.
    MediaTree() : m_old(fs::current_path())
    {
        fs::create_directories(m_dir.Path() + "/bin/game");
        fs::create_directories(m_dir.Path() + "/media/physics");
        fs::current_path(m_dir.Path() + "/bin/game");
    }
    // The destructor body runs before the members are destroyed, so the process has left the
    // temporary tree by the time m_dir goes.
    ~MediaTree() { fs::current_path(m_old); }
    std::string PhysicsFile(const std::string& name) const { return m_dir.Path() + "/media/physics/" + name; }

private:
    TempDir m_dir;
    fs::path m_old;
};

// One dynamic actor at (5, 5, 5) with a box 4 x 2 x 8 centred 1 in front of it.
phswriter::File HullFile()
{
    // Sizes here are full edges and the box's position is in the same space as the actor's, not
    // relative to it: z 6 against the actor's 5 gives the 1 in front.
    phswriter::Shape box;
    box.position = {5.0f, 5.0f, 6.0f};
    box.size = {4.0f, 2.0f, 8.0f};
    box.group = 1;
    phswriter::Actor actor;
    actor.position = {5.0f, 5.0f, 5.0f};
    actor.group = 1;
    actor.shapes.push_back(box);
    phswriter::File file;
    file.actors.push_back(actor);
    return file;
}

// Builds three ships from one file in turn. Because the file is loaded once and then cached, a
// build that scaled the cached data in place would show up in the later cases and in the check of
// the cached file at the end.
TEST(FileActors, ObjectsPhysicsFileIsBuiltAtItsScaleAndLeavesTheCachedFileAlone)
{
    MediaTree media;
    ASSERT_TRUE(phswriter::WriteFile(media.PhysicsFile("hull.phs"), HullFile()));
    GameObjectWorld world;
    struct Case
    {
        const char* name;
        float scale;
        bool kinematic;
        int groupOverride;
    };
    // The scale divides. At 2 the box's half extents (2, 1, 4) become (1, 0.5, 2) and its local
    // position (5, 5, 6) becomes (2.5, 2.5, 3). An override of 0 means none, so the group 1 from
    // the file stays.
    const Case cases[] = {
        {"as drawn", 1.0f, false, 0},
        {"twice the size on paper", 2.0f, false, 0},
        {"kinematic with an override", 1.0f, true, CollisionGroup_Flier},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto ship = world.Make<Ship>(Ogre::Vector3(10.0f, 0.0f, 0.0f));
        ship->SetPhysicsFile("hull.phs", c.scale);
        ship->Body().SetCollisionGroupOverride(c.groupOverride);

        physics::Actor* actor = PhysicsFactory::Get()->CreateMobilePhysics(ship.get(), &world.GetScene(), c.kinematic);

        ASSERT_NE(nullptr, actor);
        EXPECT_EQ(actor, ship->Body().GetActor());
        EXPECT_TRUE(PhysicsFactory::Get()->IsRegisteredActor(actor));
        EXPECT_EQ(ship.get(), PhysicsSystem::GetActorUserData(actor)->m_pMobile);
        EXPECT_EQ(c.kinematic, actor->IsKinematic());
        // The actor stands where the ship is; the file's own origin (5, 5, 5) is not added.
        EXPECT_EQ(Vec3(10.0f, 0.0f, 0.0f), actor->Position());
        const physics::Shape& box = *actor->Shapes()[0];
        EXPECT_EQ(Vec3(2.0f, 1.0f, 4.0f) / c.scale, box.HalfExtents());
        // The local position is the box's place in the file, divided by the scale. The actor's
        // origin is not subtracted, which would have given (0, 0, 1) at scale 1.
        EXPECT_EQ(Vec3(5.0f, 5.0f, 6.0f) / c.scale, box.LocalPose().position);
        EXPECT_EQ(c.groupOverride ? uint32_t(c.groupOverride) : 1u, box.Group());
        EXPECT_EQ(PhysicsFactory::Get()->GetNormalGroupsMask(), box.GetGroupsMask());
        // The actor's record points at the ship, which is destroyed at the end of this pass, so
        // the actor is released first.
        PhysicsFactory::Get()->ReleaseMobileActor(ship.get());
        world.Forget(ship.get());
    }
    // The cached file kept its sizes and origin.
    const ScytheScene* cached = PhysicsFactory::Get()->LoadScytheFile("../../media/physics/hull.phs");
    EXPECT_EQ(Vec3(5.0f, 5.0f, 5.0f), cached->actors[0].position);
    EXPECT_EQ(Vec3(4.0f, 2.0f, 8.0f), cached->actors[0].shapes[0].size);
    EXPECT_EQ(0, world.Asserts());
}

// Scales that are not positive and names that lead out of the physics folder are refused with one
// assert each, while a plain name without a file is refused silently.
TEST(FileActors, BadScalesAndNamesGiveNoActor)
{
    MediaTree media;
    ASSERT_TRUE(phswriter::WriteFile(media.PhysicsFile("hull.phs"), HullFile()));
    GameObjectWorld world;
    // One ship serves all the cases. That works only because each refusal leaves its body without
    // an actor, which the loop checks.
    auto ship = world.Make<Ship>(Ogre::Vector3::ZERO);
    const struct
    {
        const char* file;
        float scale;
        int asserts;
    } cases[] = {{"hull.phs", 0.0f, 1},
                 {"hull.phs", -1.0f, 1},
                 {"../../../hull.phs", 1.0f, 1},
                 {"/tmp/hull.phs", 1.0f, 1},
                 {"missing.phs", 1.0f, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.file);
        // The world's count keeps growing over the cases, so each case is judged by the
        // difference.
        const int before = world.Asserts();
        ship->SetPhysicsFile(c.file, c.scale);
        EXPECT_EQ(nullptr, PhysicsFactory::Get()->CreateMobilePhysics(ship.get(), &world.GetScene(), false));
        EXPECT_EQ(nullptr, ship->Body().GetActor());
        EXPECT_EQ(c.asserts, world.Asserts() - before);
    }
    world.Forget(ship.get());
}

TEST(FileActors, BoardingBeamFromAFileOffersTheShipToWhoeverWalksIn)
{
    MediaTree media;
    ASSERT_TRUE(phswriter::WriteFile(media.PhysicsFile("ship_beam_cylinder.phs"), phswriter::BoardingBeam()));
    GameObjectWorld world;
    auto ship = world.Make<Ship>(Ogre::Vector3(0.0f, 500.0f, 0.0f));
    constexpr int kEnterShip = 1;
    // Declared after the ship, so it is destroyed before the ship it was given.
    Trigger beam(ship.get(), std::string("../../media/physics/ship_beam_cylinder.phs"), Ogre::Vector3::ZERO);
    beam.SetUsage(kEnterShip, "ENTER_SHIP");
    ASSERT_NE(nullptr, beam.GetActor());
    for (const physics::Shape* shape : beam.GetActor()->Shapes())
    {
        EXPECT_EQ(CollisionGroup_Trigger, shape->Group());
        EXPECT_EQ(PhysicsFactory::Get()->GetNormalGroupsMask(), shape->GetGroupsMask());
    }
    EXPECT_TRUE(beam.GetActor()->Shapes()[0]->IsTrigger());
    EXPECT_EQ(&beam, PhysicsSystem::GetActorUserData(beam.GetActor())->m_pTrigger);

    // Someone walks from far away right through the beam's centre.
    auto walker = world.Make<Ship>(Ogre::Vector3(-40.0f, 0.0f, 0.0f));
    // At 20 a second and 0.05 seconds a frame the ball moves 1 a frame: it reaches the centre
    // after 40 frames and is at x = 40 after the 80 of the loop.
    world.GiveBall(walker.get(), Vec3(-40.0f, 0.0f, 0.0f), Vec3(20.0f, 0.0f, 0.0f), 0.5f);
    bool offered = false;
    for (int frame = 0; frame < 80; ++frame)
    {
        world.Run(1);
        // The offer is withdrawn when the walker leaves, so it has to be caught frame by frame; a
        // check after the loop alone would miss it.
        offered = offered || walker->GetUsageData()->HasUsage(kEnterShip, ship->GetMID());
    }
    EXPECT_TRUE(offered);
    EXPECT_FALSE(walker->GetUsageData()->HasUsage(kEnterShip, ship->GetMID()));
    EXPECT_EQ(0u, beam.GetOccupantCount());
    EXPECT_EQ(0, world.Asserts());
    world.Forget(ship.get());
    world.Forget(walker.get());
}

// A ship landed on a planet hovers twice its bounding radius over the
// ground (the largest hull's radius is under 58): whoever walks over the
// ground under it is in its beam; ground further below is out of reach.
TEST(FileActors, TheBoardingBeamReachesTheGroundUnderALandedShip)
{
    MediaTree media;
    ASSERT_TRUE(phswriter::WriteFile(media.PhysicsFile("ship_beam_cylinder.phs"), phswriter::BoardingBeam()));
    struct Case
    {
        float hover;
        bool offered;
    };
    // The walker's ball spans y 0 to 1. At a hover of 116, twice 58, the beam must therefore reach
    // at least 115 down, and at 125 it must end less than 124 down. A change to the beam's length
    // has to stay between the two.
    for (const Case& c : {Case{4.0f, true}, Case{116.0f, true}, Case{125.0f, false}})
    {
        SCOPED_TRACE(c.hover);
        // A new world for each height, so no beam or walker of an earlier case can make or hide an
        // offer.
        GameObjectWorld world;
        auto ship = world.Make<Ship>(Ogre::Vector3(0.0f, c.hover, 0.0f));
        constexpr int kEnterShip = 1;
        Trigger beam(ship.get(), std::string("../../media/physics/ship_beam_cylinder.phs"),
                     Ogre::Vector3(0.0f, c.hover, 0.0f));
        beam.SetUsage(kEnterShip, "ENTER_SHIP");
        auto walker = world.Make<Ship>(Ogre::Vector3(-40.0f, 0.5f, 0.0f));
        world.GiveBall(walker.get(), Vec3(-40.0f, 0.5f, 0.0f), Vec3(20.0f, 0.0f, 0.0f), 0.5f);
        bool offered = false;
        for (int frame = 0; frame < 80; ++frame)
        {
            world.Run(1);
            offered = offered || walker->GetUsageData()->HasUsage(kEnterShip, ship->GetMID());
        }
        EXPECT_EQ(offered, c.offered);
        world.Forget(ship.get());
        world.Forget(walker.get());
    }
}

TEST(FileActors, SceneGeometryFromAFileIsPlacedAndOnlyItsLastActorCarriesARecord)
{
    MediaTree media;
    phswriter::File rocks = HullFile();
    rocks.actors[0].isStatic = true;
    rocks.actors[0].group = 3;
    // Copies the first actor after its edits, so both are static and in group 3 and differ only in
    // the position set next. std::vector allows pushing back one of its own elements.
    rocks.actors.push_back(rocks.actors[0]);
    rocks.actors[1].position = {0.0f, 0.0f, 0.0f};
    ASSERT_TRUE(phswriter::WriteFile(media.PhysicsFile("rocks.phs"), rocks));
    GameObjectWorld world;

    // A quarter turn about y takes (x, y, z) to (z, y, -x), so the origin (5, 5, 5) becomes (5, 5,
    // -5), and the shift by 100 makes it (105, 5, -5).
    const Ogre::Quaternion turn(Ogre::Degree(90), Ogre::Vector3::UNIT_Y);
    physics::Actor* last = PhysicsFactory::Get()->CreateScytheActor(
        turn, "rocks.phs", Ogre::Vector3(100.0f, 0.0f, 0.0f), &world.GetScene());

    ASSERT_NE(nullptr, last);
    ASSERT_EQ(2u, world.World().Actors().size());
    physics::Actor* first = world.World().Actors()[0];
    EXPECT_EQ(last, world.World().Actors()[1]);
    EXPECT_TRUE(PhysicsFactory::Get()->IsRegisteredActor(first));
    // Registered but without user data: code that walks the actors of a scene must expect a null
    // record on all but the last actor of such a file.
    EXPECT_EQ(nullptr, first->UserData());
    EXPECT_TRUE(PhysicsSystem::GetActorUserData(last)->m_bPagedGeometry);
    EXPECT_EQ(CollisionGroup_CollidableEnvironment, first->Shapes()[0]->Group());
    // The first record's origin (5, 5, 5) turned a quarter about y, then moved.
    EXPECT_NEAR(105.0f, first->Position().x, 1e-3f);
    EXPECT_NEAR(-5.0f, first->Position().z, 1e-3f);
    EXPECT_EQ(PhysicsFactory::Get()->GetNormalGroupsMask(), last->Shapes()[0]->GetGroupsMask());
    EXPECT_EQ(nullptr,
              PhysicsFactory::Get()->CreateScytheActor(turn, "none.phs", Ogre::Vector3::ZERO, &world.GetScene()));
    // The whole test allows one assert, with a missing scene file among its calls; a missing file
    // of an object gives none.
    EXPECT_EQ(1, world.Asserts());
}

// A flat triangle 20 wide under the model name, in the cooked-mesh cache.
void CacheFloorMesh(const std::string& model)
{
    physics::TriangleMeshData floor;
    floor.vertices = {Vec3(-10, 0, -10), Vec3(10, 0, -10), Vec3(0, 0, 10)};
    // The order 0, 2, 1 makes the triangle's normal point up (+y); 0, 1, 2 would turn it down.
    floor.indices = {0, 2, 1};
    PhysicsFactory::Get()->AddCookedMesh(PhysicsFactory::GetCookedMeshFileName(model),
                                         physics::TriangleMesh::Create(floor));
}

TEST(FileActors, ObjectsPhysicsMeshTakesItsGroupAndBodyFromTheScene)
{
    GameObjectWorld world;
    CacheFloorMesh("Hull.mesh");
    Landscape surface;
    Stellar space;
    struct Case
    {
        const char* name;
        Scene* scene;
        int groupOverride;
        bool kinematic;
        uint32_t group;
        physics::ActorType type;
    };
    // The override counts only on the Landscape. The body is static unless kinematic is asked for,
    // except in the Stellar scene, where it is kinematic even though the case passes false.
    const Case cases[] = {
        {"station or other", &world.GetScene(), 0, false, CollisionGroup_TriangleMesh, physics::ActorType::Static},
        {"override ignored off the ground", &world.GetScene(), CollisionGroup_Flier, true, CollisionGroup_TriangleMesh,
         physics::ActorType::Kinematic},
        {"on the ground", &surface, 0, false, CollisionGroup_CollidableNonMovable, physics::ActorType::Static},
        {"override on the ground", &surface, CollisionGroup_CollidableEnvironment, false,
         CollisionGroup_CollidableEnvironment, physics::ActorType::Static},
        // Free of gravity in space; our physics world moves no dynamic
        // triangle mesh, so it stays kinematic there.
        {"in space", &space, 0, false, CollisionGroup_TriangleMesh, physics::ActorType::Kinematic},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // All three scenes borrow the same physics world, so the kind of scene is what differs
        // between them.
        c.scene->SetPhysicsScene(&world.World());
        auto ship = world.Make<Ship>(Ogre::Vector3(0.0f, 3.0f, 0.0f));
        ship->SetPhysicsMesh("Hull.mesh");
        ship->Body().SetCollisionGroupOverride(c.groupOverride);
        physics::Actor* actor = PhysicsFactory::Get()->CreateMobilePhysics(ship.get(), c.scene, c.kinematic);
        ASSERT_NE(nullptr, actor);
        EXPECT_EQ(physics::ShapeType::TriangleMesh, actor->Shapes()[0]->Type());
        EXPECT_EQ(c.group, actor->Shapes()[0]->Group());
        EXPECT_EQ(c.type, actor->Type());
        // Only in space does gravity let go of it.
        EXPECT_EQ(c.scene == &space, actor->HasFlag(physics::ActorFlag::DisableGravity));
        EXPECT_EQ(Vec3(0.0f, 3.0f, 0.0f), actor->Position());
        PhysicsFactory::Get()->ReleaseMobileActor(ship.get());
        world.Forget(ship.get());
        // The borrowed world is taken back from the Landscape and the Stellar; the test world's
        // own scene keeps it.
        if (c.scene != &world.GetScene())
            c.scene->SetPhysicsScene(nullptr);
    }
    EXPECT_EQ(0, world.Asserts());
}

TEST(FileActors, TheTeleporterCollidesByItsOwnPhysicsMesh)
{
    GameObjectWorld world;
    CacheFloorMesh("TeleporterNewPhysics.mesh");
    // The drawn mesh is cached as well, so choosing it by mistake would yield an actor and fail on
    // the mesh comparison below.
    CacheFloorMesh("TeleporterNew.mesh");
    CacheFloorMesh("Crate.mesh");
    const PhysicsFactory::MeshPtr teleporterPhysics =
        PhysicsFactory::Get()->FindCookedMesh(PhysicsFactory::GetCookedMeshFileName("TeleporterNewPhysics.mesh"));
    const PhysicsFactory::MeshPtr crate =
        PhysicsFactory::Get()->FindCookedMesh(PhysicsFactory::GetCookedMeshFileName("Crate.mesh"));
    struct Case
    {
        const char* mesh;
        // Compared by address, since the three cached floors have the same geometry and only
        // identity tells them apart.
        const physics::TriangleMesh* collidesBy;
    };
    const Case cases[] = {{"TeleporterNew.mesh", teleporterPhysics.get()}, {"Crate.mesh", crate.get()}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mesh);
        Decor decor;
        decor.LoadXML(ParseElement(std::string("<decor><position>0 0 0</position><rotation>1 0 0 0</rotation>"
                                               "<physics_mesh>") +
                                   c.mesh + "</physics_mesh></decor>"));
        // Taken after the XML is loaded, so only asserts from making the actor are counted.
        const int asserts = world.Asserts();
        physics::Actor* actor = PhysicsFactory::Get()->CreateDecorActor(&decor, &world.GetScene());
        ASSERT_NE(nullptr, actor);
        EXPECT_EQ(c.collidesBy, actor->Shapes()[0]->Mesh());
        EXPECT_EQ(CollisionGroup_CollidableEnvironment, actor->Shapes()[0]->Group());
        // (Made without its graphics, the decor has no entity to name in the
        // actor's record.)
        EXPECT_EQ(asserts + 1, world.Asserts());
        PhysicsFactory::Get()->ReleaseDecorActor(&decor);
    }
}

TEST(FileActors, SceneGeometryFromAMeshHoldsUpWhatFallsOnIt)
{
    GameObjectWorld world(-9.81f);
    Ogre::ManualObject* shape = world.Manager()->createManualObject();
    shape->begin("BaseWhite", Ogre::RenderOperation::OT_TRIANGLE_LIST);
    shape->position(-10.0f, 0.0f, -10.0f);
    shape->position(10.0f, 0.0f, -10.0f);
    shape->position(0.0f, 0.0f, 10.0f);
    shape->triangle(0, 2, 1);
    shape->end();
    Ogre::MeshPtr mesh = shape->convertToMesh("FloorPiece");
    // Cached under the name of the Ogre mesh made above, which is how the two are matched.
    CacheFloorMesh("FloorPiece");

    physics::Actor* floor = PhysicsFactory::Get()->CreateTriangleMeshActor(
        *mesh, Ogre::Quaternion::IDENTITY, Ogre::Vector3(0.0f, -1.0f, 0.0f), &world.GetScene());
    ASSERT_NE(nullptr, floor);
    EXPECT_TRUE(floor->IsStatic());
    EXPECT_EQ(CollisionGroup_CollidableEnvironment, floor->Shapes()[0]->Group());
    EXPECT_TRUE(PhysicsSystem::GetActorUserData(floor)->m_bPagedGeometry);

    physics::Actor* box =
        world.MakeBox(physics::ActorType::Dynamic, Vec3(0.0f, 2.0f, 0.0f), CollisionGroup_CollidableMovable);
    // Three seconds, while the drop of 2.5 takes about 0.7. The box comes to rest half its height,
    // 0.5, above the floor at -1; without the floor it would be more than 40 below.
    world.Run(60);
    EXPECT_NEAR(-0.5f, box->Position().y, 0.1f);
    EXPECT_EQ(0, world.Asserts());
    world.Manager()->destroyManualObject(shape);
    // The mesh manager holds the mesh by name, and making another "FloorPiece" while it is there
    // would throw.
    Ogre::MeshManager::getSingleton().remove(mesh);
}
}
