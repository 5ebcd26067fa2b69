// Pilots in a fight: which hostile ship they pick, how the odds of the
// battle stretch or shorten their bursts, cooling and missiles, and how far
// past a target they swoop.
#include <gtest/gtest.h>

#include <cmath>

#include <OgreMaterialManager.h>

#include "ai/FlightSystem.h"
#include "combat/BulletSystem.h"
#include "combat/CombatSystem.h"
#include "combat/HealthData.h"
#include "core/MathUtil.h"
#include "objects/Beam.h"
#include "objects/EnergyBank.h"
#include "objects/MissileBay.h"
#include "objects/ShipComponent.h"
#include "strategy/Faction.h"
#include "support/PilotWorld.h"

using pilottest::PilotWorld;

namespace
{
const Ogre::Quaternion kFacingBack(Ogre::Degree(180), Ogre::Vector3::UNIT_Y);
}

TEST(FlightCombatTest, TargetsAheadInBeamRangeWithABeamWeighMost)
{
    PilotWorld world;
    Ship* ship = world.FlownShip("zid scout", Ogre::Vector3::ZERO);
    ASSERT_TRUE(ship && ship->GetBeam());
    Person* pilot = PilotWorld::PilotOf(ship);
    const float range = ship->GetBeam()->GetWeaponStats().GetRange();
    // Dead ahead at medium range with a beam: (11 + 4) x 10 = 150. Right
    // behind, too close, without a beam: 1.
    Ship* armed = world.FlownShip("fighter", Ogre::Vector3(0, 0, -range / 2.0f));
    Ship* hauler = world.FlownShip("freighter", Ogre::Vector3(0, 0, 40.0f));
    ASSERT_TRUE(armed && hauler && !hauler->GetComponent(ShipComponent_Beam));
    hauler->SetFaction(Faction_Pirate);
    ASSERT_LT(armed->GetMID(), hauler->GetMID()) << "candidates are walked by MID";
    // The draw r in 0..151 picks the hauler only when r is 151.
    MathUtil::SeedRandom(17);
    int haulers = 0;
    const int draws = 3040;
    for (int i = 0; i < draws; ++i)
    {
        FlightSystem::Get()->ChooseTarget(pilot);
        const MID chosen = PilotWorld::DataOf(ship).GetTargetQuery().GetTargetMID();
        ASSERT_TRUE(chosen == armed->GetMID() || chosen == hauler->GetMID());
        haulers += chosen == hauler->GetMID();
    }
    EXPECT_GT(haulers, draws / 152 / 3);
    EXPECT_LT(haulers, draws / 152 * 3);

    // A lone candidate of weight 1 is always taken; without one none is.
    armed->SetFaction(ship->GetFaction());
    for (int i = 0; i < 20; ++i)
    {
        FlightSystem::Get()->ChooseTarget(pilot);
        EXPECT_EQ(PilotWorld::DataOf(ship).GetTargetQuery().GetTargetMID(), hauler->GetMID());
    }
    hauler->SetFaction(ship->GetFaction());
    FlightSystem::Get()->ChooseTarget(pilot);
    EXPECT_FALSE(PilotWorld::DataOf(ship).GetTargetQuery().HasTarget());
    // A Neutral ship is hostile to nobody, and nobody to it.
    const int own = ship->GetFaction();
    hauler->SetFaction(Faction_Pirate);
    ship->SetFaction(Faction_Neutral);
    FlightSystem::Get()->ChooseTarget(pilot);
    EXPECT_FALSE(PilotWorld::DataOf(ship).GetTargetQuery().HasTarget()) << "a Neutral pilot";
    ship->SetFaction(own);
    hauler->SetFaction(Faction_Neutral);
    FlightSystem::Get()->ChooseTarget(pilot);
    EXPECT_FALSE(PilotWorld::DataOf(ship).GetTargetQuery().HasTarget()) << "a Neutral hauler";
    EXPECT_EQ(world.Asserts(), 0);
}

