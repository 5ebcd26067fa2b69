/*
 * Keeps trees in a grid of page cells, one grid per template entity, and turns them back into
 * world placements. Adding a tree goes through Keep, which picks the cell and packs position and
 * scale into small integers; LoadPage and ForEachTree unpack them through the subclass's Place.
 * Scale bytes are relative to the scale range, so a range changed after trees were added rescales
 * them. LoadPage shifts the page's indices to this grid, and UnloadPage relies on that shift.
 */
#include "platform/vegetation/TreeLoader.h"

#include <algorithm>
#include <cmath>

namespace vegetation
{
namespace
{
constexpr float kFraction = 65535.0f;
constexpr float kByte = 255.0f;

// Clamping first keeps a share outside 0 to 1 from wrapping in the byte; 0.5 gives 127.5 and is
// stored as 128.
uint8_t ToByte(float share)
{
    return static_cast<uint8_t>(std::lround(std::clamp(share, 0.0f, 1.0f) * kByte));
}
}

TreeLoader::TreeLoader(PagedGeometry& geometry, float left, float top, float right, float bottom)
    : m_geometry(geometry), m_left(left), m_top(top), m_right(right), m_bottom(bottom),
      m_pageSize(geometry.GetPageSize())
{
    // Floor and ceil widen the grid to whole page cells: with pages of 100 and x from -150 to 250,
    // the first column is -2 and there are 3 - (-2) = 5 columns. Empty bounds or a page size of
    // zero give a grid without cells.
    const bool usable = m_pageSize > 0.0f && right > left && bottom > top;
    m_firstColumn = usable ? static_cast<int>(std::floor(left / m_pageSize)) : 0;
    m_firstRow = usable ? static_cast<int>(std::floor(top / m_pageSize)) : 0;
    m_columns = usable ? static_cast<int>(std::ceil(right / m_pageSize)) - m_firstColumn : 0;
    m_rows = usable ? static_cast<int>(std::ceil(bottom / m_pageSize)) - m_firstRow : 0;
}

void TreeLoader::SetScaleRange(float minimum, float maximum)
{
    m_minScale = minimum;
    m_maxScale = maximum;
}

Ogre::Vector3 TreeLoader::CellPosition(const Tree& tree, float left, float top) const
{
    // Undoes the packing in Keep to within its rounding; for pages of 100 one step is about
    // 0.0015. The height is left at 0 for Place to fill in.
    return Ogre::Vector3(static_cast<float>(tree.x) / kFraction * m_pageSize + left, 0.0f,
                         static_cast<float>(tree.z) / kFraction * m_pageSize + top);
}

float TreeLoader::Scale(const Tree& tree) const
{
    return (m_maxScale - m_minScale) / kByte * static_cast<float>(tree.scale) + m_minScale;
}

std::vector<TreeLoader::Tree>* TreeLoader::Cell(Ogre::Entity* entity, int column, int row)
{
    if (column < 0 || row < 0 || column >= m_columns || row >= m_rows)
        return nullptr;
    auto found = std::find_if(m_trees.begin(), m_trees.end(), [&](const auto& e) { return e.first == entity; });
    if (found == m_trees.end())
    {
        // An entity's first tree allocates its whole grid, empty cells included, so loads can
        // index every entity's cells after one range check.
        m_trees.emplace_back(entity, std::vector<std::vector<Tree>>(size_t(m_columns) * size_t(m_rows)));
        found = m_trees.end() - 1;
    }
    return &found->second[size_t(row) * size_t(m_columns) + size_t(column)];
}

bool TreeLoader::Keep(Ogre::Entity* entity, const Ogre::Vector3& position, float scale, Tree tree)
{
    if (!entity || position.x < m_left || position.x > m_right || position.z < m_top || position.z > m_bottom)
        return false;
    // Floor rather than a plain cast keeps negative coordinates in the right cell. The min catches
    // a tree exactly on the far edge: with bounds 0 to 200 and pages of 100, x = 200 gives column
    // 2, moves to column 1 and is kept there as fraction 65535.
    const int column = std::min(static_cast<int>(std::floor(position.x / m_pageSize)) - m_firstColumn, m_columns - 1);
    const int row = std::min(static_cast<int>(std::floor(position.z / m_pageSize)) - m_firstRow, m_rows - 1);
    std::vector<Tree>* cell = Cell(entity, column, row);
    if (!cell)
        return false;
    const float left = static_cast<float>(column + m_firstColumn) * m_pageSize;
    const float top = static_cast<float>(row + m_firstRow) * m_pageSize;
    tree.x = static_cast<uint16_t>(std::lround(std::clamp((position.x - left) / m_pageSize, 0.0f, 1.0f) * kFraction));
    tree.z = static_cast<uint16_t>(std::lround(std::clamp((position.z - top) / m_pageSize, 0.0f, 1.0f) * kFraction));
    const float range = m_maxScale - m_minScale;
    // A range of zero width would divide by zero; byte 0 decodes to the minimum scale instead.
    tree.scale = ToByte(range > 0.0f ? (scale - m_minScale) / range : 0.0f);
    cell->push_back(tree);
    return true;
}

size_t TreeLoader::GetTreeCount() const
{
    size_t count = 0;
    for (const auto& [entity, cells] : m_trees)
        for (const std::vector<Tree>& cell : cells)
            count += cell.size();
    return count;
}

// Corners are computed as in Keep, so fractions decode against the origin they were packed with.
// The visitor must not add trees, because growing a cell's vector would invalidate the running
// loop.
void TreeLoader::ForEach(const std::function<void(Ogre::Entity*, const Tree&, float, float)>& visit) const
{
    for (const auto& [entity, cells] : m_trees)
        for (int row = 0; row < m_rows; ++row)
            for (int column = 0; column < m_columns; ++column)
                for (const Tree& tree : cells[size_t(row) * size_t(m_columns) + size_t(column)])
                    visit(entity, tree, static_cast<float>(column + m_firstColumn) * m_pageSize,
                          static_cast<float>(row + m_firstRow) * m_pageSize);
}

void TreeLoader::LoadPage(PageInfo& info, Page& page)
{
    // The page's cell in this loader's grid; the unload sees the same.
    info.xIndex -= m_firstColumn;
    info.zIndex -= m_firstRow;
    // The loader's bounds are set apart from those of the paged geometry, so a page may have no
    // cell here and then gets no trees.
    if (info.xIndex < 0 || info.zIndex < 0 || info.xIndex >= m_columns || info.zIndex >= m_rows)
        return;
    const size_t index = size_t(info.zIndex) * size_t(m_columns) + size_t(info.xIndex);
    for (const auto& [entity, cells] : m_trees)
        for (const Tree& tree : cells[index])
        {
            Ogre::Vector3 position;
            Ogre::Quaternion rotation;
            Place(tree, info.left, info.top, position, rotation);
            const float scale = Scale(tree);
            page.AddEntity(entity, position, rotation, Ogre::Vector3(scale), Ogre::ColourValue::White);
            info.bounds.merge(position);
            if (tree.userData)
                OnTreeLoaded(page, tree.userData);
        }
}

void TreeLoader::UnloadPage(PageInfo& info)
{
    // The first column must not be subtracted again: if it is -2, page index -1 became 1 on load
    // and arrives here as 1.
    if (info.xIndex < 0 || info.zIndex < 0 || info.xIndex >= m_columns || info.zIndex >= m_rows)
        return;
    const size_t index = size_t(info.zIndex) * size_t(m_columns) + size_t(info.xIndex);
    for (const auto& [entity, cells] : m_trees)
        for (const Tree& tree : cells[index])
            if (tree.userData)
                OnTreeUnloaded(tree.userData);
}

// --- 2D ---------------------------------------------------------------------------------------

void TreeLoader2D::SetHeightFunction(HeightFunction function, void* userData)
{
    m_height = std::move(function);
    m_heightUserData = userData;
}

float TreeLoader2D::Height(float x, float z) const
{
    return m_height ? m_height(x, z, m_heightUserData) : 0.0f;
}

void TreeLoader2D::AddTree(Ogre::Entity* entity, const Ogre::Vector3& position, float yawDegrees, float scale,
                           void* userData)
{
    // The remainder keeps its sign, so -90 needs a turn added to become 270. A yaw of 450 becomes
    // 90, is stored as 64 and reads back as about 90.4 degrees.
    float yaw = std::fmod(yawDegrees, 360.0f);
    if (yaw < 0.0f)
        yaw += 360.0f;
    // A full turn keeps 255 rather than wrapping to 0.
    if (yawDegrees >= 360.0f && yaw == 0.0f)
        yaw = 360.0f;
    Tree tree;
    tree.yaw = ToByte(yaw / 360.0f);
    tree.userData = userData;
    Keep(entity, position, scale, tree);
}

void TreeLoader2D::Place(const Tree& tree, float left, float top, Ogre::Vector3& position,
                         Ogre::Quaternion& rotation) const
{
    position = CellPosition(tree, left, top);
    // The height given to AddTree is not kept; it is asked for at each placement with the unpacked
    // x and z, so later placements follow a changed height function.
    position.y = Height(position.x, position.z);
    rotation = Ogre::Quaternion(Ogre::Degree(static_cast<float>(tree.yaw) * 360.0f / kByte), Ogre::Vector3::UNIT_Y);
}

void TreeLoader2D::ForEachTree(
    const std::function<void(Ogre::Entity*, const Ogre::Vector3&, float, float, void*)>& visit) const
{
    // Using the same Place as a page load gives the visitor the rounded values the page gets, not
    // those passed to AddTree.
    ForEach([&](Ogre::Entity* entity, const Tree& tree, float left, float top) {
        Ogre::Vector3 position;
        Ogre::Quaternion rotation;
        Place(tree, left, top, position, rotation);
        visit(entity, position, static_cast<float>(tree.yaw) * 360.0f / kByte, Scale(tree), tree.userData);
    });
}

// --- 3D ---------------------------------------------------------------------------------------

void TreeLoader3D::AddTree(Ogre::Entity* entity, const Ogre::Vector3& position, const Ogre::Quaternion& orientation,
                           float scale, void* userData)
{
    // Height and orientation are kept in full; Keep rounds only x, z and scale.
    Tree tree;
    tree.y = position.y;
    tree.orientation = orientation;
    tree.userData = userData;
    Keep(entity, position, scale, tree);
}

void TreeLoader3D::Place(const Tree& tree, float left, float top, Ogre::Vector3& position,
                         Ogre::Quaternion& rotation) const
{
    position = CellPosition(tree, left, top);
    position.y = tree.y;
    rotation = tree.orientation;
}

void TreeLoader3D::ForEachTree(
    const std::function<void(Ogre::Entity*, const Ogre::Vector3&, const Ogre::Quaternion&, float, void*)>& visit) const
{
    ForEach([&](Ogre::Entity* entity, const Tree& tree, float left, float top) {
        Ogre::Vector3 position;
        Ogre::Quaternion rotation;
        Place(tree, left, top, position, rotation);
        visit(entity, position, rotation, Scale(tree), tree.userData);
    });
}
}
