// Paged vegetation on Ogre: trees kept compactly in the page cells of their
// loader, pages made at their detail level around the camera, hidden when it
// leaves and dropped after their cache life, batch pages drawing every
// tree where it stands (also from the buffers that hidden pages gave back),
// and cells outside a loader.
#include <gtest/gtest.h>

#include <algorithm>

#include <OgreBillboardSet.h>
#include <OgreCamera.h>
#include <OgreEntity.h>
#include <OgreMeshManager.h>
#include <OgreRoot.h>
#include <OgreSceneManager.h>
#include <OgreSimpleRenderable.h>

#include "platform/vegetation/PagedGeometry.h"
#include "platform/vegetation/TreeLoader.h"
#include "support/RenderTestFiles.h"
#include "support/TrunkMesh.h"
#include "support/VegetationPages.h"

using vegetation::Page;
using vegetation::PagedGeometry;
using vegetation::PageKind;

namespace
{
// What a loader heard: the page kind on load, or none on drop, per tree.
struct Event
{
    bool loaded;
    bool batch;
    void* tree;
};

class RecordingLoader : public vegetation::TreeLoader2D
{
public:
    using vegetation::TreeLoader2D::TreeLoader2D;
    std::vector<Event> events;

protected:
    void OnTreeLoaded(const Page& page, void* userData) override { events.push_back({true, page.IsBatch(), userData}); }
    void OnTreeUnloaded(void* userData) override { events.push_back({false, false, userData}); }
};

class PagedGeometryTest : public ::testing::Test
{
protected:
    PagedGeometryTest()
    {
        manager = root.Get()->createSceneManager();
        camera = manager->createCamera("eye");
        eye = manager->getRootSceneNode()->createChildSceneNode();
        eye->attachObject(camera);
        TrunkMesh().Make("PagedTrunk.mesh");
        trunk = manager->createEntity("trunk", "PagedTrunk.mesh");
    }
    ~PagedGeometryTest() override
    {
        root.Get()->destroySceneManager(manager);
        Ogre::MeshManager::getSingleton().remove("PagedTrunk.mesh", Ogre::RGN_DEFAULT);
    }

    void Look(float x, float z) const { eye->setPosition(x, 10.0f, z); }

    // The one drawn object of a batch page, or null.
    Ogre::SimpleRenderable* Batch(const std::string& page) const
    {
        if (!HasBatch(manager, page) || manager->getSceneNode(page)->numAttachedObjects() != 1)
            return nullptr;
        return dynamic_cast<Ogre::SimpleRenderable*>(manager->getSceneNode(page)->getAttachedObject(0));
    }

    // The buffer a batch object draws its vertices from.
    static Ogre::HardwareVertexBuffer* VertexBuffer(Ogre::SimpleRenderable& batch)
    {
        Ogre::RenderOperation op;
        batch.getRenderOperation(op);
        return op.vertexData->vertexBufferBinding->getBuffer(0).get();
    }

    // The world places of the corners a batch object draws: every vertex
    // its indices name, read back from its buffers.
    static std::vector<Ogre::Vector3> DrawnCorners(Ogre::SimpleRenderable& batch)
    {
        Ogre::RenderOperation op;
        batch.getRenderOperation(op);
        const Ogre::VertexElement* positions =
            op.vertexData->vertexDeclaration->findElementBySemantic(Ogre::VES_POSITION);
        std::vector<Ogre::Vector3> corners;
        if (!positions)
            return corners;
        Ogre::HardwareVertexBufferSharedPtr buffer =
            op.vertexData->vertexBufferBinding->getBuffer(positions->getSource());
        Ogre::HardwareIndexBufferSharedPtr indices = op.indexData->indexBuffer;
        Ogre::HardwareBufferLockGuard vertexLock(buffer, Ogre::HardwareBuffer::HBL_READ_ONLY);
        Ogre::HardwareBufferLockGuard indexLock(indices, Ogre::HardwareBuffer::HBL_READ_ONLY);
        for (size_t i = 0; i < op.indexData->indexCount; ++i)
        {
            const size_t v = indices->getType() == Ogre::HardwareIndexBuffer::IT_32BIT
                                 ? static_cast<const Ogre::uint32*>(indexLock.pData)[i]
                                 : static_cast<const Ogre::uint16*>(indexLock.pData)[i];
            EXPECT_LT(v, op.vertexData->vertexCount);
            const auto* p = reinterpret_cast<const float*>(static_cast<const unsigned char*>(vertexLock.pData) +
                                                           v * buffer->getVertexSize() + positions->getOffset());
            corners.push_back(batch.getParentSceneNode()->_getDerivedPosition() + Ogre::Vector3(p[0], p[1], p[2]));
        }
        return corners;
    }

