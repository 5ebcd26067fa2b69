/*
 * Reads the hull's mesh, engine light, hooks and thrusters from XML and lets single hooks and
 * thrusters be moved afterwards. LoadXML lets ShipComponent read its keys first, then Fields fills
 * the rest and turns three parallel lists into the map that GetThruster and SetThruster use. The
 * hook setters share one bounds-checked helper.
 */
#include "objects/Hull.h"

#include <algorithm>

#include "core/EnumMap.h"
#include "core/FieldReader.h"

namespace
{
// Replaces entries only and never grows a list: with 2 hooks, index 2 asserts and changes nothing.
void SetHook(std::vector<Ogre::Vector3>& hooks, size_t index, const Ogre::Vector3& position)
{
    if (index >= hooks.size())
    {
        GAME_ASSERT_FAIL();
        return;
    }
    hooks[index] = position;
}
}

// The hull's keys after the component's. The thrusters are three lists
// that pair up by position; read, they become the thruster table.
template <class Io>
void Hull::Fields(Io& io)
{
    io.Field("mesh", m_mesh, kRequired);
    io.Field("station_scale", m_stationScale);
    io.List("primary_engine_hook", m_primaryEngineHooks);
    io.List("secondary_engine_hook", m_secondaryEngineHooks);
    io.Field("engine_light_position", m_engineLightPosition);
    io.Field("engine_light_colour", m_engineLightColour);
    io.Field("engine_light_range", m_engineLightRange);
    io.List("beam_hook", m_beamHooks);

    std::vector<int> kinds;
    std::vector<Ogre::Vector3> offsets;
    std::vector<Ogre::Vector3> directions;
    io.EnumList("thruster", kinds, EnumMap::FlightControl);
    io.List("thruster_offset", offsets, kRequired);
    io.List("thruster_direction", directions, kRequired);
    if constexpr (Io::kReading)
    {
        GAME_ASSERT(kinds.size() == offsets.size());
        GAME_ASSERT(kinds.size() == directions.size());
        // The shortest list sets the count, so lists of 4, 4 and 3 are still indexed within
        // bounds. A kind given twice keeps its last entry.
        const size_t count = std::min({kinds.size(), offsets.size(), directions.size()});
        for (size_t i = 0; i < count; ++i)
            m_thrusters[kinds[i]] = Thruster(offsets[i], directions[i].normalisedCopy());
    }
}

void Hull::LoadXML(const XmlElement& e)
{
    ShipComponent::LoadXML(e);
    FieldReader::Load(*this, e);
}

bool Hull::GetThruster(int kind, Ogre::Vector3& offset, Ogre::Vector3& direction) const
{
    auto found = m_thrusters.find(kind);
    // offset and direction keep the caller's values in this case.
    if (found == m_thrusters.end())
        return false;
    offset = found->second.first;
    direction = found->second.second;
    return true;
}

void Hull::SetPrimaryEngineHook(size_t index, const Ogre::Vector3& position)
{
    SetHook(m_primaryEngineHooks, index, position);
}

void Hull::SetSecondaryEngineHook(size_t index, const Ogre::Vector3& position)
{
    SetHook(m_secondaryEngineHooks, index, position);
}

void Hull::SetBeamHook(size_t index, const Ogre::Vector3& position)
{
    SetHook(m_beamHooks, index, position);
}

void Hull::SetThruster(int kind, const Ogre::Vector3& offset)
{
    // Looked up first because operator[] would add a missing kind, and the two cases treat the
    // direction differently.
    auto found = m_thrusters.find(kind);
    if (found != m_thrusters.end())
        found->second.first = offset;
    else
        m_thrusters[kind] = Thruster(offset, Ogre::Vector3::NEGATIVE_UNIT_Y);
}
