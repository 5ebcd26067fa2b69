// What a ship does each frame beyond its flight: which of its components act
// where the ship is, a station's watch for enemies, the jolt of a hit, the
// one explosion of a dying ship, and the energy bank refilling from the
// reactor with its beep for the watched ship, heard on the loopback device;
// where a station ship sends the ships it launches; and the pilot who loses
// a ship that is gone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <OgreParticleSystem.h>

#include "combat/ExplosionSystem.h"
#include "combat/HealthData.h"
#include "fleets/FleetSystem.h"
#include "strategy/CommandDirectory.h"
#include "strategy/FactionResources.h"
#include "strategy/FactionSystem.h"
#include "core/MathUtil.h"
#include "items/PossessionData.h"
#include "objects/Beam.h"
#include "objects/EnergyBank.h"
#include "objects/Person.h"
#include "objects/Reactor.h"
#include "objects/Shield.h"
#include "support/ShipWorld.h"
#include "support/PhysicsProbe.h"

using shiptest::ShipWorld;

TEST(ShipBehaviour, WhereTheShipIsDecidesWhichComponentsAct)
{
    // A scout with its boost on (the engine spends 20 a tenth of a second),
    // its energy bank half full (the reactor gives 5 a tenth of a second)
    // and its shield at half health (5 a second come back), for one tenth of
    // a second in the current star system or in another one, flying free or
    // carried inside another ship.
    ShipWorld world;
    Stellar* current = world.MakeFlightScene("Velmora");
    Stellar* far = world.MakeScene<Stellar>("Far", false);
    struct Case
    {
        const char* name;
        bool inCurrent;
        bool carried;
        float energy;  // after the tenth of a second
        float health;
    };
    const Case cases[] = {
        {"current, free: every component", true, false, 500.0f - 20.0f + 5.0f, 100.5f},
        {"current, carried: none", true, true, 500.0f, 100.0f},
        {"elsewhere, free: engine and shield, no reactor refill", false, false, 480.0f, 100.5f},
        {"elsewhere, carried: still engine and shield", false, true, 480.0f, 100.5f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Ships entered into the current scene take their scene presence.
        const auto place = [&](const char* templateName, const Ogre::Vector3& at) {
            return c.inCurrent ? world.EnterShip(templateName, current, at) : world.MakeShip(templateName, far, at);
        };
        Ship* carrier = place("freighter", Ogre::Vector3(500.0f, 0.0f, 0.0f));
        Ship* ship = place("scout", Ogre::Vector3::ZERO);
        ship->GetEnergyBank()->SetEnergy(500.0f);
        ship->GetEngine()->SetSpeedBoost(true);
        ASSERT_TRUE(ship->GetEngine()->IsSpeedBoostOn());
        ship->GetHealthData()->m_health = 100.0f;
        ship->GetShield()->SetLastRegenTime(world.GameTime());
        if (c.carried)
            ship->SetParent(carrier);

        world.SetGameTime(world.GameTime() + 0.1f);
        if (c.inCurrent)
            ship->Update(0.1f);
        else
            ship->UpdateInactive(0.1f);

        EXPECT_NEAR(ship->GetEnergyBank()->GetEnergy(), c.energy, 1e-3f);
        EXPECT_NEAR(ship->GetHealthData()->m_health, c.health, 1e-3f);
        ship->GetEngine()->SetSpeedBoost(false);
        if (c.carried)
        {
            // Set down where the carrier is.
            ship->SetParent(nullptr);
            ship->SetScene(carrier->GetScene());
        }
    }
    EXPECT_EQ(world.Asserts(), 0);
}

TEST(ShipBehaviour, AStationLooksForEnemiesEveryThreeSecondsWithinFortyThousand)
{
    ShipWorld world;
    // The interior of the station ship "Station", made in play as stations are.
    Station interior;
    interior.SetName("Station");
    interior.SetStationDescriptor("station");
    UniverseSystem::Get()->AddDynamicStation(&interior);
    Stellar* stellar = world.MakeScene<Stellar>("Velmora", false);
    Ship* station = world.MakeShip("station", stellar);
    ASSERT_EQ(station->GetName(), "Station");
    // The interior defends itself with the station's fleet (of none here)
    // and orders no ship: its faction has no money.
    interior.SetAssociatedShip(station);
    FleetSystem::Get()->CreateFleet(station->GetMID());
    CommandDirectory::Get()->LoadXML(
        ParseElement("<command_list><command><type>Station_BuildShip</type><command_unit_type>Ship"
                     "</command_unit_type><resource_cost>100</resource_cost></command></command_list>"));
    FactionResources poor;
    poor.SetFaction(station->GetFaction());
    poor.AddResources(-poor.GetResources());
    FactionSystem::Get()->GetAllFactionResources().push_back(poor);
    Ship* pirate = world.MakeShip("fighter", stellar, Ogre::Vector3(0.0f, 0.0f, 50000.0f));

    struct Step
    {
        float time;
        float pirateDistance;
        bool detected;
    };
    const Step steps[] = {
        {100.0f, 50000.0f, false},  // looked: nobody
        {101.0f, 40000.0f, false},  // the pirate came close, but the last look was a second ago
        {102.9f, 40000.0f, false},  // still not
        {103.0f, 40000.0f, true},   // three seconds on: seen
        {104.0f, 50000.0f, true},   // gone, but not looked for yet
        {106.0f, 50000.0f, false},  // looked: gone
        {109.0f, 40001.0f, false},  // just outside
    };
    for (const Step& s : steps)
    {
        SCOPED_TRACE(s.time);
        world.SetGameTime(s.time);
        pirate->SetStoredPosition(Ogre::Vector3(0.0f, 0.0f, s.pirateDistance));
        station->UpdateInactive(0.1f);
        EXPECT_EQ(station->AreHostilesDetected(), s.detected);
    }

    // A carried station does not look.
    Ship* carrier = world.MakeShip("battleship", stellar, Ogre::Vector3(0.0f, 0.0f, 60000.0f));
    pirate->SetStoredPosition(Ogre::Vector3(0.0f, 0.0f, 100.0f));
    station->SetParent(carrier);
    world.SetGameTime(120.0f);
    station->UpdateInactive(0.1f);
    EXPECT_FALSE(station->AreHostilesDetected());
    station->SetParent(nullptr);
    station->SetScene(stellar);
    station->UpdateInactive(0.1f);
    EXPECT_TRUE(station->AreHostilesDetected());
    EXPECT_EQ(world.Asserts(), 0);

    // A station whose interior is missing reports it and keeps its state.
    Ship* lost = world.MakeShip("station", stellar);
    lost->SetName("Nowhere");
    lost->UpdateInactive(0.1f);
    EXPECT_FALSE(lost->AreHostilesDetected());
    EXPECT_EQ(world.Asserts(), 1);
    UniverseSystem::Get()->RemoveDynamicStation(&interior);
}

TEST(ShipBehaviour, AStationLaunchesTowardItsNearbyEnemiesOrElseTowardTheMiddleOfTheSystem)
{
    // The station ship (Ostravine) at (1000, 0, 0) among other ships.
    ShipWorld world;
    struct Other
    {
        const char* templateName;
        Ogre::Vector3 at;
    };
    struct Case
    {
        const char* name;
        std::vector<Other> others;
        bool neutralStation;
        Ogre::Vector3 toward;  // where the launch orientation turns -z
    };
    const Ogre::Vector3 east = Ogre::Vector3::UNIT_X;
    const Ogre::Vector3 origin = Ogre::Vector3::NEGATIVE_UNIT_X;
    const Case cases[] = {
        {"two enemies close by: their middle",
         {{"dade scout", {1100, 0, 0}}, {"dade scout", {1300, 0, 0}}},
         false,
         east},
        {"nobody: the middle of the system", {}, false, origin},
        {"an enemy 50,000 away still counts", {{"dade scout", {1000, 50000, 0}}}, false, Ogre::Vector3::UNIT_Y},
        {"one farther away does not", {{"dade scout", {1000, 50001, 0}}}, false, origin},
        {"pirates do not count", {{"fighter", {1100, 0, 0}}}, false, origin},
        {"nor do ships of its own faction", {{"scout", {1100, 0, 0}}}, false, origin},
        {"a neutral station has no enemies", {{"dade scout", {1100, 0, 0}}}, true, origin},
    };
    int index = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Stellar* stellar = world.MakeScene<Stellar>("Launch " + std::to_string(index++), false);
        Ship* station = world.MakeShip("station", stellar, Ogre::Vector3(1000.0f, 0.0f, 0.0f));
        if (c.neutralStation)
            station->SetFaction(FactionSystem::kFactionNeutral);
        for (const Other& other : c.others)
            world.MakeShip(other.templateName, stellar, other.at);
        const Ogre::Vector3 nose = station->GetLaunchOrientation() * Ogre::Vector3::NEGATIVE_UNIT_Z;
        EXPECT_GT(nose.dotProduct(c.toward), 0.9999f) << nose;
    }
    EXPECT_EQ(world.Asserts(), 0);
}

