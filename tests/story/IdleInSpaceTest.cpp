// When the player flying a ship may be given messages: in a star system,
// with his ship neither jumping nor docking, and not in a wormhole's tunnel.
// (A landing ship is in a landscape, which is no star system.)
#include <gtest/gtest.h>

#include "core/TimeSystem.h"
#include "objects/Ship.h"
#include "story/ConversationSystem.h"
#include "support/ShipWorld.h"
#include "world/Stellar.h"

TEST(PlayerIdleInSpace, AShipFlyingFreeMayBeToldAndOneJumpingDockingOrInATunnelMayNot)
{
    shiptest::ShipWorld world;
    Stellar* velmora = world.MakeFlightScene("Velmora");
    Ship* ship = world.EnterShip("scout", velmora, Ogre::Vector3::ZERO);
    ASSERT_TRUE(ship);
    world.MakePlayers(ship);
    const ConversationSystem* talk = ConversationSystem::Get();
    ASSERT_TRUE(talk->IsPlayerIdleInSpace()) << "flying free in a star system";

    const float now = TimeSystem::Get()->GetGameTime();
    ship->SetTimeJumpInit(now);
    EXPECT_FALSE(talk->IsPlayerIdleInSpace()) << "a jump asked for";
    ship->SetTimeJumpEngage(now);
    EXPECT_FALSE(talk->IsPlayerIdleInSpace()) << "jumping";
    ship->SetTimeJumpEngage(-1.0f);
    ship->SetTimeJumpInit(-1.0f);
    ASSERT_TRUE(talk->IsPlayerIdleInSpace());

    ship->SetDockingStation(4321);
    EXPECT_FALSE(talk->IsPlayerIdleInSpace()) << "docking";
    ship->SetDockingStation(0);
    ASSERT_TRUE(talk->IsPlayerIdleInSpace());

    velmora->LoadXML(ParseElement(
        "<stellar><name>Velmora</name><galaxy>Inner Reach</galaxy><skybox></skybox>"
        "<stable_point>0 0 0</stable_point><stable_point>0 0 -5000</stable_point><allow_pirates>false</allow_pirates>"
        "</stellar>"));
    ASSERT_TRUE(velmora->HasStablePoints());
    EXPECT_FALSE(talk->IsPlayerIdleInSpace()) << "in a wormhole's tunnel";
    EXPECT_EQ(world.Asserts(), 0);
}
