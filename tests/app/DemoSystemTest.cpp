#include <gtest/gtest.h>

#include "support/ObjectWorld.h"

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
    int Loads(const std::string& name) const
    {
        return CountOccurrences(world.LogText(), "LoadSaveSystem::LoadGame: " + name);
    }

    ObjectWorld world;
};

TEST_F(DemoSystemTest, SavesCycleInOrderAndWrap)
{
    EXPECT_FALSE(demo().IsStrategyPaused());
    demo().SetDemoMode(true);
    EXPECT_TRUE(demo().IsStrategyPaused());
    CameraSystem::Get()->SetWatchedMID(1);  // something to watch
    std::vector<int> order = {demo().GetCurrentIndex()};
    for (int i = 0; i < 4; ++i)
    {
        TimeSystem::Get()->AddGameTime(10.0f);
        demo().Tick();
        order.push_back(demo().GetCurrentIndex());
    }
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 0, 1}));
    EXPECT_EQ(Loads("d0.xml"), 2);
}

TEST_F(DemoSystemTest, AZeroDurationMovesOnAtTheFirstTickAndControlHoldsIt)
{
    demo().SetDemoMode(true);
    CameraSystem::Get()->SetWatchedMID(1);
    demo().NextDemo();  // d1, duration 0
    EXPECT_EQ(demo().GetCurrentIndex(), 1);
    InputSystem::Get()->SetControlledMID(7);
    demo().Tick();
    EXPECT_EQ(demo().GetCurrentIndex(), 1);
    InputSystem::Get()->SetControlledMID(0);
    demo().Tick();
    EXPECT_EQ(demo().GetCurrentIndex(), 2);
}

TEST_F(DemoSystemTest, AnEmptyListOrABadIndexLoadsNothing)
{
    demo().Init(world.Write("media/empty.xml", "<demos/>"));
    const int before = world.Asserts();
    demo().SetDemoMode(true);
    demo().NextDemo();
    EXPECT_EQ(world.Asserts(), before + 2);
    EXPECT_EQ(Loads(""), 0);
}
}
