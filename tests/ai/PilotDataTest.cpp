// A pilot's personality and state: what his traits do to his aim and hands,
// the traits drawn for a new pilot, the obstacle he passes before going back
// to his target, how often he redraws his dodge, his look for hostiles, and a
// save that holds only what differs from his template.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>

#include "ai/FlightSystem.h"
#include "ai/PilotData.h"
#include "combat/CombatSystem.h"
#include "core/MathUtil.h"
#include "missions/RankData.h"
#include "story/IntroSystem.h"
#include "strategy/FactionSystem.h"
#include "support/PilotWorld.h"

using pilottest::PilotWorld;

namespace
{
// Walks the matching children one by one to count them. The loop variable is not needed for
// itself, so the cast to void keeps the compiler from warning about it.
size_t CountChildren(const XmlElement& e, const std::string& key)
{
    size_t count = 0;
    for (const XmlElement& child : e.Children(key))
    {
        (void)child;
        ++count;
    }
    return count;
}
}

// Both values are worked out from a base number and the traits held at the moment of asking, so
// one pilot serves the whole table once his traits are swapped.
TEST(PilotDataTest, TraitsSetTheFireAngleAndTheReactionTime)
{
    PilotWorld world;
    Ship* ship = world.FlownShip("zid scout", Ogre::Vector3::ZERO);
    ASSERT_TRUE(ship);
    PilotData& pilot = PilotWorld::DataOf(ship);
    pilot.ClearTraits();
    pilot.SetReactionTime(2.0f);
    // The XML names the fire angle alone. The first case still expects a reaction time of 2, so
    // loading must leave a value that the XML does not mention as it was set above.
    const XmlElement angle = ParseElement("<pilot_data><deg_fire_angle>4</deg_fire_angle></pilot_data>");
    pilot.LoadXML(angle);
    struct Case
    {
        std::vector<PilotTrait> traits;
        float fireAngle;
        float reaction;
    };
    // Sharp shooting takes 0.7 of the angle (4 to 2.8) and a happy trigger 1.6 of it (4 to 6.4).
    // Held together they do not multiply to 4.48: the sharp shooter wins with 2.8. Likewise quick
    // hands halve the reaction time and fat fingers double it, and with both the quick hands win
    // with 1, not 2.
    const Case cases[] = {
        {{}, 4.0f, 2.0f},
        {{PilotTrait_SharpShooter}, 2.8f, 2.0f},
        {{PilotTrait_TriggerHappy}, 6.4f, 2.0f},
        {{PilotTrait_TriggerHappy, PilotTrait_SharpShooter}, 2.8f, 2.0f},
        {{PilotTrait_LightningHands}, 4.0f, 1.0f},
        {{PilotTrait_FatFingered}, 4.0f, 4.0f},
        {{PilotTrait_FatFingered, PilotTrait_LightningHands}, 4.0f, 1.0f},
    };
    for (const Case& c : cases)
    {
        pilot.ClearTraits();
        for (PilotTrait trait : c.traits)
            pilot.AddTrait(trait);
        SCOPED_TRACE(testing::PrintToString(pilot.GetTraits()));
        EXPECT_FLOAT_EQ(pilot.GetFireAngle(), c.fireAngle);
        EXPECT_FLOAT_EQ(pilot.GetReactionTime(), c.reaction);
    }
    EXPECT_EQ(world.Asserts(), 0);
}

