// The two archive kinds behind Ogre's resource system, as the game uses them.
#include <gtest/gtest.h>

#include <OgreArchiveManager.h>
#include <OgreImage.h>
#include <OgreResourceGroupManager.h>
#include <OgreRoot.h>

#include "render/GraphicsSystem.h"
#include "render/OTZipArchiveFactory.h"
#include "support/RenderTestFiles.h"
#include "render/TextureArchiveFactory.h"
#include "support/TestSupport.h"

namespace
{
class ResourceArchivesTest : public ::testing::Test
{
protected:
    ResourceArchivesTest()
    {
        GraphicsSystem::Create();
        Ogre::ArchiveManager::getSingleton().addArchiveFactory(&m_zip);
        Ogre::ArchiveManager::getSingleton().addArchiveFactory(&m_texture);
    }
    ~ResourceArchivesTest() override { GraphicsSystem::Destroy(); }

    ScopedLog m_log;
    OTZipArchiveFactory m_zip;
    TextureArchiveFactory m_texture;
    HeadlessRoot m_root;
};
}

TEST_F(ResourceArchivesTest, TheIntroGroupLoadsFromThePackedArchive)
{
    Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
    // The group's scripts need a render system; the archive is indexed as soon
    // as it is added.
    groups.addResourceLocation(std::string(TALMIREK_STAGE_DIR) + "/media/intro.otar", "OTAR", "Intro");
    EXPECT_TRUE(groups.resourceExists("Intro", "README.txt"));
    const std::string packed = groups.openResource("README.txt", "Intro")->getAsString();
    EXPECT_EQ(packed, ReadTextFile(std::string(TALMIREK_SOURCE_DIR) + "/media/intro/README.txt"));
    EXPECT_FALSE(groups.listResourceNames("Intro")->empty());
}

// The loading bar's fill, as the texture tool drew it into the intro folder
// and the packing rule packed it: block-compressed, served whole at the
// highest texture quality and a level smaller at low quality.
TEST_F(ResourceArchivesTest, ThePackedLoadingBarIsServedALevelSmallerAtLowTextureQuality)
{
    Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
    groups.addResourceLocation(std::string(TALMIREK_STAGE_DIR) + "/media/intro.otar", "OTAR", "Intro");
    ASSERT_TRUE(groups.resourceExists("Intro", "LoadingBar.dds"));
    const struct
    {
        int quality;
        uint32_t size;
        uint32_t mipmaps;
    } rows[] = {{GraphicsSystem::TextureVeryHigh, 256, 8}, {GraphicsSystem::TextureLow, 128, 7}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.quality);
        GraphicsSystem::Get()->SetTextureQuality(row.quality);
        Ogre::Image image;
        image.load("LoadingBar.dds", "Intro");
        EXPECT_EQ(image.getWidth(), row.size);
        EXPECT_EQ(image.getHeight(), row.size);
        EXPECT_EQ(image.getNumMipmaps(), row.mipmaps);
    }
    // At the highest quality the archive serves the very file of the folder
    // it was packed from.
    GraphicsSystem::Get()->SetTextureQuality(GraphicsSystem::TextureVeryHigh);
    const std::string served = groups.openResource("LoadingBar.dds", "Intro")->getAsString();
    EXPECT_EQ(served.substr(84, 4), "DXT1");
    EXPECT_EQ(served, ReadTextFile(std::string(TALMIREK_STAGE_DIR) + "/media/intro/LoadingBar.dds"));
}

TEST_F(ResourceArchivesTest, ATextureLoadsByNameFromATextureFolder)
{
    TempDir folder;
    WriteBinaryFile(folder.Path() + "/Hull.dds", MakeDds(1024, 1024, 5, "DXT5"));
    GraphicsSystem::Get()->SetTextureQuality(GraphicsSystem::TextureMedium);

    Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
    groups.addResourceLocation(folder.Path(), "Texture", "Ships");
    groups.initialiseResourceGroup("Ships");
    EXPECT_TRUE(groups.resourceExists("Ships", "Hull.dds"));

    Ogre::Image image;
    image.load("Hull.dds", "Ships");
    EXPECT_EQ(image.getWidth(), 512u) << "Medium drops the top level";
    EXPECT_EQ(image.getHeight(), 512u);
    EXPECT_EQ(image.getNumMipmaps(), 3u);
}