TEST(FlightCombatTest, TheBattleOddsScaleBurstsCoolingReactionAndMissiles)
{
    PilotWorld world;
    // Battleships weigh 5 each: one against two is odds of 0.5.
    Ship* ship = world.FlownShip("battleship", Ogre::Vector3::ZERO);
    ASSERT_TRUE(ship);
    ship->SetFaction(Faction_Zid);
    Person* pilot = PilotWorld::PilotOf(ship);
    std::vector<Ship*> foes;
    for (int i = 0; i < 2; ++i)
    {
        foes.push_back(world.FlownShip("battleship", Ogre::Vector3(3000.0f * (i + 1), 0, 0)));
        foes.back()->SetFaction(Faction_Pirate);
    }
    FlightSystem* flight = FlightSystem::Get();
    EXPECT_FLOAT_EQ(flight->GetBattleOdds(ship, pilot), 1.0f) << "just arrived";

    struct Row
    {
        const char* name;
        int factions[2];  // of the two other battleships
        float odds;
        float burst;
        float cooldown;
        float missile;
    };
    // At full health: a burst lasts (1 - o + 1) x 1, the cooling o x 1 (at
    // least 0.25) and the missile interval o within 0.5 .. 1.5. The ship
    // counts on its own side; neutral ships on neither.
    const Row rows[] = {
        {"outnumbered", {Faction_Pirate, Faction_Pirate}, 0.5f, 1.5f, 0.5f, 0.5f},
        {"even", {Faction_Pirate, Faction_Neutral}, 1.0f, 1.0f, 1.0f, 1.0f},
        {"winning", {Faction_Pirate, Faction_Zid}, 2.0f, 1.0f, 1.0f, 1.5f},
        {"alone", {Faction_Neutral, Faction_Neutral}, 100.0f, 1.0f, 1.0f, 1.5f},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        for (int i = 0; i < 2; ++i)
            foes[i]->SetFaction(row.factions[i]);
        // Past the arrival's grace and the last judgement.
        world.SetGameTime(world.GameTime() + 6.0f);
        EXPECT_FLOAT_EQ(flight->GetBattleOdds(ship, pilot), row.odds);
        EXPECT_FLOAT_EQ(flight->GetBurstDurationMultiplier(pilot, ship), row.burst);
        EXPECT_FLOAT_EQ(flight->GetBeamCooldownMultiplier(pilot, ship), row.cooldown);
        EXPECT_FLOAT_EQ(flight->GetReactionMultiplier(pilot, ship), row.cooldown);
        EXPECT_FLOAT_EQ(flight->GetMissileIntervalMultiplier(pilot, ship), row.missile);
    }
    // Outnumbered at half health: the burst is held longer still, the
    // cooling, the reaction and the missile interval shorten further.
    foes[0]->SetFaction(Faction_Pirate);
    foes[1]->SetFaction(Faction_Pirate);
    ship->GetHealthData()->SetHealthFraction(0.5f);
    world.SetGameTime(world.GameTime() + 6.0f);
    EXPECT_FLOAT_EQ(flight->GetBattleOdds(ship, pilot), 0.5f);
    EXPECT_FLOAT_EQ(flight->GetBurstDurationMultiplier(pilot, ship), 1.5f * 1.25f);
    EXPECT_FLOAT_EQ(flight->GetBeamCooldownMultiplier(pilot, ship), 0.5f * 0.9f);
    EXPECT_FLOAT_EQ(flight->GetReactionMultiplier(pilot, ship), 0.5f * 0.9f);
    EXPECT_FLOAT_EQ(flight->GetMissileIntervalMultiplier(pilot, ship), 0.5f * 0.9f);
    ship->GetHealthData()->SetHealthFraction(1.0f);
    foes[0]->SetFaction(Faction_Neutral);
    foes[1]->SetFaction(Faction_Neutral);
    world.SetGameTime(world.GameTime() + 6.0f);
    EXPECT_FLOAT_EQ(flight->GetBattleOdds(ship, pilot), 100.0f);

    // The judgement holds for 4 to 5 seconds.
    foes[0]->SetFaction(Faction_Pirate);
    foes[1]->SetFaction(Faction_Pirate);
    world.SetGameTime(world.GameTime() + 3.9f);
    EXPECT_FLOAT_EQ(flight->GetBattleOdds(ship, pilot), 100.0f);
    world.SetGameTime(world.GameTime() + 1.2f);
    EXPECT_FLOAT_EQ(flight->GetBattleOdds(ship, pilot), 0.5f);
    // A desperate pilot sees the battle as lost.
    PilotWorld::DataOf(ship).SetDesperateOverride();
    EXPECT_FLOAT_EQ(flight->GetBattleOdds(ship, pilot), 0.01f);
    EXPECT_EQ(world.Asserts(), 0);
}

