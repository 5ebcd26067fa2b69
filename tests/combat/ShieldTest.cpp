// The shield as the ship's health: binding the ship's health to it, its
// regeneration rules, a shield without health, and the bubble that a hit
// shows and the pulse hides again.
#include <gtest/gtest.h>

#include <OgreEntity.h>
#include <OgreMaterial.h>
#include <OgreMaterialManager.h>
#include <OgreMesh.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

#include <algorithm>
#include <cmath>

#include "combat/HealthData.h"
#include "objects/Shield.h"
#include "story/IntroSystem.h"
#include "strategy/Faction.h"
#include "support/ShipWorld.h"

using shiptest::ShipWorld;

namespace
{
// A hit of some damage now: the health drops and the ship remembers it.
void Hit(Ship* ship, float damage)
{
    HealthData* health = ship->GetHealthData();
    health->m_health -= damage;
    health->OnDamaged(0, 0, damage, 0, Ogre::ColourValue::White);
    ship->GetShield()->OnHit();
}
}

TEST(Shield, PendingRegenerationOfAFullShieldComesAtOnceAfterTheFirstHit)
{
    // A scout's Light Shield holds 200 and regains 5 a second.
    ShipWorld world;
    Stellar* far = world.MakeScene<Stellar>("Far", false);
    Ship* ship = world.MakeShip("scout", far);
    HealthData* health = ship->GetHealthData();
    Shield* shield = ship->GetShield();
    ASSERT_FLOAT_EQ(health->m_maxHealth, 200.0f);
    shield->SetLastRegenTime(world.GameTime());
    // A minute at full health: nothing to do, and the time is not stamped.
    world.SetGameTime(world.GameTime() + 60.0f);
    shield->Regenerate();
    EXPECT_FLOAT_EQ(health->m_health, 200.0f);
    // Hit to 50: the next regeneration adds the minute's 300, capped at 200.
    Hit(ship, 150.0f);
    shield->Regenerate();
    EXPECT_FLOAT_EQ(health->m_health, 200.0f);
    // Now stamped: a second later from 100 it adds 5.
    Hit(ship, 100.0f);
    shield->Regenerate();
    world.SetGameTime(world.GameTime() + 1.0f);
    shield->Regenerate();
    EXPECT_FLOAT_EQ(health->m_health, 105.0f);
    // A last regeneration after now is reported once and mends nothing.
    shield->SetLastRegenTime(world.GameTime() + 10.0f);
    const int asserts = world.Asserts();
    shield->Regenerate();
    EXPECT_EQ(world.Asserts(), asserts + 1);
    EXPECT_FLOAT_EQ(health->m_health, 105.0f);
    EXPECT_FLOAT_EQ(shield->GetLastRegenTime(), world.GameTime());
}

TEST(Shield, AShieldNeverStampedRegainsTheWholeTimeOnItsFirstHit)
{
    // Never damaged, so never stamped: the first hit's next update counts
    // every second of the game so far (10 s at 5 a second mends 50 of 60).
    ShipWorld world;
    Stellar* far = world.MakeScene<Stellar>("Far", false);
    Ship* ship = world.MakeShip("scout", far);
    HealthData* health = ship->GetHealthData();
    Shield* shield = ship->GetShield();
    ASSERT_FLOAT_EQ(shield->GetLastRegenTime(), -1.0f);
    world.SetGameTime(9.0f);
    Hit(ship, 60.0f);
    shield->Regenerate();
    EXPECT_FLOAT_EQ(health->m_health, 190.0f);
    EXPECT_FLOAT_EQ(shield->GetLastRegenTime(), 9.0f);
}

