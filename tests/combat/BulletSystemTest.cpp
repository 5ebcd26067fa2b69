// Shots on real Bullet physics in a star system on an engine without a
// window: what they hit, what they pass, when they are tested, and how the
// descriptions are read.
#include <gtest/gtest.h>

#include <OgreBillboard.h>
#include <OgreBillboardSet.h>
#include <OgreParticleSystem.h>
#include <OgreParticleSystemManager.h>
#include <OgreSceneManager.h>

#include "combat/Bullet.h"
#include "combat/BulletSystem.h"
#include "combat/DamageSystem.h"
#include "combat/HealthData.h"
#include "combat/CombatData.h"
#include "combat/CombatSystem.h"
#include "combat/WeaponStats.h"
#include "core/TimeSystem.h"
#include "objects/Device.h"
#include "objects/Person.h"
#include "objects/SpaceTurret.h"
#include "physics/ActorUserData.h"
#include "platform/physics/TriangleMesh.h"
#include "platform/physics/World.h"
#include "sound/SoundSystem.h"
#include "story/AlienStellarSceneScript.h"
#include "support/ShipWorld.h"
#include "travel/WormholeSystem.h"
#include "world/Landscape.h"
#include "world/SceneSystem.h"
#include "world/Station.h"
#include "support/PhysicsProbe.h"

namespace
{
// The one kind of shot that the fixture loads. Its name is what MakeWeapon puts in bullet_desc,
// and it also begins the names of the billboard sets that the trail test looks up, "bolt: Trail"
// and "bolt: Head". The trail lengths 1 and 10 are the numbers behind that test's growth sums, so
// change them together.
const char* const kBulletSystemDescriptions = R"(<bullets>
  <bullet><name>bolt</name><head_material>BaseWhiteNoLighting</head_material>
    <trail_material>BaseWhiteNoLighting</trail_material><trail_length>10</trail_length>
    <trail_initial_length>1</trail_initial_length></bullet>
</bullets>)";

// A weapon whose shots fly at 300 units a second with the given extras.
WeaponStats MakeWeapon(const std::string& extra = std::string())
{
    // The extra elements go in just before the closing tag, so a test can add gravity or sounds
    // while damage 30, speed 300 and range 1000 stay as the distances and times in the tests
    // expect. A full-range shot therefore lives 1000 / 300, about 3.33 s.
    WeaponStats weapon;
    weapon.LoadXML(ParseElement("<weapon_stats><fire_type>Bullet</fire_type><damage>30</damage>"
                                "<damage_type>Energy</damage_type><bullet_desc>bolt</bullet_desc><speed>300</speed>"
                                "<range>1000</range>" +
                                extra + "</weapon_stats>"));
    return weapon;
}

// Holds a flight scene and a bullet system that has read the "bolt" description. Tests either
// drive whole frames through RunFrames or call single steps of the bullet system directly with the
// game time set by hand.
class BulletSystemTest : public ::testing::Test
{
protected:
    BulletSystemTest()
    {
        m_scene = world.MakeFlightScene("Testing");
        // The path has to be set before Init, which reads the descriptions from it. Two tests
        // below write the same file again and repeat both steps to get a "bolt" with particles.
        BulletSystem::Get()->m_descriptionPath = world.Write("media/bullet.xml", kBulletSystemDescriptions);
        BulletSystem::Get()->Init();
    }
    // The body of a destructor runs before the members are destroyed, so the shots go while the
    // world and its scene still stand.
    ~BulletSystemTest() override { BulletSystem::Get()->DestroyAllBullets(); }

    // Runs game frames: the physics step, then the shots.
    void RunFrames(int frames, float dt = 1.0f / 60.0f) const
    {
        // The clock moves first, so that the shots' update sees the new time when it judges expiry
        // and the spacing of hit tests. With the default step 60 frames make one second, in which
        // a shot flies 300 units.
        for (int i = 0; i < frames; ++i)
        {
            world.SetGameTime(world.GameTime() + dt);
            PhysicsSystem::Get()->Tick(dt);
            BulletSystem::Get()->Update(dt);
        }
    }

    // An object of the kind standing in the star system on a static sphere
    // that shots meet.
    template <class Kind>
    Kind* MakeObject(int faction, const Ogre::Vector3& at, float radius = 5.0f)
    {
        // The object is made from a template of its kind that carries the faction. It gets its
        // position before it enters the scene, and the actor is then built at that same point so
        // that what shots meet and where the object stands agree.
        Kind tmpl;
        tmpl.SetFaction(faction);
        Kind* object = new Kind(tmpl);
        object->SetStoredPosition(at);
        PutInScene(*m_scene, object);
        physics::ActorDesc desc;
        desc.pose = physics::Pose(PhysicsSystem::ToPhysics(at));
        physics::ShapeDesc sphere;
        sphere.type = physics::ShapeType::Sphere;
        sphere.radius = radius;
        sphere.group = CollisionGroup_CollidableNonMovable;
        desc.shapes.push_back(sphere);
        // The user data ties the actor to the object, which is how a hit on the sphere can be
        // traced back to the thing that was hit.
        object->Body().SetActor(
            PhysicsFactory::Get()->CreateActor(m_scene->GetPhysicsScene(), desc, new ActorUserData(object)));
        // Starts at full health, so that a hit shows as a drop from the value a test reads before
        // it fires.
        object->GetHealthData()->SetHealthToMax();
        return object;
    }

    static float Health(const Mobile* mobile) { return mobile->GetHealthData()->m_health; }

    // Owns what the tests stand on; m_scene only points at the flight scene made through it in the
    // constructor.
    shiptest::ShipWorld world;
    Stellar* m_scene = nullptr;
};
}

// Follows a single shot from firing to damage: it counts as incoming for its target while in
// flight, takes off the weapon's damage times the two multipliers, leaves the shooter alone and is
// gone from the list afterwards.
TEST_F(BulletSystemTest, AShotHitsTheShipInItsPathAndTakesTheDamageOff)
{
    Ship* shooter = world.EnterShip("scout", m_scene, Ogre::Vector3::ZERO);
    Ship* target = world.EnterShip("scout", m_scene, Ogre::Vector3(0, 0, -200));
    ASSERT_TRUE(shooter && target && shooter->Body().GetActor() && target->Body().GetActor());
    target->SetFaction(FactionSystem::kFactionAlien);
    // Also serves as the shooter's expected health at the end, which works because both ships are
    // undamaged scouts.
    const float before = Health(target);
    const WeaponStats weapon = MakeWeapon();

    // Fired from the shooter's centre: the shot leaves it without meeting it.
    Bullet* bullet = BulletSystem::Get()->FireBullet(shooter, Ogre::Vector3::ZERO, Ogre::Vector3::NEGATIVE_UNIT_Z,
                                                     target, weapon, 1.0f, false, true);
    ASSERT_TRUE(bullet);
    // Checked before any frame runs, while the shot is still on its way. It counts because the
    // target was named when the shot was fired.
    EXPECT_EQ(BulletSystem::Get()->CountIncomingBullets(target->GetMID(), nullptr), 1);
    RunFrames(60);

    DamageSystem* damage = DamageSystem::Get();
    // The expected loss is built from the same multipliers the damage system reports for this
    // pair, so the test holds whatever the difficulty is. It covers one hit of 30; a second hit
    // would break it.
    const float expected = 30.0f * damage->GetDifficultyMultiplier(target, shooter->GetMID()) *
                           damage->GetShipDamageMultiplier(m_scene, shooter->GetMID(), target, shooter->GetFaction());
    EXPECT_NEAR(before - Health(target), expected, 1e-3f);
    EXPECT_FLOAT_EQ(Health(shooter), before);
    EXPECT_TRUE(BulletSystem::Get()->GetBullets().empty());
}

