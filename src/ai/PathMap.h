#pragma once
#include <functional>
#include <map>
#include <vector>

#include <OgreVector.h>

#include "core/XML.h"

// The walkability grid of a planet surface: square cells from the terrain's
// corner at the world origin, rows along x and columns along z, each with the
// steepness of its ground and, when an obstacle covers it, the object that
// does (0 for static scenery). Cell index = row * N + column.
class PathMap
{
public:
    // A step to one of the eight cells around a cell: North is the row
    // before, South the row after, East the next column, West the one before.
    enum CompassDirection
    {
        CompassDirection_None,
        CompassDirection_North,
        CompassDirection_NorthEast,
        CompassDirection_East,
        CompassDirection_SouthEast,
        CompassDirection_South,
        CompassDirection_SouthWest,
        CompassDirection_West,
        CompassDirection_NorthWest,
        CompassDirection_Last = CompassDirection_NorthWest,
    };

    // The ground's slope (degrees) at a point (x, z) of the terrain.
    using SlopeSampler = std::function<float(float x, float z)>;

    // Stores the dimensions and samples the slope of every cell on the
    // terrain, rows outer and columns inner.
    void Build(const SlopeSampler& slopeAt, int rows, int columns, float cellSize);

    // The cell under a position (y ignored); 0 with an assertion off the grid.
    int GetCellIndex(const Ogre::Vector3& position) const;
    // Row and column are truncated toward zero, so a coordinate just below 0
    // still falls in the first row or column.
    bool IsInGrid(const Ogre::Vector3& position) const;
    // The cell's centre as (x, z).
    Ogre::Vector2 GetCellCentre(int index) const;
    // The cell one step away in a direction, -1 off the grid. A direction
    // that is none of the eight asserts and gives -1.
    int GetNeighbour(int index, int direction) const;
    // Degrees between the ground's normal and straight up.
    float GetSlope(int index) const;
    bool IsBlocked(int index) const;
    // Records (or replaces) the object covering the cell.
    void SetBlocked(int index, MID owner);
    // Frees every cell the owner covers.
    void UnblockOwner(MID owner);

    int GetRowCount() const { return m_rows; }
    int GetColumnCount() const { return m_columns; }
    float GetCellSize() const { return m_cellSize; }

private:
    bool IsValidIndex(int index) const { return index >= 0 && index < int(m_slopes.size()); }

    std::vector<float> m_slopes;
    std::map<int, MID> m_blockedCells;
    // The same cells as a flag per cell, for the searches' many questions.
    std::vector<unsigned char> m_blocked;
    int m_rows = 0;
    int m_columns = 0;
    float m_cellSize = 1.0f;
};
