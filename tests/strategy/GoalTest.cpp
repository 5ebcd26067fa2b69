// Faction goals: the kinds of goal from goal.xml, a faction's goal list with
// its command units and recent battle targets, and their saved forms.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "objects/Planet.h"
#include "objects/Ship.h"
#include "strategy/CommandDesc.h"
#include "strategy/Faction.h"
#include "strategy/FactionGoalList.h"
#include "strategy/Goal.h"
#include "strategy/GoalDirectory.h"
#include "support/ObjectWorld.h"
#include "support/TestSupport.h"

namespace
{
// The path ends in a slash, so a sheet's file name is appended to it as it is.
const std::string kGoalSpreadsheets = std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/";

// The game's goal kinds, loaded into the directory.
void LoadGameGoals()
{
    // The directory is a singleton, so what is loaded here is what any later goal lookup in the
    // test sees. Both callers make their ObjectWorld first.
    GoalDirectory::Get()->LoadXML(XML::OpenDocument(kGoalSpreadsheets + "goal.xml", "goal_list"));
}

// An object registered under a MID, with a name and a faction.
template <class Kind>
Kind* MakeNamed(MID mid, const std::string& name, const std::string& faction)
{
    // Callers may drop the returned pointer: goals find the object again by its MID. Name and
    // faction go into the XML unescaped, so they must not hold markup characters such as & or <.
    Kind* object = new Kind();
    object->LoadXML(ParseElement("<object><MID>" + std::to_string(mid) + "</MID><name>" + name + "</name><faction>" +
                                 faction + "</faction></object>"));
    return object;
}
}

TEST(Goals, TheGameFileDescribesEveryGoalKindWithItsScopeAndCommands)
{
    ObjectWorld world;
    // Assertions are compared with this count and not with zero, so that one raised while the
    // world was set up does not fail the test.
    const int asserts = world.Asserts();
    LoadGameGoals();
    EXPECT_EQ(world.Asserts(), asserts);
    const GoalDirectory* goals = GoalDirectory::Get();
    // The loop walks the enum by number, so these two must stay its first and last goal kinds; one
    // added after the last would go unchecked.
    for (int type = Goal_FactionColonizePlanet; type <= Goal_ColonyBuildMechFactory; ++type)
        EXPECT_NE(goals->GetGoalDesc(type), nullptr) << GoalTypeNames[type];
    // Looking up a kind the directory lacks raises an assertion as well as returning null, so the
    // count is compared once more after the loop.
    EXPECT_EQ(world.Asserts(), asserts);
    // The whole vector is compared, so the order of the kinds counts as well as their presence.
    EXPECT_EQ(goals->GetGoalTypesOfScope(GoalScope_PerFaction),
              (std::vector<int>{Goal_FactionColonizePlanet, Goal_FactionBuildStation, Goal_FactionInvadePlanet,
                                Goal_FactionAttackShip}));
    EXPECT_EQ(goals->GetGoalTypesOfScope(GoalScope_PerStation),
              (std::vector<int>{Goal_StationBuildFleet, Goal_StationBuildTroop, Goal_StationBuildBattleShip}));
    // Drop ships come with a station and no command builds more: nothing
    // carries that goal, so no turn scores it.
    EXPECT_EQ(goals->GetGoalDesc(Goal_StationBuildDropShip)->GetScope(), GoalScope_None);
    EXPECT_TRUE(goals->GetGoalDesc(Goal_StationBuildDropShip)->GetCommands().empty());
    EXPECT_EQ(goals->GetGoalTypesOfScope(GoalScope_PerColony).size(), 11u);
    // The building goals number their buildings in an order of their own.
    EXPECT_EQ(goals->GetGoalDesc(Goal_ColonyBuildObservatory)->GetCommands(),
              std::vector<int>{Command_Colony_BuildObservatory});
    EXPECT_EQ(goals->GetGoalDesc(Goal_ColonyBuildBarracks)->GetCommands(),
              std::vector<int>{Command_Colony_BuildBarracks});
}

