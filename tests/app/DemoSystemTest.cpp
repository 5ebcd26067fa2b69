/*
 * Checks the demo mode, which loads a list of saved games in turn and moves on when the time of
 * the current one is up. The fixture writes three small saves and the list that names them, then
 * the tests drive the shared singletons by hand: they move the game clock, set what is watched or
 * controlled, and tick the demo. Results are read from the current index and from the load lines
 * in the log, so a load too many or too few shows up.
 */
#include <gtest/gtest.h>

#include "ai/ActivitySystem.h"
#include "console/ConsoleSystem.h"
#include "support/ObjectWorld.h"
#include "world/Scene.h"

namespace
{
class DemoSystemTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const std::string game = "<savegame><file_version>102</file_version>"
                                 "<TimeSystem><game_time>0</game_time></TimeSystem></savegame>";
        for (const char* name : {"d0.xml", "d1.xml", "d2.xml"})
            world.Write(std::string("Documents/Ostravine Talmirek/Saved Games/") + name, game);
        demo().Init(world.Write("media/demo.xml", R"(<demos>
            <demo><save_game_file_name>d0.xml</save_game_file_name><sec_duration>10</sec_duration></demo>
            <demo><save_game_file_name>d1.xml</save_game_file_name><sec_duration>0</sec_duration></demo>
            <demo><save_game_file_name>d2.xml</save_game_file_name><sec_duration>10</sec_duration></demo>
            <pause_strategy_system>true</pause_strategy_system></demos>)"));
    }

    static DemoSystem& demo() { return *DemoSystem::Get(); }
    // Counts the load lines in the log whose file name starts with the given text, so an empty
    // name matches a load of any file.
    int Loads(const std::string& name) const
    {
        return CountOccurrences(world.LogText(), "LoadSaveSystem::LoadGame: " + name);
    }

    ObjectWorld world;
};

TEST_F(DemoSystemTest, SavesCycleInOrderAndWrap)
{
    // The list asks for the strategy pause, but it must not take effect before the mode is on.
    EXPECT_FALSE(demo().IsStrategyPaused());
    demo().SetDemoMode(true);
    EXPECT_TRUE(demo().IsStrategyPaused());
    CameraSystem::Get()->SetWatchedMID(1);  // something to watch
    std::vector<int> order = {demo().GetCurrentIndex()};
    for (int i = 0; i < 4; ++i)
    {
        // Ten seconds cover the longest duration in the list, so each of the four ticks moves on
        // by one save: 0, 1, 2, then back to 0 and 1.
        TimeSystem::Get()->AddGameTime(10.0f);
        demo().Tick();
        order.push_back(demo().GetCurrentIndex());
    }
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 0, 1}));
    // One load from switching the mode on and one from the wrap after d2.
    EXPECT_EQ(Loads("d0.xml"), 2);
}

// Switching the mode off and on again starts the cycle from the first save,
// timed by its own duration.
TEST_F(DemoSystemTest, SwitchingOnAgainRestartsFromTheFirstSave)
{
    demo().SetDemoMode(true);
    CameraSystem::Get()->SetWatchedMID(1);
    demo().NextDemo();  // d1, duration 0
    demo().SetDemoMode(false);
    demo().SetDemoMode(true);
    EXPECT_EQ(demo().GetCurrentIndex(), 0);
    EXPECT_EQ(Loads("d0.xml"), 2);
    CameraSystem::Get()->SetWatchedMID(1);
    InputSystem::Get()->SetControlledMID(0);
    demo().Tick();  // d0 lasts 10 s: no switch yet
    EXPECT_EQ(demo().GetCurrentIndex(), 0);
    TimeSystem::Get()->AddGameTime(10.0f);
    demo().Tick();
    EXPECT_EQ(demo().GetCurrentIndex(), 1);
    // NextDemo loaded d1 the first time, this tick the second.
    EXPECT_EQ(Loads("d1.xml"), 2);
}

TEST_F(DemoSystemTest, AZeroDurationMovesOnAtTheFirstTickAndControlHoldsIt)
{
    demo().SetDemoMode(true);
    CameraSystem::Get()->SetWatchedMID(1);
    demo().NextDemo();  // d1, duration 0
    EXPECT_EQ(demo().GetCurrentIndex(), 1);
    // A controlled object holds the cycle even though d1, with duration 0, is already over;
    // control 0 below means none and lets it go on.
    InputSystem::Get()->SetControlledMID(7);
    demo().Tick();
    EXPECT_EQ(demo().GetCurrentIndex(), 1);
    InputSystem::Get()->SetControlledMID(0);
    demo().Tick();
    EXPECT_EQ(demo().GetCurrentIndex(), 2);
}

