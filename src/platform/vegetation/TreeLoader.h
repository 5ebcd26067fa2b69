#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "platform/vegetation/PagedGeometry.h"

namespace vegetation
{
// Trees of template entities on a grid of page cells over its bounds, each
// kept compactly (x and z as 16-bit fractions of the page cell, an 8-bit
// scale between the loader's minimum and maximum scale) with one user
// pointer. A page load turns the trees of its cell into entities of the
// page; subclasses hear of every tree loaded and dropped.
class TreeLoader : public PageLoader
{
public:
    // One kept tree: 2D trees use the yaw byte and the height function, 3D
    // trees their height and orientation.
    struct Tree
    {
        uint16_t x = 0;
        uint16_t z = 0;
        uint8_t yaw = 0;
        uint8_t scale = 0;
        float y = 0.0f;
        Ogre::Quaternion orientation = Ogre::Quaternion::IDENTITY;
        void* userData = nullptr;
    };

    TreeLoader(PagedGeometry& geometry, float left, float top, float right, float bottom);

    // The range the scale byte spans (0 to 2 unless set).
    void SetScaleRange(float minimum, float maximum);
    float GetMinimumScale() const { return m_minScale; }
    float GetMaximumScale() const { return m_maxScale; }

    void LoadPage(PageInfo& info, Page& page) override;
    void UnloadPage(PageInfo& info) override;

    // Every tree kept for an entity, by grid cell.
    size_t GetTreeCount() const;

protected:
    // The world position and rotation of a kept tree in a page cell whose
    // left and top bounds are given.
    virtual void Place(const Tree& tree, float left, float top, Ogre::Vector3& position,
                       Ogre::Quaternion& rotation) const = 0;
    // Hooks for every tree with user data when its page is loaded or dropped.
    virtual void OnTreeLoaded(const Page& page, void* userData) {}
    virtual void OnTreeUnloaded(void* userData) {}

    // Files a tree at a world position; false when it lies outside the bounds.
    bool Keep(Ogre::Entity* entity, const Ogre::Vector3& position, float scale, Tree tree);
    float Scale(const Tree& tree) const;
    // A kept tree's x and z in a page cell whose left and top bounds are given.
    Ogre::Vector3 CellPosition(const Tree& tree, float left, float top) const;
    // Calls `visit` with every tree and its cell's left and top bounds.
    void ForEach(const std::function<void(Ogre::Entity*, const Tree&, float left, float top)>& visit) const;

    PagedGeometry& m_geometry;

private:
    std::vector<Tree>* Cell(Ogre::Entity* entity, int column, int row);

    float m_left, m_top, m_right, m_bottom;
    float m_pageSize;
    // The grid starts at the page cell holding the bounds' left top corner.
    int m_firstColumn, m_firstRow;
    int m_columns, m_rows;
    float m_minScale = 0.0f;
    float m_maxScale = 2.0f;
    // Per template entity, in the order first used: its trees by cell.
    std::vector<std::pair<Ogre::Entity*, std::vector<std::vector<Tree>>>> m_trees;
};

// Trees standing on the ground: position, yaw about +Y (8 bits, 0 to 255 for
// 0 to 360 degrees) and scale; the height comes from the height function.
class TreeLoader2D : public TreeLoader
{
public:
    using TreeLoader::TreeLoader;

    void SetHeightFunction(HeightFunction function, void* userData = nullptr);
    void AddTree(Ogre::Entity* entity, const Ogre::Vector3& position, float yawDegrees, float scale,
                 void* userData = nullptr);
    // Every tree with its world position (height from the height function),
    // yaw in degrees, scale and user data.
    void ForEachTree(const std::function<void(Ogre::Entity*, const Ogre::Vector3&, float yaw, float scale,
                                              void* userData)>& visit) const;

protected:
    void Place(const Tree& tree, float left, float top, Ogre::Vector3& position,
               Ogre::Quaternion& rotation) const override;

private:
    float Height(float x, float z) const;

    HeightFunction m_height;
    void* m_heightUserData = nullptr;
};

// Trees with their own height and full orientation.
class TreeLoader3D : public TreeLoader
{
public:
    using TreeLoader::TreeLoader;

    void AddTree(Ogre::Entity* entity, const Ogre::Vector3& position, const Ogre::Quaternion& orientation, float scale,
                 void* userData = nullptr);
    void ForEachTree(const std::function<void(Ogre::Entity*, const Ogre::Vector3&, const Ogre::Quaternion&, float scale,
                                              void* userData)>& visit) const;

protected:
    void Place(const Tree& tree, float left, float top, Ogre::Vector3& position,
               Ogre::Quaternion& rotation) const override;
};
}
