/*
 * Samples the terrain once into a flat array of slopes, row after row, and afterwards answers
 * questions about cells by index. Build must run first, since it sizes both per-cell arrays that
 * the index checks and lookups rely on. Obstacles are kept twice, as a flag for quick reading and
 * as a map from cell to owner, so SetBlocked and UnblockOwner have to change both together.
 */
#include "ai/PathMap.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "core/LogSystem.h"

void PathMap::Build(const SlopeSampler& slopeAt, int rows, int columns, float cellSize)
{
    if (!slopeAt || rows <= 0 || columns <= 0 || cellSize <= 0.0f)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    m_rows = rows;
    m_columns = columns;
    m_cellSize = cellSize;
    m_slopes.clear();
    m_blockedCells.clear();
    m_blocked.assign(size_t(rows) * size_t(columns), 0);
    m_slopes.reserve(size_t(rows) * size_t(columns));
    // Two samples either side of the centre along x; the steeper one counts.
    const float offset = 0.1f * cellSize;
    for (int row = 0; row < rows; ++row)
    {
        const float x = (float(row) + 0.5f) * cellSize;
        for (int column = 0; column < columns; ++column)
        {
            const float z = (float(column) + 0.5f) * cellSize;
            // The push order fixes the index: with 100 columns, row 2 and column 3 become entry
            // 203, which is what GetCellIndex works out for the same cell.
            m_slopes.push_back(std::max(slopeAt(x + offset, z), slopeAt(x - offset, z)));
        }
    }
}

bool PathMap::IsInGrid(const Ogre::Vector3& position) const
{
    // Compared before the conversion to int, so that far or broken
    // coordinates answer false.
    const float row = std::trunc(position.x / m_cellSize);
    const float column = std::trunc(position.z / m_cellSize);
    return row >= 0.0f && row <= float(m_rows - 1) && column >= 0.0f && column <= float(m_columns - 1);
}

int PathMap::GetCellIndex(const Ogre::Vector3& position) const
{
    if (!IsInGrid(position))
    {
        GAME_ASSERT_FAIL();
        return 0;
    }
    return int(position.x / m_cellSize) * m_columns + int(position.z / m_cellSize);
}

Ogre::Vector2 PathMap::GetCellCentre(int index) const
{
    if (m_columns <= 0)
    {
        GAME_ASSERT_FAIL();
        return Ogre::Vector2::ZERO;
    }
    const int row = index / m_columns;
    const int column = index % m_columns;
    return Ogre::Vector2((float(row) + 0.5f) * m_cellSize, (float(column) + 0.5f) * m_cellSize);
}

float PathMap::GetSlope(int index) const
{
    if (!IsValidIndex(index))
    {
        GAME_ASSERT_FAIL();
        return 0.0f;
    }
    return m_slopes[size_t(index)];
}

bool PathMap::IsBlocked(int index) const
{
    if (!IsValidIndex(index))
    {
        GAME_ASSERT_FAIL();
        // An index off the grid counts as blocked, so a caller that goes on after the assertion
        // keeps away from it.
        return true;
    }
    return m_blocked[size_t(index)] != 0;
}

void PathMap::SetBlocked(int index, MID owner)
{
    if (!IsValidIndex(index))
    {
        GAME_ASSERT_FAIL();
        return;
    }
    m_blockedCells[index] = owner;
    m_blocked[size_t(index)] = 1;
}

int PathMap::GetNeighbour(int index, int direction) const
{
    // Row and column steps of North, NorthEast, East ... NorthWest.
    static const int kRowStep[] = {-1, -1, 0, 1, 1, 1, 0, -1};
    static const int kColumnStep[] = {0, 1, 1, 1, 0, -1, -1, -1};
    if (direction < CompassDirection_North || direction > CompassDirection_Last || m_columns <= 0)
    {
        GAME_ASSERT_FAIL();
        return -1;
    }
    const int row = index / m_columns + kRowStep[direction - 1];
    const int column = index % m_columns + kColumnStep[direction - 1];
    // Row and column are tested apart because the flat index would wrap: with 100 columns, east of
    // cell 99 is column 100 of row 0, which would otherwise come out as cell 100 in the next row.
    if (row < 0 || row >= m_rows || column < 0 || column >= m_columns)
        return -1;
    const int neighbour = row * m_columns + column;
    if (!IsValidIndex(neighbour))
    {
        GAME_ASSERT_FAIL();
        return -1;
    }
    return neighbour;
}

void PathMap::UnblockOwner(MID owner)
{
    for (auto cell = m_blockedCells.begin(); cell != m_blockedCells.end();)
    {
        if (cell->second != owner)
        {
            ++cell;
            continue;
        }
        m_blocked[size_t(cell->first)] = 0;
        // erase hands back the next entry, so the walk goes on from there without using the
        // iterator just removed.
        cell = m_blockedCells.erase(cell);
    }
}
