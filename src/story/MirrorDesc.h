#pragma once
#include <vector>

#include "core/XML.h"

// The directions a mirror of the mirror puzzle can face, stored by name;
// a mirror turned to one of them sits at (direction - 1) × 45 degrees.
enum MirrorDirection
{
    MirrorDirection_None = 0,
    MirrorDirection_North = 1,
    MirrorDirection_NorthEast = 2,
    MirrorDirection_East = 3,
    MirrorDirection_SouthEast = 4,
    MirrorDirection_South = 5,
    MirrorDirection_SouthWest = 6,
    MirrorDirection_West = 7,
    MirrorDirection_NorthWest = 8,
};

// One mirror of the mirror puzzle: its device, the directions it turns
// through in order, where it stands in the grid and where it faces now.
class MirrorDesc : public XML
{
public:
    // The direction names by value, ended by an empty string.
    static const char* const kDirectionNames[];

    template <class Io>
    void Fields(Io& io);
    void LoadXML(const XmlElement& element) override;
    XmlElement SaveXML(const std::string& name) override;

    // Turns to the next of the possible directions (after the last comes
    // the first) and answers it; None when the list is empty or does not
    // hold the current direction.
    int Rotate();
    bool operator==(const MirrorDesc& other) const;

    MID GetDevice() const { return m_device; }
    int GetCurDirection() const { return m_curDirection; }
    int GetRow() const { return m_row; }
    int GetColumn() const { return m_column; }
    int GetReflectDirectionToStatue() const { return m_reflectDirectionToStatue; }
    const std::vector<int>& GetPossibleDirections() const { return m_possibleDirections; }

private:
    MID m_device = 0;
    std::vector<int> m_possibleDirections;
    int m_curDirection = MirrorDirection_None;
    int m_row = 0;
    int m_column = 0;
    int m_reflectDirectionToStatue = MirrorDirection_None;
};