TEST(FlightCombatTest, TheSwoopGoesFartherFromInFrontAndByTheSwoopersTrait)
{
    PilotWorld world;
    Ship* ship = world.FlownShip("zid scout", Ogre::Vector3::ZERO);
    Ship* target = world.FlownShip("fighter", Ogre::Vector3(0, 0, -1000));
    ASSERT_TRUE(ship && target);
    Person* pilot = PilotWorld::PilotOf(ship);
    PilotData& data = PilotWorld::DataOf(ship);
    data.GetTargetQuery().SetTarget(target->GetMID());
    struct Case
    {
        bool targetFacesUs;
        PilotTrait trait;
        float distance;
    };
    const Case cases[] = {
        {true, PilotTrait_None, 2000.0f},         {false, PilotTrait_None, 1000.0f},
        {true, PilotTrait_TightSwooper, 1700.0f}, {false, PilotTrait_FarSwooper, 1500.0f},
        {true, PilotTrait_FarSwooper, 3000.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.targetFacesUs << " " << PilotTraitName[c.trait]);
        SceneSystem::PlaceMobile(target, Ogre::Vector3(0, 0, -1000),
                                 c.targetFacesUs ? kFacingBack : Ogre::Quaternion::IDENTITY);
        data.ClearTraits();
        if (c.trait != PilotTrait_None)
            data.AddTrait(c.trait);
        EXPECT_FLOAT_EQ(FlightSystem::Get()->GetSwoopDistance(pilot), c.distance);
    }
    EXPECT_EQ(world.Asserts(), 0);
}

namespace
{
// A pirate scout straight ahead of the pilot's zid scout, turned so that
// the pilot's target query sees it; every ship of upgrade level 1.
struct Duel
{
    explicit Duel(PilotWorld& world, float distance)
    {
        ship = world.FlownShip("zid scout", Ogre::Vector3::ZERO);
        target = world.FlownShip("dade scout", Ogre::Vector3(0, 0, -distance));
        if (!ship || !target)
            return;
        ship->SetFaction(Faction_Zid);
        target->SetFaction(Faction_Pirate);
        ship->SetUpgradeLevel(1);
        target->SetUpgradeLevel(1);
        pilot = PilotWorld::PilotOf(ship);
        data = &PilotWorld::DataOf(ship);
        data->ClearTraits();
        data->GetTargetQuery().SetTarget(target->GetMID());
    }
    Ship* ship = nullptr;
    Ship* target = nullptr;
    Person* pilot = nullptr;
    PilotData* data = nullptr;
};
}

TEST(FlightCombatTest, APilotOutnumberedTwoToOneHoldsTheBeamLongerAndCoolsSooner)
{
    PilotWorld world;
    Ship* probe = world.FlownShip("zid scout", Ogre::Vector3(0, 5000, 0));
    ASSERT_TRUE(probe && probe->GetBeam());
    const float beamRange = probe->GetBeam()->GetWeaponStats().GetRange();
    Duel duel(world, beamRange / 2.0f);
    ASSERT_TRUE(duel.pilot);
    // A second pirate of the same level: odds 1 against 2.
    probe->SetFaction(Faction_Pirate);
    probe->SetUpgradeLevel(1);
    FlightSystem* flight = FlightSystem::Get();
    world.SetGameTime(world.GameTime() + 6.0f);
    ASSERT_FLOAT_EQ(flight->GetBattleOdds(duel.ship, duel.pilot), 0.5f);
    const Beam* beam = duel.ship->GetBeam();
    const float burst = 1.5f * (static_cast<float>(beam->GetTechLevel()) * 0.5f + 3.0f);
    const float reaction = duel.data->GetReactionTime() * 0.5f;
    const auto* bank = static_cast<const EnergyBank*>(duel.ship->GetComponent(ShipComponent_EnergyBank));
    ASSERT_TRUE(bank);
    ASSERT_FLOAT_EQ(bank->GetEnergyFraction(), 1.0f) << "a shot is only planned on a full bank";

    // Aimed: the shot is due after the pilot's (halved) reaction time.
    float now = world.GameTime();
    flight->FireBeamWhenAimed(duel.pilot);
    EXPECT_FALSE(beam->IsCharging());
    EXPECT_FLOAT_EQ(duel.data->GetTimeNextFire(), now + reaction);
    world.SetGameTime(now + reaction + 0.01f);
    flight->FireBeamWhenAimed(duel.pilot);
    ASSERT_TRUE(beam->IsCharging());
    EXPECT_TRUE(flight->IsBeamCharging(duel.pilot));
    const float chargeStart = beam->GetChargeStartTime();

    // The burst lasts 1.5 x (tech level / 2 + 3) seconds.
    world.SetGameTime(chargeStart + burst - 0.05f);
    flight->FireBeamWhenAimed(duel.pilot);
    EXPECT_TRUE(beam->IsCharging());
    world.SetGameTime(chargeStart + burst + 0.05f);
    flight->FireBeamWhenAimed(duel.pilot);
    EXPECT_FALSE(beam->IsCharging());
    const float stop = beam->GetChargeStopTime();

    // The beam cools 0.5 x 3 seconds before the next aim counts.
    world.SetGameTime(stop + 1.45f);
    flight->FireBeamWhenAimed(duel.pilot);
    EXPECT_FLOAT_EQ(duel.data->GetTimeNextFire(), -1.0f);
    world.SetGameTime(stop + 1.55f);
    flight->FireBeamWhenAimed(duel.pilot);
    EXPECT_NEAR(duel.data->GetTimeNextFire(), stop + 1.55f + reaction, 1e-3f);

    // A target off the fire angle is never shot at.
    flight->StopBeam(duel.pilot);
    SceneSystem::PlaceMobile(duel.target, Ogre::Vector3(beamRange / 2.0f, 0, -beamRange / 2.0f),
                             Ogre::Quaternion::IDENTITY);
    world.SetGameTime(world.GameTime() + 1.0f);
    flight->FireBeamWhenAimed(duel.pilot);
    EXPECT_FLOAT_EQ(duel.data->GetTimeNextFire(), -1.0f);
    EXPECT_FALSE(flight->IsFireBlocked(duel.pilot));
    EXPECT_EQ(world.Asserts(), 0);
}

