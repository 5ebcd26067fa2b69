// Line-of-fire questions on real Bullet physics in a star system.
#include <gtest/gtest.h>

#include "core/OptionSystem.h"

#include <algorithm>
#include <memory>

#include <OgreFrustum.h>

#include "combat/Bullet.h"
#include "combat/CombatSystem.h"
#include "combat/DetectSystem.h"
#include "core/LogSystem.h"
#include "app/GameFlightWorld.h"
#include "objects/Asteroid.h"
#include "objects/Device.h"
#include "objects/Planet.h"
#include "objects/Ship.h"
#include "objects/Wormhole.h"
#include "strategy/FactionSystem.h"
#include "physics/ActorUserData.h"
#include "platform/physics/World.h"
#include "support/ShipWorld.h"
#include "world/Landscape.h"

namespace
{
class DetectSystemTest : public ::testing::Test
{
protected:
    DetectSystemTest() { m_scene = world.MakeFlightScene("Testing"); }

    // A static sphere (or box for the ground) at the point standing for the
    // record's owner.
    physics::Actor* MakeActor(ActorUserData* data, const Ogre::Vector3& at, uint32_t group)
    {
        physics::ActorDesc desc;
        desc.pose = physics::Pose(PhysicsSystem::ToPhysics(at));
        physics::ShapeDesc shape;
        shape.type = physics::ShapeType::Sphere;
        shape.radius = 5.0f;
        shape.group = group;
        desc.shapes.push_back(shape);
        return PhysicsFactory::Get()->CreateActor(m_scene->GetPhysicsScene(), desc, data);
    }
    Device* MakeDevice(int faction, const Ogre::Vector3& at, uint32_t group = CollisionGroup_CollidableNonMovable)
    {
        Device tmpl;
        tmpl.SetFaction(faction);
        Device* device = new Device(tmpl);
        device->SetStoredPosition(at);
        PutInScene(*m_scene, device);
        device->Body().SetActor(MakeActor(new ActorUserData(device), at, group));
        m_devices.push_back(device);
        return device;
    }
    void RemoveDevice(Device* device)
    {
        device->RemoveFromScene();
        TakeFromScene(*m_scene, device);
        m_devices.erase(std::find(m_devices.begin(), m_devices.end(), device));
        delete device;
    }
    ~DetectSystemTest() override
    {
        while (!m_devices.empty())
            RemoveDevice(m_devices.back());
        PhysicsSystem::Get()->HandleDeletionList();
    }
    static int Asserts() { return LogSystem::Get()->GetCountedAssertTotal(); }

    std::vector<Device*> m_devices;

    shiptest::ShipWorld world;
    Stellar* m_scene = nullptr;
    Landscape m_land;
};
}