// Draws traits for the same pilot many times over and counts how often each comes up. A trait that
// is ruled out must stay at zero, while one that is merely random must turn up at least once.
TEST(PilotDataTest, SixRollsDrawTheTraitsAndEasyFightsMakeNoCowardsNorSpeeders)
{
    PilotWorld world;
    Ship* ship = world.FlownShip("zid scout", Ogre::Vector3::ZERO);
    ASSERT_TRUE(ship);
    Person* person = PilotWorld::PilotOf(ship);
    PilotData& pilot = *person->GetPilotData();
    struct Case
    {
        const char* name;
        int difficulty;
        std::vector<PilotTrait> never;
        std::vector<PilotTrait> sometimes;
    };
    const Case cases[] = {
        {"easy",
         1,
         {PilotTrait_SpeedyGonzales, PilotTrait_Coward, PilotTrait_HealthConscious},
         {PilotTrait_SlowPokeRodriguez, PilotTrait_DeathWish, PilotTrait_LivinOnTheEdge}},
        // A pilot of another faction than the player's never speeds.
        {"hard",
         3,
         {PilotTrait_SpeedyGonzales},
         {PilotTrait_SlowPokeRodriguez, PilotTrait_Coward, PilotTrait_HealthConscious, PilotTrait_DeathWish}},
    };
    // Large enough for the band check below: a third of 600 is 200, and the count must lie
    // strictly between 600 / 4 = 150 and 600 * 5 / 12 = 250.
    const int kPilots = 600;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CombatSystem::Get()->SetSpaceDifficulty(c.difficulty);
        // A fixed seed makes the draws the same on each run, so the checks on counts cannot fail
        // by chance. A change in the number or order of the rolls shifts the draws, though.
        MathUtil::SeedRandom(5);
        // Indexing a map with a missing key adds it with the value 0, so a trait that was never
        // drawn can be read below like any other.
        std::map<int, int> drawn;
        for (int i = 0; i < kPilots; ++i)
        {
            // A marker that the draw never gives out itself. If it is still there afterwards, the
            // old traits were kept and the new ones merely added to them.
            pilot.AddTrait(PilotTrait_Boidy);
            FlightSystem::Get()->AssignRandomPilotTraits(person);
            EXPECT_FALSE(pilot.HasTrait(PilotTrait_Boidy)) << "the set is drawn afresh";
            for (int trait : pilot.GetTraits())
                ++drawn[trait];
            // One trait at most from each pair.
            EXPECT_LE(pilot.HasTrait(PilotTrait_SharpShooter) + pilot.HasTrait(PilotTrait_TriggerHappy), 1);
            EXPECT_LE(pilot.HasTrait(PilotTrait_Coward) + pilot.HasTrait(PilotTrait_DeathWish), 1);
        }
        for (PilotTrait trait : c.never)
            EXPECT_EQ(drawn[trait], 0) << PilotTraitName[trait];
        for (PilotTrait trait : c.sometimes)
            EXPECT_GT(drawn[trait], 0) << PilotTraitName[trait];
        for (PilotTrait trait : {PilotTrait_Kamakazee, PilotTrait_Dizzy, PilotTrait_Boidy, PilotTrait_NoRetreat})
            EXPECT_EQ(drawn[trait], 0) << PilotTraitName[trait] << " comes only from templates and saves";
        // A third of the rolls land in each band.
        for (PilotTrait trait : {PilotTrait_SharpShooter, PilotTrait_TriggerHappy, PilotTrait_TightSwooper})
        {
            EXPECT_GT(drawn[trait], kPilots / 4) << PilotTraitName[trait];
            EXPECT_LT(drawn[trait], kPilots * 5 / 12) << PilotTraitName[trait];
        }
    }
    EXPECT_EQ(world.Asserts(), 0);
}