TEST(FlightCombatTest, MissilesLeaveOnlyBeyond500Or750ForThePlayerAndOnePerTarget)
{
    struct Row
    {
        const char* name;
        bool targetIsPlayers;
        float surfaceDistance;
        bool launched;
        bool playerJumping = false;
    };
    const Row rows[] = {
        {"AI target at 499", false, 499.0f, false},
        {"AI target at 501", false, 501.0f, true},
        {"player at 749", true, 749.0f, false},
        {"player at 751", true, 751.0f, true},
        {"beyond three quarters of the range", false, 2300.0f, false},
        // No missile into the player's jump: the next one is timed instead.
        {"player at 751 jumping", true, 751.0f, false, true},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        PilotWorld world;
        Duel duel(world, 600.0f);
        ASSERT_TRUE(duel.pilot);
        if (row.targetIsPlayers)
            world.MakePlayers(duel.target);
        BulletSystem::Get()->ClearMissileTargetCooldowns();
        TargetQuery& query = duel.data->GetTargetQuery();
        // Move the target until its surface lies at the distance.
        world.SetGameTime(world.GameTime() + 1.0f);
        const float surface = query.GetDistanceToSurface();
        SceneSystem::PlaceMobile(duel.target, Ogre::Vector3(0, 0, -600.0f - (row.surfaceDistance - surface)),
                                 Ogre::Quaternion::IDENTITY);
        world.SetGameTime(world.GameTime() + 1.0f);
        ASSERT_NEAR(query.GetDistanceToSurface(), row.surfaceDistance, 0.01f);

        FlightSystem* flight = FlightSystem::Get();
        auto* bay = static_cast<MissileBay*>(duel.ship->GetComponent(ShipComponent_MissileBay));
        ASSERT_TRUE(bay);
        // The first call only schedules the first missile.
        flight->FireMissileWhenReady(duel.pilot);
        EXPECT_FALSE(bay->IsFiring());
        ASSERT_GT(duel.data->GetTimeNextMissile(), world.GameTime());
        duel.data->SetTimeNextMissile(world.GameTime() - 0.1f);
        if (row.playerJumping)
            duel.target->SetTimeJumpEngage(world.GameTime());
        flight->FireMissileWhenReady(duel.pilot);
        EXPECT_EQ(bay->IsFiring(), row.launched);
        if (row.playerJumping)
        {
            EXPECT_GT(duel.data->GetTimeNextMissile(), world.GameTime()) << "the next one timed";
            duel.target->ResetJump();
        }
        EXPECT_EQ(BulletSystem::Get()->IsMissileTargetOnCooldown(duel.target->GetMID()), row.launched);
        if (row.launched)
        {
            // The bay then launches at the reserved target, which the pilot
            // reserved for just this missile.
            if (!Ogre::MaterialManager::getSingleton().resourceExists(CombatSystem::kShipMuzzleFlash,
                                                                      Ogre::RGN_DEFAULT))
                Ogre::MaterialManager::getSingleton().create(CombatSystem::kShipMuzzleFlash, Ogre::RGN_DEFAULT);
            BulletSystem::Get()->LoadXML(ParseElement("<bullets><bullet><name>missile</name>"
                                                      "<head_material>BaseWhiteNoLighting</head_material>"
                                                      "</bullet></bullets>"));
            const int ammo = bay->GetNumMissiles();
            world.SetGameTime(world.GameTime() + 1.5f);
            bay->Update(0.01f);
            EXPECT_FALSE(bay->IsFiring());
            EXPECT_EQ(bay->GetNumMissiles(), ammo - 1) << "the missile left";
            BulletSystem::Get()->DestroyAllBullets();
            // The reservation keeps a second missile back.
            bay->SetFiring(false);
            duel.data->SetTimeNextMissile(world.GameTime() - 0.1f);
            flight->FireMissileWhenReady(duel.pilot);
            EXPECT_FALSE(bay->IsFiring());
        }
        EXPECT_EQ(world.Asserts(), 0);
    }
}