// Fires the same shot twice and changes only the device's faction. A device of the turret's side
// lets the shot through to the ship, and one of the other side stops it, so exactly one of the two
// loses health in each case.
TEST_F(BulletSystemTest, ATurretsShotPassesTheDevicesOfItsOwnSide)
{
    // The turret fires along -z through a device at 50 toward a ship at 150.
    struct Case
    {
        int deviceFaction;
        bool deviceHit;
    };
    const int turretFaction = FactionSystem::kFactionZid;
    for (const Case& c : {Case{turretFaction, false}, Case{FactionSystem::kFactionAlien, true}})
    {
        SCOPED_TRACE(c.deviceFaction);
        // The sphere has radius 1 and so spans z from 19 to 21. The shot starts at z = 10, already
        // outside it on the way to the device.
        SpaceTurret* turret = MakeObject<SpaceTurret>(turretFaction, Ogre::Vector3(0, 0, 20), 1.0f);
        Device* device = MakeObject<Device>(c.deviceFaction, Ogre::Vector3(0, 0, -50));
        Ship* ship = world.EnterShip("scout", m_scene, Ogre::Vector3(0, 0, -150));
        ship->SetFaction(FactionSystem::kFactionAlien);
        const float deviceBefore = Health(device);
        const float shipBefore = Health(ship);
        const WeaponStats weapon = MakeWeapon();
        ASSERT_TRUE(BulletSystem::Get()->FireBullet(turret, Ogre::Vector3(0, 0, 10), Ogre::Vector3::NEGATIVE_UNIT_Z,
                                                    nullptr, weapon, 1.0f, false, true));
        // One second carries the shot up to 300 units. The ship's centre is 160 from the start,
        // reached after about 0.53 s, so a shot that passes the device has time to arrive.
        RunFrames(60);
        EXPECT_EQ(Health(device) < deviceBefore, c.deviceHit);
        EXPECT_EQ(Health(ship) < shipBefore, !c.deviceHit);
        // Each case clears its own objects, taking them out of the scene before deleting them. The
        // next case puts new ones at the same places, and a leftover device would stop a shot that
        // is meant to pass.
        for (Mobile* mobile : std::vector<Mobile*>{turret, device, ship})
        {
            mobile->RemoveFromScene();
            TakeFromScene(*m_scene, mobile);
            delete mobile;
        }
        PhysicsSystem::Get()->HandleDeletionList();
    }
}

// Shots never meet each other: a fast rocket passes a falling one (which has
// an actor) hanging in its path and goes on to the ship beyond.
TEST_F(BulletSystemTest, AFastRocketPassesAHangingGravityShot)
{
    // The ships stand 800 apart on the x axis with the hanging shot between them at x = -5. The
    // fast shot starts at x = 300, so it crosses the hanging one after 305 units, about one second
    // into the flight.
    Ship* left = world.EnterShip("scout", m_scene, Ogre::Vector3(-400, 0, 0));
    Ship* right = world.EnterShip("scout", m_scene, Ogre::Vector3(400, 0, 0));
    left->SetFaction(FactionSystem::kFactionAlien);
    // Being affected by gravity is what gives the shot an actor of its own, the m_physicsObject
    // checked below. Without an actor there would be nothing in the fast shot's path to pass.
    const WeaponStats slow = MakeWeapon("<affected_by_gravity>true</affected_by_gravity>");
    const WeaponStats fast = MakeWeapon();
    const float before = Health(left);

    Bullet* hanging = BulletSystem::Get()->FireBullet(left, Ogre::Vector3(-5, 0, 0), Ogre::Vector3::UNIT_X, nullptr,
                                                      slow, 1.0f, false, true);
    ASSERT_TRUE(hanging && hanging->m_physicsObject);
    EXPECT_EQ(physicsprobe::CollisionGroup(hanging->m_physicsObject), CollisionGroup_Bullet);
    // Takes away the speed it was fired with, so that it stays in the line of the fast shot
    // instead of flying off along +x.
    PhysicsSystem::SetActorLinearVelocity(hanging->m_physicsObject, Ogre::Vector3::ZERO);
    ASSERT_TRUE(BulletSystem::Get()->FireBullet(right, Ogre::Vector3(300, 0, 0), Ogre::Vector3::NEGATIVE_UNIT_X,
                                                nullptr, fast, 1.0f, false, true));
    RunFrames(150);  // 700 at 300 a second

    // The search only compares pointers, so it is harmless even if the hanging shot has been
    // destroyed. Fired without a target it lives about 3.33 s, longer than the 2.5 s run here, so
    // its absence would mean a hit and not expiry.
    const std::vector<Bullet*> bullets = BulletSystem::Get()->GetBullets();
    EXPECT_NE(std::find(bullets.begin(), bullets.end(), hanging), bullets.end()) << "the hanging shot was hit";
    EXPECT_LT(Health(left), before) << "the fast shot stopped short of the ship";
}

