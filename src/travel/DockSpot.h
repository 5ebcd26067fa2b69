#pragma once
#include <string>

#include <OgreQuaternion.h>
#include <OgreVector.h>

#include "core/XML.h"

// A berth of a station's hangar: where a docked ship sits, where its crew
// steps out and where it leaves from. Read from a station file's "dock_spot".
class DockSpot : public XML
{
public:
    void LoadXML(const XmlElement& element) override;
    // Writes all ten keys, in the order they are read.
    XmlElement SaveXML(const std::string& name) override;
    template <class Io>
    void Fields(Io& io);

    std::string m_name;
    // The kind of object the spot takes (MobileType).
    int m_type = 0;
    Ogre::Vector3 m_shipPosition = Ogre::Vector3::ZERO;
    Ogre::Quaternion m_shipOrientation = Ogre::Quaternion::IDENTITY;
    Ogre::Vector3 m_personExitPosition = Ogre::Vector3::ZERO;
    Ogre::Quaternion m_personExitOrientation = Ogre::Quaternion::IDENTITY;
    Ogre::Vector3 m_launchPosition = Ogre::Vector3::ZERO;
    Ogre::Quaternion m_launchOrientation = Ogre::Quaternion::IDENTITY;
    bool m_reservedForPlayer = false;
    bool m_hidden = false;
};
