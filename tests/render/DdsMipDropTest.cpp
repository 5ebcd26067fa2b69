#include <gtest/gtest.h>

#include <OgreDataStream.h>

#include "render/DdsMipDrop.h"
#include "render/GraphicsSystem.h"
#include "support/RenderTestFiles.h"
#include "support/TestSupport.h"

namespace
{
class DdsMipDropTest : public ::testing::Test
{
protected:
    DdsMipDropTest() { GraphicsSystem::Create(); }
    ~DdsMipDropTest() override { GraphicsSystem::Destroy(); }

    DdsMipDrop::Result Run(const std::string& file, std::string& served, const std::string& name = "t.dds")
    {
        std::string copy = file;
        Ogre::MemoryDataStream stream(name, &copy[0], copy.size(), false, true);
        Ogre::DataStreamPtr out;
        const DdsMipDrop::Result result = DdsMipDrop::Apply(name, stream, out);
        served = out ? out->getAsString() : std::string();
        return result;
    }

    ScopedLog m_log;
};
}

TEST_F(DdsMipDropTest, DropsTheLargestLevelsAsTheQualityAsks)
{
    const struct
    {
        uint32_t size;
        uint32_t height;
        const char* fourCC;
        int quality;
        uint32_t dropped;
    } cases[] = {
        {4096, 4096, "DXT5", GraphicsSystem::TextureLow, 2},   {4096, 4096, "DXT5", GraphicsSystem::TextureMedium, 1},
        {4096, 4096, "DXT5", GraphicsSystem::TextureHigh, 1},  {4096, 4096, "DXT5", GraphicsSystem::TextureVeryHigh, 0},
        {1024, 512, "DXT1", GraphicsSystem::TextureMedium, 0}, {2048, 2048, "DXT1", GraphicsSystem::TextureLow, 2},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.size) + " " + c.fourCC + " quality " + std::to_string(c.quality));
        GraphicsSystem::Get()->SetTextureQuality(c.quality);
        const std::string file = MakeDds(c.size, c.height, 6, c.fourCC);
        std::string served;
        ASSERT_EQ(Run(file, served), DdsMipDrop::Result::Done);
        const size_t perTexel = std::string(c.fourCC) == "DXT1" ? 2 : 1;
        size_t droppedBytes = 0;
        for (uint32_t level = 0; level < c.dropped; ++level)
            droppedBytes += (size_t(c.size) >> level) * (size_t(c.height) >> level) / perTexel;
        EXPECT_EQ(served.size(), file.size() - droppedBytes);
        EXPECT_EQ(ReadLE32(served, 16), c.size >> c.dropped);
        EXPECT_EQ(ReadLE32(served, 12), c.height >> c.dropped);
        EXPECT_EQ(ReadLE32(served, 28), 6 - c.dropped);
        EXPECT_EQ(served[128], char(c.dropped)) << "the first level kept follows the header";
        // Every other header byte, the linear size included, is as stored.
        EXPECT_EQ(served.substr(32, 96), file.substr(32, 96));
        EXPECT_EQ(served.substr(20, 8), file.substr(20, 8));
    }
}

TEST_F(DdsMipDropTest, TheTableAndTheStoppingRulesLimitTheDrop)
{
    XmlElement table = XmlElement::Create("graphics");
    table.AddTextChild("texture", "small.dds");
    XmlElement quality = table.AddChild("quality");
    quality.AddTextChild("mipmap_skip_high", "0");
    quality.AddTextChild("mipmap_skip_medium", "0");
    quality.AddTextChild("mipmap_skip_low", "3");
    GraphicsSystem::Get()->LoadXML(table);
    GraphicsSystem::Get()->SetTextureQuality(GraphicsSystem::TextureLow);

    std::string served;
    const std::string small = MakeDds(256, 256, 5, "DXT1");
    ASSERT_EQ(Run(small, served, "small.dds"), DdsMipDrop::Result::Done);
    EXPECT_EQ(served.size(), small.size() - 256 * 256 / 2) << "stops at 128";
    EXPECT_EQ(ReadLE32(served, 16), 128u);

    const std::string single = MakeDds(4096, 4096, 1, "DXT5");
    ASSERT_EQ(Run(single, served), DdsMipDrop::Result::Done);
    EXPECT_EQ(served, single) << "a texture of one level keeps its size";
}

TEST_F(DdsMipDropTest, FilesThatAreNotDxtTexturesAreLeftToTheCaller)
{
    std::string served;
    EXPECT_EQ(Run(std::string(60, 'x'), served), DdsMipDrop::Result::NotDxt) << "shorter than a header";
    std::string rgba = MakeDds(256, 256, 1, "DXT5");
    rgba.replace(84, 4, std::string("\0\0\0\0", 4));
    EXPECT_EQ(Run(rgba, served), DdsMipDrop::Result::NotDxt);
    std::string png = MakeDds(256, 256, 1, "DXT5");
    png.replace(0, 4, "\x89PNG");
    EXPECT_EQ(Run(png, served), DdsMipDrop::Result::NotDxt);
}

TEST_F(DdsMipDropTest, HeadersThatDoNotFitTheFileAreRefused)
{
    GraphicsSystem::Get()->SetTextureQuality(GraphicsSystem::TextureLow);
    std::string served;

    // Claims 4096 x 4096 but holds one small level.
    std::string truncated = MakeDds(256, 256, 1, "DXT5");
    WriteLE32(truncated, 12, 4096);
    WriteLE32(truncated, 16, 4096);
    WriteLE32(truncated, 28, 8);
    EXPECT_EQ(Run(truncated, served), DdsMipDrop::Result::Malformed);
    EXPECT_TRUE(served.empty());

    // Sizes whose product overflows 32 bits.
    std::string huge = MakeDds(256, 256, 2, "DXT1");
    WriteLE32(huge, 12, 0xFFFFFFFFu);
    WriteLE32(huge, 16, 0xFFFFFFFFu);
    EXPECT_EQ(Run(huge, served), DdsMipDrop::Result::Malformed);

    // The first level fits, the second would run past the end.
    std::string partial = MakeDds(2048, 2048, 1, "DXT5");
    WriteLE32(partial, 28, 4);
    partial.append(100, '\1');
    EXPECT_EQ(Run(partial, served), DdsMipDrop::Result::Malformed);
    EXPECT_GT(CountOccurrences(m_log.Text(), "no mip levels dropped"), 0);
}

TEST_F(DdsMipDropTest, ADeclaredSizeBeyondTheBytesIsNeverAllocated)
{
    GraphicsSystem::Get()->SetTextureQuality(GraphicsSystem::TextureLow);
    // A stream that declares far more than it holds, as a scrambled archive's
    // entry can: a size read as negative and widened, and one near 2 GiB.
    class Overstated : public Ogre::MemoryDataStream
    {
    public:
        Overstated(std::string& bytes, size_t declared)
            : Ogre::MemoryDataStream("t.dds", &bytes[0], bytes.size(), false, true)
        {
            mSize = declared;
        }
    };
    for (size_t declared : {size_t(int64_t(int32_t(0x8f014080u))), size_t(0x7ff00000u)})
    {
        std::string file = MakeDds(256, 256, 2, "DXT5");
        Overstated stream(file, declared);
        Ogre::DataStreamPtr out;
        EXPECT_EQ(DdsMipDrop::Apply("t.dds", stream, out), DdsMipDrop::Result::Malformed) << declared;
        EXPECT_FALSE(out);
    }
    EXPECT_GT(CountOccurrences(m_log.Text(), "ended early; no mip levels dropped"), 0);
}