// A falling shot strikes the ground it falls onto, landscape triangles or a
// box, and ends there.
TEST_F(BulletSystemTest, AGravityShotFallsAndStrikesTheGround)
{
    // The ground at y = 0 under a world with gravity: a landscape's triangles,
    // and a flat box far larger than the shot's path (Bullet's own ray test
    // lost such a box when the path began just above it).
    physics::TriangleMeshData triangles;
    triangles.vertices = {physics::Vec3(-500, 0, -500), physics::Vec3(500, 0, -500), physics::Vec3(500, 0, 500),
                          physics::Vec3(-500, 0, 500)};
    // Both triangles are wound so that their normals point up along +y, toward the falling shot.
    // For the first, the edges (1000, 0, 1000) and (1000, 0, 0) have a cross product along +y.
    triangles.indices = {0, 2, 1, 0, 3, 2};
    physics::ShapeDesc mesh;
    mesh.type = physics::ShapeType::TriangleMesh;
    mesh.mesh = physics::TriangleMesh::Create(triangles);
    physics::ShapeDesc box;
    box.type = physics::ShapeType::Box;
    box.halfExtents = physics::Vec3(500, 1, 500);
    struct Case
    {
        const char* ground;
        physics::ShapeDesc shape;
        float y;
    };
    // The box is 1 high on either side of its centre, so placing it at y = -1 puts its top at y =
    // 0, level with the triangles. The same height limits then serve both cases.
    const Case cases[] = {{"landscape triangles", mesh, 0.0f}, {"flat box", box, -1.0f}};
    // Stands behind the ground actors as their user data, so a hit on either shape counts as a hit
    // on a landscape.
    Landscape land;
    physics::World* physicsWorld = m_scene->GetPhysicsScene();
    // With 50 units per second squared a fall of 10 units takes sqrt(2 x 10 / 50), about 0.63 s,
    // and ends at about 32 a second. The shot's life of about 3.33 s leaves ample room for that.
    physicsWorld->SetGravity(physics::Vec3(0, -50, 0));
    Ship* shooter = world.EnterShip("scout", m_scene, Ogre::Vector3(0, 20, 100));
    // Slow enough to fall the 10 units well within its life.
    const WeaponStats weapon = MakeWeapon("<affected_by_gravity>true</affected_by_gravity>");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.ground);
        physics::ActorDesc ground;
        ground.shapes.push_back(c.shape);
        // Set on the actor's own copy of the shape; the shapes in the case table carry no group.
        ground.shapes.back().group = CollisionGroup_CollidableTerrain;
        ground.pose = physics::Pose(physics::Vec3(0, c.y, 0));
        physics::Actor* actor = PhysicsFactory::Get()->CreateActor(physicsWorld, ground, new ActorUserData(&land));
        ASSERT_TRUE(actor);

        Bullet* bullet = BulletSystem::Get()->FireBullet(
            shooter, Ogre::Vector3(0, 10, 0), Ogre::Vector3::NEGATIVE_UNIT_Z, nullptr, weapon, 1.0f, false, true);
        ASSERT_TRUE(bullet && bullet->m_physicsObject);
        // Replaces the firing speed of 300 with 10, so the shot drops almost straight down and
        // moves only about 6 units along z before it reaches the ground.
        PhysicsSystem::SetActorLinearVelocity(bullet->m_physicsObject, Ogre::Vector3(0, 0, -10));
        const float expiry = bullet->m_timeExpiry;
        float lowest = 10.0f;
        // Stops 0.05 s short of the expiry. An empty list after the loop therefore means that the
        // ground ended the shot, while a shot still listed there has missed it.
        while (!BulletSystem::Get()->GetBullets().empty() && world.GameTime() < expiry - 0.05f)
        {
            // Read before the frame is run, because the shot may be gone after it. The loop
            // condition has just made sure that there is a front element.
            lowest = std::min(lowest, BulletSystem::Get()->GetBullets().front()->GetPosition().y);
            RunFrames(1);
        }
        EXPECT_TRUE(BulletSystem::Get()->GetBullets().empty()) << "the shot lived until its time ran out";
        // It fell to the ground and went no deeper than one test's fall
        // (0.1 s at about 35 a second) before the ray across it ended it.
        EXPECT_LT(lowest, 3.0f);
        EXPECT_GT(lowest, -4.0f);
        // If the shot missed, it must not live on into the next case, where it would be the front
        // element and spoil the height readings.
        BulletSystem::Get()->DestroyAllBullets();
        // The ground is released before the next one is made at the same height; otherwise the
        // second case could pass on the first case's triangles.
        PhysicsFactory::Get()->ReleaseActor(actor);
        PhysicsSystem::Get()->Tick(1.0f / 60.0f);
    }
}

// Checks both sides of the least time between two hit tests for each scene kind: 0.1 s in a star
// system, 0.05 s on a landscape and 0.001 s in a station.
TEST_F(BulletSystemTest, HitTestsAreSpacedByTheSceneKind)
{
    struct Case
    {
        Scene* scene;
        float interval;
    };
    Landscape* landscape = world.MakeScene<Landscape>("Ground", false);
    Station* station = world.MakeScene<Station>("Inside", false);
    Bullet bullet;
    for (const Case& c : {Case{m_scene, 0.1f}, Case{landscape, 0.05f}, Case{station, 0.001f}})
    {
        SCOPED_TRACE(c.scene->GetName());
        // Each case counts from 10 s. In the star system 10.09 is too early and 10.101 is late
        // enough. The factors 0.9 and 1.01 keep clear of the exact limit, where float rounding
        // would decide the result.
        bullet.m_timeLastTest = 10.0f;
        world.SetGameTime(10.0f + c.interval * 0.9f);
        EXPECT_FALSE(BulletSystem::Get()->ShouldTestCollision(c.scene, &bullet, false));
        EXPECT_TRUE(BulletSystem::Get()->ShouldTestCollision(c.scene, &bullet, true)) << "expiry forces a test";
        world.SetGameTime(10.0f + c.interval * 1.01f);
        EXPECT_TRUE(BulletSystem::Get()->ShouldTestCollision(c.scene, &bullet, false));
    }
    // A shot at a person whose shield was up when it was fired tests always.
    bullet.m_alwaysTest = true;
    // The time equals that of the last test, so no interval has passed and only the flag can make
    // the answer true.
    world.SetGameTime(10.0f);
    EXPECT_TRUE(BulletSystem::Get()->ShouldTestCollision(m_scene, &bullet, false));
}

// Checks the visible side of a shot: its billboards come with it, the trail grows with flight
// time, and both billboards leave their sets when the shot ends.
TEST_F(BulletSystemTest, TrailsGrowToFullLengthAndShotsEndWithTheirObjects)
{
    Ship* shooter = world.EnterShip("scout", m_scene, Ogre::Vector3::ZERO);
    const WeaponStats weapon = MakeWeapon();
    Bullet* bullet = BulletSystem::Get()->FireBullet(shooter, Ogre::Vector3(0, 0, -20), Ogre::Vector3::NEGATIVE_UNIT_Z,
                                                     nullptr, weapon, 1.0f, false, true);
    ASSERT_TRUE(bullet && bullet->m_head && bullet->m_trail);
    // The set belongs to the description and not to one shot, so it outlasts the shot and can
    // still be asked for its count at the end.
    Ogre::BillboardSet* trails = m_scene->GetSceneManager()->getBillboardSet("bolt: Trail");
    EXPECT_EQ(trails->getNumBillboards(), 1);
    // From 1 to 10 at two thirds of 300 a second: full after 0.045 s.
    EXPECT_FLOAT_EQ(bullet->m_trail->getOwnHeight(), 1.0f);
    // Two frames make 0.04 s, just before the trail is full: 1 + 200 x 0.04 = 9.
    RunFrames(2, 0.02f);
    EXPECT_NEAR(bullet->m_trail->getOwnHeight(), 9.0f, 1e-3f);
    // The third frame reaches 0.06 s, past the 0.045 s needed. The billboard then gives up its own
    // size and is drawn with the default size of its set.
    RunFrames(1, 0.02f);
    EXPECT_FALSE(bullet->m_trail->hasOwnDimensions());
    EXPECT_NEAR(bullet->GetPosition().z, -20.0f - 300.0f * 0.06f, 1e-2f);
    // Its time runs out (range 1000 without a target): the billboards go.
    RunFrames(200, 0.02f);
    EXPECT_TRUE(BulletSystem::Get()->GetBullets().empty());
    EXPECT_EQ(trails->getNumBillboards(), 0);
    EXPECT_EQ(m_scene->GetSceneManager()->getBillboardSet("bolt: Head")->getNumBillboards(), 0);
}