TEST(Goals, AKindDescribedTwiceKeepsTheLaterAndAMissingKindIsReported)
{
    ObjectWorld world;
    const int asserts = world.Asserts();
    // The two descriptions differ in scope, flag and commands, which shows that the later one
    // replaces the earlier as a whole. Were they merged, the goal would end up with three commands
    // instead of two.
    GoalDirectory::Get()->LoadXML(ParseElement(
        "<goal_list><goal_desc><type>StationBuildFleet</type><scope>PerStation</scope>"
        "<exec_only_if_highest_priority>false</exec_only_if_highest_priority>"
        "<command>Station_BuildShip</command></goal_desc>"
        "<goal_desc><type>StationBuildFleet</type><scope>PerFaction</scope>"
        "<exec_only_if_highest_priority>true</exec_only_if_highest_priority>"
        "<command>Station_BuildTroop</command><command>Station_BuildShip</command></goal_desc></goal_list>"));
    EXPECT_EQ(world.Asserts(), asserts + 1);
    EXPECT_NE(world.LogText().find("the goal StationBuildFleet is described twice"), std::string::npos);
    const GoalDesc* desc = GoalDirectory::Get()->GetGoalDesc(Goal_StationBuildFleet);
    ASSERT_NE(desc, nullptr);
    EXPECT_EQ(desc->GetScope(), GoalScope_PerFaction);
    EXPECT_TRUE(desc->IsExecOnlyIfHighestPriority());
    EXPECT_EQ(desc->GetCommands(), (std::vector<int>{Command_Station_BuildTroop, Command_Station_BuildShip}));
    // StationBuildTroop is not described above. The lookup gives null and raises the second
    // assertion, after the one for the duplicate.
    EXPECT_EQ(GoalDirectory::Get()->GetGoalDesc(Goal_StationBuildTroop), nullptr);
    EXPECT_EQ(world.Asserts(), asserts + 2);
}

TEST(Goals, ASixthBattleTargetDropsTheOldestAndRecencyCountsFromTheNewest)
{
    // Recording battle targets uses no directory or object, so this test needs no ObjectWorld.
    FactionGoalList goals(Faction_Zid);
    for (MID planet = 101; planet <= 106; ++planet)
        goals.AddPlanetBattleTarget(planet);
    // New targets go in at the front and the list holds five: adding 106 pushes 101 off the back.
    EXPECT_EQ(goals.GetPlanetBattleTargets(), (std::deque<MID>{106, 105, 104, 103, 102}));
    EXPECT_EQ(goals.GetPlanetBattleTargetRecency(106), 1);
    // Recency is the place in the list counted from 1, so 102, the fifth, gives 5. Zero means the
    // target is not in the list.
    EXPECT_EQ(goals.GetPlanetBattleTargetRecency(102), 5);
    EXPECT_EQ(goals.GetPlanetBattleTargetRecency(101), 0);
    // The same target twice: both kept, the newer found first.
    goals.AddSpaceBattleTarget(7);
    goals.AddSpaceBattleTarget(8);
    goals.AddSpaceBattleTarget(7);
    EXPECT_EQ(goals.GetSpaceBattleTargets(), (std::deque<MID>{7, 8, 7}));
    EXPECT_EQ(goals.GetSpaceBattleTargetRecency(7), 1);
    EXPECT_EQ(goals.GetSpaceBattleTargetRecency(8), 2);
    // Planet and space targets are kept apart: 7 was added as a space target only.
    EXPECT_EQ(goals.GetPlanetBattleTargetRecency(7), 0);
}

TEST(Goals, AGoneUnitTakesItsOwnGoalsAndLeavesTheFactionsGoalUnassigned)
{
    ObjectWorld world;
    // Removing a unit's goals looks up each goal's scope, so the directory must be filled first.
    LoadGameGoals();
    FactionGoalList goals(Faction_Ostravine);
    // MID 0 stands for no unit: the goal is unassigned and adds no command unit.
    goals.AddGoal(Goal_FactionColonizePlanet, 0);
    EXPECT_TRUE(goals.GetCommandUnits().empty());
    goals.AddGoal(Goal_StationBuildFleet, 900);
    goals.AddGoal(Goal_FactionAttackShip, 900);
    goals.AddGoal(Goal_StationBuildTroop, 900);
    goals.AddGoal(Goal_ColonyBuildTroop, 901);
    EXPECT_TRUE(goals.IsCommandUnit(900));
    // The result counts erased goals only. Of the three assigned to 900, the two per-station goals
    // go, while the per-faction one stays with its assignment set to 0. Five goals less two leave
    // three, in their old order.
    EXPECT_EQ(goals.RemoveGoalsForMid(900), 2);
    EXPECT_FALSE(goals.IsCommandUnit(900));
    EXPECT_TRUE(goals.IsCommandUnit(901));
    ASSERT_EQ(goals.GetGoals().size(), 3u);
    EXPECT_EQ(goals.GetGoals()[1].GetGoalType(), Goal_FactionAttackShip);
    EXPECT_EQ(goals.GetGoals()[1].GetAssignedToMID(), 0u);
    EXPECT_EQ(goals.GetGoals()[2].GetAssignedToMID(), 901u);

    // A goal of a kind the directory lacks is kept, with an assertion.
    GoalDirectory::Destroy();
    // The new directory is empty, so the kind of the goal assigned to 901 can no longer be found.
    GoalDirectory::Create();
    const int asserts = world.Asserts();
    EXPECT_EQ(goals.RemoveGoalsForMid(901), 0);
    // One assertion, not three: goals assigned to other units are passed over without looking up
    // their kind.
    EXPECT_EQ(world.Asserts(), asserts + 1);
    EXPECT_EQ(goals.GetGoals().size(), 3u);
    // The unit stops being a command unit even though its goal was kept.
    EXPECT_FALSE(goals.IsCommandUnit(901));
}

