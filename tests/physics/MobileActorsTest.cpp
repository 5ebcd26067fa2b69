/*
 * Checks the actors that objects get from their own shape and kind, not from files: which shape,
 * group and body type the factory picks, and how an actor and its object move together. Some tests
 * call PhysicsFactory directly on objects that GameObjectWorld::Make has given an entity; others
 * use MakeBare and let AddToScene or the activation of a scene make the actor. Settings that steer
 * the choice, such as the group override, station or template name, must therefore be in place
 * before that call. Motion is tested by stepping with Run() at 0.05 seconds a frame, and refusals
 * by the world's count of asserts.
 */
#include <gtest/gtest.h>

#include <OgreMeshManager.h>

#include <OgreManualObject.h>
#include <OgreMesh.h>

#include "support/ObjectWorld.h"
#include "support/SceneSupport.h"
#include "physics/GameObjectWorld.h"
#include "objects/Planet.h"
#include "objects/Shield.h"
#include "objects/Wormhole.h"
#include "platform/physics/World.h"
#include "world/Landscape.h"

namespace
{
using physics::ActorType;
using physics::ShapeType;
using physics::Vec3;

// A hull 20 wide, 10 high and 200 long.
void MakeLongHullMesh(Ogre::SceneManager* manager)
{
    // The test calls this for each case, and the mesh manager refuses a second mesh of the same
    // name by throwing.
    if (Ogre::MeshManager::getSingleton().resourceExists("LongHull"))
        return;
    Ogre::ManualObject* hull = manager->createManualObject();
    // Two vertices at opposite corners are enough, because the tests use only the bounding box of
    // this mesh.
    hull->begin("BaseWhite", Ogre::RenderOperation::OT_LINE_LIST);
    hull->position(-10.0f, -5.0f, -100.0f);
    hull->position(10.0f, 5.0f, 100.0f);
    hull->end();
    hull->convertToMesh("LongHull");
    // The mesh lives on in the mesh manager; the manual object was needed only to build it.
    manager->destroyManualObject(hull);
}

// Walks through the choice of shape, group and body type, with a new world for each case. Ships
// are expected without gravity and asteroids with it, whatever the other settings.
TEST(MobileActors, ShapeGroupAndBodyFollowTheObject)
{
    struct Case
    {
        const char* name;
        MobileType kind;
        bool battleship;
        bool kinematic;
        int groupOverride;
        ShapeType shape;
        uint32_t group;
    };
    // An override wins for both shapes. Without one, being kinematic moves an asteroid to the
    // non-movable group, but a battleship stays in the movable group either way.
    const Case cases[] = {
        {"fleet ship", MobileType_Ship, false, false, 0, ShapeType::Sphere, CollisionGroup_CollidableMovable},
        {"asteroid", MobileType_Asteroid, false, false, 0, ShapeType::Sphere, CollisionGroup_CollidableMovable},
        {"kinematic asteroid", MobileType_Asteroid, false, true, 0, ShapeType::Sphere,
         CollisionGroup_CollidableNonMovable},
        {"override", MobileType_Asteroid, false, true, CollisionGroup_CollidableEnvironment, ShapeType::Sphere,
         CollisionGroup_CollidableEnvironment},
        {"battleship", MobileType_Ship, true, false, 0, ShapeType::Capsule, CollisionGroup_CollidableMovable},
        {"kinematic battleship", MobileType_Ship, true, true, 0, ShapeType::Capsule, CollisionGroup_CollidableMovable},
        {"battleship override", MobileType_Ship, true, false, CollisionGroup_Flier, ShapeType::Capsule,
         CollisionGroup_Flier},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GameObjectWorld world;
        MakeLongHullMesh(world.Manager());
        std::unique_ptr<Mobile> made;
        if (c.kind == MobileType_Ship)
        {
            auto ship = world.Make<Ship>(Ogre::Vector3(5.0f, 6.0f, 7.0f));
            // Set while the pointer still has the ship's type; afterwards the object is held as a
            // plain Mobile.
            ship->SetBattleship(c.battleship);
            ship->Body().SetCollisionGroupOverride(c.groupOverride);
            made = std::move(ship);
        }
        else
        {
            auto rock = world.Make<Asteroid>(Ogre::Vector3(5.0f, 6.0f, 7.0f));
            rock->Body().SetCollisionGroupOverride(c.groupOverride);
            made = std::move(rock);
        }
        Ogre::Entity* entity = made->GetEntity();
        if (c.battleship)
        {
            // The long hull instead of the cube.
            Ogre::SceneNode* node = entity->getParentSceneNode();
            // Ogre throws when an object that already has a parent is attached, so the new entity
            // is made fresh and takes the place of the one detached here.
            node->detachObject(entity);
            entity = world.Manager()->createEntity("LongHull");
            node->attachObject(entity);
            // The cast holds because the table sets battleship only in rows of kind
            // MobileType_Ship, and those objects were made as WithEntity<Ship>.
            static_cast<WithEntity<Ship>*>(made.get())->SetEntity(entity);
        }

        physics::Actor* actor = PhysicsFactory::Get()->CreateMobilePhysics(made.get(), &world.GetScene(), c.kinematic);

        ASSERT_NE(nullptr, actor);
        EXPECT_EQ(actor, made->Body().GetActor());
        EXPECT_EQ(made.get(), PhysicsSystem::GetActorUserData(actor)->m_pMobile);
        EXPECT_EQ(c.kinematic ? ActorType::Kinematic : ActorType::Dynamic, actor->Type());
        EXPECT_EQ(c.kind == MobileType_Ship, actor->HasFlag(physics::ActorFlag::DisableGravity));
        EXPECT_EQ(Vec3(5.0f, 6.0f, 7.0f), actor->Position());
        const physics::Shape& shape = *actor->Shapes()[0];
        EXPECT_EQ(c.shape, shape.Type());
        EXPECT_EQ(c.group, shape.Group());
        const Ogre::AxisAlignedBox& box = entity->getBoundingBox();
        if (c.shape == ShapeType::Sphere)
        {
            EXPECT_FLOAT_EQ(box.getMaximum().x, shape.Radius());
        }
        else
        {
            const Ogre::Vector3 size = box.getSize();
            // The mean of the half width and half height, plus a tenth. For a box of exactly 20 x
            // 10 x 200 that is 30 * 0.25 * 1.1 = 8.25, and the height below is 200 - 2.2 * 8.25 =
            // 181.85.
            const float radius = (size.x + size.y) * 0.25f * 1.1f;
            EXPECT_FLOAT_EQ(radius, shape.Radius());
            EXPECT_FLOAT_EQ(size.z - 2.2f * radius, shape.Height());
            // The capsule's axis lies along the ship's length (z).
            const Vec3 axis = shape.LocalPose().orientation.Rotate(Vec3(0.0f, 1.0f, 0.0f));
            // Either direction along z will do, as a capsule is the same from both ends.
            EXPECT_NEAR(1.0f, std::fabs(axis.z), 1e-4f);
        }
        EXPECT_EQ(0, world.Asserts());
        world.Forget(made.get());
    }
}

// With a shield among its components, the ship's sphere takes the radius of the shield instead of
// that of the hull's box.
TEST(MobileActors, AShieldedShipCollidesAtItsShieldBubble)
{
    GameObjectWorld world;
    auto ship = world.Make<Ship>(Ogre::Vector3::ZERO);
    // Without a bubble to show: this world has no shield mesh.
    auto* shield = new Shield;
    shield->LoadXML(
        ParseElement("<shield><name>Bubble</name><description>BUBBLE</description><item_type>ship component</item_type>"
                     "<cost>1</cost><max_health>100</max_health>"
                     "<display_shield>false</display_shield><sound_damage>hit.ogg</sound_damage></shield>"));
    ASSERT_TRUE(ship->AddComponent(shield));
    const float bubble = Shield::kRadiusScale * ship->GetBoundingRadius();
    // If the two radii were equal, the check below could not tell a shielded ship from a bare one.
    ASSERT_NE(ship->GetEntity()->getBoundingBox().getMaximum().x, bubble);

    physics::Actor* actor = PhysicsFactory::Get()->CreateMobilePhysics(ship.get(), &world.GetScene(), false);

    ASSERT_NE(nullptr, actor);
    EXPECT_EQ(ShapeType::Sphere, actor->Shapes()[0]->Type());
    EXPECT_FLOAT_EQ(bubble, actor->Shapes()[0]->Radius());
    EXPECT_EQ(0, world.Asserts());
    world.Forget(ship.get());
}

// Three reasons for getting no actor. An object queued for deletion is refused silently, while a
// second actor for the same object and a scene without a physics world each add one assert, so the
// running count goes 0, 1, 2.
TEST(MobileActors, GoneOrAlreadyBuiltObjectsGetNoActor)
{
    GameObjectWorld world;
    auto rock = world.Make<Asteroid>(Ogre::Vector3::ZERO);
    rock->SetDeleteQueued(true);
    EXPECT_EQ(nullptr, PhysicsFactory::Get()->CreateMobilePhysics(rock.get(), &world.GetScene(), false));
    EXPECT_EQ(0, world.Asserts());
    rock->SetDeleteQueued(false);
    ASSERT_NE(nullptr, PhysicsFactory::Get()->CreateMobilePhysics(rock.get(), &world.GetScene(), false));
    EXPECT_EQ(nullptr, PhysicsFactory::Get()->CreateMobilePhysics(rock.get(), &world.GetScene(), false));
    EXPECT_EQ(1, world.Asserts());
    // A scene without physics world.
    Scene bare;
    rock->SetDeleteQueued(false);
    // Without this release the next call could be refused for the actor that is already there and
    // not for the missing physics world.
    PhysicsFactory::Get()->ReleaseMobileActor(rock.get());
    EXPECT_EQ(nullptr, PhysicsFactory::Get()->CreateMobilePhysics(rock.get(), &bare, false));
    EXPECT_EQ(2, world.Asserts());
    // Releasing what is not there does nothing.
    PhysicsFactory::Get()->ReleaseMobileActor(rock.get());
    PhysicsFactory::Get()->ReleaseMobileSecondActor(rock.get());
    EXPECT_EQ(2, world.Asserts());
    world.Forget(rock.get());
}

// One ship is used for three special actors in turn, and the first two are released before the
// next is made.
TEST(MobileActors, StaticSphereShieldExtendedSphereAndBoxKeepTheirRules)
{
    GameObjectWorld world;
    auto ship = world.Make<Ship>(Ogre::Vector3(0.0f, 0.0f, 0.0f));
    PhysicsFactory* factory = PhysicsFactory::Get();

    physics::Actor* sphere = factory->CreateMobileStaticSphere(ship.get(), 100.0f, &world.GetScene());
    ASSERT_NE(nullptr, sphere);
    EXPECT_TRUE(sphere->IsStatic());
    EXPECT_EQ(CollisionGroup_NonCollidable, sphere->Shapes()[0]->Group());
    EXPECT_EQ(sphere, ship->Body().GetActor());
    factory->ReleaseMobileActor(ship.get());

    physics::Actor* shield = factory->CreateShieldActor(ship.get(), &world.GetScene());
    ASSERT_NE(nullptr, shield);
    EXPECT_TRUE(shield->IsKinematic());
    EXPECT_EQ(CollisionGroup_Shield, shield->Shapes()[0]->Group());
    EXPECT_EQ(Vec3(1.0f, 1.2f, 0.5f), shield->Shapes()[0]->HalfExtents());
    // The record names the ship by its MID and not through m_pMobile.
    EXPECT_EQ(ship->GetMID(), PhysicsSystem::GetActorUserData(shield)->m_midShieldUser);
    // The release also clears the caller's pointer, as the next check shows, so the pointer has to
    // be a variable that may be changed.
    factory->ReleaseShieldActor(shield);
    EXPECT_EQ(nullptr, shield);

    // The extended sphere never moves its object.
    physics::Actor* extended = factory->CreateExtendedPhysics(Ogre::Vector3(0.0f, 500.0f, 0.0f), ship.get(), 25.0f);
    ASSERT_NE(nullptr, extended);
    EXPECT_EQ(CollisionGroup_CollidableNonMovable, extended->Shapes()[0]->Group());
    EXPECT_TRUE(PhysicsSystem::GetActorUserData(extended)->m_bIgnorePhysicsPosUpdates);
    // The sphere stands 500 above the ship. If its position were copied to the object as for other
    // actors, the ship would be at y = 500 after these frames.
    world.Run(2);
    EXPECT_EQ(0.0f, ship->GetPosition().y);
    EXPECT_EQ(0, world.Asserts());
    world.Forget(ship.get());
}

// The world has gravity, so a constant height shows that the flier is exempt from it, and the
// distance covered shows that nothing slows it.
TEST(MobileActors, FlierDriftsWithoutGravityOrDampingUnderGravity)
{
    GameObjectWorld world(-9.81f);
    auto flier = world.Make<Ship>(Ogre::Vector3(0.0f, 100.0f, 0.0f));
    PhysicsFactory* factory = PhysicsFactory::Get();
    physics::Actor* actor = factory->CreateFlierActor(&world.GetScene(), flier.get());
    ASSERT_NE(nullptr, actor);
    EXPECT_EQ(actor, flier->Body().GetActor());
    EXPECT_EQ(CollisionGroup_Flier, actor->Shapes()[0]->Group());
    EXPECT_EQ(0.0f, actor->LinearDamping());
    EXPECT_EQ(0.0f, actor->AngularDamping());
    actor->SetLinearVelocity(Vec3(10.0f, 0.0f, 0.0f));
    // Twenty frames make one second: x goes from 0 to 10 at a speed of 10, while a falling body
    // would have lost about 5 of its height.
    world.Run(20);
    EXPECT_FLOAT_EQ(100.0f, flier->GetPosition().y);
    EXPECT_NEAR(10.0f, flier->GetPosition().x, 1e-3f);

    factory->ReleaseFlierActor(flier.get());
    EXPECT_EQ(nullptr, flier->Body().GetActor());
    // Releasing a flier twice is reported with an assert, unlike ReleaseMobileActor(), which
    // ignores an object without an actor.
    factory->ReleaseFlierActor(flier.get());
    EXPECT_EQ(1, world.Asserts());
    world.Forget(flier.get());
}

TEST(MobileActors, SecondActorFollowsTheObjectsActorInTheSameFrame)
{
    GameObjectWorld world;
    // The trigger_box_size in the template is what gives this ship a second actor. It holds full
    // edges, so 300 becomes half extents of 150.
    auto ship =
        world.MakeBare<WithEntity<Ship>>(Ogre::Vector3::ZERO, "<trigger_box_size>300 300 300</trigger_box_size>");
    ASSERT_TRUE(ship->AddToScene(&world.GetScene()));
    ASSERT_NE(nullptr, ship->Body().GetActor());
    ASSERT_NE(nullptr, ship->Body().GetSecondActor());
    EXPECT_EQ(ShapeType::Box, ship->Body().GetSecondActor()->Shapes()[0]->Type());
    EXPECT_EQ(Vec3(150.0f, 150.0f, 150.0f), ship->Body().GetSecondActor()->Shapes()[0]->HalfExtents());
    ship->Body().GetActor()->SetLinearVelocity(Vec3(0.0f, 0.0f, 40.0f));

    // A single frame on purpose: 40 * 0.05 = 2. A second actor that was updated one frame late
    // would still be at 0.
    world.Run(1);

    EXPECT_FLOAT_EQ(2.0f, ship->Body().GetActor()->Position().z);
    EXPECT_FLOAT_EQ(2.0f, ship->Body().GetSecondActor()->Position().z);
    EXPECT_FLOAT_EQ(2.0f, ship->GetPosition().z);
    ship->OnSceneCleared();
    EXPECT_EQ(nullptr, ship->Body().GetActor());
    EXPECT_EQ(nullptr, ship->Body().GetSecondActor());
    // The body's pointers are cleared at once, but both actors wait in the deletion list, so other
    // code may still meet them until it is worked off.
    EXPECT_EQ(2u, PhysicsSystem::Get()->GetDeletionListSize());
    world.Forget(ship.get());
}

// Follows a scene through activation and deactivation. The physics world and the rock's actor
// appear with the first, using the scene's own gravity, and both are gone after the second.
TEST(MobileActors, SceneGetsItsPhysicsWorldWhileCurrent)
{
    GameObjectWorld world;
    // The test's own scene steps aside without being left.
    world.DestroyWorld();
    SceneSystem::Get()->SetCurrentScene(nullptr);
    // The scene gets its own scene manager when it becomes current.
    Scene stellar;
    stellar.SetGravity(-2.5f);
    auto rock = world.MakeBare<WithEntity<Asteroid>>(Ogre::Vector3(0.0f, 10.0f, 0.0f));
    // MakeBare() put the rock into the test's scene, so it is taken out there before it joins the
    // other one.
    world.Forget(rock.get());
    rock->SetScene(&stellar);
    PutInScene(stellar, rock.get());
    // Differs from the 100 that the test world starts with, so the activation time checked below
    // must have been read at activation.
    world.SetGameTime(300.0f);

    SceneSystem::Get()->ActivateScene(&stellar);

    ASSERT_NE(nullptr, stellar.GetPhysicsScene());
    EXPECT_EQ(stellar.GetPhysicsScene(), PhysicsSystem::Get()->GetPhysicsScene());
    EXPECT_EQ(Vec3(0.0f, -2.5f, 0.0f), stellar.GetPhysicsScene()->Gravity());
    EXPECT_FLOAT_EQ(300.0f, stellar.GetTimeActivated());
    ASSERT_NE(nullptr, rock->Body().GetActor());
    // Half a second under a gravity of 2.5 is a fall of roughly 0.3; the check asks only that the
    // rock has come down.
    world.Run(10);
    EXPECT_LT(rock->GetPosition().y, 10.0f);

    SceneSystem::Get()->DeactivateCurrentScene();

    EXPECT_EQ(nullptr, stellar.GetPhysicsScene());
    EXPECT_EQ(nullptr, rock->Body().GetActor());
    EXPECT_EQ(0u, PhysicsFactory::Get()->GetRegisteredActorCount());
    // Leaving the scene also empties the deletion list, since actors in it must not outlast the
    // physics world they belong to.
    EXPECT_EQ(0u, PhysicsSystem::Get()->GetDeletionListSize());
    EXPECT_EQ(0, world.Asserts());
    // Undoes the links made by hand above, so that scene and rock do not refer to each other when
    // they are destroyed.
    TakeFromScene(stellar, rock.get());
    rock->SetScene(nullptr);
}
}