TEST(Shield, ABattleshipMendsOnlyTwentySecondsAfterItsLastHitUnlessItIsAlien)
{
    // The battleship's Capital Shield regains 20 a second.
    struct Case
    {
        const char* name;
        int faction;  // -1: the template's
        float hitEvery;
        bool heals;
    };
    const Case cases[] = {
        {"hit every 10 s: never", -1, 10.0f, false},
        {"alien, hit every 10 s: all the time", Faction_Alien, 10.0f, true},
        {"hit every 25 s: between hits", -1, 25.0f, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ShipWorld world;
        Stellar* far = world.MakeScene<Stellar>("Far", false);
        Ship* ship = world.MakeShip("battleship", far);
        if (c.faction >= 0)
            ship->SetFaction(c.faction);
        HealthData* health = ship->GetHealthData();
        Hit(ship, 4000.0f);
        ship->GetShield()->Regenerate();
        float lowest = health->m_health;
        float healed = 0.0f;
        for (float t = 1.0f; t <= 100.0f; t += 1.0f)
        {
            world.SetGameTime(world.GameTime() + 1.0f);
            if (std::fmod(t, c.hitEvery) == 0.0f)
                Hit(ship, 10.0f);
            const float before = health->m_health;
            ship->GetShield()->Regenerate();
            healed += health->m_health - before;
            lowest = std::min(lowest, health->m_health);
        }
        if (c.heals)
            EXPECT_GT(healed, 0.0f);
        else
            EXPECT_FLOAT_EQ(healed, 0.0f);
    }
}

TEST(Shield, AStationMendsAtAThirdOfItsRatePerRankOfThePlayerAndThePlayersShipTwiceAsFast)
{
    // The station's shield regains 50 a second, the scout's 5.
    ShipWorld world;
    Stellar* far = world.MakeScene<Stellar>("Far", false);
    Ship* station = world.MakeShip("station", far);
    ASSERT_TRUE(station && station->IsStation());
    Ship* scout = world.MakeShip("scout", far);
    IntroSystem::Get()->SetPlayerMIDs(0, scout->GetMID());
    // Without a player on foot the player counts as of the first rank.
    struct Case
    {
        Ship* ship;
        float gained;  // in ten seconds
    };
    for (const Case& c : {Case{station, 10.0f * 50.0f * 0.35f}, Case{scout, 10.0f * 5.0f * 2.0f}})
    {
        HealthData* health = c.ship->GetHealthData();
        Hit(c.ship, health->m_maxHealth / 2.0f);
        c.ship->GetShield()->SetLastRegenTime(world.GameTime());
        const float before = health->m_health;
        world.SetGameTime(world.GameTime() + 10.0f);
        c.ship->GetShield()->Regenerate();
        EXPECT_NEAR(health->m_health - before, c.gained, 1e-2f) << c.ship->GetName();
    }
    IntroSystem::Get()->SetPlayerMIDs(0, 0);
}

TEST(Shield, TheShieldSetsTheShipsHealthAndAShieldWithoutHealthLosesTheShip)
{
    ShipWorld world;
    Stellar* far = world.MakeScene<Stellar>("Far", false);
    Ship* ship = world.MakeShip("scout", far);
    HealthData* health = ship->GetHealthData();
    health->m_maxHealth = 100.0f;
    health->m_health = 50.0f;
    // A new game (no save being loaded): the ship starts at the new maximum.
    Shield big;
    big.LoadXML(ParseElement("<shield><name>Big Shield</name><max_health>300</max_health>"
                             "<sound_damage>ship/shield_hit.ogg</sound_damage></shield>"));
    big.SetShip(ship);
    EXPECT_FLOAT_EQ(health->m_maxHealth, 300.0f);
    EXPECT_FLOAT_EQ(health->m_health, 300.0f);
    EXPECT_EQ(health->GetRandomDamageSound(), "ship/shield_hit.ogg");
    big.SetShip(nullptr);

    // No health at all: the maximum stays, the log names the shield, and
    // with no save waiting the ship is lost, still handed the shield's sounds.
    Shield empty;
    empty.LoadXML(ParseElement("<shield><name>Hollow Shield</name><max_health>0</max_health>"
                               "<sound_damage>ship/hollow_hit.ogg</sound_damage></shield>"));
    const int asserts = world.Asserts();
    empty.SetShip(ship);
    EXPECT_EQ(world.Asserts(), asserts + 1);
    EXPECT_FLOAT_EQ(health->m_maxHealth, 300.0f);
    EXPECT_FLOAT_EQ(health->m_health, 0.0f);
    EXPECT_TRUE(ship->IsDestroyed());
    EXPECT_EQ(health->GetRandomDamageSound(), "ship/hollow_hit.ogg");
    EXPECT_NE(world.LogText().find("Hollow Shield"), std::string::npos);
    empty.SetShip(nullptr);
}

TEST(Shield, AHitShowsTheBubbleForHalfASecondAndLeavingTheSceneDestroysIt)
{
    ShipWorld world;
    Stellar* stellar = world.MakeFlightScene("Velmora");
    Ship* ship = world.EnterShip("scout", stellar, Ogre::Vector3::ZERO);
    Shield* shield = ship->GetShield();
    Ogre::Entity* bubble = shield->GetEntity();
    ASSERT_NE(bubble, nullptr);
    EXPECT_EQ(bubble->getMesh()->getName(), std::string(Shield::kDefaultMesh));
    EXPECT_FALSE(bubble->isVisible());
    // Sized to the shield's radius around the ship.
    EXPECT_NEAR(bubble->getParentSceneNode()->getScale().x, shield->GetRadius(), 1e-3f);

    // A ship the scene is about to delete still flashes its bubble when hit.
    ship->SetDeleteQueued(true);
    Hit(ship, 10.0f);
    ship->SetDeleteQueued(false);
    EXPECT_TRUE(bubble->isVisible());
    world.RunFrames(20, 0.02f);  // 0.4 s
    EXPECT_TRUE(bubble->isVisible());
    world.RunFrames(10, 0.02f);  // 0.6 s
    EXPECT_FALSE(bubble->isVisible());

    // Leaving the scene takes the bubble with it.
    shield->RemoveFromScene();
    EXPECT_EQ(shield->GetEntity(), nullptr);
    EXPECT_FALSE(stellar->GetSceneManager()->hasEntity(ship->GetDebugName() + ": Shield"));
    shield->AddToScene(stellar, ship->GetSceneNode());
    EXPECT_TRUE(stellar->GetSceneManager()->hasEntity(ship->GetDebugName() + ": Shield"));

    // A bubble whose material has no technique has nothing to fade: reported.
    Ogre::MaterialPtr bare = Ogre::MaterialManager::getSingleton().create("ShieldTestBare", Ogre::RGN_DEFAULT);
    bare->removeAllTechniques();
    shield->GetEntity()->setMaterial(bare);
    const int asserts = world.Asserts();
    Hit(ship, 10.0f);
    world.RunFrames(1, 0.02f);
    EXPECT_EQ(world.Asserts(), asserts + 1);
}
