// The intro's pictures, as the texture tool writes them: block-compressed
// (DXT1) with every level, looking as drawn once decoded, and served a level
// smaller at a lower texture quality; the second picture already at medium
// quality, as the game's graphics table has it.
#include <gtest/gtest.h>

#include <OgreDataStream.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/XML.h"
#include "render/DdsMipDrop.h"
#include "render/GraphicsSystem.h"
#include "support/RenderTestFiles.h"
#include "support/TestSupport.h"
#include "texgen/TextureImages.h"

namespace
{
const teximages::Image& IntroPicture(const std::vector<teximages::Image>& images, const std::string& name)
{
    return *std::find_if(images.begin(), images.end(),
                         [&](const teximages::Image& image) { return image.name == name; });
}

void DecodeColour565(uint16_t colour, int* rgb)
{
    rgb[0] = ((colour >> 11) & 31) * 255 / 31;
    rgb[1] = ((colour >> 5) & 63) * 255 / 63;
    rgb[2] = (colour & 31) * 255 / 31;
}

// The mean difference per channel between the top level of a DXT1 file
// (decoded as the format defines its four-colour blocks) and the drawn image.
double MeanBlockDifference(const std::string& dds, const teximages::Image& image)
{
    const int size = image.size;
    long total = 0;
    size_t at = 128;
    for (int by = 0; by < size; by += 4)
        for (int bx = 0; bx < size; bx += 4, at += 8)
        {
            const auto byte = [&](size_t i) { return static_cast<uint8_t>(dds[at + i]); };
            const uint16_t c0 = static_cast<uint16_t>(byte(0) | byte(1) << 8);
            const uint16_t c1 = static_cast<uint16_t>(byte(2) | byte(3) << 8);
            int palette[4][3];
            DecodeColour565(c0, palette[0]);
            DecodeColour565(c1, palette[1]);
            for (int c = 0; c < 3; ++c)
            {
                palette[2][c] = (2 * palette[0][c] + palette[1][c]) / 3;
                palette[3][c] = (palette[0][c] + 2 * palette[1][c]) / 3;
            }
            const uint32_t indices = ReadLE32(dds, at + 4);
            for (int i = 0; i < 16; ++i)
            {
                const int* decoded = palette[(indices >> (2 * i)) & 3];
                const uint8_t* drawn = &image.rgba[((static_cast<size_t>(by) + i / 4) * size + bx + i % 4) * 4];
                for (int c = 0; c < 3; ++c)
                    total += std::abs(decoded[c] - drawn[c]);
            }
        }
    return static_cast<double>(total) / (static_cast<double>(size) * size * 3);
}
}

TEST(IntroPictures, AreBlockCompressedAndServedSmallerAtALowerTextureQuality)
{
    ScopedLog log;
    GraphicsSystem::Create();
    GraphicsSystem& graphics = *GraphicsSystem::Get();
    graphics.LoadXML(
        XML::OpenDocument(std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/graphics.xml", "graphics"));
    const std::vector<teximages::Image> images = teximages::MakeAll();
    const struct
    {
        const char* name;
        int quality;
        uint32_t served;
    } rows[] = {
        {"slide_intro_1.dds", GraphicsSystem::TextureHigh, 256},
        {"slide_intro_1.dds", GraphicsSystem::TextureMedium, 256},
        {"slide_intro_1.dds", GraphicsSystem::TextureLow, 128},
        {"slide_intro_2.dds", GraphicsSystem::TextureHigh, 256},
        {"slide_intro_2.dds", GraphicsSystem::TextureMedium, 128},
        {"slide_intro_2.dds", GraphicsSystem::TextureLow, 128},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(std::string(row.name) + " at quality " + std::to_string(row.quality));
        const teximages::Image& image = IntroPicture(images, row.name);
        ASSERT_TRUE(image.compressed);
        const std::vector<uint8_t> bytes = teximages::EncodeDds(image);
        std::string file(bytes.begin(), bytes.end());
        ASSERT_EQ(file.substr(84, 4), "DXT1");
        // Every level down to 1x1, each at least one 8-byte block.
        size_t expected = 128;
        for (uint32_t level = 256; level >= 1; level /= 2)
            expected += std::max(1u, level / 4) * std::max(1u, level / 4) * 8;
        EXPECT_EQ(file.size(), expected);
        EXPECT_EQ(ReadLE32(file, 28), 9u);
        EXPECT_LT(MeanBlockDifference(file, image), 6.0) << "the decoded picture is the drawn one";

        graphics.SetTextureQuality(row.quality);
        Ogre::MemoryDataStream stream(row.name, &file[0], file.size(), false, true);
        Ogre::DataStreamPtr served;
        ASSERT_EQ(DdsMipDrop::Apply(row.name, stream, served), DdsMipDrop::Result::Done);
        const std::string servedBytes = served->getAsString();
        EXPECT_EQ(ReadLE32(servedBytes, 16), row.served);
        EXPECT_EQ(ReadLE32(servedBytes, 12), row.served);
    }
    GraphicsSystem::Destroy();
}

// The first slide's planet rises in front of the stars: its face, below the
// bright rim, shows none of them, while the sky above it is starry.
TEST(IntroPictures, TheFirstSlidesPlanetHidesTheStarsBehindIt)
{
    const std::vector<teximages::Image> images = teximages::MakeAll();
    const teximages::Image& slide = IntroPicture(images, "slide_intro_1.dds");
    const int size = slide.size;
    const auto brightest = [&](int x0, int y0, int x1, int y1, int& lit) {
        int most = 0;
        lit = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
            {
                const uint8_t* pixel = &slide.rgba[(static_cast<size_t>(y) * size + x) * 4];
                const int value = std::max({pixel[0], pixel[1], pixel[2]});
                most = std::max(most, value);
                lit += value > 200 ? 1 : 0;
            }
        return most;
    };
    int stars = 0;
    // The lower fifth of the middle half lies well inside the planet's face.
    const int face = brightest(size / 4, size * 4 / 5, size * 3 / 4, size, stars);
    EXPECT_EQ(stars, 0) << "stars on the planet's face (its brightest pixel " << face << ")";
    EXPECT_LT(face, 160);
    brightest(0, 0, size, size / 4, stars);
    EXPECT_GT(stars, 20) << "the sky above the planet";
}