namespace
{
// Here the objects make their own actors in AddToScene(). Nothing is stepped, so the test looks
// only at what each kind chooses on entering.
TEST(MobileActors, KindsMakeTheirActorsWhenTheyEnterTheScene)
{
    GameObjectWorld world;
    Landscape surface;
    surface.SetSceneManager(world.Manager());
    surface.SetActive(true);
    surface.SetPhysicsScene(&world.World());

    struct Case
    {
        const char* name;
        bool station;
        const char* templateName;
        bool onSurface;
        bool kinematic;
    };
    // A fleet ship is dynamic only in space. Being a station, having the mother ship's template or
    // standing on a surface each makes it kinematic.
    const Case cases[] = {
        {"fleet ship in space", false, "Fighter", false, false},
        {"station", true, "Outpost", false, true},
        {"mother ship", false, "AlienMotherShip", false, true},
        {"ship on a surface", false, "Fighter", true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Scene* scene = c.onSurface ? static_cast<Scene*>(&surface) : &world.GetScene();
        SceneSystem::Get()->SetCurrentScene(scene);
        auto ship = world.MakeBare<WithEntity<Ship>>(Ogre::Vector3::ZERO);
        // MakeBare() always assigns the test's own scene, which is wrong for the surface case.
        ship->SetScene(scene);
        // Station and template name come before AddToScene(), because the actor is made there and
        // the choice of kinematic depends on them.
        ship->SetStation(c.station);
        ship->SetTemplateName(c.templateName);
        ASSERT_TRUE(ship->AddToScene(scene));
        ASSERT_NE(nullptr, ship->Body().GetActor());
        EXPECT_EQ(c.kinematic, ship->Body().GetActor()->IsKinematic());
        EXPECT_TRUE(ship->Body().GetActor()->HasFlag(physics::ActorFlag::DisableGravity));
        ship->RemoveFromScene();
        world.Forget(ship.get());
    }
    // The last case left the surface as the current scene; the objects below enter the test's own
    // scene.
    SceneSystem::Get()->SetCurrentScene(&world.GetScene());
    // The surface only borrowed this physics world, which belongs to the test world.
    surface.SetPhysicsScene(nullptr);

    auto rock = world.MakeBare<WithEntity<Asteroid>>(Ogre::Vector3::ZERO);
    ASSERT_TRUE(rock->AddToScene(&world.GetScene()));
    EXPECT_TRUE(rock->Body().GetActor()->IsDynamic());
    EXPECT_EQ(75, rock->GetEntity()->getRenderQueueGroup());

    // A planet draws the sphere of its size class; the prefab sphere stands in.
    if (!Ogre::MeshManager::getSingleton().resourceExists("Sphere30km.mesh", Ogre::RGN_DEFAULT))
        Ogre::MeshManager::getSingleton().getByName("Prefab_Sphere")->clone("Sphere30km.mesh");
    auto planet = world.MakeBare<WithEntity<Planet>>(Ogre::Vector3(1000.0f, 0.0f, 0.0f),
                                                     "<planet_type>rocky</planet_type>"
                                                     "<planet_size_type>tiny moon</planet_size_type>"
                                                     "<space_material></space_material>"
                                                     "<galaxy_view_material></galaxy_view_material>"
                                                     "<resource_extraction_rate>1</resource_extraction_rate>"
                                                     "<surface_gravity>1</surface_gravity>"
                                                     "<surface_temp>0</surface_temp>");
    ASSERT_TRUE(planet->AddToScene(&world.GetScene()));
    EXPECT_TRUE(planet->Body().GetActor()->IsDynamic());

    // An unstable wormhole: a hidden body that touches nothing and a large entrance.
    auto wormhole =
        world.MakeBare<WithEntity<Wormhole>>(Ogre::Vector3(-1000.0f, 0.0f, 0.0f), "<stability>Chaotic</stability>");
    ASSERT_TRUE(wormhole->AddToScene(&world.GetScene()));
    EXPECT_FALSE(wormhole->GetEntity()->getVisible());
    EXPECT_EQ(CollisionGroup_NonCollidable, wormhole->Body().GetActor()->Shapes()[0]->Group());
    // Two spheres on one object: the body of radius 100, which collides with nothing, and the
    // entrance of 500, a trigger held as the second actor.
    EXPECT_FLOAT_EQ(100.0f, wormhole->Body().GetActor()->Shapes()[0]->Radius());
    EXPECT_FLOAT_EQ(500.0f, wormhole->Body().GetSecondActor()->Shapes()[0]->Radius());
    EXPECT_TRUE(wormhole->Body().GetSecondActor()->Shapes()[0]->IsTrigger());
    EXPECT_EQ(0, world.Asserts());
    // The casts give the list one element type; with three different pointer types the loop would
    // not compile.
    for (Mobile* m :
         {static_cast<Mobile*>(rock.get()), static_cast<Mobile*>(planet.get()), static_cast<Mobile*>(wormhole.get())})
        world.Forget(m);
}
}