// Reads the real data file instead of a made-up one and checks the entries by name, so renaming a
// shot there or emptying one of these fields fails here.
TEST(BulletDescriptions, TheGameFileHoldsEveryKindOfShot)
{
    TestSystems systems({"LogSystem", "OptionSystem", "TimeSystem", "BulletSystem"});
    BulletSystem* bullets = BulletSystem::Get();
    bullets->m_descriptionPath = shiptest::SpreadsheetPath("bullet.xml");
    bullets->Init();
    const BulletDesc* missile = bullets->LookupBulletDesc("missile");
    ASSERT_TRUE(missile);
    // The missile has a mesh, a ribbon trail and particles, unlike the plain head-and-trail shots,
    // which get by without a scene node.
    EXPECT_TRUE(missile->NeedsNode());
    EXPECT_EQ(missile->m_mesh, "Missile.mesh");
    EXPECT_FALSE(missile->m_ribbonTrailMaterial.empty());
    EXPECT_FALSE(missile->m_particles.empty());
    EXPECT_FALSE(missile->m_sound.empty());
    for (const char* name : {"beam bolt", "rifle shot", "bomb"})
    {
        const BulletDesc* desc = bullets->LookupBulletDesc(name);
        ASSERT_TRUE(desc) << name;
        EXPECT_FALSE(desc->m_headMaterial.empty()) << name;
    }
}

// Covers three outcomes of reading: a repeated name, paths that lead out of the data folder, and a
// file that is not well-formed XML.
TEST(BulletDescriptions, ReadingKeepsTheLaterNameDropsUnsafeFilesAndNamesABrokenFile)
{
    TestSystems systems({"OptionSystem", "TimeSystem", "BulletSystem"});
    ScopedLog log;
    TempDir dir;
    BulletSystem* bullets = BulletSystem::Get();
    // The second "a" changes the head width and brings one path that climbs with "..", one
    // absolute path and one plain file name. Only the first two are to be dropped; the rest of the
    // description is kept.
    bullets->m_descriptionPath = dir.Write("bullet.xml", R"(<bullets>
  <bullet><name>a</name><head_width>2</head_width></bullet>
  <bullet><name>a</name><head_width>3</head_width><sound>../../etc/passwd</sound>
    <particles>/abs/olute</particles><mesh>Good.mesh</mesh></bullet>
  <bullet><name>b</name></bullet>
</bullets>)");
    bullets->Init();
    const BulletDesc* a = bullets->LookupBulletDesc("a");
    ASSERT_TRUE(a);
    EXPECT_FLOAT_EQ(a->m_headWidth, 3.0f);
    EXPECT_TRUE(a->m_sound.empty());
    EXPECT_TRUE(a->m_particles.empty());
    EXPECT_EQ(a->m_mesh, "Good.mesh");
    // Defaults of a description that names nothing else.
    const BulletDesc* b = bullets->LookupBulletDesc("b");
    ASSERT_TRUE(b);
    // With no initial length given it equals the full length, so such a trail has nothing to grow.
    EXPECT_FLOAT_EQ(b->m_trailInitialLength, b->m_trailLength);
    EXPECT_TRUE(b->m_detachParticlesOnCollision);
    EXPECT_FALSE(b->NeedsNode());

    // Starts again with a fresh system, so the broken file is read without the descriptions from
    // the first part.
    BulletSystem::Destroy();
    BulletSystem::Create();
    // The bullet element is never closed, so the parser notices the fault at the closing tag of
    // the root, on the third line. That is the line number expected in the log.
    BulletSystem::Get()->m_descriptionPath = dir.Write("broken.xml", "<bullets>\n  <bullet><name>x</name>\n</bullets>");
    BulletSystem::Get()->Init();
    EXPECT_NE(log.Text().find("broken.xml"), std::string::npos);
    EXPECT_NE(log.Text().find("At line 3"), std::string::npos) << log.Text();
}

// Checks the range a shot gets from the distance between its starting point and its target. Only
// shots at a computer-run ship in a star system are shortened; those at the player or at nothing
// keep the weapon's full 1000.
TEST_F(BulletSystemTest, ShotsAtComputerRunTargetsLiveALittleLongerThanTheyNeed)
{
    Ship* shooter = world.EnterShip("scout", m_scene, Ogre::Vector3::ZERO);
    Ship* player = world.EnterShip("scout", m_scene, Ogre::Vector3(0, 0, -100));
    Ship* fleet = world.EnterShip("scout", m_scene, Ogre::Vector3(0, 0, -100));
    // Both possible targets stand at the same point, so being the player's ship is what separates
    // the two cases at distance 100.
    world.MakePlayers(player);
    const WeaponStats weapon = MakeWeapon();
    struct Case
    {
        const Ship* target;
        float distance;
        float range;
    };
    // 1.5 x the distance, within a quarter of the weapon's range and all of it.
    for (const Case& c : {Case{fleet, 100, 250}, Case{fleet, 400, 600}, Case{fleet, 900, 1000}, Case{player, 100, 1000},
                          Case{nullptr, 100, 1000}})
    {
        SCOPED_TRACE(c.distance);
        // Puts the start the given distance from the target along +z. The results are 150 raised
        // to the quarter, 250; then 600 as it is; then 1350 cut to 1000.
        const Ogre::Vector3 from =
            (c.target ? c.target->GetPosition() : Ogre::Vector3::ZERO) + Ogre::Vector3(0, 0, c.distance);
        EXPECT_FLOAT_EQ(BulletSystem::Get()->GetBulletRange(m_scene, shooter, weapon, c.target, from), c.range);
    }
    // Away from the stars every shot flies its weapon's whole range.
    Station* station = world.MakeScene<Station>("Inside", false);
    // The fleet ship is 100 away here, which in the star system would give 250, so the full range
    // comes from the scene kind.
    EXPECT_FLOAT_EQ(BulletSystem::Get()->GetBulletRange(station, shooter, weapon, fleet, Ogre::Vector3::ZERO), 1000);
}

