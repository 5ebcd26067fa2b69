#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <OgreAxisAlignedBox.h>
#include <OgreColourValue.h>
#include <OgreQuaternion.h>
#include <OgreVector.h>

#include "platform/vegetation/BatchedGeometry.h"

namespace Ogre
{
class BillboardSet;
class Camera;
class Entity;
class MovableObject;
class SceneManager;
class SceneNode;
class StaticGeometry;
}

namespace vegetation
{
// The ground height at a world x and z for what is placed without a height.
using HeightFunction = std::function<float(float x, float z, void* userData)>;

// How a detail level draws its pages: batched meshes (optionally swaying in
// the wind) near the camera, camera-facing impostors far away, or grass,
// whose loader makes the drawn objects itself.
enum class PageKind
{
    Batch,
    WindBatch,
    Impostor,
    Grass
};

// Where a page lies: world x from left to right, world z from top to bottom,
// and its cell indices (x = floor(left / page size), z likewise). A loader
// may rewrite the indices on load; the unload sees what it wrote.
struct PageInfo
{
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
    int xIndex = 0;
    int zIndex = 0;
    // What the loader put into the page.
    Ogre::AxisAlignedBox bounds;
};

class PagedGeometry;

// One page of one detail level: the instances a loader gave it, drawn as
// one batch (copied into a buffer per material under the page's scene node,
// or as static geometry for meshes with detail levels) or as impostor
// billboards.
class Page
{
public:
    Page(PagedGeometry& owner, PageKind kind, const std::string& name);
    ~Page();
    Page(const Page&) = delete;
    Page& operator=(const Page&) = delete;

    PagedGeometry& GetOwner() const { return m_owner; }
    PageKind GetKind() const { return m_kind; }
    // Batch and wind batch pages: real meshes, near the camera.
    bool IsBatch() const { return m_kind == PageKind::Batch || m_kind == PageKind::WindBatch; }
    const std::string& GetName() const { return m_name; }
    void AddEntity(Ogre::Entity* entity, const Ogre::Vector3& position, const Ogre::Quaternion& rotation,
                   const Ogre::Vector3& scale, const Ogre::ColourValue& colour);
    size_t GetInstanceCount() const { return m_instances; }
    // An object of the scene manager made for this page; it is shown and
    // hidden with the page and destroyed with it.
    void AddObject(Ogre::MovableObject* object);
    const std::vector<Ogre::MovableObject*>& GetObjects() const { return m_objects; }
    // Makes the drawn form of what was added.
    void Build();
    void SetVisible(bool visible);

private:
    PagedGeometry& m_owner;
    PageKind m_kind;
    std::string m_name;
    size_t m_instances = 0;
    std::unique_ptr<BatchedGeometry> m_batched;
    Ogre::StaticGeometry* m_batch = nullptr;
    Ogre::SceneNode* m_node = nullptr;
    std::map<std::string, Ogre::BillboardSet*> m_impostors;
    std::vector<Ogre::MovableObject*> m_objects;
};

// Fills pages with instances and is told when a page is dropped.
class PageLoader
{
public:
    virtual ~PageLoader() = default;
    virtual void LoadPage(PageInfo& info, Page& page) = 0;
    virtual void UnloadPage(PageInfo& info) {}
    virtual void FrameUpdate() {}
};

// A detail level: pages of one kind out to a range from the camera.
struct DetailLevel
{
    PageKind kind = PageKind::Batch;
    float maxRange = 0.0f;
    // A page stays at this level until the camera is this much past the range.
    float transitionLength = 0.0f;
    // Longest wait between two page loads of the level while pages are due;
    // due pages load in the frame they come into range, which never waits
    // longer than a frame.
    float maxLoadIntervalMs = 0.0f;
    // How long a page out of range is kept hidden before it is dropped.
    float inactiveLifeMs = 0.0f;

    void SetCacheTiming(float maxLoadInterval, float inactiveLife)
    {
        maxLoadIntervalMs = maxLoadInterval;
        inactiveLifeMs = inactiveLife;
    }
};

// Vegetation paged around a camera: a square grid of pages over the bounds,
// each cell drawn by the first detail level whose range reaches it, filled by
// the page loader when it comes into range and dropped a while after it
// leaves.
class PagedGeometry
{
public:
    PagedGeometry(Ogre::SceneManager* manager, Ogre::Camera* camera, float pageSize);
    // Drops every page (the loader hears of each).
    ~PagedGeometry();
    PagedGeometry(const PagedGeometry&) = delete;
    PagedGeometry& operator=(const PagedGeometry&) = delete;

    void SetBounds(float left, float top, float right, float bottom);
    float GetLeft() const { return m_left; }
    float GetTop() const { return m_top; }
    float GetRight() const { return m_right; }
    float GetBottom() const { return m_bottom; }
    float GetPageSize() const { return m_pageSize; }
    Ogre::SceneManager* GetSceneManager() const { return m_manager; }
    // The meshes' geometry as batch pages copy it, read once per mesh.
    GeometryCache& GetGeometryCache() { return m_geometryCache; }

    DetailLevel& AddDetailLevel(PageKind kind, float maxRange, float transitionLength);
    const std::vector<DetailLevel>& GetDetailLevels() const { return m_levels; }

    // The loader is the caller's; it must outlive the pages (or be replaced
    // before it goes).
    void SetPageLoader(PageLoader* loader);
    PageLoader* GetPageLoader() const { return m_loader; }
    void SetCamera(Ogre::Camera* camera) { m_camera = camera; }
    Ogre::Camera* GetCamera() const { return m_camera; }

    // Per-entity parameters for the drawing of wind batches.
    void SetCustomParam(const std::string& entity, const std::string& name, float value);
    float GetCustomParam(const std::string& entity, const std::string& name, float fallback) const;

    // Loads, shows, hides and drops pages for the camera's place.
    void Update(float seconds);
    // The name of a cell's page at a level (its static geometry's name).
    std::string PageName(size_t level, int x, int z) const;

private:
    struct Entry
    {
        PageInfo info;
        std::unique_ptr<Page> page;
        bool visible = true;
        float hiddenMs = 0.0f;
    };
    using Cell = std::pair<int, int>;

    // The level that should draw a cell, -1 for none.
    int WantedLevel(const Cell& cell, const Ogre::Vector3& eye) const;
    void Load(size_t level, const Cell& cell);
    void Drop(size_t level, std::map<Cell, Entry>::iterator entry);

    Ogre::SceneManager* m_manager;
    Ogre::Camera* m_camera;
    float m_pageSize;
    float m_left = 0.0f;
    float m_top = 0.0f;
    float m_right = 0.0f;
    float m_bottom = 0.0f;
    int m_id;
    std::vector<DetailLevel> m_levels;
    // Per level: the pages by cell.
    std::vector<std::map<Cell, Entry>> m_pages;
    PageLoader* m_loader = nullptr;
    std::map<std::pair<std::string, std::string>, float> m_customParams;
    GeometryCache m_geometryCache;
};
}
