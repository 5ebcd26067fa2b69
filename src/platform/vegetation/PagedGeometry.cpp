/*
 * Divides the ground into square cells and keeps, around the camera, a page for each cell at the
 * detail level its distance calls for. Update picks the wanted level per cell, hides and ages the
 * pages no longer wanted, shows the kept ones that are wanted again, and loads those that are
 * missing. Loading lets the page loader fill a Page, which sorts entities into copied batches,
 * static geometry or impostor billboards and is then built. A Page owns what it draws and destroys
 * it through the owner's scene manager, so pages must go before both.
 */
#include "platform/vegetation/PagedGeometry.h"

#include <algorithm>
#include <cmath>

#include <OgreBillboard.h>
#include <OgreBillboardSet.h>
#include <OgreCamera.h>
#include <OgreEntity.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreStaticGeometry.h>
#include <OgreSubEntity.h>

namespace vegetation
{
namespace
{
// Numbers the paged geometries of the run for their pages' names.
int g_nextId = 1;

// Distance in x and z from a point to a rectangle (0 inside).
float DistanceToRect(float x, float z, float left, float top, float right, float bottom)
{
    // At most one of the two differences is positive, and between the edges 0 wins. For a
    // rectangle from 0 to 10 both ways, the point (-3, 14) gives 3 and 4, so a distance of 5.
    const float dx = std::max({left - x, 0.0f, x - right});
    const float dz = std::max({top - z, 0.0f, z - bottom});
    return std::sqrt(dx * dx + dz * dz);
}
}

// --- Page ------------------------------------------------------------------------------------

Page::Page(PagedGeometry& owner, PageKind kind, const std::string& name) : m_owner(owner), m_kind(kind), m_name(name) {}

Page::~Page()
{
    Ogre::SceneManager* manager = m_owner.GetSceneManager();
    // The batch goes first, while the node it was built under still exists; the node itself goes
    // last, after everything that was attached to it.
    m_batched.reset();
    if (m_batch)
        manager->destroyStaticGeometry(m_batch);
    for (auto& [material, set] : m_impostors)
        manager->destroyBillboardSet(set);
    // These came in through AddObject, which handed them over to the page, so a loader must not
    // destroy them itself.
    for (Ogre::MovableObject* object : m_objects)
        manager->destroyMovableObject(object);
    if (m_node)
        manager->destroySceneNode(m_node);
}

void Page::AddEntity(Ogre::Entity* entity, const Ogre::Vector3& position, const Ogre::Quaternion& rotation,
                     const Ogre::Vector3& scale, const Ogre::ColourValue& colour)
{
    Ogre::SceneManager* manager = m_owner.GetSceneManager();
    ++m_instances;
    if (IsBatch())
    {
        if (!m_batched)
            m_batched = std::make_unique<BatchedGeometry>(m_owner.GetGeometryCache());
        // Copying is tried first. An entity whose mesh it refuses goes to static geometry instead,
        // so one page may draw through both.
        if (m_batched->Add(entity, position, rotation, scale))
            return;
        if (!m_batch)
        {
            m_batch = manager->createStaticGeometry(m_name);
            m_batch->setCastShadows(false);
        }
        m_batch->addEntity(entity, position, rotation, scale);
        return;
    }
    // An impostor: a billboard of the entity's size standing where it stands,
    // in the material of its last part (a tree's crown, drawn over its trunk).
    const size_t parts = entity->getNumSubEntities();
    const std::string material = parts ? entity->getSubEntity(parts - 1)->getMaterialName() : "BaseWhite";
    // A reference into the map: a material met for the first time gives a null entry, which is
    // filled below, so entities with the same material share one set.
    Ogre::BillboardSet*& set = m_impostors[material];
    if (!set)
    {
        if (!m_node)
            m_node = manager->getRootSceneNode()->createChildSceneNode(m_name);
        set = manager->createBillboardSet(m_name + " " + material);
        set->setMaterialName(material);
        set->setCastShadows(false);
        m_node->attachObject(set);
    }
    const Ogre::Vector3 size = entity->getMesh()->getBounds().getSize() * scale;
    // The mesh's centre need not be its origin, so it is scaled and turned like the entity before
    // the position is added.
    const Ogre::Vector3 centre = position + rotation * (entity->getMesh()->getBounds().getCenter() * scale);
    Ogre::Billboard* billboard = set->createBillboard(centre, colour);
    // The wider of the two horizontal sides is used, since the billboard may be seen from any
    // side: bounds of 2 by 6 by 3 at scale 2 give a picture 6 wide and 12 high.
    billboard->setDimensions(std::max(size.x, size.z), size.y);
}

void Page::AddObject(Ogre::MovableObject* object)
{
    if (!object)
        return;
    if (!m_node)
        m_node = m_owner.GetSceneManager()->getRootSceneNode()->createChildSceneNode(m_name);
    m_node->attachObject(object);
    m_objects.push_back(object);
}

// Must run after the loader has added its entities, because both kinds of batch gather instances
// first and make their buffers here. Impostors and loose objects are already attached and need
// nothing.
void Page::Build()
{
    if (m_batched && !m_batched->IsEmpty())
    {
        if (!m_node)
            m_node = m_owner.GetSceneManager()->getRootSceneNode()->createChildSceneNode(m_name);
        m_batched->Build(m_node);
    }
    if (m_batch)
        m_batch->build();
}

void Page::SetVisible(bool visible)
{
    // A hidden batch keeps its instances but not its buffers, which the
    // pages that come into view meanwhile may use.
    if (m_batched && visible)
        m_batched->Fill();
    else if (m_batched)
        m_batched->Release();
    if (m_batch)
        m_batch->setVisible(visible);
    if (m_node)
        m_node->setVisible(visible);
}

// --- PagedGeometry ---------------------------------------------------------------------------

PagedGeometry::PagedGeometry(Ogre::SceneManager* manager, Ogre::Camera* camera, float pageSize)
    : m_manager(manager), m_camera(camera), m_pageSize(pageSize), m_id(g_nextId++)
{
}

// Pages are dropped in the body, before any member of the owner goes, because they still reach
// back to it. A loader that is set is told of each page, so it must still exist here; setting a
// null loader beforehand drops the pages and lets go of it.
PagedGeometry::~PagedGeometry()
{
    for (size_t level = 0; level < m_pages.size(); ++level)
        while (!m_pages[level].empty())
            Drop(level, m_pages[level].begin());
}

// Pages already loaded are not rebuilt. Those outside the new bounds are no longer wanted at the
// next Update, while the others keep the content they were loaded with.
void PagedGeometry::SetBounds(float left, float top, float right, float bottom)
{
    m_left = left;
    m_top = top;
    m_right = right;
    m_bottom = bottom;
}

DetailLevel& PagedGeometry::AddDetailLevel(PageKind kind, float maxRange, float transitionLength)
{
    DetailLevel level;
    level.kind = kind;
    level.maxRange = maxRange;
    level.transitionLength = transitionLength;
    m_levels.push_back(level);
    // Each level has its own page map at the same index, so the two lists must grow together.
    m_pages.emplace_back();
    return m_levels.back();
}

void PagedGeometry::SetPageLoader(PageLoader* loader)
{
    // Pages of the old loader go before it is replaced.
    for (size_t level = 0; level < m_pages.size(); ++level)
        while (!m_pages[level].empty())
            Drop(level, m_pages[level].begin());
    m_loader = loader;
}

void PagedGeometry::SetCustomParam(const std::string& entity, const std::string& name, float value)
{
    m_customParams[{entity, name}] = value;
}

float PagedGeometry::GetCustomParam(const std::string& entity, const std::string& name, float fallback) const
{
    auto found = m_customParams.find({entity, name});
    return found == m_customParams.end() ? fallback : found->second;
}

// The scene manager needs distinct names for nodes and objects. The number of the geometry, the
// level and the cell together keep two pages from sharing one, even when a cell has pages at two
// levels.
std::string PagedGeometry::PageName(size_t level, int x, int z) const
{
    return "PagedGeometry #" + std::to_string(m_id) + " level " + std::to_string(level) + " page " + std::to_string(x) +
           " " + std::to_string(z);
}

// Returns the index of the level a cell should be shown at, or -1 when it is out of range. Each
// level begins where the one before it ends, so levels must be added from near to far. Distance is
// measured to the nearest point of the cell, which makes it 0 for the cell the camera is over.
int PagedGeometry::WantedLevel(const Cell& cell, const Ogre::Vector3& eye) const
{
    const float left = static_cast<float>(cell.first) * m_pageSize;
    const float top = static_cast<float>(cell.second) * m_pageSize;
    const float distance = DistanceToRect(eye.x, eye.z, left, top, left + m_pageSize, top + m_pageSize);
    float nearEnd = 0.0f;
    for (size_t level = 0; level < m_levels.size(); ++level)
    {
        const DetailLevel& d = m_levels[level];
        // A page shown at a level keeps it through the transition.
        auto found = m_pages[level].find(cell);
        const bool held = found != m_pages[level].end() && found->second.visible;
        // The extra reach stops a page from flickering between levels at the border. With ranges
        // 100 and 300 and a transition of 20, a cell at 110 stays at the first level if it is
        // visible there, and otherwise gets the second.
        const float reach = d.maxRange + (held ? d.transitionLength : 0.0f);
        if (distance >= nearEnd && distance < reach)
            return static_cast<int>(level);
        nearEnd = d.maxRange;
    }
    return -1;
}

void PagedGeometry::Load(size_t level, const Cell& cell)
{
    // Creates the entry. The loader receives the whole cell even where it crosses the bounds, and
    // has to cut it itself if that matters.
    Entry& entry = m_pages[level][cell];
    entry.info.left = static_cast<float>(cell.first) * m_pageSize;
    entry.info.top = static_cast<float>(cell.second) * m_pageSize;
    entry.info.right = entry.info.left + m_pageSize;
    entry.info.bottom = entry.info.top + m_pageSize;
    entry.info.xIndex = cell.first;
    entry.info.zIndex = cell.second;
    entry.page = std::make_unique<Page>(*this, m_levels[level].kind, PageName(level, cell.first, cell.second));
    m_loader->LoadPage(entry.info, *entry.page);
    entry.page->Build();
}

void PagedGeometry::Drop(size_t level, std::map<Cell, Entry>::iterator entry)
{
    // The loader hears of it while the entry still exists; erasing then destroys the page and what
    // it draws. The iterator is dead afterwards, so callers must step past it first.
    if (m_loader)
        m_loader->UnloadPage(entry->second.info);
    m_pages[level].erase(entry);
}

void PagedGeometry::Update(float seconds)
{
    // Without a camera, loader, level or usable page size nothing happens, and the loader gets no
    // FrameUpdate either. The size check also protects the divisions below.
    if (!m_camera || !m_loader || m_levels.empty() || !(m_pageSize > 0.0f))
        return;
    const Ogre::Vector3 eye = m_camera->getDerivedPosition();
    float reach = 0.0f;
    for (const DetailLevel& level : m_levels)
        reach = std::max(reach, level.maxRange + level.transitionLength);

    // The cells of the bounds that the camera may reach.
    const int firstX = static_cast<int>(std::floor(std::max(m_left, eye.x - reach) / m_pageSize));
    // Rounding up and taking one off leaves out a cell that only touches the end: with pages of
    // 50, an end of 220 gives cell 4, and an end of exactly 200 gives cell 3. When the camera is
    // too far outside the bounds, last falls below first and no cell is wanted.
    const int lastX = static_cast<int>(std::ceil(std::min(m_right, eye.x + reach) / m_pageSize)) - 1;
    const int firstZ = static_cast<int>(std::floor(std::max(m_top, eye.z - reach) / m_pageSize));
    const int lastZ = static_cast<int>(std::ceil(std::min(m_bottom, eye.z + reach) / m_pageSize)) - 1;
    std::map<Cell, int> wanted;
    for (int x = firstX; x <= lastX; ++x)
        for (int z = firstZ; z <= lastZ; ++z)
        {
            // All choices are made before any page is hidden or shown, because WantedLevel reads
            // the visible flags that the loops below change.
            const int level = WantedLevel({x, z}, eye);
            if (level >= 0)
                wanted[{x, z}] = level;
        }

    const float elapsedMs = seconds * 1000.0f;
    const auto shownAt = [&](const Cell& cell, size_t level) {
        auto want = wanted.find(cell);
        return want != wanted.end() && want->second == static_cast<int>(level);
    };
    // Pages leave view first, so that the pages coming into view can use
    // what they give back.
    for (size_t level = 0; level < m_pages.size(); ++level)
        for (auto it = m_pages[level].begin(); it != m_pages[level].end();)
        {
            if (shownAt(it->first, level))
            {
                ++it;
                continue;
            }
            if (it->second.visible)
            {
                // The update that hides a page does not count towards its hidden time. Counting
                // from 0 with a life of 50 ms and updates of 20 ms, it is dropped at the third
                // update after this one.
                it->second.page->SetVisible(false);
                it->second.visible = false;
                ++it;
                continue;
            }
            it->second.hiddenMs += elapsedMs;
            if (it->second.hiddenMs >= m_levels[level].inactiveLifeMs)
            {
                // Stepping on before the drop keeps the loop's iterator valid, since erasing from
                // a map only invalidates the erased one.
                auto gone = it++;
                Drop(level, gone);
            }
            else
                ++it;
        }
    for (size_t level = 0; level < m_pages.size(); ++level)
        for (auto& [cell, entry] : m_pages[level])
            if (shownAt(cell, level))
            {
                // Buffers are filled again only when a page changes from hidden to visible, not on
                // each update it stays in view.
                if (!entry.visible)
                    entry.page->SetVisible(true);
                entry.visible = true;
                entry.hiddenMs = 0.0f;
            }
    // A hidden page that has not yet been dropped still counts as present and was shown above, so
    // only cells with no entry at the wanted level are loaded. All of them load in this same
    // update.
    for (const auto& [cell, level] : wanted)
        if (m_pages[size_t(level)].count(cell) == 0)
            Load(size_t(level), cell);
    m_loader->FrameUpdate();
}
}
