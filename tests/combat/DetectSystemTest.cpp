// Line-of-fire questions on real Bullet physics in a star system.
#include <gtest/gtest.h>

#include "combat/CombatSystem.h"
#include "combat/DetectSystem.h"
#include "objects/Device.h"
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
    Device* MakeDevice(int faction, const Ogre::Vector3& at)
    {
        Device tmpl;
        tmpl.SetFaction(faction);
        Device* device = new Device(tmpl);
        device->SetStoredPosition(at);
        PutInScene(*m_scene, device);
        device->SetActor(MakeActor(new ActorUserData(device), at, CollisionGroup_CollidableNonMovable));
        return device;
    }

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
    ASSERT_TRUE(shooter && target && shooter->GetActor() && target->GetActor());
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
        {
            device->RemoveFromScene();
            TakeFromScene(*m_scene, device);
            delete device;
        }
        PhysicsSystem::Get()->HandleDeletionList();
    }

    // Toward an empty point nothing is met, and a shooter of no faction
    // sees neither friends nor foes.
    EXPECT_EQ(DetectSystem::Get()->TestLineOfFireToPoint(shooter, Ogre::Vector3(0, 200, 0)),
              DetectSystem::LineOfFire_NothingHit);
    Device* foe = MakeDevice(enemy, between);
    EXPECT_EQ(DetectSystem::Get()->TestLineOfFire(Ogre::Vector3::ZERO, target, 0, shooter, nullptr),
              DetectSystem::LineOfFire_Other);
    EXPECT_EQ(DetectSystem::Get()->TestLineOfFireToPoint(shooter, Ogre::Vector3(0, 0, -300)),
              DetectSystem::LineOfFire_HostileInTheWay);
    EXPECT_TRUE(foe);
}