TEST(FlightCombatTest, TheMissileIntervalShortensWithTheShipsLevel)
{
    PilotWorld world;
    Duel duel(world, 1000.0f);
    ASSERT_TRUE(duel.pilot);
    world.SetGameTime(world.GameTime() + 6.0f);
    // Alone with one foe of the same level: odds 1, the interval within
    // [22 - 2 x level, twice that].
    for (int level : {1, 5})
    {
        duel.ship->SetUpgradeLevel(level);
        const float shortest = static_cast<float>(22 - 2 * level);
        for (int i = 0; i < 50; ++i)
        {
            const float interval = FlightSystem::Get()->GetMissileInterval(duel.ship, duel.pilot);
            EXPECT_GE(interval, shortest);
            EXPECT_LE(interval, 2.0f * shortest);
        }
    }
    EXPECT_EQ(world.Asserts(), 0);
    duel.ship->SetUpgradeLevel(0);
    EXPECT_FLOAT_EQ(FlightSystem::Get()->GetMissileInterval(duel.ship, duel.pilot), 0.0f);
    EXPECT_EQ(world.Asserts(), 1);
}

TEST(FlightCombatTest, AnAimingShipTurnsOntoItsTargetAndSwervesPastSomethingBig)
{
    for (bool stationInTheWay : {false, true})
    {
        SCOPED_TRACE(stationInTheWay ? "station in the way" : "clear");
        PilotWorld world;
        // The target lies 30 degrees to the right, 3000 away.
        const Ogre::Vector3 at(1500.0f, 0.0f, -2598.0f);
        Duel duel(world, 1000.0f);
        ASSERT_TRUE(duel.pilot);
        SceneSystem::PlaceMobile(duel.target, at, Ogre::Quaternion::IDENTITY);
        if (stationInTheWay)
        {
            Ship* station = world.EnterShip("station", world.GetStellar(), at * 0.5f);
            ASSERT_TRUE(station);
            station->SetFaction(Faction_Neutral);
            ASSERT_GT(station->GetBoundingRadius(), 200.0f);
        }
        world.SetGameTime(world.GameTime() + 0.1f);
        TargetQuery& query = duel.data->GetTargetQuery();
        const float before = std::fabs(query.GetHeadingAngle());
        const int asserts = world.Asserts();
        for (int frame = 0; frame < 240; ++frame)
        {
            FlightSystem::Get()->AimAtTarget(duel.pilot, 1.0f / 60.0f);
            FlightSystem::Get()->FlyHalfSpeed(duel.pilot, 1.0f / 60.0f);
            world.RunFrames(1, 1.0f / 60.0f);
        }
        const float after = std::fabs(query.GetHeadingAngle());
        EXPECT_GT(before, 25.0f);
        if (stationInTheWay)
        {
            // Aimed 20 degrees past the station's side.
            EXPECT_GT(after, 10.0f);
        }
        else
        {
            EXPECT_LT(after, 5.0f);
        }
        EXPECT_EQ(world.Asserts(), asserts);
    }
}