// Checks how strongly a shot is drawn to its target at firing: fully when aimed straight at it,
// half at 10 degrees off, and not at all at 25.
TEST_F(BulletSystemTest, ThePlayersShotsBendTowardTargetsNearTheirLine)
{
    Ship* player = world.EnterShip("scout", m_scene, Ogre::Vector3::ZERO);
    Ship* target = world.EnterShip("scout", m_scene, Ogre::Vector3(0, 0, -400));
    world.MakePlayers(player);
    const WeaponStats weapon = MakeWeapon();
    struct Case
    {
        float degrees;
        float strength;
    };
    for (const Case& c : {Case{25, 0}, Case{10, 0.5f}, Case{0, 1}})
    {
        SCOPED_TRACE(c.degrees);
        // The start and the target both lie on the z axis, so turning -z about the y axis by the
        // given degrees makes exactly that angle between the shot's line and the target.
        const Ogre::Vector3 direction =
            Ogre::Quaternion(Ogre::Degree(c.degrees), Ogre::Vector3::UNIT_Y) * Ogre::Vector3::NEGATIVE_UNIT_Z;
        Bullet* bullet = BulletSystem::Get()->FireBullet(player, Ogre::Vector3(0, 0, -20), direction, target, weapon,
                                                         1.0f, false, true);
        ASSERT_TRUE(bullet);
        EXPECT_NEAR(bullet->m_autoAimStrength, c.strength, 0.01f);
        // A strength of zero also leaves the homing target at 0, although a target was passed to
        // FireBullet.
        EXPECT_EQ(bullet->m_homingTargetMID, c.strength > 0 ? target->GetMID() : 0);
    }
}

// Calls SteerBullet directly instead of running frames, so the shot turns but does not move, and
// its angle to the target changes only through steering or when the target is moved.
TEST_F(BulletSystemTest, AnAutoAimedShotStopsSteeringPastNinetyDegreesOrAfterItsTime)
{
    Ship* player = world.EnterShip("scout", m_scene, Ogre::Vector3::ZERO);
    Ship* target = world.EnterShip("scout", m_scene, Ogre::Vector3(0, 0, -400));
    world.MakePlayers(player);
    const WeaponStats weapon = MakeWeapon();
    const Ogre::Vector3 direction =
        Ogre::Quaternion(Ogre::Degree(10), Ogre::Vector3::UNIT_Y) * Ogre::Vector3::NEGATIVE_UNIT_Z;
    Bullet* bullet =
        BulletSystem::Get()->FireBullet(player, Ogre::Vector3(0, 0, -20), direction, target, weapon, 1.0f, false, true);
    ASSERT_TRUE(bullet && bullet->m_homingTargetMID == target->GetMID());
    // Within the angle and the time it turns toward the target.
    const float before = bullet->m_velocity.angleBetween(target->GetPosition() - bullet->GetPosition()).valueDegrees();
    // 0.1 s after firing is well inside the one second in which steering is allowed.
    world.SetGameTime(world.GameTime() + 0.1f);
    BulletSystem::Get()->SteerBullet(bullet, 0.1f);
    const float after = bullet->m_velocity.angleBetween(target->GetPosition() - bullet->GetPosition()).valueDegrees();
    EXPECT_LT(after, before);
    // Steering turns the velocity and keeps its length, so the shot still flies at 300.
    EXPECT_NEAR(bullet->m_velocity.length(), 300.0f, 1e-2f);

    // The target now lies behind the shot: no more turning.
    PhysicsSystem::Get()->SetMobilePosition(Ogre::Vector3(0, 0, 400), target);
    // The time is still within the second, so the angle alone must stop the turn. The velocity is
    // compared exactly, because a shot that no longer steers should not be touched.
    const Ogre::Vector3 straight = bullet->m_velocity;
    BulletSystem::Get()->SteerBullet(bullet, 0.1f);
    EXPECT_EQ(bullet->m_velocity, straight);

    // Back in front, but the second of space auto-aim has passed.
    PhysicsSystem::Get()->SetMobilePosition(Ogre::Vector3(50, 0, -400), target);
    // The target is now less than 18 degrees off the shot's course, so the angle would allow a
    // turn and a turn would show. Only the 1.01 s since firing can prevent it.
    world.SetGameTime(bullet->m_timeFired + 1.01f);
    BulletSystem::Get()->SteerBullet(bullet, 0.1f);
    EXPECT_EQ(bullet->m_velocity, straight);
}

// The two calls of FireBullet differ only in the last argument, which silences the shot when it is
// true.
TEST_F(BulletSystemTest, TheWatchedShipsShotsAreHeardSilentOnesAreNot)
{
    world.StartSound({{"weapon/bolt.wav", 440.0}});
    // The group of positioned sounds has to be unmuted, or the second shot would not be heard
    // either.
    SoundSystem::Get()->MuteChannelGroup(false, SoundSystem::Group3D);
    Ship* shooter = world.EnterShip("scout", m_scene, Ogre::Vector3::ZERO);
    world.MakePlayers(shooter);
    const WeaponStats weapon =
        MakeWeapon("<sound_fire>weapon/bolt.wav</sound_fire><sound_dist_fire_full_vol>300</sound_dist_fire_full_vol>");
    const Ogre::Vector3 ahead = Ogre::Vector3::NEGATIVE_UNIT_Z;
    ASSERT_TRUE(
        BulletSystem::Get()->FireBullet(shooter, Ogre::Vector3::ZERO, ahead, nullptr, weapon, 1.0f, true, true));
    // The silent shot comes first because a tone already playing would still be in the output and
    // spoil this reading.
    EXPECT_LT(world.ToneLevel(440.0), 0.005) << "a silent shot";
    ASSERT_TRUE(
        BulletSystem::Get()->FireBullet(shooter, Ogre::Vector3::ZERO, ahead, nullptr, weapon, 1.0f, true, false));
    EXPECT_GT(world.ToneLevel(440.0), 0.02);
}