TEST_F(DemoSystemTest, AnEmptyListOrABadIndexLoadsNothing)
{
    // A second Init replaces the three saves that SetUp listed.
    demo().Init(world.Write("media/empty.xml", "<demos/>"));
    const int before = world.Asserts();
    demo().SetDemoMode(true);
    demo().NextDemo();
    EXPECT_EQ(world.Asserts(), before + 2);
    EXPECT_EQ(Loads(""), 0);
}

// A save of the cycle that the player controlled loads with nothing under
// control; switching the mode off hands the player what the camera watches.
TEST_F(DemoSystemTest, EachLoadReleasesControlAndSwitchingOffTakesTheWatchedObject)
{
    world.LoadUniverse("<universe><stellar><name>Field</name></stellar></universe>");
    // Replaces the plain d0 with a save whose clock stands at 50 and whose player controls ship
    // 1003.
    world.Write("Documents/Ostravine Talmirek/Saved Games/d0.xml",
                "<savegame><file_version>102</file_version><next_MID>1010</next_MID>"
                "<stellar><name>Field</name><ship><name>Kestrel</name><MID>1003</MID></ship></stellar>"
                "<TimeSystem><game_time>50</game_time></TimeSystem>"
                "<InputSystem><controlled_MID>1003</controlled_MID></InputSystem></savegame>");
    demo().SetDemoMode(true);
    // Proves that the load took place, so the missing control below is not just an empty world.
    ASSERT_NE(UniverseSystem::Get()->GetMobile(1003), nullptr);
    EXPECT_EQ(InputSystem::Get()->GetControlledMID(), 0u);
    CameraSystem::Get()->SetWatchedMID(1003);
    // The clock goes from the loaded 50 to 59, one second short of d0's ten. Counted from 0
    // instead, the time would already be over.
    TimeSystem::Get()->AddGameTime(9.0f);
    demo().Tick();
    EXPECT_EQ(demo().GetCurrentIndex(), 0) << "ten seconds from the end of the load";
    TimeSystem::Get()->AddGameTime(1.0f);
    EXPECT_TRUE(demo().IsCurrentDemoOver());

    demo().SetDemoMode(false);
    EXPECT_EQ(InputSystem::Get()->GetControlledMID(), 1003u);
    EXPECT_FALSE(demo().IsStrategyPaused());
}

TEST_F(DemoSystemTest, WhileALoadWaitsTheTickDoesNothingEvenWhenTheTimeIsOver)
{
    demo().SetDemoMode(true);
    CameraSystem::Get()->SetWatchedMID(1);
    Scene current;
    // With a current scene set, LoadGame leaves the load pending instead of running it at once.
    SceneSystem::Get()->SetCurrentScene(&current);
    LoadSaveSystem::Get()->LoadGame("d2.xml", false);
    ASSERT_TRUE(LoadSaveSystem::Get()->IsLoadPending());
    TimeSystem::Get()->AddGameTime(20.0f);
    demo().Tick();
    EXPECT_EQ(demo().GetCurrentIndex(), 0);
    EXPECT_EQ(Loads("d1.xml"), 0);
    // The scene is a local object, so the system must let go of it before the test returns.
    SceneSystem::Get()->SetCurrentScene(nullptr);
    LoadSaveSystem::Get()->RunPendingLoad();
    EXPECT_FALSE(LoadSaveSystem::Get()->IsLoadPending());
}

// The console's "demo on" starts the cycle with one load of its first save.
TEST_F(DemoSystemTest, TheConsoleSwitchesItOnWithOneLoadOfTheFirstSave)
{
    ConsoleSystem::Get()->Init();
    // Set beforehand so that the check below shows "demo on" clearing it.
    ActivitySystem::Get()->SetAIDisabled(true);
    ConsoleSystem::Get()->ExecuteCommand({"demo", "on"});
    EXPECT_TRUE(demo().IsActive());
    EXPECT_EQ(Loads("d0.xml"), 1);
    EXPECT_FALSE(ActivitySystem::Get()->IsAIDisabled());
    ConsoleSystem::Get()->ExecuteCommand({"demo", "off"});
    EXPECT_FALSE(demo().IsActive());
}
}
