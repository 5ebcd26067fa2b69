// Grass on paged geometry: blades grown per page from the layer's density,
// thinned by a density map and tinted by a colour map, set on the ground,
// drawn as upright sprites or crossed quads, the same on every load, and
// gone with their page.
#include <gtest/gtest.h>

#include <OgreBillboard.h>
#include <OgreBillboardSet.h>
#include <OgreCamera.h>
#include <OgreImage.h>
#include <OgreManualObject.h>
#include <OgreMaterialManager.h>
#include <OgreResourceGroupManager.h>
#include <OgreRoot.h>
#include <OgreSceneManager.h>

#include "platform/vegetation/GrassLoader.h"
#include "platform/vegetation/PagedGeometry.h"
#include "support/RenderTestFiles.h"
#include "support/TestSupport.h"

using vegetation::GrassLayer;
using vegetation::GrassLoader;
using vegetation::GrassTechnique;
using vegetation::PagedGeometry;
using vegetation::PageKind;

namespace
{
constexpr const char* kGroup = "GrassLoaderTest";

struct Blade
{
    Ogre::Vector3 position;
    float width;
    float height;
    Ogre::ColourValue colour;
    bool operator==(const Blade& o) const
    {
        return position == o.position && width == o.width && height == o.height && colour == o.colour;
    }
};

class GrassLoaderTest : public ::testing::Test
{
protected:
    GrassLoaderTest()
    {
        root.Get()->loadPlugin("/usr/lib/x86_64-linux-gnu/OGRE/Codec_STBI");
        manager = root.Get()->createSceneManager();
        camera = manager->createCamera("eye");
        eye = manager->getRootSceneNode()->createChildSceneNode();
        eye->attachObject(camera);
        // A density map white in its east half, black in its west half, and
        // a colour map red in its north half, blue in its south half.
        Picture("grass_density.png",
                [](size_t x, size_t) { return x >= 8 ? Ogre::ColourValue::White : Ogre::ColourValue::Black; });
        Picture("grass_colour.png",
                [](size_t, size_t y) { return y < 8 ? Ogre::ColourValue::Red : Ogre::ColourValue::Blue; });
        Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
        groups.addResourceLocation(m_pictures.Path(), "FileSystem", kGroup);
        groups.initialiseResourceGroup(kGroup);
    }
    ~GrassLoaderTest() override
    {
        Ogre::ResourceGroupManager::getSingleton().destroyResourceGroup(kGroup);
        root.Get()->destroySceneManager(manager);
    }

    template <class Colour>
    void Picture(const std::string& name, Colour colour) const
    {
        Ogre::Image image(Ogre::PF_BYTE_RGBA, 16, 16);
        for (size_t y = 0; y < 16; ++y)
            for (size_t x = 0; x < 16; ++x)
                image.setColourAt(colour(x, y), x, y, 0);
        image.save(m_pictures.Path() + "/" + name);
    }

    // A paged geometry of 10-unit grass pages out to 15 units, over a
    // 40-unit square whose ground rises with x.
    std::unique_ptr<PagedGeometry> Field(GrassLoader& loader) const
    {
        auto geometry = std::make_unique<PagedGeometry>(manager, camera, 10.0f);
        geometry->SetBounds(0, 0, 40, 40);
        geometry->AddDetailLevel(PageKind::Grass, 15.0f, 0.0f);
        geometry->SetPageLoader(&loader);
        loader.SetHeightFunction([](float x, float, void*) { return 3.0f + x * 0.5f; });
        return geometry;
    }

    // The sprites of layer 0 of the page at cell (x, z).
    std::vector<Blade> Sprites(const PagedGeometry& geometry, int x, int z) const
    {
        std::vector<Blade> blades;
        const std::string name = geometry.PageName(0, x, z) + " grass 0";
        if (!manager->hasBillboardSet(name))
            return blades;
        Ogre::BillboardSet* set = manager->getBillboardSet(name);
        for (int i = 0; i < set->getNumBillboards(); ++i)
        {
            Ogre::Billboard* b = set->getBillboard(unsigned(i));
            blades.push_back({b->getPosition(), b->getOwnWidth(), b->getOwnHeight(), b->getColour()});
        }
        return blades;
    }

    void Look(float x, float z) const { eye->setPosition(x, 5.0f, z); }

    HeadlessRoot root;
    Ogre::SceneManager* manager = nullptr;
    Ogre::Camera* camera = nullptr;
    Ogre::SceneNode* eye = nullptr;

private:
    TempDir m_pictures;
};
}