// The fast trait hangs on two things, the pilot's faction being the player's and the player's
// rank. The faction is matched once, then the rank is varied around its limit of six.
TEST(PilotDataTest, OnlyThePlayersOwnPilotsFlyFastAndOnlyOnceHeIsOfRankSix)
{
    PilotWorld world;
    Ship* ship = world.FlownShip("zid scout", Ogre::Vector3::ZERO);
    ASSERT_TRUE(ship);
    Person* person = PilotWorld::PilotOf(ship);
    PilotData& pilot = *person->GetPilotData();
    // The player is of the pilot's faction.
    std::unique_ptr<Person> player(PersonFactory::Get()->Instantiate("marine"));
    ASSERT_TRUE(player);
    player->SetFaction(person->GetFaction());
    IntroSystem::Get()->SetPlayerMIDs(player->GetMID(), 0);
    ASSERT_EQ(FactionSystem::Get()->GetPlayerFaction(), person->GetFaction());
    CombatSystem::Get()->SetSpaceDifficulty(3);
    struct Case
    {
        int rank;
        bool speeds;
    };
    // Five and six stand on either side of the limit; eight shows that the trait stays open above
    // it and is not tied to rank six alone.
    for (const Case c : {Case{5, false}, Case{6, true}, Case{8, true}})
    {
        SCOPED_TRACE(c.rank);
        player->GetRankData()->SetRank(c.rank);
        MathUtil::SeedRandom(11);
        int speedy = 0;
        int slow = 0;
        for (int i = 0; i < 300; ++i)
        {
            FlightSystem::Get()->AssignRandomPilotTraits(person);
            speedy += pilot.HasTrait(PilotTrait_SpeedyGonzales);
            slow += pilot.HasTrait(PilotTrait_SlowPokeRodriguez);
            EXPECT_FALSE(pilot.HasTrait(PilotTrait_SpeedyGonzales) && pilot.HasTrait(PilotTrait_Coward))
                << "a fast pilot is never a coward";
        }
        // Compares two truths rather than a count: at rank five not one of the 300 pilots may be
        // fast, from rank six at least one must be.
        EXPECT_EQ(speedy > 0, c.speeds);
        // The speed roll's middle third slows the pilot down, whatever his rank.
        EXPECT_GT(slow, 300 / 4);
        EXPECT_LT(slow, 300 * 5 / 12);
    }
    EXPECT_EQ(world.Asserts(), 0);
}

// A pilot has one target at a time, so an obstacle he steers around takes the target's place for a
// while. These steps check what is remembered meanwhile and what is given back afterwards.
TEST(PilotDataTest, AnObstacleIsPassedAndTheTargetComesBack)
{
    PilotWorld world;
    Ship* ship = world.FlownShip("zid scout", Ogre::Vector3::ZERO);
    Ship* target = world.FlownShip("fighter", Ogre::Vector3(0, 0, -3000));
    Ship* rock = world.FlownShip("freighter", Ogre::Vector3(0, 0, -400));
    Ship* other = world.FlownShip("freighter", Ogre::Vector3(400, 0, 0));
    ASSERT_TRUE(ship && target && rock && other);
    PilotData& pilot = PilotWorld::DataOf(ship);
    TargetQuery& query = pilot.GetTargetQuery();

    // Without an obstacle, clearing one leaves the target alone.
    query.SetTarget(target->GetMID());
    pilot.ClearObstacle();
    EXPECT_EQ(query.GetTargetMID(), target->GetMID());

    // The first obstacle remembers the target; a second keeps that memory.
    pilot.SetObstacle(rock->GetMID());
    query.SetTarget(rock->GetMID());
    // By now the rock is the current target, so a second obstacle that renewed the memory would
    // store the rock and the fighter would be lost.
    pilot.SetObstacle(other->GetMID());
    EXPECT_EQ(pilot.GetObstacle(), other->GetMID());
    EXPECT_EQ(pilot.GetRecentTarget(), target->GetMID());
    pilot.ClearObstacle();
    EXPECT_FALSE(pilot.HasObstacle());
    EXPECT_EQ(query.GetTargetMID(), target->GetMID());

    // A target that died meanwhile is not taken back.
    pilot.SetObstacle(rock->GetMID());
    query.SetTarget(rock->GetMID());
    // Copied first, because the ship is deleted below and can no longer be asked for its MID.
    const MID gone = target->GetMID();
    target->RemoveFromScene();
    TakeFromScene(*world.GetStellar(), target);
    delete target;
    ASSERT_FALSE(UniverseSystem::Get()->GetMobile(gone));
    pilot.ClearObstacle();
    // No target at all is expected: neither the dead fighter nor the rock, which was a target only
    // while it stood in the way.
    EXPECT_FALSE(query.HasTarget());
    EXPECT_EQ(world.Asserts(), 0);
}

