#include "travel/DockSpot.h"

#include "core/MobileType.h"

void DockSpot::LoadXML(const XmlElement& e)
{
    ReadStdString(e, "name", m_name, true);
    ReadEnum(e, "type", m_type, MobileTypeName, true);
    ReadVector3(e, "ship_position", m_shipPosition, true);
    ReadQuaternion(e, "ship_orientation", m_shipOrientation, true);
    ReadVector3(e, "person_exit_position", m_personExitPosition, true);
    ReadQuaternion(e, "person_exit_orientation", m_personExitOrientation, true);
    ReadVector3(e, "launch_position", m_launchPosition, true);
    ReadQuaternion(e, "launch_orientation", m_launchOrientation, true);
    ReadBool(e, "reserved_for_player", m_reservedForPlayer, false);
    ReadBool(e, "hidden", m_hidden, false);
}
