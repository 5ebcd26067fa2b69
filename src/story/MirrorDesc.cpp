/*
 * Reads, writes, compares and turns one mirror of the puzzle. One field list serves both loading
 * and saving, so a member added to it must also go into the comparison if it is to count there.
 */
#include "story/MirrorDesc.h"

#include <algorithm>

#include "core/FieldReader.h"
#include "core/FieldWriter.h"
#include "core/LogSystem.h"

// The index is the MirrorDirection value (entry 3 is East), so the order must follow the enum.
const char* const MirrorDesc::kDirectionNames[] = {
    "None", "North", "NorthEast", "East", "SouthEast", "South", "SouthWest", "West", "NorthWest", "",
};

template <class Io>
void MirrorDesc::Fields(Io& io)
{
    io.Mid("mid_device", m_device, kRequired);
    io.EnumList("possible_direction", m_possibleDirections, kDirectionNames);
    io.Enum("cur_direction", m_curDirection, kDirectionNames, kRequired);
    io.Field("row", m_row, kRequired);
    io.Field("col", m_column, kRequired);
    io.Enum("reflect_direction_to_statue", m_reflectDirectionToStatue, kDirectionNames,
            Omit(int(MirrorDirection_None)));
}

void MirrorDesc::LoadXML(const XmlElement& element)
{
    FieldReader::Load(*this, element);
}

XmlElement MirrorDesc::SaveXML(const std::string& name)
{
    return FieldWriter<MirrorDesc>::Save(*this, name);
}

// Changes the stored direction alone; turning the device is left to the caller. With {NorthEast,
// SouthEast}, SouthEast goes back to NorthEast.
int MirrorDesc::Rotate()
{
    if (m_possibleDirections.empty())
        return MirrorDirection_None;
    // The first match counts, so the directions must be distinct: in {North, East, North, West}
    // turning from North would not get to West.
    auto found = std::find(m_possibleDirections.begin(), m_possibleDirections.end(), m_curDirection);
    if (found == m_possibleDirections.end())
    {
        GAME_ASSERT_FAIL();
        return MirrorDirection_None;
    }
    ++found;
    if (found == m_possibleDirections.end())
        found = m_possibleDirections.begin();
    m_curDirection = *found;
    return m_curDirection;
}

bool MirrorDesc::operator==(const MirrorDesc& other) const
{
    return m_device == other.m_device && m_possibleDirections == other.m_possibleDirections &&
           m_curDirection == other.m_curDirection && m_row == other.m_row && m_column == other.m_column &&
           m_reflectDirectionToStatue == other.m_reflectDirectionToStatue;
}