TEST_F(DetectSystemTest, LineOfFireNamesWhatStandsInTheWay)
{
    const int side = FactionSystem::kFactionZid;
    const int enemy = FactionSystem::kFactionAlien;
    ASSERT_TRUE(FactionSystem::Get()->AreFactionsHostile(side, enemy));
    Ship* shooter = world.EnterShip("scout", m_scene, Ogre::Vector3::ZERO);
    Ship* target = world.EnterShip("scout", m_scene, Ogre::Vector3(0, 0, -300));
    ASSERT_TRUE(shooter && target && shooter->Body().GetActor() && target->Body().GetActor());
    shooter->SetFaction(side);
    target->SetFaction(enemy);

    // Something at z = -150 between the two, or nothing.
    enum Blocker
    {
        None,
        Ground,
        NoFaction,
        Friend,
        Foe
    };
    struct Case
    {
        Blocker blocker;
        int result;
    };
    const Case cases[] = {{None, DetectSystem::LineOfFire_TargetHit},
                          {Ground, DetectSystem::LineOfFire_Landscape},
                          {NoFaction, DetectSystem::LineOfFire_Other},
                          {Friend, DetectSystem::LineOfFire_FriendlyInTheWay},
                          {Foe, DetectSystem::LineOfFire_HostileInTheWay}};
    const Ogre::Vector3 between(0, 0, -150);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.blocker);
        physics::Actor* ground = nullptr;
        Device* device = nullptr;
        if (c.blocker == Ground)
            ground = MakeActor(new ActorUserData(&m_land), between, CollisionGroup_CollidableTerrain);
        else if (c.blocker != None)
            device = MakeDevice(c.blocker == NoFaction ? 0 : c.blocker == Friend ? side : enemy, between);

        Ogre::Vector3 point;
        EXPECT_EQ(DetectSystem::Get()->TestLineOfFireFrom(shooter, target, &point), c.result);
        if (c.blocker != None)
        {
            EXPECT_NEAR(point.z, -145.0f, 0.1f) << "the near side of the blocker";
        }
        // The same line from the shooter's place for a shooter of its faction.
        EXPECT_EQ(DetectSystem::Get()->TestLineOfFire(Ogre::Vector3::ZERO, target, side, shooter, nullptr), c.result);

        if (ground)
            PhysicsFactory::Get()->ReleaseActor(ground);
        if (device)
            RemoveDevice(device);
        PhysicsSystem::Get()->HandleDeletionList();
    }

    // A shooter of no faction sees neither friends nor foes.
    Device* foe = MakeDevice(enemy, between);
    ASSERT_TRUE(foe);
    EXPECT_EQ(DetectSystem::Get()->TestLineOfFire(Ogre::Vector3::ZERO, target, 0, shooter, nullptr),
              DetectSystem::LineOfFire_Other);
}

TEST_F(DetectSystemTest, NearbyObjectsComeByTheirGroupsOnceEach)
{
    const Ogre::Vector3 centre(0, 0, -100);
    Device* solid = MakeDevice(0, centre + Ogre::Vector3(3, 0, 0));
    Device* ghost = MakeDevice(0, centre + Ogre::Vector3(-3, 0, 0), CollisionGroup_NonCollidable);
    Device* jumping = MakeDevice(0, centre + Ogre::Vector3(0, 3, 0), CollisionGroup_JumpSpace);
    MakeDevice(0, centre + Ogre::Vector3(0, 0, 40));
    // A second shape of the solid device and a hit shape standing for it.
    MakeActor(new ActorUserData(solid), centre + Ogre::Vector3(4, 0, 0), CollisionGroup_CollidableNonMovable);
    MakeActor(ActorUserData::ForExtendedBulletPhysics(ghost), centre + Ogre::Vector3(0, -20, 0),
              CollisionGroup_ExtendedBulletPhysics);

    DetectSystem* detect = DetectSystem::Get();
    struct Case
    {
        float radius;
        bool noncollidable;
        std::set<Mobile*> found;
    };
    const Case cases[] = {
        {10.0f, false, {solid}},
        {10.0f, true, {solid, ghost}},
        {20.0f, false, {solid, ghost}},  // through its hit shape below
    };
    for (const Case& c : cases)
        EXPECT_EQ(detect->QueryNearbyMobiles(centre, c.radius, true, c.noncollidable), c.found)
            << c.radius << " " << c.noncollidable;
    // The plain queries take the same groups: no jump space.
    EXPECT_EQ(detect->QueryNearbyMobiles(centre, 10.0f), (std::set<Mobile*>{solid}));
    EXPECT_EQ(detect->QueryNearbyMobiles(centre, 10.0f, true, true).count(jumping), 0u) << "never jump space";
    std::vector<Mobile*> collected;
    detect->CollectNearbyMobiles(centre, 10.0f, collected);
    EXPECT_EQ(collected, std::vector<Mobile*>{solid});
    EXPECT_TRUE(detect->QueryNearbyMobiles(centre + Ogre::Vector3(0, 0, 20), 1.0f, true, true).empty());

    // A shape of the ground alone among the nearby-object groups is a
    // fault, reported by each query that meets it.
    MakeActor(new ActorUserData(&m_land), centre + Ogre::Vector3(0, 0, 60), CollisionGroup_CollidableNonMovable);
    const int before = Asserts();
    EXPECT_TRUE(detect->QueryNearbyMobiles(centre + Ogre::Vector3(0, 0, 60), 1.0f, true, false).empty());
    EXPECT_TRUE(detect->QueryNearbyMobiles(centre + Ogre::Vector3(0, 0, 60), 1.0f).empty());
    EXPECT_EQ(Asserts(), before + 2);
}

