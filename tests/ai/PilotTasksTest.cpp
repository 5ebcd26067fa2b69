// The pilot tasks and the pilot's conditions in a star system with real
// ships: a target met head on makes the pilot swoop without a missile, a
// target destroyed since the last look is dropped with the beam stopped,
// and taking damage by the pilot's traits (a pilot who never retreats never
// counts as taking damage, even just after arriving).
#include <gtest/gtest.h>

#include "ai/FlightSystem.h"
#include "ai/PilotData.h"
#include "ai/TacticData.h"
#include "ai/TacticDirectory.h"
#include "ai/TacticSystem.h"
#include "ai/Task.h"
#include "ai/TaskDirectory.h"
#include "combat/HealthData.h"
#include "core/TimeSystem.h"
#include "strategy/Faction.h"
#include "support/PilotWorld.h"
#include "support/TacticGround.h"

using pilottest::PilotWorld;

namespace
{
const Ogre::Quaternion kPilotFacingBack(Ogre::Degree(180), Ogre::Vector3::UNIT_Y);

struct Duellists
{
    explicit Duellists(PilotWorld& world, float apart)
    {
        TacticDirectory::Get()->LoadXML(XML::OpenDocument(tactictest::Spreadsheet("tactic.xml"), "tactic"));
        TaskDirectory::Get()->RegisterTasks();
        ship = world.FlownShip("fighter", Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY, "ostravine pilot");
        foe = world.FlownShip("fighter", Ogre::Vector3(0, 0, -apart), kPilotFacingBack, "pirate pilot");
        if (!ship || !foe)
            return;
        ship->SetFaction(Faction_Ostravine);
        foe->SetFaction(Faction_Pirate);
        pilot = PilotWorld::PilotOf(ship);
        PilotWorld::DataOf(ship).GetTargetQuery().SetTarget(foe->GetMID());
    }
    int Run(int task) { return TaskDirectory::Get()->GetTask(task)->Run(pilot, 1.0f / 60.0f); }

    Ship* ship = nullptr;
    Ship* foe = nullptr;
    Person* pilot = nullptr;
};
}

TEST(PilotTasksTest, AHeadOnTargetMakesThePilotSwoopWithoutAMissileAndADeadOneIsDropped)
{
    PilotWorld world;
    Duellists duel(world, 60.0f);
    ASSERT_TRUE(duel.pilot);
    PilotData& data = PilotWorld::DataOf(duel.ship);
    world.SetGameTime(world.GameTime() + 0.1f);
    EXPECT_EQ(duel.Run(TaskType_PilotAimAndFireAtTarget), TaskResult_Ongoing);
    EXPECT_TRUE(data.IsEngagedInSwoop());
    EXPECT_EQ(data.GetTimeNextMissile(), -1.0f) << "no missile was timed that tick";
    EXPECT_TRUE(TacticSystem::Get()->IsConditionTrue(duel.pilot, TacticCondition_EngagedInSwoop));
    EXPECT_EQ(duel.Run(TaskType_PilotSwoop), TaskResult_Ongoing) << "still close: it flies on";

    // The target explodes: the next choice drops it and stops the beam.
    duel.foe->Explode();
    EXPECT_EQ(duel.Run(TaskType_PilotChooseTarget), TaskResult_Complete);
    EXPECT_NE(data.GetTargetQuery().GetTargetMID(), duel.foe->GetMID());
    EXPECT_FALSE(FlightSystem::Get()->IsBeamCharging(duel.pilot));
}

TEST(PilotTasksTest, TakingDamageFollowsThePilotsTraitsAndANoRetreatPilotNeverCountsIt)
{
    PilotWorld world;
    Duellists duel(world, 2000.0f);
    ASSERT_TRUE(duel.pilot);
    PilotData& data = PilotWorld::DataOf(duel.ship);
    TacticSystem& tactics = *TacticSystem::Get();
    HealthData& health = *duel.ship->GetHealthData();
    data.ClearTraits();
    // Just arrived, hit a moment ago at 80 %: below the newcomer's 0.85.
    duel.ship->SetTimeEnteredScene(world.GameTime());
    health.SetHealthFraction(0.8f);
    health.OnDamaged(duel.foe->GetMID(), Faction_Pirate, 1.0f, 0, Ogre::ColourValue::White);
    EXPECT_TRUE(tactics.IsConditionTrue(duel.pilot, TacticCondition_TakingDamage));
    data.AddTrait(PilotTrait_NoRetreat);
    EXPECT_FALSE(tactics.IsConditionTrue(duel.pilot, TacticCondition_TakingDamage));
    health.SetHealthFraction(0.05f);
    EXPECT_FALSE(tactics.IsConditionTrue(duel.pilot, TacticCondition_TakingDamage)) << "not even nearly dead";
    // Long after arriving: 0.6, or 0.75 for a coward; the hit must be recent.
    data.ClearTraits();
    duel.ship->SetTimeEnteredScene(world.GameTime() - 100.0f);
    health.SetHealthFraction(0.7f);
    EXPECT_FALSE(tactics.IsConditionTrue(duel.pilot, TacticCondition_TakingDamage));
    data.AddTrait(PilotTrait_Coward);
    EXPECT_TRUE(tactics.IsConditionTrue(duel.pilot, TacticCondition_TakingDamage));
    world.SetGameTime(world.GameTime() + 1.3f);
    EXPECT_FALSE(tactics.IsConditionTrue(duel.pilot, TacticCondition_TakingDamage)) << "the hit is 1.3 s old";
}

TEST(PilotTasksTest, APilotHoldsHisTacticsForSevenSecondsAfterHisStarSystemWakesUp)
{
    PilotWorld world;
    Duellists duel(world, 60.0f);
    ASSERT_TRUE(duel.pilot);
    TacticSystem& tactics = *TacticSystem::Get();
    // An enemy 60 units off: detected once the wait is over.
    world.GetStellar()->SetTimeActivated(world.GameTime() - 6.0f);
    EXPECT_FALSE(tactics.ShouldRunTactics(duel.pilot)) << "woken 6 s ago";
    world.GetStellar()->SetTimeActivated(world.GameTime() - 8.0f);
    EXPECT_TRUE(tactics.ShouldRunTactics(duel.pilot)) << "woken 8 s ago";
}
