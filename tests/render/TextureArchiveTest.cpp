/*
 * Reads files back through a TextureArchive laid over a temporary folder and compares them with
 * what was written there. The quality set in the GraphicsSystem singleton decides whether a DXT
 * texture is served as stored or with its largest levels cut away and its header rewritten. The
 * fixture creates that singleton for each test and destroys it afterwards, so a quality set in one
 * test does not reach the next.
 */
#include <gtest/gtest.h>

#include <OgreException.h>

#include "render/GraphicsSystem.h"
#include "support/RenderTestFiles.h"
#include "render/TextureArchive.h"
#include "support/TestSupport.h"

namespace
{
class TextureArchiveTest : public ::testing::Test
{
protected:
    TextureArchiveTest() : m_archive(m_dir.Path(), "Texture") { GraphicsSystem::Create(); }
    ~TextureArchiveTest() override { GraphicsSystem::Destroy(); }

    ScopedLog m_log;
    // Must stay declared before m_archive: members are built in this order, and the archive's
    // constructor takes this folder's path.
    TempDir m_dir;
    TextureArchive m_archive;
};
}

TEST_F(TextureArchiveTest, ListsFindsAndOpensTheFolder)
{
    m_dir.Write("grid.png", "png bytes");
    m_dir.Write("sub/Deep.DDS", "deep");
    EXPECT_EQ(*m_archive.list(false, false), Ogre::StringVector{"grid.png"});
    EXPECT_EQ(m_archive.find("*.dds", true, false)->size(), 1u) << "matched without case, in sub-folders";
    EXPECT_EQ(*m_archive.list(false, true), Ogre::StringVector{"sub"});
    const Ogre::FileInfoListPtr info = m_archive.findFileInfo("grid.png", true, false);
    ASSERT_EQ(info->size(), 1u);
    EXPECT_EQ(info->front().uncompressedSize, 9u);
    EXPECT_TRUE(m_archive.exists("grid.png"));
    EXPECT_FALSE(m_archive.exists("other.png"));
    EXPECT_EQ(m_archive.open("grid.png")->getAsString(), "png bytes");
    EXPECT_GT(m_archive.getModifiedTime("grid.png"), 0);
    // A missing file gives the time 0 and does not throw, unlike open().
    EXPECT_EQ(m_archive.getModifiedTime("other.png"), 0);
    EXPECT_EQ(m_archive.FullPath("/abs/file.dds"), "/abs/file.dds");
    EXPECT_EQ(m_archive.FullPath("C:file.dds"), "C:file.dds");
}

TEST_F(TextureArchiveTest, DxtTexturesLoseLevelsAtLowQualityOnly)
{
    const std::string stored = MakeDds(2048, 2048, 4, "DXT1");
    WriteBinaryFile(m_dir.Path() + "/big.dds", stored);

    GraphicsSystem::Get()->SetTextureQuality(GraphicsSystem::TextureLow);
    const std::string low = m_archive.open("big.dds")->getAsString();
    // DXT1 takes half a byte a texel, so the two dropped levels, 2048 and 1024 wide, account for
    // 2097152 and 524288 bytes. The 512 and 256 levels remain.
    EXPECT_EQ(low.size(), stored.size() - (2048 * 2048 / 2 + 1024 * 1024 / 2));
    // Byte offsets in the file, counting the four magic bytes: height at 12, width at 16, number
    // of levels at 28.
    EXPECT_EQ(ReadLE32(low, 16), 512u);
    EXPECT_EQ(ReadLE32(low, 12), 512u);
    EXPECT_EQ(ReadLE32(low, 28), 2u);
    EXPECT_EQ(m_archive.open("big.dds")->getAsString(), low) << "a second open reads the folder again";

    GraphicsSystem::Get()->SetTextureQuality(GraphicsSystem::TextureVeryHigh);
    EXPECT_EQ(m_archive.open("big.dds")->getAsString(), stored);
}

TEST_F(TextureArchiveTest, MissingShortAndMalformedFiles)
{
    try
    {
        m_archive.open("gone.dds");
        FAIL() << "a missing file opened";
    }
    catch (const Ogre::FileNotFoundException& e)
    {
        EXPECT_EQ(e.getDescription(), "Cannot open file: gone.dds");
    }
    m_dir.Write("tiny.dds", "DDS ");
    EXPECT_EQ(m_archive.open("tiny.dds")->getAsString(), "DDS ");

    GraphicsSystem::Get()->SetTextureQuality(GraphicsSystem::TextureLow);
    std::string lying = MakeDds(256, 256, 1, "DXT5");
    // The header now claims a width of 8192 and nine levels over a single 256 x 256 level of 65536
    // bytes. The claimed top level alone would need 2 MB, more than the file holds, so nothing is
    // cut.
    WriteLE32(lying, 16, 8192);
    WriteLE32(lying, 28, 9);
    WriteBinaryFile(m_dir.Path() + "/lying.dds", lying);
    EXPECT_EQ(m_archive.open("lying.dds")->getAsString(), lying) << "served as stored";
}