TEST(PilotDataTest, TheDodgeIsRedrawnAtMostEveryTwoSecondsAndTheRollEveryOneAndAQuarter)
{
    PilotWorld world;
    Ship* ship = world.FlownShip("zid scout", Ogre::Vector3::ZERO);
    ASSERT_TRUE(ship);
    PilotData& pilot = PilotWorld::DataOf(ship);
    MathUtil::SeedRandom(9);
    struct Draw
    {
        const char* name;
        float period;
        // A pointer to the member function, so that the steer and the roll go through one and the
        // same loop, each with its own period and set of values.
        FlightCommand (PilotData::*get)();
        std::set<FlightCommand> values;
    };
    const Draw draws[] = {
        {"steer",
         2.0f,
         &PilotData::GetAvoidanceSteerType,
         {FlightCommand_Up, FlightCommand_Down, FlightCommand_Right, FlightCommand_Left}},
        {"roll",
         1.25f,
         &PilotData::GetAvoidanceRollType,
         {FlightCommand_Clockwise, FlightCommand_CounterClockwise, FlightCommand_None}},
    };
    for (const Draw& d : draws)
    {
        SCOPED_TRACE(d.name);
        const float start = world.GameTime();
        std::set<FlightCommand> seen;
        int changes = 0;
        FlightCommand last = (pilot.*d.get)();
        float lastChange = start;
        // Asked sixty times a second for a minute.
        for (int frame = 1; frame <= 3600; ++frame)
        {
            // Reckoned from the start each time instead of adding a sixtieth per frame, which
            // would let rounding errors pile up over 3600 frames.
            world.SetGameTime(start + frame / 60.0f);
            const FlightCommand now = (pilot.*d.get)();
            seen.insert(now);
            if (now != last)
            {
                // Measures from one visible change to the next. A redraw may land on the value
                // already held and go unseen, so the gap can be longer than the period but never
                // shorter.
                EXPECT_GT(world.GameTime() - lastChange, d.period) << "frame " << frame;
                lastChange = world.GameTime();
                last = now;
                ++changes;
            }
        }
        EXPECT_EQ(seen, d.values);
        EXPECT_GT(changes, 10);
        // A minute holds at most 60 / 2 = 30 changes of steer and 60 / 1.25 = 48 of roll. The
        // lower bound of ten catches a dodge that hardly changes at all.
        EXPECT_LE(changes, static_cast<int>(60.0f / d.period));
    }
    EXPECT_EQ(world.Asserts(), 0);
}

// The answer is remembered between looks, so a ship that comes or goes is noticed only at the next
// one. The times are chosen so that a look is surely not yet due or surely overdue.
TEST(PilotDataTest, HostilesAreLookedForEveryThreeToFourSeconds)
{
    PilotWorld world;
    Ship* ship = world.FlownShip("zid scout", Ogre::Vector3::ZERO);
    ASSERT_TRUE(ship);
    PilotData& pilot = PilotWorld::DataOf(ship);
    EXPECT_FALSE(pilot.AreHostilesDetected()) << "nobody about";
    Ship* raider = world.FlownShip("fighter", Ogre::Vector3(0, 0, -15000), Ogre::Quaternion::IDENTITY, "marine");
    ASSERT_TRUE(raider);
    ASSERT_EQ(FactionSystem::Get()->GetRelation(ship->GetFaction(), raider->GetFaction()), Relation_Hostile);
    const float start = world.GameTime();
    world.SetGameTime(start + 2.9f);
    EXPECT_FALSE(pilot.AreHostilesDetected()) << "not looked again yet";
    world.SetGameTime(start + 4.01f);
    EXPECT_TRUE(pilot.AreHostilesDetected());
    SceneSystem::PlaceMobile(raider, Ogre::Vector3(0, 0, -25000), Ogre::Quaternion::IDENTITY);
    // The last look was at 4.01 s, so the next is due by 8.01 s at the latest; at 8.1 s the old
    // answer can no longer stand.
    world.SetGameTime(start + 8.1f);
    EXPECT_FALSE(pilot.AreHostilesDetected()) << "beyond the look's radius";
    EXPECT_EQ(world.Asserts(), 0);
}