TEST(ShipBehaviour, AHitJoltsTheSteeringByTheDamageOverTheMaximumHealth)
{
    ShipWorld world;
    Stellar* far = world.MakeScene<Stellar>("Far", false);
    struct Case
    {
        const char* name;
        const char* templateName;
        float maxHealth;
        float damage;
        float fraction;  // the jolt the same random numbers give; 0 for none
    };
    const Case cases[] = {
        {"50 of 200: a quarter", "scout", 200.0f, 50.0f, 0.25f},
        {"6 of 200: three hundredths", "scout", 200.0f, 6.0f, 0.03f},
        {"no maximum health: no jolt", "scout", 0.0f, 50.0f, 0.0f},
        {"a battleship is not jolted", "battleship", 8000.0f, 2000.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Ship* hit = world.MakeShip(c.templateName, far);
        Ship* shaken = world.MakeShip(c.templateName, far);
        for (Ship* ship : {hit, shaken})
        {
            ship->Body().SetVelocity(ship->GetEngine()->GetMaxSpeed());
            ship->GetHealthData()->m_maxHealth = c.maxHealth;
            ship->GetHealthData()->m_health = 10000.0f;
        }
        MathUtil::SeedRandom(7);
        hit->TakeDamage(c.damage, 0, 0, 0);
        MathUtil::SeedRandom(7);
        if (c.fraction > 0.0f)
            shaken->GetEngine()->Shake(c.fraction);

        const Ogre::Vector3 rates(hit->Body().GetHeading(), hit->Body().GetPitch(), hit->Body().GetRoll());
        EXPECT_EQ(rates,
                  Ogre::Vector3(shaken->Body().GetHeading(), shaken->Body().GetPitch(), shaken->Body().GetRoll()));
        // Each rate moves by at most 600 × the fraction, capped at 0.06.
        const float most = 600.0f * std::min(c.fraction, 0.06f);
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_LE(std::fabs(rates[axis]), most + 1e-4f) << axis;
        EXPECT_EQ(rates == Ogre::Vector3::ZERO, c.fraction == 0.0f);
        EXPECT_NEAR(hit->GetHealthData()->m_health, 10000.0f - c.damage, 1e-3f) << "the damage is taken";
    }
    MathUtil::ResetRandomSeed();
    EXPECT_EQ(world.Asserts(), 0);
}

TEST(ShipBehaviour, ExplodingTwiceWrecksTheShipOnceAndDeletesItAfterTheExplosionsDelay)
{
    ShipWorld world;
    TempDir dir;
    ExplosionSystem::Get()->m_descriptionPath =
        dir.Write("explosion.xml",
                  "<explosions><explosion_desc><name>Blast</name><deletion_delay>2.5</deletion_delay></explosion_desc>"
                  "</explosions>");
    ExplosionSystem::Get()->Init();
    Stellar* stellar = world.MakeFlightScene("Velmora");
    // A scout as a saved game holds it, dying in that explosion.
    auto* ship = new Ship;
    ship->LoadXML(ParseElement("<ship><ship_instance>scout</ship_instance><name>Wreck</name><MID>1500</MID>"
                               "<explosion>Blast</explosion></ship>"));
    SceneSystem::Get()->EnterScene(ship, stellar, Ogre::Vector3::ZERO);
    ASSERT_TRUE(ship->GetEngine()->HasEngineParticles());
    ASSERT_TRUE(physicsprobe::CollisionEnabled(ship));
    const MID mid = ship->GetMID();

    ship->Explode();
    ship->Explode();
    EXPECT_EQ(world.Asserts(), 0) << "the ship is queued for deletion once";
    EXPECT_TRUE(ship->IsDestroyed());
    EXPECT_TRUE(ship->IsDeleteQueued());
    EXPECT_FALSE(physicsprobe::CollisionEnabled(ship)) << "wreckage does not collide";
    for (const auto& exhaust : ship->GetEngine()->GetEngineParticles())
        EXPECT_FALSE(exhaust.first->isVisible()) << "the exhaust is out";

    // The remains stay for the explosion's delay, then go once.
    stellar->ProcessDeleteQueue(2.4f, false);
    EXPECT_EQ(UniverseSystem::Get()->GetMobile(mid), ship);
    stellar->ProcessDeleteQueue(0.2f, false);
    EXPECT_EQ(UniverseSystem::Get()->GetMobile(mid), nullptr);
    stellar->ProcessDeleteQueue(5.0f, false);
    EXPECT_EQ(CountOccurrences(world.LogText(), "Deleting Wreck MID:" + std::to_string(static_cast<uint32_t>(mid))), 1);
    EXPECT_EQ(world.Asserts(), 0);
}

TEST(ShipBehaviour, TheReactorRefillsTheBankUpToItsMaximum)
{
    // A bank of 100 on a reactor giving 50 a second.
    ShipWorld world;
    Ship* ship = world.MakeShip("scout", world.MakeScene<Stellar>("Far", false));
    EnergyBank* bank = ship->GetEnergyBank();
    // (A bank read from a bare element lacks the component's other keys:
    // counted from here.)
    bank->LoadXML(ParseElement("<energy_bank><name>Test Bank</name><max_energy>100</max_energy></energy_bank>"));
    ASSERT_EQ(bank->GetMaxEnergy(), 100);
    const int base = world.Asserts();
    ASSERT_FLOAT_EQ(ship->GetReactor()->GetRegenPerSec(), 50.0f);
    struct Case
    {
        const char* name;
        float energy;
        float dt;
        float after;
        bool fullBefore;
    };
    const Case cases[] = {
        {"95 gains 2.5 in a twentieth", 95.0f, 0.05f, 97.5f, false},
        {"99 is clamped at 100", 99.0f, 0.05f, 100.0f, false},
        {"99.99999 is not full yet and fills", 99.99999f, 0.05f, 100.0f, false},
        {"a full bank is left alone", 100.0f, 0.05f, 100.0f, true},
        {"spent below nothing, it climbs back to no less than 0", -5.0f, 0.05f, 0.0f, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        bank->SetEnergy(c.energy);
        EXPECT_EQ(bank->IsFull(), c.fullBefore);
        bank->Update(c.dt);
        EXPECT_FLOAT_EQ(bank->GetEnergy(), c.after);
        EXPECT_EQ(bank->IsFull(), c.after == 100.0f);
    }
    EXPECT_EQ(world.Asserts(), base);

    // Without a reactor nothing flows in, and the ship says so.
    Reactor* reactor = ship->GetReactor();
    ASSERT_TRUE(ship->RemoveComponent(reactor));
    delete reactor;
    bank->SetEnergy(50.0f);
    bank->Update(0.05f);
    EXPECT_FLOAT_EQ(bank->GetEnergy(), 50.0f);
    EXPECT_EQ(world.Asserts(), base + 1);
}

TEST(ShipBehaviour, TheWatchedShipBeepsWhenItsBankIsFullAgainAfterRunningLowAndTheBeamFiredLately)
{
    ShipWorld world;
    constexpr double kBeep = 1200.0;
    world.StartSound({{EnergyBank::kRefillBeep, kBeep}, {"ship/engine_hum.ogg", 300.0}});
    Stellar* stellar = world.MakeFlightScene("Velmora");
    SoundSystem::Get()->MuteChannelGroup(false, SoundSystem::Group3D);
    Ship* ship = ShipFactory::Get()->Instantiate("scout");
    world.MakePlayers(ship);
    SceneSystem::Get()->EnterScene(ship, stellar, Ogre::Vector3::ZERO);
    EnergyBank* bank = ship->GetEnergyBank();
    ASSERT_EQ(bank->GetMaxEnergy(), 1000);

    // In turn, on the same bank: each refill starts from the energy given
    // and runs until the bank is full.
    struct Case
    {
        const char* name;
        float energy;
        float beamFiredAgo;
        bool heard;
    };
    const Case cases[] = {
        {"below 80 %, the beam fired 5 s ago", 799.0f, 5.0f, true},
        {"below 80 %, the beam fired 30 s ago: silent", 799.0f, 30.0f, false},
        {"not low since that silent refill", 850.0f, 5.0f, false},
        {"exactly 80 % is not low", 800.0f, 5.0f, false},
        {"low again", 100.0f, 1.0f, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TimeSystem::Get()->Advance(100);
        ship->GetBeam()->SetTimeLastShot(world.GameTime() - c.beamFiredAgo);
        bank->SetEnergy(c.energy);
        const int before = SoundSystem::Get()->GetDevice()->GetPlayingCount();
        while (!bank->IsFull())
            bank->Update(2.0f);
        EXPECT_EQ(SoundSystem::Get()->GetDevice()->GetPlayingCount(), before + (c.heard ? 1 : 0));
        if (c.heard)
        {
            EXPECT_GT(world.ToneLevel(kBeep), 0.01) << "the beep is heard";
        }
    }

    // Another ship's bank refills silently.
    Ship* other = world.EnterShip("scout", stellar, Ogre::Vector3(0.0f, 0.0f, 200.0f));
    other->GetBeam()->SetTimeLastShot(world.GameTime());
    other->GetEnergyBank()->SetEnergy(100.0f);
    TimeSystem::Get()->Advance(100);
    const int before = SoundSystem::Get()->GetDevice()->GetPlayingCount();
    while (!other->GetEnergyBank()->IsFull())
        other->GetEnergyBank()->Update(2.0f);
    EXPECT_EQ(SoundSystem::Get()->GetDevice()->GetPlayingCount(), before);
    EXPECT_EQ(world.Asserts(), 0);
}

TEST(ShipBehaviour, AShipThatIsGoneIsTakenFromItsPilotUnlessHeHasMovedToAnother)
{
    ShipWorld world;
    Person tmpl;
    tmpl.SetTemplate(true);
    struct Case
    {
        const char* name;
        bool ownsTheShip;  // else he owns another one by now
    };
    for (const Case& c : {Case{"his own ship", true}, Case{"a ship he has left for another", false}})
    {
        SCOPED_TRACE(c.name);
        auto pilot = std::make_unique<Person>(tmpl);
        pilot->SetTemplate(false);
        Ship* ship = ShipFactory::Get()->Instantiate("scout");
        ASSERT_TRUE(ship);
        ship->SetPilotMID(pilot->GetMID());
        const MID owned = c.ownsTheShip ? ship->GetMID() : ship->GetMID() + 500;
        pilot->GetPossessionData()->SetShipMID(owned);

        delete ship;
        EXPECT_EQ(pilot->GetPossessionData()->GetShipMID(), c.ownsTheShip ? 0 : owned);
    }
    EXPECT_EQ(world.Asserts(), 0);
}
