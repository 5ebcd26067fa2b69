#include <gtest/gtest.h>

#include <OgreSubEntity.h>

#include "combat/ExplosionSystem.h"
#include "world/UniverseSystem.h"
#include "physics/GameObjectWorld.h"
#include "platform/physics/Actor.h"

namespace
{
// An asteroid that dies in the explosion "Blast".
struct BlastingRock : WithEntity<Asteroid>
{
    BlastingRock() { EditLook().SetExplosion("Blast"); }
};

TEST(MobileUpdate, AShipGivenMotionMovesItsActor)
{
    GameObjectWorld world;
    auto ship = world.Make<Ship>(Ogre::Vector3::ZERO);
    PhysicsFactory::Get()->CreateMobilePhysics(ship.get(), &world.GetScene(), false);
    ASSERT_NE(ship->Body().GetActor(), nullptr);
    ship->Body().SetVelocity(20.0f);
    ship->Body().SetStrafe(5.0f, 0.0f);

    ship->Update(0.05f);
    world.Run(20);
    // A second forward (-z) at 20 and to the right (+x) at 5.
    const physics::Vec3 at = ship->Body().GetActor()->Position();
    EXPECT_NEAR(at.z, -20.0f, 0.5f);
    EXPECT_NEAR(at.x, 5.0f, 0.5f);
    PhysicsFactory::Get()->ReleaseMobileActor(ship.get());
    world.Forget(ship.get());
}

TEST(MobileDeath, AKilledObjectStopsCollidingAndGoesAfterItsExplosionsDelay)
{
    GameObjectWorld world;
    TempDir dir;
    ExplosionSystem::Get()->m_descriptionPath =
        dir.Write("explosion.xml", "<explosions><explosion_desc><name>Blast</name>"
                                   "<deletion_delay>2.5</deletion_delay></explosion_desc></explosions>");
    ExplosionSystem::Get()->Init();

    // A ship flying at a rock; the rock dies first when asked.
    for (const bool killed : {false, true})
    {
        SCOPED_TRACE(killed);
        auto ship = world.Make<Ship>(Ogre::Vector3(-120.0f, 0.0f, 0.0f));
        auto rock = world.MakeAs<BlastingRock>(Ogre::Vector3::ZERO);
        PhysicsFactory::Get()->CreateMobilePhysics(ship.get(), &world.GetScene(), false);
        PhysicsFactory::Get()->CreateMobilePhysics(rock.get(), &world.GetScene(), true);
        ship->Body().GetActor()->SetLinearVelocity(physics::Vec3(100.0f, 0.0f, 0.0f));
        const MID rockMID = rock->GetMID();
        if (killed)
        {
            rock->TakeDamage(1000.0f, 0, 0, 0);
            // The materials start their death effect.
            EXPECT_TRUE(rock->GetEntity()->getSubEntity(0)->hasCustomParameter(HealthData::kShaderTimeParameter));
        }
        world.Run(40);
        // Through the dead rock, stopped by the live one.
        EXPECT_EQ(killed, ship->Body().GetActor()->Position().x > 50.0f) << ship->Body().GetActor()->Position().x;
        PhysicsFactory::Get()->ReleaseMobileActor(ship.get());
        world.Forget(ship.get());
        if (!killed)
        {
            PhysicsFactory::Get()->ReleaseMobileActor(rock.get());
            world.Forget(rock.get());
            continue;
        }
        // The scene deletes the remains once the explosion is over.
        rock.release();
        world.GetScene().ProcessDeleteQueue(2.0f, false);
        EXPECT_NE(UniverseSystem::Get()->GetMobile(rockMID), nullptr);
        world.GetScene().ProcessDeleteQueue(1.0f, false);
        EXPECT_EQ(UniverseSystem::Get()->GetMobile(rockMID), nullptr);
    }
}
}