TEST_F(GrassLoaderTest, APageGrowsItsDensityOfUprightBladesOnTheGroundTheSameOnEveryLoad)
{
    GrassLoader loader;
    GrassLayer& layer = loader.AddLayer("BaseWhite");
    layer.SetMinimumSize(1.0f, 2.0f);
    layer.SetMaximumSize(1.5f, 3.0f);
    layer.SetDensity(0.5f);
    layer.SetRenderTechnique(GrassTechnique::Sprite);
    auto geometry = Field(loader);

    Look(15, 15);
    geometry->Update(0.016f);
    // Half a blade per square unit of a 10 by 10 page.
    const std::vector<Blade> first = Sprites(*geometry, 1, 1);
    ASSERT_EQ(first.size(), 50u);
    for (const Blade& b : first)
    {
        EXPECT_GE(b.position.x, 10.0f);
        EXPECT_LE(b.position.x, 20.0f);
        EXPECT_GE(b.position.z, 10.0f);
        EXPECT_LE(b.position.z, 20.0f);
        EXPECT_FLOAT_EQ(b.position.y, 3.0f + b.position.x * 0.5f);
        EXPECT_GE(b.width, 1.0f);
        EXPECT_LE(b.width, 1.5f);
        EXPECT_GE(b.height, 2.0f);
        EXPECT_LE(b.height, 3.0f);
        EXPECT_EQ(b.colour, Ogre::ColourValue::White);
    }
    Ogre::BillboardSet* set = manager->getBillboardSet(geometry->PageName(0, 1, 1) + " grass 0");
    EXPECT_EQ(set->getBillboardType(), Ogre::BBT_ORIENTED_COMMON);
    EXPECT_EQ(set->getCommonDirection(), Ogre::Vector3::UNIT_Y);
    EXPECT_EQ(set->getBillboardOrigin(), Ogre::BBO_BOTTOM_CENTER);
    // Pages beyond the range grow nothing yet.
    EXPECT_TRUE(Sprites(*geometry, 3, 3).empty());

    // Dropped when the camera has been gone long enough, and grown again
    // alike when it comes back.
    Look(200, 200);
    geometry->Update(0.016f);
    geometry->Update(1000.0f);
    EXPECT_TRUE(Sprites(*geometry, 1, 1).empty());
    EXPECT_FALSE(manager->hasBillboardSet(geometry->PageName(0, 1, 1) + " grass 0"));
    Look(15, 15);
    geometry->Update(0.016f);
    EXPECT_EQ(Sprites(*geometry, 1, 1), first);
}

TEST_F(GrassLoaderTest, TheDensityMapThinsTheGrassAndTheColourMapTintsIt)
{
    GrassLoader loader;
    GrassLayer& layer = loader.AddLayer("BaseWhite");
    layer.SetDensity(0.5f);
    layer.SetRenderTechnique(GrassTechnique::Sprite);
    std::string error;
    ASSERT_TRUE(layer.SetDensityMap("grass_density.png", error)) << error;
    ASSERT_TRUE(layer.SetColourMap("grass_colour.png", error)) << error;
    layer.SetMapBounds(0, 0, 40, 40);
    auto geometry = Field(loader);
    Look(20, 20);
    geometry->Update(0.016f);

    // West of x = 20 the map is black: nothing grows. East it is white:
    // everything does, red in the north half, blue in the south.
    for (int z = 0; z < 4; ++z)
    {
        EXPECT_TRUE(Sprites(*geometry, 0, z).empty()) << z;
        EXPECT_TRUE(Sprites(*geometry, 1, z).empty()) << z;
        const std::vector<Blade> east = Sprites(*geometry, 2, z);
        EXPECT_EQ(east.size(), 50u) << z;
        for (const Blade& b : east)
            EXPECT_EQ(b.colour, b.position.z < 20.0f ? Ogre::ColourValue::Red : Ogre::ColourValue::Blue) << b.position;
    }

    // Maps that cannot be read are reported and change nothing.
    EXPECT_FALSE(layer.SetDensityMap("no_such_grass.png", error));
    EXPECT_NE(error.find("no_such_grass.png"), std::string::npos) << error;
    EXPECT_FALSE(layer.SetColourMap("no_such_tint.png", error));
    EXPECT_TRUE(layer.HasDensityMap());
    EXPECT_TRUE(layer.HasColourMap());
}

TEST_F(GrassLoaderTest, CrossedQuadsDrawEachBladeAsTwoUprightQuads)
{
    GrassLoader loader;
    GrassLayer& layer = loader.AddLayer("BaseWhite");
    layer.SetDensity(0.1f);
    layer.SetMinimumSize(2.0f, 1.0f);
    layer.SetMaximumSize(2.0f, 1.0f);
    layer.SetRenderTechnique(GrassTechnique::CrossQuads);
    auto geometry = Field(loader);
    Look(5, 5);
    geometry->Update(0.016f);

    const std::string name = geometry->PageName(0, 0, 0) + " grass 0";
    ASSERT_TRUE(manager->hasManualObject(name));
    Ogre::ManualObject* quads = manager->getManualObject(name);
    ASSERT_EQ(quads->getNumSections(), 1u);
    // Ten blades, two quads each: 80 corners, 120 indices.
    const Ogre::RenderOperation* op = quads->getSection(0)->getRenderOperation();
    EXPECT_EQ(op->vertexData->vertexCount, 80u);
    EXPECT_EQ(op->indexData->indexCount, 120u);
    // One unit high, on the ground of the page's first cell.
    const Ogre::AxisAlignedBox box = quads->getBoundingBox();
    EXPECT_GE(box.getMinimum().x, -1.0f);
    EXPECT_LE(box.getMaximum().x, 11.0f);
    EXPECT_GE(box.getMinimum().y, 3.0f - 1e-3f);
    EXPECT_LE(box.getMaximum().y, 3.0f + 11.0f * 0.5f + 1.0f);
}

TEST_F(GrassLoaderTest, MaterialsAreReadyBeforeTheFirstPageShows)
{
    const Ogre::MaterialPtr material = Ogre::MaterialManager::getSingleton().create("GrassLoaderTest/Blades", kGroup);
    ASSERT_FALSE(material->isLoaded());
    GrassLoader loader;
    GrassLayer& layer = loader.AddLayer("GrassLoaderTest/Blades");
    layer.SetDensity(1.0f);
    layer.SetRenderTechnique(GrassTechnique::Sprite);
    std::unique_ptr<PagedGeometry> geometry = Field(loader);
    loader.PrepareMaterials();
    EXPECT_TRUE(material->isLoaded());
    // No page was grown for it.
    EXPECT_TRUE(Sprites(*geometry, 0, 0).empty());
    Look(5, 5);
    geometry->Update(0.016f);
    EXPECT_FALSE(Sprites(*geometry, 0, 0).empty());
}