    HeadlessRoot root;
    Ogre::SceneManager* manager = nullptr;
    Ogre::Camera* camera = nullptr;
    Ogre::SceneNode* eye = nullptr;
    Ogre::Entity* trunk = nullptr;
};
}

TEST_F(PagedGeometryTest, TreesKeepTheirPlaceYawAndScaleWithinTheirBytes)
{
    PagedGeometry geometry(manager, camera, 10.0f);
    RecordingLoader loader(geometry, 0, 0, 100, 100);
    loader.SetScaleRange(1.0f, 3.0f);
    loader.SetHeightFunction([](float x, float z, void*) { return x * 0.5f + z; });
    struct Case
    {
        Ogre::Vector3 position;
        float yaw, scale;
        float yawOut, scaleOut;
    };
    const Case cases[] = {
        {{3.3f, 0, 7.7f}, 0, 1, 0, 1},
        // A full turn is the top byte, 255.
        {{55.5f, 0, 12.25f}, 360, 3, 360, 3},
        {{99.9f, 0, 0.1f}, 180, 2, 180, 2},
        // A turn past the full one wraps.
        {{41, 0, 41}, 450, 1.5f, 90, 1.5f},
    };
    int tag[std::size(cases)];
    for (size_t i = 0; i < std::size(cases); ++i)
        loader.AddTree(trunk, cases[i].position, cases[i].yaw, cases[i].scale, &tag[i]);
    // Outside the bounds nothing is kept.
    loader.AddTree(trunk, Ogre::Vector3(-5, 0, 5), 0, 1, nullptr);
    loader.AddTree(trunk, Ogre::Vector3(5, 0, 105), 0, 1, nullptr);
    ASSERT_EQ(loader.GetTreeCount(), std::size(cases));

    size_t seen = 0;
    loader.ForEachTree([&](Ogre::Entity* entity, const Ogre::Vector3& position, float yaw, float scale, void* user) {
        const auto i = static_cast<size_t>(static_cast<int*>(user) - tag);
        ASSERT_LT(i, std::size(cases));
        const Case& c = cases[i];
        EXPECT_EQ(entity, trunk);
        // x and z to a 65535th of a page, the height from the ground.
        EXPECT_NEAR(position.x, c.position.x, 10.0f / 65535 + 1e-4f) << i;
        EXPECT_NEAR(position.z, c.position.z, 10.0f / 65535 + 1e-4f) << i;
        EXPECT_FLOAT_EQ(position.y, position.x * 0.5f + position.z) << i;
        // Yaw to a 255th of a turn, scale to a 255th of its range.
        EXPECT_NEAR(yaw, c.yawOut, 360.0f / 255 / 2 + 1e-3f) << i;
        EXPECT_NEAR(scale, c.scaleOut, 2.0f / 255 / 2 + 1e-4f) << i;
        ++seen;
    });
    EXPECT_EQ(seen, std::size(cases));
}

