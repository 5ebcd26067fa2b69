#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/GraphicsSystem.h"
#include "support/TestSupport.h"

TEST(VideoModes, ParseTakesTheFirstAndThirdPiece)
{
    ScopedLog log;
    const struct
    {
        const char* text;
        bool ok;
        int width;
        int height;
    } cases[] = {
        {"1024 x 768 @ 32-bit colour", true, 1024, 768},
        {"1024 x  768", true, 1024, 768},  // the OpenGL render system pads its numbers
        {"1280 x 800", true, 1280, 800},
        {"1024 x", false, 0, 0},
        {"0 x 768", false, 0, 0},
        {"wide x tall", false, 0, 0},
    };
    for (const auto& c : cases)
    {
        int width = 0;
        int height = 0;
        EXPECT_EQ(GraphicsSystem::ParseVideoMode(c.text, width, height), c.ok) << c.text;
        if (c.ok)
        {
            EXPECT_EQ(width, c.width) << c.text;
            EXPECT_EQ(height, c.height) << c.text;
        }
    }
}

TEST(VideoModes, AnUnofferedModeFallsBackTo1024By768OrTheLastOffered)
{
    ScopedLog log;
    EXPECT_EQ(GraphicsSystem::PickFallbackVideoMode({"800 x  600", "1024 x  768", "1280 x 1024"}), "1024 x  768");
    EXPECT_EQ(GraphicsSystem::PickFallbackVideoMode({"800 x 600 @ 32-bit colour", "1024 x 768 @ 32-bit colour"}),
              "1024 x 768 @ 32-bit colour");
    EXPECT_EQ(GraphicsSystem::PickFallbackVideoMode({"800 x  600", "1280 x 1024"}), "1280 x 1024");
}

TEST(VideoModes, FirstRunPrefersTheDesktopAspectNearest768)
{
    ScopedLog log;
    const std::vector<std::string> offered = {"1024 x 768 @ 32-bit colour", "1280 x 800 @ 32-bit colour",
                                              "1680 x 1050 @ 32-bit colour", "1280 x 800 @ 16-bit colour"};
    EXPECT_EQ(GraphicsSystem::PickFirstRunVideoMode(offered, 1.6f), "1280 x 800 @ 32-bit colour");
    // No mode of the desktop's aspect: the 32-bit mode nearest 768 of any aspect.
    EXPECT_EQ(GraphicsSystem::PickFirstRunVideoMode({"1280 x 800 @ 32-bit colour", "1680 x 1050 @ 32-bit colour"},
                                                    16.0f / 9.0f),
              "1280 x 800 @ 32-bit colour");
    // Modes listed without a colour depth count, 16-bit ones do not.
    EXPECT_EQ(GraphicsSystem::PickFirstRunVideoMode({"1920 x 1080", "1280 x  720"}, 16.0f / 9.0f), "1280 x  720");
    EXPECT_EQ(GraphicsSystem::PickFirstRunVideoMode({"1024 x 768 @ 16-bit colour"}, 4.0f / 3.0f), "");
}