TEST_F(BulletSystemTest, ShotsFlyingPastTheWatchedShipWhooshAtMostEveryThirdOfASecond)
{
    // The four space whooshes on one tone.
    std::vector<std::pair<std::string, double>> tones;
    // All four files carry the same 880 Hz, so the test hears a whoosh whichever of them is
    // played.
    for (const char* name : {"DopplerSciFi 8006_10_2", "DopplerSciFi 8006_10_2_pitchup", "DopplerSciFi 8006_10_3",
                             "DopplerSciFi 8006_10_3_pitchup"})
        tones.emplace_back(std::string("weapon/woosh/") + name + ".ogg", 880.0);
    world.StartSound(tones);
    SoundSystem* sound = SoundSystem::Get();
    sound->MuteChannelGroup(false, SoundSystem::Group3D);
    Ship* listener = world.EnterShip("scout", m_scene, Ogre::Vector3::ZERO);
    Ship* shooter = world.EnterShip("scout", m_scene, Ogre::Vector3(0, 0, -600));
    world.MakePlayers(listener);
    const WeaponStats weapon = MakeWeapon();

    // A shot from the side of the listener's ship passing it along +z; true
    // when its whoosh is heard.
    const auto pass = [&](uint32_t realMsBefore) {
        // The wait between whooshes runs on this clock and not on the game time, which the 12
        // frames move on by 0.2 s per pass. Counted in game time as well, the third pass would be
        // past the limit.
        TimeSystem::Get()->Advance(realMsBefore);
        BulletSystem::Get()->FireBullet(shooter, Ogre::Vector3(40, 0, -30), Ogre::Vector3::UNIT_Z, nullptr, weapon,
                                        1.0f, false, true);
        // 12 frames are 0.2 s or 60 units, taking the shot from z = -30 to z = 30, past the
        // listener at a side distance of 40.
        RunFrames(12);
        const bool heard = world.ToneLevel(880.0) > 0.02;
        // Let the whoosh play out.
        audiotest::Render(*sound->GetDevice(), 44100 * 5);
        // Silence is checked here so that a tone heard in the next pass must come from a new
        // whoosh and not from the tail of this one.
        EXPECT_LT(world.ToneLevel(880.0), 0.005);
        return heard;
    };
    EXPECT_TRUE(pass(0)) << "the first shot past";
    EXPECT_FALSE(pass(100)) << "0.1 s later";
    EXPECT_FALSE(pass(200)) << "0.3 s after the first";
    // Only a whoosh that was heard starts the wait again. Had the refused one 0.1 s earlier done
    // so, this one would be refused too.
    EXPECT_TRUE(pass(100)) << "0.4 s after the first";
    EXPECT_FALSE(pass(100)) << "0.1 s after that";
}

// Compares shooter and scene in three combinations to show that both matter: only a turret in the
// scene with the mother ship's script gets the full range.
TEST_F(BulletSystemTest, TheMotherShipsTurretsShootAsFarAsTheirWeaponsReach)
{
    Stellar* hive = world.MakeScene<Stellar>("Hive", false);
    hive->LoadXML(ParseElement("<stellar><name>Hive</name><scene_script>AlienStellar</scene_script></stellar>"));
    // The longer range depends on this script, so the test stops here if the description did not
    // give the scene one.
    ASSERT_NE(dynamic_cast<AlienStellarSceneScript*>(hive->GetSceneScript()), nullptr);
    SpaceTurret* turret = MakeObject<SpaceTurret>(FactionSystem::kFactionAlien, Ogre::Vector3(0, 0, 200));
    Ship* ship = world.EnterShip("scout", m_scene, Ogre::Vector3(0, 0, 300));
    Ship* fleet = world.EnterShip("scout", m_scene, Ogre::Vector3::ZERO);
    const WeaponStats weapon = MakeWeapon();
    struct Case
    {
        const char* what;
        const Scene* scene;
        const Mobile* shooter;
        float range;
    };
    // 100 away: elsewhere such a shot lives 1.5 x 100.
    const Case cases[] = {
        {"a turret by the mother ship", hive, turret, 1000.0f},
        {"a ship by the mother ship", hive, ship, 250.0f},
        {"a turret elsewhere", m_scene, turret, 250.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_FLOAT_EQ(
            BulletSystem::Get()->GetBulletRange(c.scene, c.shooter, weapon, fleet, Ogre::Vector3(0, 0, 100)), c.range);
    }
}

// Compares two shots at the same guard, with the shield down and then up, at a moment when the
// time since the last test is too short for a normal shot.
TEST_F(BulletSystemTest, AShotAtARaisedShieldIsTestedOnEveryStep)
{
    Ship* shooter = world.EnterShip("scout", m_scene, Ogre::Vector3(0, 0, 100));
    Person* guard = MakeObject<Person>(Faction_Zid, Ogre::Vector3::ZERO, 1.0f);
    const WeaponStats weapon = MakeWeapon();
    for (bool raised : {false, true})
    {
        SCOPED_TRACE(raised);
        // The shield has to be set before the shot is fired, because the shot takes note of it at
        // that point.
        guard->GetCombatData()->SetShieldRaised(raised);
        world.SetGameTime(20.0f);
        Bullet* shot = BulletSystem::Get()->FireBullet(shooter, Ogre::Vector3(0, 0, 90), Ogre::Vector3::NEGATIVE_UNIT_Z,
                                                       guard, weapon, 1.0f, false, true);
        ASSERT_NE(shot, nullptr);
        // Sets the last test to the current time. At 20.01 only 0.01 s of the star system's 0.1 s
        // has gone by, so a true answer can only come from the raised shield.
        shot->m_timeLastTest = 20.0f;
        // Well inside the star system's interval between two tests.
        world.SetGameTime(20.01f);
        EXPECT_EQ(BulletSystem::Get()->ShouldTestCollision(m_scene, shot, false), raised);
        BulletSystem::Get()->DestroyAllBullets();
    }
}

// Checks the wait that a launched missile puts on its target. The wait is not one fixed length, so
// each case tests just before the shortest and just after the longest, where the answer is
// certain.
TEST_F(BulletSystemTest, ComputerShipsTakeTurnsWithTheirMissilesAtOneTarget)
{
    BulletSystem* bullets = BulletSystem::Get();
    struct Case
    {
        const char* what;
        int difficulty;
        bool finalBattle;
        float surelyWaiting;  // the least wait less a little
        float surelyOver;     // the longest wait and a little
    };
    // The three plain cases differ in the least wait, 7.5, 5 and 4.125 s, and share the longest,
    // 15 s. On the way to the final battle both medium limits are 1.7 times as long: 8.5 and 25.5
    // s.
    const Case cases[] = {
        {"easy", CombatSystem::DifficultyEasy, false, 7.49f, 15.01f},
        {"medium", CombatSystem::DifficultyMedium, false, 4.99f, 15.01f},
        {"hard", CombatSystem::DifficultyHard, false, 4.12f, 15.01f},
        {"medium on the way to the final battle", CombatSystem::DifficultyMedium, true, 8.49f, 25.51f},
    };
    MID target = 500;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        CombatSystem::Get()->SetSpaceDifficulty(c.difficulty);
        WormholeSystem::Get()->SetPlayerOnPathToFinalBattle(c.finalBattle);
        // A new target for each case, because the clock goes back to 100 and a wait begun in the
        // case before could otherwise still count.
        ++target;
        world.SetGameTime(100.0f);
        // The first ship finds the target free and launches; the next waits.
        EXPECT_FALSE(bullets->IsMissileTargetOnCooldown(target));
        bullets->StartMissileTargetCooldown(target);
        EXPECT_TRUE(bullets->IsMissileTargetOnCooldown(target));
        EXPECT_FALSE(bullets->IsMissileTargetOnCooldown(target + 1000)) << "other targets are free";
        world.SetGameTime(100.0f + c.surelyWaiting);
        EXPECT_TRUE(bullets->IsMissileTargetOnCooldown(target));
        world.SetGameTime(100.0f + c.surelyOver);
        EXPECT_FALSE(bullets->IsMissileTargetOnCooldown(target));
    }
    // The flag belongs to the wormhole system and not to this test, so it is put back before the
    // last check.
    WormholeSystem::Get()->SetPlayerOnPathToFinalBattle(false);

    // A new game (a load) forgets the waits of the one before.
    world.SetGameTime(0.0f);
    // No time passes between the start of the wait and the reset, so only the reset can free the
    // target.
    bullets->StartMissileTargetCooldown(target);
    bullets->ResetState();
    EXPECT_FALSE(bullets->IsMissileTargetOnCooldown(target));
}

