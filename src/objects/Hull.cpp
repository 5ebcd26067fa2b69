#include "objects/Hull.h"

#include <algorithm>

#include "core/EnumMap.h"

namespace
{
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

void Hull::LoadXML(const XmlElement& e)
{
    ShipComponent::LoadXML(e);
    ReadStdString(e, "mesh", m_mesh, true);
    ReadFloat(e, "station_scale", m_stationScale, false);
    ReadVector3List(e, "primary_engine_hook", m_primaryEngineHooks, false);
    ReadVector3List(e, "secondary_engine_hook", m_secondaryEngineHooks, false);
    ReadVector3(e, "engine_light_position", m_engineLightPosition, false);
    ReadColourValue(e, "engine_light_colour", m_engineLightColour, false);
    ReadFloat(e, "engine_light_range", m_engineLightRange, false);
    ReadVector3List(e, "beam_hook", m_beamHooks, false);

    std::vector<int> kinds;
    std::vector<Ogre::Vector3> offsets;
    std::vector<Ogre::Vector3> directions;
    ReadEnumVector(e, "thruster", kinds, EnumMap::FlightControl, false);
    ReadVector3List(e, "thruster_offset", offsets, true);
    ReadVector3List(e, "thruster_direction", directions, true);
    GAME_ASSERT(kinds.size() == offsets.size());
    GAME_ASSERT(kinds.size() == directions.size());
    const size_t count = std::min({kinds.size(), offsets.size(), directions.size()});
    for (size_t i = 0; i < count; ++i)
        m_thrusters[kinds[i]] = Thruster(offsets[i], directions[i].normalisedCopy());
}

bool Hull::GetThruster(int kind, Ogre::Vector3& offset, Ogre::Vector3& direction) const
{
    auto found = m_thrusters.find(kind);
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
    auto found = m_thrusters.find(kind);
    if (found != m_thrusters.end())
        found->second.first = offset;
    else
        m_thrusters[kind] = Thruster(offset, Ogre::Vector3::NEGATIVE_UNIT_Y);
}