TEST_F(PagedGeometryTest, PagesComeAtTheirLevelAndGoAfterTheirCacheLife)
{
    PagedGeometry geometry(manager, camera, 10.0f);
    geometry.SetBounds(0, 0, 100, 100);
    geometry.AddDetailLevel(PageKind::Batch, 20, 0).SetCacheTiming(200, 1000);
    geometry.AddDetailLevel(PageKind::Impostor, 50, 0).SetCacheTiming(50, 1000);
    RecordingLoader loader(geometry, 0, 0, 100, 100);
    geometry.SetPageLoader(&loader);
    int near = 0, far = 0;
    loader.AddTree(trunk, Ogre::Vector3(5, 0, 5), 0, 1, &near);
    loader.AddTree(trunk, Ogre::Vector3(55, 0, 5), 0, 1, &far);
    // A tree without user data is drawn but nobody hears of it.
    loader.AddTree(trunk, Ogre::Vector3(6, 0, 6), 0, 1, nullptr);

    Look(5, 5);
    geometry.Update(0.016f);
    // The near cell as one batch, the far one (45 away) as impostors.
    ASSERT_TRUE(HasBatch(manager, geometry.PageName(0, 0, 0)));
    EXPECT_FALSE(HasBatch(manager, geometry.PageName(1, 0, 0)));
    EXPECT_TRUE(manager->hasBillboardSet(geometry.PageName(1, 5, 0) + " BaseWhite"));
    EXPECT_EQ(manager->getBillboardSet(geometry.PageName(1, 5, 0) + " BaseWhite")->getNumBillboards(), 1);
    ASSERT_EQ(loader.events.size(), 2u);
    EXPECT_TRUE(loader.events[0].loaded && loader.events[0].batch && loader.events[0].tree == &near);
    EXPECT_TRUE(loader.events[1].loaded && !loader.events[1].batch && loader.events[1].tree == &far);

    // Far away both are hidden but kept for their cache life.
    Look(95, 95);
    geometry.Update(0.5f);
    geometry.Update(0.5f);
    EXPECT_EQ(loader.events.size(), 2u);
    ASSERT_TRUE(HasBatch(manager, geometry.PageName(0, 0, 0)));
    EXPECT_FALSE(BatchVisible(manager, geometry.PageName(0, 0, 0)));
    geometry.Update(0.6f);
    EXPECT_FALSE(HasBatch(manager, geometry.PageName(0, 0, 0)));
    EXPECT_FALSE(manager->hasBillboardSet(geometry.PageName(1, 5, 0) + " BaseWhite"));
    ASSERT_EQ(loader.events.size(), 4u);
    for (size_t i = 2; i < 4; ++i)
        EXPECT_FALSE(loader.events[i].loaded);

    // Coming back within the cache life shows the kept page again.
    Look(5, 5);
    geometry.Update(0.016f);
    Look(95, 95);
    geometry.Update(0.016f);
    Look(5, 5);
    geometry.Update(0.016f);
    EXPECT_TRUE(BatchVisible(manager, geometry.PageName(0, 0, 0)));
    EXPECT_EQ(loader.events.size(), 6u);
    // The pages go while their loader is still there.
    geometry.SetPageLoader(nullptr);
    EXPECT_FALSE(HasBatch(manager, geometry.PageName(0, 0, 0)));
}

TEST_F(PagedGeometryTest, ACellOutsideTheLoadersGridAddsNothingAndDropsNothing)
{
    PagedGeometry geometry(manager, camera, 10.0f);
    RecordingLoader loader(geometry, 0, 0, 50, 50);
    int tag = 0;
    loader.AddTree(trunk, Ogre::Vector3(45, 0, 5), 0, 1, &tag);
    vegetation::PageInfo info;
    info.left = 70;
    info.right = 80;
    info.top = 0;
    info.bottom = 10;
    info.xIndex = 7;
    Page page(geometry, PageKind::Batch, "outside");
    loader.LoadPage(info, page);
    EXPECT_EQ(page.GetInstanceCount(), 0u);
    loader.UnloadPage(info);
    EXPECT_TRUE(loader.events.empty());

    // The cell inside gets its tree, and its indices stay as the load left them.
    vegetation::PageInfo inside;
    inside.left = 40;
    inside.right = 50;
    inside.bottom = 10;
    inside.xIndex = 4;
    Page filled(geometry, PageKind::Batch, "inside");
    loader.LoadPage(inside, filled);
    EXPECT_EQ(filled.GetInstanceCount(), 1u);
    loader.UnloadPage(inside);
    ASSERT_EQ(loader.events.size(), 2u);
    EXPECT_FALSE(loader.events[1].loaded);
}