TEST_F(BulletSystemTest, AMountedTurretsShotPassesThroughItsShip)
{
    // The turret fires along -z through the ship it is mounted on at a
    // hostile ship beyond.
    SpaceTurret* turret = MakeObject<SpaceTurret>(FactionSystem::kFactionZid, Ogre::Vector3(0, 0, 20), 1.0f);
    // Without a mount named, this ship is simply a hostile one in the line of fire. That makes the
    // first pass the control: the shot stops here and the ship beyond is unhurt.
    Ship* mount = world.EnterShip("scout", m_scene, Ogre::Vector3(0, 0, -50));
    mount->SetFaction(FactionSystem::kFactionAlien);
    Ship* hostile = world.EnterShip("scout", m_scene, Ogre::Vector3(0, 0, -150));
    hostile->SetFaction(FactionSystem::kFactionAlien);
    const WeaponStats weapon = MakeWeapon();
    for (bool mounted : {false, true})
    {
        SCOPED_TRACE(mounted);
        // Read anew on each pass, since the first pass has already taken health from the mount.
        const float mountBefore = Health(mount);
        const float hostileBefore = Health(hostile);
        Bullet* shot = BulletSystem::Get()->FireBullet(turret, Ogre::Vector3(0, 0, 10), Ogre::Vector3::NEGATIVE_UNIT_Z,
                                                       nullptr, weapon, 1.0f, false, true);
        ASSERT_NE(shot, nullptr);
        // Named after firing but before any frame runs, so the shot knows which ship to pass
        // before its first hit test.
        if (mounted)
            shot->SetIgnoredMID(mount->GetMID());
        RunFrames(60);
        EXPECT_EQ(Health(mount) < mountBefore, !mounted);
        EXPECT_EQ(Health(hostile) < hostileBefore, mounted);
    }
}

// A shot passes through one object besides its shooter: naming a second is
// reported, and the second takes the place of the first.
TEST_F(BulletSystemTest, ASecondObjectToPassThroughIsReportedAndReplacesTheFirst)
{
    Bullet shot;
    shot.SetIgnoredMID(5);
    // Counted after the first object was named, so the one added report belongs to the second call
    // alone.
    const int before = world.Asserts();
    shot.SetIgnoredMID(6);
    EXPECT_EQ(world.Asserts(), before + 1);
    EXPECT_EQ(shot.m_ignoredMID, 6u);
}

// A hit on a prop names the prop; without one it is a fault and the shot
// flies on.
TEST_F(BulletSystemTest, AHitOnNoPropIsReportedAndTheShotFliesOn)
{
    Ship* shooter = world.EnterShip("scout", m_scene, Ogre::Vector3(0, 0, 50));
    const WeaponStats weapon = MakeWeapon();
    Bullet* shot = BulletSystem::Get()->FireBullet(shooter, Ogre::Vector3::ZERO, Ogre::Vector3::NEGATIVE_UNIT_Z,
                                                   nullptr, weapon, 1.0f, false, true);
    ASSERT_NE(shot, nullptr);
    // The hit is reported by calling the handler directly with no object, so no frames have to
    // run. Reports are compared with the count just before, since the counter runs on through the
    // test.
    int before = world.Asserts();
    BulletSystem::Get()->OnBulletHitEntity(shot, nullptr, Ogre::Vector3(0, 0, -5));
    EXPECT_EQ(world.Asserts(), before + 1);
    EXPECT_FALSE(shot->m_dead);
    // Nor on no ground.
    before = world.Asserts();
    BulletSystem::Get()->OnBulletHitLandscape(shot, nullptr, Ogre::Vector3(0, 0, -5));
    EXPECT_EQ(world.Asserts(), before + 1);
    EXPECT_FALSE(shot->m_dead);
}

// An impact shows one spark and sounds; when the impact system has no
// particle free it shows nothing and is not heard either.
TEST_F(BulletSystemTest, AnImpactWithNoSparkFreeIsNotHeard)
{
    constexpr double kImpactHz = 700.0;
    world.StartSound({{"combat/test_impact.ogg", kImpactHz}});
    SoundSystem::Get()->MuteChannelGroup(false, SoundSystem::Group3D);
    // The template has no emitters, so the particles in the pool come from impacts or from the
    // loop below and not from the template itself.
    Ogre::ParticleSystem* sparks =
        Ogre::ParticleSystemManager::getSingleton().createTemplate("Test/QuotaImpact", Ogre::RGN_DEFAULT);
    sparks->setDefaultDimensions(4.0f, 4.0f);
    // The qualified name calls the base class version and passes over any override in Stellar, so
    // only the part of the description that Scene reads, the impact particles among it, is applied
    // again.
    m_scene->Scene::LoadXML(ParseElement(
        "<stellar><name>Testing</name><bullet_impact_particles>Test/QuotaImpact</bullet_impact_particles></stellar>"));
    WeaponStats weapon = MakeWeapon("<sound_impact>combat/test_impact.ogg</sound_impact>"
                                    "<sound_impact_vol>1</sound_impact_vol>"
                                    "<sound_dist_impact_full_vol>500</sound_dist_impact_full_vol>");
    Bullet shot;
    // The shot is made by hand and not fired, so the weapon, whose impact sound is wanted, and a
    // velocity are filled in here.
    shot.m_weapon = &weapon;
    shot.m_velocity = Ogre::Vector3(200.0f, 0.0f, 0.0f);
    for (const bool free : {true, false})
    {
        SCOPED_TRACE(free);
        // Plays out 4.1 s of sound, so the impact of the first pass has died away before the
        // second is measured.
        audiotest::Render(*SoundSystem::Get()->GetDevice(), 4 * 44100 + 4410);
        if (!free)
        {
            // Every particle of the system's pool in use.
            Ogre::ParticleSystem* impacts = m_scene->GetSceneManager()->getParticleSystem("BulletImpact");
            // createParticle returns null once the pool is used up, which ends the loop with no
            // particle left for the next impact.
            while (impacts->createParticle())
            {
            }
        }
        BulletSystem::Get()->CreateImpact(&shot, Ogre::Vector3::ZERO);
        // The loop variable is also the expected result: a tone when a particle was free, and none
        // when the pool was full.
        EXPECT_EQ(world.ToneLevel(kImpactHz) > 0.01, free);
    }
    Ogre::ParticleSystemManager::getSingleton().removeTemplate("Test/QuotaImpact");
}

