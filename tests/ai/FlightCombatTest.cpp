// Pilots in a fight: which hostile ship they pick, how the odds of the
// battle stretch or shorten their bursts, cooling and missiles, and how far
// past a target they swoop.
#include <gtest/gtest.h>

#include "ai/FlightSystem.h"
#include "core/MathUtil.h"
#include "objects/Beam.h"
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
