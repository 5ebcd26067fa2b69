/*
 * Reads and writes one stopping point of a station path, with its place, purpose, facing and pause
 * range, using the same element names in both directions.
 */
#include "world/StationPathDestination.h"

const char* const EnumMap::PathDestinationPurpose[] = {
    "None", "ComputerTerminal", "ArmoryShop", "MedicalShop", "ShipDockSpot", "DropShipDockSpot", "CombatTraining", ""};

void StationPathDestination::LoadXML(const XmlElement& e)
{
    ReadVector3(e, "position", m_position, false);
    ReadEnum(e, "purpose", m_purpose, EnumMap::PathDestinationPurpose, false);
    ReadVector3(e, "direction_face_purpose", m_directionFacePurpose, false);
    ReadFloat(e, "sec_pause_min", m_secPauseMin, true);
    ReadFloat(e, "sec_pause_max", m_secPauseMax, true);
}

XmlElement StationPathDestination::SaveXML(const std::string& name)
{
    XmlElement e = XmlElement::Create(name);
    // Position, purpose and facing are left out at the values tested here, so a loaded object must
    // start with them: zero, no purpose and the negative z axis.
    if (m_position != Ogre::Vector3::ZERO)
        WriteVector3(e, "position", m_position);
    if (m_purpose != PathDestinationPurpose_None)
        WriteEnum(e, "purpose", m_purpose, EnumMap::PathDestinationPurpose);
    if (m_directionFacePurpose != Ogre::Vector3::NEGATIVE_UNIT_Z)
        WriteVector3(e, "direction_face_purpose", m_directionFacePurpose);
    // The pause range is written even when it is zero.
    WriteFloat(e, "sec_pause_min", m_secPauseMin);
    WriteFloat(e, "sec_pause_max", m_secPauseMax);
    return e;
}