// A shot whose particles outlive it leaves them where it ended: its emitters
// stop and the smoke in flight dies out over half again its longest life,
// then goes with its node. Without a place the update reports it.
TEST_F(BulletSystemTest, ParticlesLeftBehindDieOutAfterTheirLife)
{
    Ogre::ParticleSystem* smoke =
        Ogre::ParticleSystemManager::getSingleton().createTemplate("Test/Smoke", Ogre::RGN_DEFAULT);
    // The life of 2 s sets the times below: half again as long is 3 s from the hit until the smoke
    // is removed.
    smoke->addEmitter("Point")->setTimeToLive(2.0f);
    world.SetGameTime(100.0f);
    BulletSystem::Get()->m_descriptionPath = world.Write("media/bullet.xml", R"(<bullets>
  <bullet><name>bolt</name><particles>Test/Smoke</particles></bullet>
</bullets>)");
    // A second Init after the one in the constructor, so that "bolt" now means the version with
    // particles. It must come before the shot is fired.
    BulletSystem::Get()->Init();
    Ship* shooter = world.EnterShip("scout", m_scene, Ogre::Vector3(0, 0, 50));
    // The near side of the device is at z = -55, so the shot reaches it after about 0.18 s, and
    // with tests 0.1 s apart it ends well within the 30 frames run first.
    MakeObject<Device>(FactionSystem::kFactionAlien, Ogre::Vector3(0, 0, -60));
    const WeaponStats weapon = MakeWeapon();
    ASSERT_TRUE(BulletSystem::Get()->FireBullet(shooter, Ogre::Vector3::ZERO, Ogre::Vector3::NEGATIVE_UNIT_Z, nullptr,
                                                weapon, 1.0f, false, true));
    const auto particleSystems = [this] {
        return m_scene->GetSceneManager()->getMovableObjects("ParticleSystem").size();
    };
    // Counted while the shot is flying, so its smoke is included. The same count after the hit
    // means the smoke was kept, and one less means it was removed.
    const size_t withShot = particleSystems();
    const auto nodes = [this] { return m_scene->GetSceneManager()->getRootSceneNode()->numChildren(); };
    RunFrames(30);
    ASSERT_TRUE(BulletSystem::Get()->GetBullets().empty()) << "the shot met the device";
    EXPECT_EQ(particleSystems(), withShot) << "its smoke stays";
    const size_t nodesWithSmoke = nodes();
    RunFrames(150);
    EXPECT_EQ(particleSystems(), withShot) << "2.5 s after the hit the smoke still dies out";
    // Brings the total to 240 frames or 4 s from firing, clear of the 3 s that follow the hit.
    RunFrames(60);
    EXPECT_EQ(particleSystems(), withShot - 1) << "3 s after it it is gone";
    EXPECT_EQ(nodes(), nodesWithSmoke - 1) << "with its node";

    // Takes the current scene away for a single update, which is expected to make one report. The
    // scene is put back right after, before anything else needs it.
    SceneSystem::Get()->SetCurrentScene(nullptr);
    const int before = world.Asserts();
    BulletSystem::Get()->Update(1.0f / 60.0f);
    EXPECT_EQ(world.Asserts(), before + 1);
    SceneSystem::Get()->SetCurrentScene(m_scene);
    // The template manager is a singleton and refuses a second template of the same name. The next
    // test makes "Test/Smoke" again, so it has to be removed here.
    Ogre::ParticleSystemManager::getSingleton().removeTemplate("Test/Smoke");
}

// A shot's particles hang on its own node; found elsewhere when the shot
// ends, that is reported: kept particles are not destroyed under another
// node, and particles to leave behind without a node are reported as well.
TEST_F(BulletSystemTest, ParticlesOffTheShotsNodeAreReportedWhenTheShotEnds)
{
    Ogre::ParticleSystem* smoke =
        Ogre::ParticleSystemManager::getSingleton().createTemplate("Test/Smoke", Ogre::RGN_DEFAULT);
    smoke->addEmitter("Point")->setTimeToLive(2.0f);
    Ship* shooter = world.EnterShip("scout", m_scene, Ogre::Vector3(0, 0, 50));
    const WeaponStats weapon = MakeWeapon();
    Ogre::SceneManager* manager = m_scene->GetSceneManager();
    // The first pass has particles that end with the shot, the second has particles that are left
    // behind. In both they are taken off the shot's node before it is destroyed.
    for (const bool leftBehind : {false, true})
    {
        SCOPED_TRACE(leftBehind);
        BulletSystem::Get()->m_descriptionPath =
            world.Write("media/bullet.xml", std::string("<bullets><bullet><name>bolt</name><particles>Test/Smoke"
                                                        "</particles><detach_particles_on_collision>") +
                                                (leftBehind ? "true" : "false") +
                                                "</detach_particles_on_collision></bullet></bullets>");
        BulletSystem::Get()->Init();
        Bullet* shot = BulletSystem::Get()->FireBullet(shooter, Ogre::Vector3::ZERO, Ogre::Vector3::NEGATIVE_UNIT_Z,
                                                       nullptr, weapon, 1.0f, false, true);
        ASSERT_TRUE(shot && shot->m_particles && shot->m_particles->GetSystem());
        Ogre::ParticleSystem* system = shot->m_particles->GetSystem();
        // After this the system hangs on no node. The second pass leaves it so, while the first
        // puts it under a node that does not belong to the shot.
        system->detachFromParent();
        Ogre::SceneNode* elsewhere = nullptr;
        if (!leftBehind)
        {
            elsewhere = manager->getRootSceneNode()->createChildSceneNode("Elsewhere");
            elsewhere->attachObject(system);
        }
        // A copy of the name, taken before the shot is destroyed, so that the manager can be asked
        // for the system without touching the pointer.
        const std::string name = system->getName();
        const int before = world.Asserts();
        BulletSystem::Get()->DestroyBullet(shot, true);
        EXPECT_EQ(world.Asserts(), before + 1);
        if (elsewhere)
        {
            EXPECT_TRUE(manager->hasParticleSystem(name)) << "not destroyed under another node";
        }
    }
    // 200 frames are about 3.3 s, longer than the 3 s that smoke with a life of 2 s is given to
    // die out, and they run before the template is removed.
    RunFrames(200);
    Ogre::ParticleSystemManager::getSingleton().removeTemplate("Test/Smoke");
}
