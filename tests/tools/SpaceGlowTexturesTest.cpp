// The glows that space adds onto the picture (a sun's flare and its glowing
// ball, a planet's atmosphere, the wormhole passage's rings) are drawn on
// squares; their generated textures fade to black and to transparent before
// the square's edge, so that no square shows, and are bright inside.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "texgen/TextureImages.h"

TEST(SpaceGlowTextures, FadeOutBeforeTheEdgeOfTheirSquare)
{
    const std::vector<teximages::Image> images = teximages::MakeAll();
    for (const char* name : {"sun_flare.dds", "sun_glow.dds", "atmosphere_haze.dds", "wormhole_ring.dds"})
    {
        SCOPED_TRACE(name);
        const auto found = std::find_if(images.begin(), images.end(),
                                        [&](const teximages::Image& image) { return image.name == name; });
        ASSERT_NE(found, images.end());
        const int size = found->size;
        ASSERT_EQ(found->rgba.size(), static_cast<size_t>(size) * size * 4);
        int edge = 0;
        int peak = 0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
            {
                const uint8_t* pixel = &found->rgba[(static_cast<size_t>(y) * size + x) * 4];
                const int brightest = std::max({pixel[0], pixel[1], pixel[2], pixel[3]});
                peak = std::max(peak, brightest);
                if (x == 0 || y == 0 || x == size - 1 || y == size - 1)
                    edge = std::max(edge, brightest);
            }
        EXPECT_LE(edge, 2) << "colour or alpha left at the edge";
        EXPECT_GE(peak, 200) << "too faint to be seen";
    }
}