TEST_F(PagedGeometryTest, ABatchPageDrawsEveryTreeWhereItStandsTurnedAndScaled)
{
    PagedGeometry geometry(manager, camera, 10.0f);
    geometry.SetBounds(0, 0, 100, 100);
    geometry.AddDetailLevel(PageKind::Batch, 20, 0);
    RecordingLoader loader(geometry, 0, 0, 100, 100);
    loader.SetScaleRange(1.0f, 3.0f);
    loader.SetHeightFunction([](float, float z, void*) { return z * 0.5f; });
    geometry.SetPageLoader(&loader);
    // A trunk is 2 x 6 x 2 on its origin: one turned by 45 degrees, one
    // twice its size, both standing on the sloping ground.
    loader.AddTree(trunk, Ogre::Vector3(2, 0, 3), 45, 1, nullptr);
    loader.AddTree(trunk, Ogre::Vector3(7, 0, 8), 0, 2, nullptr);
    Look(5, 5);
    geometry.Update(0.016f);

    const std::string page = geometry.PageName(0, 0, 0);
    ASSERT_TRUE(HasBatch(manager, page));
    Ogre::SceneNode* node = manager->getSceneNode(page);
    // One material, one drawn object holding both trunks.
    ASSERT_EQ(node->numAttachedObjects(), 1u);
    auto* batch = dynamic_cast<Ogre::SimpleRenderable*>(node->getAttachedObject(0));
    ASSERT_TRUE(batch);
    EXPECT_EQ(batch->getMaterial()->getName(), "BaseWhite");
    EXPECT_FALSE(batch->getCastShadows());
    Ogre::RenderOperation op;
    batch->getRenderOperation(op);
    ASSERT_EQ(op.vertexData->vertexCount, 16u);
    ASSERT_EQ(op.indexData->indexCount, 72u);

    // The corners in the world, read back from the page's buffer.
    const Ogre::VertexElement* positions = op.vertexData->vertexDeclaration->findElementBySemantic(Ogre::VES_POSITION);
    ASSERT_TRUE(positions);
    Ogre::HardwareVertexBufferSharedPtr buffer = op.vertexData->vertexBufferBinding->getBuffer(positions->getSource());
    std::vector<Ogre::Vector3> corners;
    {
        Ogre::HardwareBufferLockGuard lock(buffer, Ogre::HardwareBuffer::HBL_READ_ONLY);
        for (size_t v = 0; v < op.vertexData->vertexCount; ++v)
        {
            const auto* p = reinterpret_cast<const float*>(static_cast<const unsigned char*>(lock.pData) +
                                                           v * buffer->getVertexSize() + positions->getOffset());
            corners.push_back(node->_getDerivedPosition() + Ogre::Vector3(p[0], p[1], p[2]));
        }
    }
    const Ogre::Quaternion turn(Ogre::Degree(45), Ogre::Vector3::UNIT_Y);
    const TrunkMesh shape;
    for (size_t c = 0; c < shape.corners.size(); ++c)
    {
        const Ogre::Vector3 turned = Ogre::Vector3(2, 1.5f, 3) + turn * shape.corners[c];
        const Ogre::Vector3 scaled = Ogre::Vector3(7, 4, 8) + shape.corners[c] * 2.0f;
        for (const Ogre::Vector3& expected : {turned, scaled})
        {
            const bool found = std::any_of(corners.begin(), corners.end(), [&](const Ogre::Vector3& corner) {
                return corner.distance(expected) < 0.05f;
            });
            EXPECT_TRUE(found) << expected;
        }
    }
    // The drawn bounds hold them all.
    Ogre::AxisAlignedBox world = batch->getWorldBoundingBox(true);
    for (const Ogre::Vector3& corner : corners)
        EXPECT_TRUE(world.contains(corner)) << corner;
    geometry.SetPageLoader(nullptr);
    EXPECT_FALSE(HasBatch(manager, page));
}