// A shape that stands both for an object and for another's hit shape
// answers a ray for the hit shape's owner.
TEST_F(DetectSystemTest, ARayNamesTheOwnerOfAHitShapeFirst)
{
    Device* device = MakeDevice(0, Ogre::Vector3(0, 0, -250));
    Device* owner = MakeDevice(0, Ogre::Vector3(0, 300, 0));
    auto* both = new ActorUserData(device);
    both->m_pExtendedBulletPhysicsOwner = owner;
    MakeActor(both, Ogre::Vector3(0, 0, -150), CollisionGroup_CollidableNonMovable);
    Ogre::Vector3 point;
    Mobile* hit = nullptr;
    ASSERT_TRUE(
        DetectSystem::Get()->RayCastDefault(Ogre::Vector3::ZERO, Ogre::Vector3::NEGATIVE_UNIT_Z, 400.0f, point, hit));
    EXPECT_EQ(hit, owner);
}

TEST_F(DetectSystemTest, TheFrustumFindsWhatTheViewHolds)
{
    // From the origin toward -z, 60 degrees wide, as far as 1000.
    Ogre::Frustum view("view");
    view.setFOVy(Ogre::Degree(60));
    view.setAspectRatio(1.0f);
    view.setNearClipDistance(1.0f);
    view.setFarClipDistance(1000.0f);
    struct Case
    {
        Ogre::Vector3 at;
        uint32_t group;
        bool seen;
    };
    const Case cases[] = {
        {{0, 0, -100}, CollisionGroup_CollidableNonMovable, true},
        {{40, 40, -100}, CollisionGroup_CollidableNonMovable, true},
        {{0, 0, 100}, CollisionGroup_CollidableNonMovable, false},
        {{300, 0, -100}, CollisionGroup_CollidableNonMovable, false},
        {{0, 0, -1200}, CollisionGroup_CollidableNonMovable, false},
        {{0, 0, -200}, CollisionGroup_NonCollidable, false},
    };
    std::vector<Device*> devices;
    for (const Case& c : cases)
        devices.push_back(MakeDevice(0, c.at, c.group));
    const std::set<Mobile*> seen = DetectSystem::Get()->QueryMobilesInFrustum(view);
    for (size_t i = 0; i < devices.size(); ++i)
        EXPECT_EQ(seen.count(devices[i]), cases[i].seen ? 1u : 0u) << cases[i].at;
}

