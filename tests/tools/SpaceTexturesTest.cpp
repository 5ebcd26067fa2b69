// The generated textures of open space. The glows that space adds onto the
// picture (a sun's flare and its glowing ball, a planet's atmosphere, the
// wormhole passage's rings, the lamps of beacons) are drawn on squares; their textures fade to
// black and to transparent before the square's edge, so that no square
// shows, and are bright inside. The six faces of the sky box meet without a
// seam.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "texgen/TextureImages.h"

namespace
{
const teximages::Image* Find(const std::vector<teximages::Image>& images, const std::string& name)
{
    const auto found =
        std::find_if(images.begin(), images.end(), [&](const teximages::Image& image) { return image.name == name; });
    return found == images.end() ? nullptr : &*found;
}
}

TEST(SpaceGlowTextures, FadeOutBeforeTheEdgeOfTheirSquare)
{
    const std::vector<teximages::Image> images = teximages::MakeAll();
    for (const char* name :
         {"sun_flare.dds", "sun_glow.dds", "atmosphere_haze.dds", "wormhole_ring.dds", "flare_beacon.dds"})
    {
        SCOPED_TRACE(name);
        const teximages::Image* found = Find(images, name);
        ASSERT_NE(found, nullptr);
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

TEST(SkyBoxTextures, NeighbouringFacesMatchAlongTheEdgeTheyShare)
{
    // A cube texture's faces as the sky box shows them ("fr" ahead, "up"
    // above it, "rt" on its right): which edge of one face touches which
    // edge of another, and whether the second runs the other way.
    enum Edge
    {
        Top,
        Bottom,
        Left,
        Right
    };
    struct Seam
    {
        const char* a;
        Edge edgeA;
        const char* b;
        Edge edgeB;
        bool reversed;
    };
    const Seam seams[] = {
        {"fr", Right, "rt", Left, false},   {"rt", Right, "bk", Left, false}, {"bk", Right, "lf", Left, false},
        {"lf", Right, "fr", Left, false},   {"up", Bottom, "fr", Top, false}, {"dn", Top, "fr", Bottom, false},
        {"up", Top, "bk", Top, true},       {"up", Left, "lf", Top, false},   {"up", Right, "rt", Top, true},
        {"dn", Bottom, "bk", Bottom, true}, {"dn", Left, "lf", Bottom, true}, {"dn", Right, "rt", Bottom, false},
    };
    const std::vector<teximages::Image> images = teximages::MakeAll();
    // The colour at step i along an edge of a face.
    const auto along = [](const teximages::Image& face, Edge edge, int i) {
        const int last = face.size - 1;
        const int x = edge == Left ? 0 : edge == Right ? last : i;
        const int y = edge == Top ? 0 : edge == Bottom ? last : i;
        return &face.rgba[(static_cast<size_t>(y) * face.size + x) * 4];
    };
    for (const Seam& seam : seams)
    {
        SCOPED_TRACE(std::string(seam.a) + " and " + seam.b);
        const teximages::Image* a = Find(images, std::string("sky_stars_") + seam.a + ".dds");
        const teximages::Image* b = Find(images, std::string("sky_stars_") + seam.b + ".dds");
        ASSERT_TRUE(a && b);
        ASSERT_EQ(a->size, b->size);
        // The stars are each face's own; the background runs on.
        std::vector<int> differences;
        for (int i = 0; i < a->size; ++i)
        {
            const uint8_t* p = along(*a, seam.edgeA, i);
            const uint8_t* q = along(*b, seam.edgeB, seam.reversed ? a->size - 1 - i : i);
            int most = 0;
            for (int c = 0; c < 3; ++c)
                most = std::max(most, std::abs(p[c] - q[c]));
            differences.push_back(most);
        }
        std::nth_element(differences.begin(), differences.begin() + differences.size() * 9 / 10, differences.end());
        EXPECT_LE(differences[differences.size() * 9 / 10], 1) << "nine in ten points of the edge alike";
    }
}