TEST_F(PagedGeometryTest, PagesComingIntoViewDrawFromTheBuffersOfHiddenPagesAndHiddenPagesFillAgain)
{
    PagedGeometry geometry(manager, camera, 10.0f);
    geometry.SetBounds(0, 0, 100, 100);
    geometry.AddDetailLevel(PageKind::Batch, 10, 0).SetCacheTiming(200, 100000);
    RecordingLoader loader(geometry, 0, 0, 100, 100);
    loader.SetHeightFunction([](float, float, void*) { return 0.0f; });
    loader.SetScaleRange(1.0f, 1.0f);
    geometry.SetPageLoader(&loader);
    // Two trunks in the west cell, one in a cell 50 units east: a trunk
    // stands in the 2 x 6 x 2 box over its place.
    const std::vector<Ogre::Vector3> west = {{3, 0, 3}, {7, 0, 6}};
    const std::vector<Ogre::Vector3> east = {{55, 0, 4}};
    for (const Ogre::Vector3& place : west)
        loader.AddTree(trunk, place, 0, 1, nullptr);
    for (const Ogre::Vector3& place : east)
        loader.AddTree(trunk, place, 0, 1, nullptr);
    const auto standsOnOneOf = [](const std::vector<Ogre::Vector3>& corners, const std::vector<Ogre::Vector3>& places) {
        std::vector<bool> used(places.size(), false);
        for (const Ogre::Vector3& corner : corners)
        {
            bool inside = false;
            for (size_t i = 0; i < places.size(); ++i)
                if (std::abs(corner.x - places[i].x) < 1.02f && std::abs(corner.z - places[i].z) < 1.02f &&
                    corner.y > -0.02f && corner.y < 6.02f)
                    inside = used[i] = true;
            if (!inside)
                return false;
        }
        return std::all_of(used.begin(), used.end(), [](bool u) { return u; });
    };
    const std::string westPage = geometry.PageName(0, 0, 0);
    const std::string eastPage = geometry.PageName(0, 5, 0);

    Look(5, 5);
    geometry.Update(0.016f);
    Ogre::SimpleRenderable* westBatch = Batch(westPage);
    ASSERT_TRUE(westBatch);
    Ogre::HardwareVertexBuffer* westBuffer = VertexBuffer(*westBatch);
    EXPECT_TRUE(standsOnOneOf(DrawnCorners(*westBatch), west));

    // Going east hides the west page (kept, drawing nothing) and the east
    // page draws its one trunk from the buffer the west page gave back.
    Look(55, 5);
    geometry.Update(0.016f);
    EXPECT_TRUE(HasBatch(manager, westPage));
    EXPECT_FALSE(BatchVisible(manager, westPage));
    Ogre::SimpleRenderable* eastBatch = Batch(eastPage);
    ASSERT_TRUE(eastBatch);
    EXPECT_EQ(VertexBuffer(*eastBatch), westBuffer);
    Ogre::RenderOperation op;
    eastBatch->getRenderOperation(op);
    EXPECT_EQ(op.vertexData->vertexCount, 8u);
    EXPECT_EQ(op.indexData->indexCount, 36u);
    const std::vector<Ogre::Vector3> eastCorners = DrawnCorners(*eastBatch);
    EXPECT_EQ(eastCorners.size(), 36u);
    EXPECT_TRUE(standsOnOneOf(eastCorners, east));

    // Back west, the kept page shows its two trunks again, in the same
    // object, and nobody heard of a page coming or going.
    Look(5, 5);
    geometry.Update(0.016f);
    ASSERT_EQ(Batch(westPage), westBatch);
    EXPECT_TRUE(BatchVisible(manager, westPage));
    EXPECT_FALSE(BatchVisible(manager, eastPage));
    const std::vector<Ogre::Vector3> westCorners = DrawnCorners(*westBatch);
    EXPECT_EQ(westCorners.size(), 72u);
    EXPECT_TRUE(standsOnOneOf(westCorners, west));
    EXPECT_TRUE(westBatch->getWorldBoundingBox(true).contains(Ogre::Vector3(7, 5.9f, 6)));
    EXPECT_TRUE(loader.events.empty());
    geometry.SetPageLoader(nullptr);
}