TEST(Goals, AGoalListSavesInOrderAndAListWithoutGoalsKeepsTheGoalsItHas)
{
    ObjectWorld world;
    FactionGoalList goals(Faction_Zid);
    // The reference is used only until the next AddGoal, so nothing here relies on it staying
    // valid while the list grows.
    Goal& colonize = goals.AddGoal(Goal_FactionColonizePlanet, 0);
    colonize.SetTargetMID(1201);
    colonize.SetPriority(7);
    goals.AddGoal(Goal_StationBuildFleet, 900).SetPriority(-2);
    goals.AddPlanetBattleTarget(1201);
    goals.AddPlanetBattleTarget(1202);
    goals.AddSpaceBattleTarget(1203);
    XmlElement saved = goals.SaveXML("goal_list");
    EXPECT_EQ(ChildText(saved, "faction"), "Zid");
    XmlElement first = saved.GetChild("goal");
    ASSERT_TRUE(first);
    EXPECT_EQ(ChildText(first, "goal_type"), "FactionColonizePlanet");
    EXPECT_EQ(ChildText(first, "assigned_to_mid"), "0");
    EXPECT_EQ(ChildText(first, "target_mid"), "1201");
    EXPECT_EQ(ChildText(first, "priority"), "7");

    FactionGoalList loaded;
    loaded.LoadXML(saved);
    EXPECT_EQ(loaded.GetFaction(), Faction_Zid);
    ASSERT_EQ(loaded.GetGoals().size(), 2u);
    EXPECT_EQ(loaded.GetGoals()[1].GetGoalType(), Goal_StationBuildFleet);
    EXPECT_EQ(loaded.GetGoals()[1].GetPriority(), -2);
    EXPECT_TRUE(loaded.IsCommandUnit(900));
    // Newest first, as before saving. A load that put each target in front in turn would reverse
    // the two.
    EXPECT_EQ(loaded.GetPlanetBattleTargets(), (std::deque<MID>{1202, 1201}));
    EXPECT_EQ(loaded.GetSpaceBattleTargets(), (std::deque<MID>{1203}));

    // An element without goals or targets keeps what the list holds.
    const int asserts = world.Asserts();
    // This loads into the list already filled above, so the two goals and two targets counted
    // below are those of the first load.
    loaded.LoadXML(ParseElement("<goal_list><faction>Zid</faction></goal_list>"));
    EXPECT_EQ(world.Asserts(), asserts);
    EXPECT_EQ(loaded.GetGoals().size(), 2u);
    EXPECT_EQ(loaded.GetPlanetBattleTargets().size(), 2u);
}

TEST(Goals, TheDebugTextNamesUnitsAndTargetsAndShowsGoneOnesAsDestroyed)
{
    ObjectWorld world;
    MakeNamed<Ship>(900, "Velmora Station", "Ostravine");
    MakeNamed<Planet>(1201, "Kesh Minor", "Zid");
    MakeNamed<Planet>(1202, "Tarn", "none");
    FactionGoalList goals(Faction_Ostravine);
    Goal& attack = goals.AddGoal(Goal_FactionInvadePlanet, 900);
    attack.SetTargetMID(1201);
    attack.SetPriority(12);
    goals.AddGoal(Goal_FactionColonizePlanet, 0).SetTargetMID(1202);
    // Neither 950 nor 951 is ever made, so both lookups fail when the text is built.
    goals.AddGoal(Goal_StationBuildFleet, 950).SetTargetMID(951);
    int asserts = world.Asserts();
    // The tag after the target's name appears for Kesh Minor, a planet of Zid, but not for Tarn,
    // which has no faction.
    EXPECT_EQ(goals.GetGoals()[0].GetDebugText(), "[12] FactionInvadePlanet: Velmora Station => Kesh Minor (WY)\n");
    // With no unit assigned, the colon and the unit's name are left out.
    EXPECT_EQ(goals.GetGoals()[1].GetDebugText(), "[0] FactionColonizePlanet => Tarn\n");
    EXPECT_EQ(world.Asserts(), asserts);
    // A gone unit is reported; a gone target only shown.
    EXPECT_EQ(goals.GetGoals()[2].GetDebugText(),
              "[0] StationBuildFleet: -destroyed- (MID:950) => -destroyed- (MID:951)\n");
    EXPECT_EQ(world.Asserts(), asserts + 1);

    asserts = world.Asserts();
    // The second argument limits how many goals are listed: 2 leaves out the third.
    EXPECT_EQ(goals.GetDebugText(false, 2),
              " - " + goals.GetGoals()[0].GetDebugText() + " - " + goals.GetGoals()[1].GetDebugText());
    // A limit of 0 lists no goals. The unit 950 appears although it is gone, and the unassigned
    // goal adds no 0.
    EXPECT_EQ(goals.GetDebugText(true, 0), "Command Unit MIDs: \n900 950 \n");
}
