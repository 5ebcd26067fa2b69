#pragma once
#include <OgreVector.h>

#include "core/XML.h"

// What a person does at a station's walking destination.
enum PathDestinationPurpose
{
    PathDestinationPurpose_None = 0,
    PathDestinationPurpose_ComputerTerminal = 1,
    PathDestinationPurpose_ArmoryShop = 2,
    PathDestinationPurpose_MedicalShop = 3,
    PathDestinationPurpose_ShipDockSpot = 4,
    PathDestinationPurpose_DropShipDockSpot = 5,
    PathDestinationPurpose_CombatTraining = 6
};

namespace EnumMap
{
extern const char* const PathDestinationPurpose[];
}

// A point inside a station that walking persons head for, claim for a
// while and leave again ("path_destination" of the station file).
class StationPathDestination : public XML
{
public:
    void LoadXML(const XmlElement& element) override;
    // Writes the fields that differ from their defaults, and both pauses.
    XmlElement SaveXML(const std::string& name) override;
    template <class Io>
    void Fields(Io& io);

    Ogre::Vector3 m_position = Ogre::Vector3::ZERO;
    int m_purpose = PathDestinationPurpose_None;
    Ogre::Vector3 m_directionFacePurpose = Ogre::Vector3::NEGATIVE_UNIT_Z;
    float m_secPauseMin = 1.0f;
    float m_secPauseMax = 2.0f;
};
