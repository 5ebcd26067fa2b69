/*
 * Checks the text an ActorUserData gives for the thing behind a physics actor. The user data is
 * either built by hand around an owner or read back from the actor of a real trigger or debris
 * piece, and the whole string is compared. Asserts are counted rather than ending the run, so each
 * test also fixes how many are raised.
 */
#include <gtest/gtest.h>

#include <memory>

#include "core/LogSystem.h"
#include "objects/Mobile.h"
#include "physics/ActorUserData.h"
#include "physics/Debris.h"
#include "physics/GameObjectWorld.h"
#include "physics/Trigger.h"
#include "support/TestSupport.h"
#include "support/TestSystems.h"

namespace
{
TEST(ActorUserData, TextNamesTheKind)
{
    ScopedLog log;
    // An object asks the game whether it is quitting, and the player's
    // controls and camera whether they hold it, as it goes.
    TestSystems systems{TestSystems::kAll};
    Mobile ship(MobileType_Ship, false);
    ship.SetName("Kestrel");
    ActorUserData mobile(&ship);
    ActorUserData shield(MID(42));
    // The factory functions return raw pointers that the caller owns, so each goes straight into a
    // unique_ptr.
    std::unique_ptr<ActorUserData> box(ActorUserData::ForExtendedBulletPhysics(&ship));
    std::unique_ptr<ActorUserData> paged(ActorUserData::ForPagedGeometry());
    ActorUserData sphere(&ship);
    sphere.m_bIgnorePhysicsPosUpdates = true;

    EXPECT_EQ("Mobile: Kestrel", mobile.ToString());
    EXPECT_EQ("Shield User MID:42", shield.ToString());
    EXPECT_EQ("Extended Bullet Physics: Kestrel", box->ToString());
    EXPECT_EQ("PagedGeometry", paged->ToString());
    // The flag is added after two spaces, and only when set: mobile wraps the same ship and prints
    // without it.
    EXPECT_EQ("Mobile: Kestrel  m_bIgnorePhysicsPosUpdates=true", sphere.ToString());
    EXPECT_TRUE(mobile.m_bIsObstacle);
    EXPECT_EQ(nullptr, mobile.m_pExtendedBulletPhysicsOwner);
    EXPECT_EQ(0, LogSystem::Get()->GetCountedAssertTotal());
}

TEST(ActorUserData, TriggerAndDebrisTextsNameTheirOwners)
{
    GameObjectWorld world;
    auto ship = world.Make<Ship>(Ogre::Vector3::ZERO);
    Trigger beam(ship.get(), 5.0f, Ogre::Vector3::ZERO);
    Trigger gate(&world.GetScene(), 5.0f, Ogre::Vector3::ZERO);
    Debris piece("Prefab_Cube", Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY, Ogre::Vector3::ZERO,
                 Ogre::Vector3::ZERO, 5.0f, 1.0f);

    EXPECT_EQ("Trigger: Associated Mobile MID=" + std::to_string(ship->GetMID()),
              PhysicsSystem::GetActorUserData(beam.GetActor())->ToString());
    // Built from a scene instead of a ship, gate has no mobile, which prints as MID 0.
    EXPECT_EQ("Trigger: Associated Mobile MID=0", PhysicsSystem::GetActorUserData(gate.GetActor())->ToString());
    EXPECT_EQ("Debris: " + piece.GetEntity()->getName(), PhysicsSystem::GetActorUserData(piece.GetActor())->ToString());
    EXPECT_EQ(0, world.Asserts());
    world.Forget(ship.get());
}

TEST(ActorUserData, MissingOwnerAssertsAndPrintsUnknown)
{
    ScopedLog log;
    // The cast picks the Mobile constructor; a bare nullptr would fit several pointer types.
    ActorUserData empty(static_cast<Mobile*>(nullptr));
    EXPECT_EQ(1, LogSystem::Get()->GetCountedAssertTotal());
    EXPECT_EQ("unknown", empty.ToString());
    EXPECT_EQ("unknown", empty.ToString());
    // One assert came from the constructor and one from each ToString call: 1 + 2 = 3.
    EXPECT_EQ(3, LogSystem::Get()->GetCountedAssertTotal());
}
}