TEST_F(DetectSystemTest, APathIsClearUnlessSomethingButTheMoverStandsInIt)
{
    Ship* mover = world.EnterShip("scout", m_scene, Ogre::Vector3::ZERO);
    ASSERT_TRUE(mover && mover->Body().GetActor());
    DetectSystem* detect = DetectSystem::Get();
    const Ogre::Vector3 ahead = Ogre::Vector3::NEGATIVE_UNIT_Z;
    EXPECT_EQ(detect->TestPathClear(mover, ahead, 300.0f), DetectSystem::LineOfFire_NothingHit)
        << "its own shapes never block it";
    MakeDevice(0, Ogre::Vector3(0, 0, -250), CollisionGroup_JumpSpace);
    EXPECT_EQ(detect->TestPathClear(mover, ahead, 300.0f), DetectSystem::LineOfFire_NothingHit)
        << "jump space is no obstacle";
    MakeDevice(0, Ogre::Vector3(0, 0, -150));
    EXPECT_EQ(detect->TestPathClear(mover, ahead, 300.0f), DetectSystem::LineOfFire_Other);
    EXPECT_EQ(detect->TestPathClear(mover, ahead, 100.0f), DetectSystem::LineOfFire_NothingHit) << "short of it";
    EXPECT_EQ(detect->TestPathClear(mover, Ogre::Vector3::UNIT_X, 300.0f), DetectSystem::LineOfFire_NothingHit);

    // A direction of length 2 is reported and then used as a unit vector.
    const int before = Asserts();
    EXPECT_EQ(detect->TestPathClear(mover, ahead * 2.0f, 100.0f), DetectSystem::LineOfFire_NothingHit);
    EXPECT_EQ(Asserts(), before + 1);
    EXPECT_EQ(detect->TestPathClear(nullptr, ahead, 100.0f), DetectSystem::LineOfFire_Error);
}

TEST_F(DetectSystemTest, TheDefaultRayPassesShotsAndStopsAtTheFirstObject)
{
    Bullet shot;
    MakeActor(new ActorUserData(&shot), Ogre::Vector3(0, 0, -50), CollisionGroup_Bullet);
    Device* device = MakeDevice(0, Ogre::Vector3(0, 0, -150));
    MakeDevice(0, Ogre::Vector3(0, 0, -250));
    Ogre::Vector3 point;
    Mobile* hit = nullptr;
    ASSERT_TRUE(
        DetectSystem::Get()->RayCastDefault(Ogre::Vector3::ZERO, Ogre::Vector3::NEGATIVE_UNIT_Z, 400.0f, point, hit));
    EXPECT_EQ(hit, device);
    EXPECT_NEAR(point.z, -145.0f, 0.1f);
    EXPECT_FALSE(
        DetectSystem::Get()->RayCastDefault(Ogre::Vector3::ZERO, Ogre::Vector3::NEGATIVE_UNIT_Z, 100.0f, point, hit));
}

TEST_F(DetectSystemTest, ARayAlongADirectionOffUnitLengthGoesAsAUnitOneAndTheFirstIsLoggedWithItsStack)
{
    MakeDevice(0, Ogre::Vector3(0, 0, -150));
    OptionSystem::Get()->m_displayAssertAlert = true;
    LogSystem* log = LogSystem::Get();
    struct Case
    {
        float length;
        int asserts;
        bool logged;
    };
    // Every direction off unit length goes as a unit one; one far off is
    // reported each time; only the first of the run is logged, with the
    // stack that asked, while asserts are shown.
    for (const Case c : {Case{1.0f, 0, false}, Case{1.002f, 0, true}, Case{1.1f, 1, false}, Case{2.0f, 1, false}})
    {
        SCOPED_TRACE(c.length);
        const int asserts = Asserts();
        const int errors = log->GetErrorCount();
        Ogre::Vector3 point;
        Mobile* hit = nullptr;
        ASSERT_TRUE(DetectSystem::Get()->RayCastDefault(Ogre::Vector3::ZERO, Ogre::Vector3::NEGATIVE_UNIT_Z * c.length,
                                                        200.0f, point, hit));
        EXPECT_NEAR(point.z, -145.0f, 0.1f);
        EXPECT_EQ(Asserts(), asserts + c.asserts);
        EXPECT_EQ(log->GetErrorCount() > errors, c.logged);
    }
    OptionSystem::Get()->m_displayAssertAlert = false;
}

