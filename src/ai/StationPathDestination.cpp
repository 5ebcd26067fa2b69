/*
 * Reads and writes a station's walking destination as XML, with one Fields list serving both
 * LoadXML and SaveXML.
 */
#include "ai/StationPathDestination.h"

#include "core/FieldReader.h"
#include "core/FieldWriter.h"

// Indexed by the enum's value: 4 gives "ShipDockSpot", so both lists must keep the same order.
const char* const EnumMap::PathDestinationPurpose[] = {
    "None", "ComputerTerminal", "ArmoryShop", "MedicalShop", "ShipDockSpot", "DropShipDockSpot", "CombatTraining", ""};

template <class Io>
void StationPathDestination::Fields(Io& io)
{
    io.Field("position", m_position, Omit(Ogre::Vector3::ZERO));
    io.Enum("purpose", m_purpose, EnumMap::PathDestinationPurpose, Omit<int>(PathDestinationPurpose_None));
    io.Field("direction_face_purpose", m_directionFacePurpose, Omit(Ogre::Vector3::NEGATIVE_UNIT_Z));
    // Unlike the fields above, both pauses are written even at their defaults of 1 and 2.
    io.Field("sec_pause_min", m_secPauseMin, kRequired);
    io.Field("sec_pause_max", m_secPauseMax, kRequired);
}

void StationPathDestination::LoadXML(const XmlElement& e)
{
    FieldReader::Load(*this, e);
}

XmlElement StationPathDestination::SaveXML(const std::string& name)
{
    return FieldWriter<StationPathDestination>::Save(*this, name);
}
