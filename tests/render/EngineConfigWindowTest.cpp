// The engine configuration as the graphics start it in a real GL window
// (under Xvfb): a new player's ogre.cfg comes from the game's folder and the
// first start is marked once; a video mode or an anti-aliasing value the
// card does not offer is repaired and kept in the player's ogre.cfg.
#include <gtest/gtest.h>

#include <OgreConfigOptionMap.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/SaveGames.h"
#include "render/GraphicsSystem.h"
#include "support/GameWindow.h"
#include "support/TestSupport.h"

namespace
{
std::string UserFile(const std::string& name)
{
    return SaveGames::Get()->GetLocalAppDataFolder() + "/" + name;
}

std::vector<std::string> Offered(GraphicsSystem& graphics, const std::string& option)
{
    const Ogre::ConfigOption* values = graphics.GetConfigOption(option);
    return values ? std::vector<std::string>(values->possibleValues.begin(), values->possibleValues.end())
                  : std::vector<std::string>();
}

bool Has(const std::vector<std::string>& values, const std::string& value)
{
    return std::find(values.begin(), values.end(), value) != values.end();
}
}

TEST(EngineConfigWindow, ANewPlayerGetsTheGamesConfigurationAndTheFirstStartIsMarked)
{
    GameWindow window;
    EXPECT_TRUE(SaveGames::FileExists(UserFile("ogre.cfg")));
    EXPECT_EQ(ReadTextFile(UserFile("first_run_complete.txt")), "first run complete.");
}

TEST(EngineConfigWindow, AVideoModeTheCardDoesNotOfferFallsBackAndIsKept)
{
    GameWindow window;
    GraphicsSystem& graphics = *GraphicsSystem::Get();
    const std::vector<std::string> modes = Offered(graphics, "Video Mode");
    ASSERT_FALSE(modes.empty());
    std::string expected = modes.back();
    for (const std::string& mode : modes)
    {
        int width = 0;
        int height = 0;
        if (GraphicsSystem::ParseVideoMode(mode, width, height) && width == 1024 && height == 768)
            expected = mode;
    }
    graphics.SetConfigOption("Video Mode", "7680 x 4320");
    graphics.EnsureValidVideoMode();
    EXPECT_EQ(graphics.GetConfigOptionValue("Video Mode"), expected);
    EXPECT_NE(ReadTextFile(UserFile("ogre.cfg")).find("Video Mode=" + expected), std::string::npos);
}

// Anti-aliasing switched off by a new card is raised to the first of 1, 2
// or the second offered value.
TEST(EngineConfigWindow, AntiAliasingOffIsRaisedToTheLeastTheCardOffers)
{
    GameWindow window;
    GraphicsSystem& graphics = *GraphicsSystem::Get();
    const std::vector<std::string> fsaa = Offered(graphics, "FSAA");
    if (!Has(fsaa, "0"))
        GTEST_SKIP() << "the card offers no anti-aliasing switch";
    const std::string expected = Has(fsaa, "1") ? "1" : Has(fsaa, "2") ? "2" : fsaa.size() > 1 ? fsaa[1] : "0";
    graphics.SetConfigOption("FSAA", "0");
    graphics.VerifyRenderingDevice();
    EXPECT_EQ(graphics.GetConfigOptionValue("FSAA"), expected);
    EXPECT_NE(ReadTextFile(UserFile("ogre.cfg")).find("FSAA=" + expected), std::string::npos);
}
