/*
 * Loads and saves a station berth through one field list, which keeps the keys alike both ways.
 */
#include "travel/DockSpot.h"

#include "core/FieldReader.h"
#include "core/FieldWriter.h"
#include "core/MobileType.h"

template <class Io>
void DockSpot::Fields(Io& io)
{
    io.Field("name", m_name, kRequired);
    io.Enum("type", m_type, MobileTypeName, kRequired);
    io.Field("ship_position", m_shipPosition, kRequired);
    io.Field("ship_orientation", m_shipOrientation, kRequired);
    io.Field("person_exit_position", m_personExitPosition, kRequired);
    io.Field("person_exit_orientation", m_personExitOrientation, kRequired);
    // A launch seen on screen slides here from ship_position in five seconds, halfway at 2.5.
    io.Field("launch_position", m_launchPosition, kRequired);
    io.Field("launch_orientation", m_launchOrientation, kRequired);
    // DockSystem::FindFreeDockSpot matches this flag exactly, so a docking player's ship gets only
    // reserved berths.
    io.Field("reserved_for_player", m_reservedForPlayer);
    io.Field("hidden", m_hidden);
}

void DockSpot::LoadXML(const XmlElement& e)
{
    FieldReader::Load(*this, e);
}

XmlElement DockSpot::SaveXML(const std::string& name)
{
    return FieldWriter<DockSpot>::Save(*this, name);
}