// Saves one pilot and loads the result into a second of the same template, first unchanged and
// then changed, so that both what is left out and what is written survive the round trip.
TEST(PilotDataTest, ASaveHoldsWhatDiffersFromTheTemplateAndKeepsTheTraits)
{
    PilotWorld world;
    Ship* ship = world.FlownShip("zid scout", Ogre::Vector3::ZERO);
    ASSERT_TRUE(ship);
    Person* person = PilotWorld::PilotOf(ship);
    PilotData& pilot = *person->GetPilotData();
    const PilotData& tmpl = *PersonFactory::Get()->FindTemplate("zid pilot")->GetPilotData();
    ASSERT_FALSE(tmpl.GetTraits().empty()) << "the sample pilot has traits";
    EXPECT_EQ(pilot.GetTraits(), tmpl.GetTraits()) << "a new pilot starts with his template's traits";
    EXPECT_EQ(pilot.GetSeparationRadius(), tmpl.GetSeparationRadius());

    XmlElement saved = pilot.SaveXML("pilot_data");
    EXPECT_EQ(saved.CountAllChildren(), 0u) << "all as the template";

    // A pilot loaded from that save keeps the traits he has.
    Person* reloaded = PilotWorld::Seat(world.EnterShip("zid scout", world.GetStellar(), {0, 0, 900}), "zid pilot");
    reloaded->GetPilotData()->LoadXML(saved);
    EXPECT_EQ(reloaded->GetPilotData()->GetTraits(), tmpl.GetTraits());

    // Changes are written, the route always, the swoop stamps only when set.
    pilot.AddTrait(PilotTrait_Dizzy);
    pilot.SetEngagedInSwoop(true);
    pilot.SetWormholeRoute({7001, 7002});
    pilot.BeginRoll();
    saved = pilot.SaveXML("pilot_data");
    // Once the traits differ from the template's, the whole list is written and not just the added
    // one; a loader could not otherwise tell an added trait from a removed one.
    EXPECT_EQ(CountChildren(saved, "pilot_trait"), pilot.GetTraits().size());
    EXPECT_EQ(ChildText(saved, "engaged_in_swoop"), "true");
    EXPECT_EQ(CountChildren(saved, "wormhole_route"), 2u);
    EXPECT_TRUE(saved.GetChild("m_tmBeginRoll"));
    EXPECT_FALSE(saved.GetChild("m_tmBeginMove"));
    EXPECT_FALSE(saved.GetChild("separation_radius"));

    reloaded->GetPilotData()->LoadXML(saved);
    const PilotData& back = *reloaded->GetPilotData();
    // The second pilot already had the template's traits, so equality also shows that loading
    // replaces the list instead of adding to it.
    EXPECT_EQ(back.GetTraits(), pilot.GetTraits());
    EXPECT_TRUE(back.IsEngagedInSwoop());
    // The extra parentheses keep the comma inside the braces from being read as a separator of
    // macro arguments.
    EXPECT_EQ(back.GetWormholeRoute(), (std::vector<MID>{7001, 7002}));
    EXPECT_TRUE(back.IsRolling());
    EXPECT_FALSE(back.IsMoving());
    EXPECT_EQ(world.Asserts(), 0);
}

TEST(PilotDataTest, AnUnknownTraitIsReportedAndLeftOut)
{
    PilotWorld world;
    Ship* ship = world.FlownShip("zid scout", Ogre::Vector3::ZERO);
    ASSERT_TRUE(ship);
    PilotData& pilot = PilotWorld::DataOf(ship);
    pilot.LoadXML(
        ParseElement("<pilot_data><pilot_trait>Coward</pilot_trait><pilot_trait>Fearless</pilot_trait></pilot_data>"));
    // Unlike in the other tests an assert is wanted here: the bad name must be reported, not
    // passed over in silence.
    EXPECT_GT(world.Asserts(), 0);
    // The loaded list takes the place of the traits the pilot had, and the unknown name leaves no
    // entry behind, not even as the none value checked next.
    EXPECT_EQ(pilot.GetTraits(), std::vector<int>{PilotTrait_Coward});
    EXPECT_FALSE(pilot.HasTrait(PilotTrait_None));
}