TEST_F(DetectSystemTest, AnEnemyNearIsAHostileFighterInReachNotARockAPlanetAWormholeOrAJumpingShip)
{
    GameFlightWorld::Install();
    const int side = FactionSystem::kFactionZid;
    const int enemy = FactionSystem::kFactionAlien;
    ASSERT_TRUE(FactionSystem::Get()->AreFactionsHostile(side, enemy));
    DetectSystem* detect = DetectSystem::Get();
    const Ogre::Vector3 here(0, 0, -100);
    const int asserts = Asserts();
    std::vector<std::unique_ptr<Mobile>> placed;
    const auto place = [&](std::unique_ptr<Mobile> mobile, int faction) {
        mobile->SetFaction(faction);
        mobile->SetStoredPosition(here + Ogre::Vector3(10, 0, 0));
        PutInScene(*m_scene, mobile.get());
        placed.push_back(std::move(mobile));
        return placed.back().get();
    };
    // Copies of templates, each with an id of its own. None of these is an
    // enemy near, whatever its faction.
    const Asteroid rock;
    const Planet planet;
    const Wormhole wormhole;
    const Ship ship;
    const Device device;
    place(std::make_unique<Asteroid>(rock), enemy);
    place(std::make_unique<Planet>(planet), enemy);
    place(std::make_unique<Wormhole>(wormhole), enemy);
    Ship* leaving = static_cast<Ship*>(place(std::make_unique<Ship>(ship), enemy));
    leaving->SetTimeJumpInit(5.0f);
    place(std::make_unique<Device>(device), Faction_Neutral);
    EXPECT_FALSE(detect->IsEnemyNear(m_scene, side, here, 50.0f));
    // A hostile device in reach is; out of reach it is not; nobody is the
    // enemy of a neutral side.
    Mobile* turret = place(std::make_unique<Device>(device), enemy);
    EXPECT_TRUE(detect->IsEnemyNear(m_scene, side, here, 50.0f));
    EXPECT_FALSE(detect->IsEnemyNear(m_scene, side, here, 5.0f));
    EXPECT_FALSE(detect->IsEnemyNear(m_scene, Faction_Neutral, here, 50.0f));
    // The leaving ship counts again once its jump is called off.
    TakeFromScene(*m_scene, turret);
    leaving->SetTimeJumpInit(-1.0f);
    EXPECT_TRUE(detect->IsEnemyNear(m_scene, side, here, 50.0f));
    EXPECT_EQ(Asserts(), asserts);
    for (const auto& mobile : placed)
        if (mobile.get() != turret)
            TakeFromScene(*m_scene, mobile.get());
}

TEST_F(DetectSystemTest, NearbyObjectsComeInTheOrderOfTheirIdsWhereverTheyLieInMemory)
{
    const Ogre::Vector3 centre(0, 0, -100);
    DetectSystem* detect = DetectSystem::Get();
    // Six devices side by side, made in turn (so their ids rise), and the
    // place in that turn of each one the query lists.
    const auto make = [&] {
        std::vector<Device*> made;
        for (int k = 0; k < 6; ++k)
            made.push_back(MakeDevice(0, centre + Ogre::Vector3(3.0f * float(k) - 7.0f, 0, 0)));
        return made;
    };
    const auto listed = [&](const std::vector<Device*>& made) {
        std::vector<Mobile*> found;
        detect->CollectNearbyMobiles(centre, 30.0f, found);
        std::vector<long> turns;
        MID last = 0;
        for (Mobile* mobile : found)
        {
            EXPECT_GT(mobile->GetMID(), last);
            last = mobile->GetMID();
            turns.push_back(std::find(made.begin(), made.end(), mobile) - made.begin());
        }
        return turns;
    };
    std::vector<Device*> first = make();
    const std::vector<long> firstTurns = listed(first);
    EXPECT_EQ(firstTurns, (std::vector<long>{0, 1, 2, 3, 4, 5}));
    // Freed first to last, the memory is handed out again last to first:
    // the second six lie the other way round, and come in the same order.
    for (Device* device : first)
        RemoveDevice(device);
    PhysicsSystem::Get()->HandleDeletionList();
    const std::vector<Device*> second = make();
    EXPECT_EQ(listed(second), firstTurns);
}
