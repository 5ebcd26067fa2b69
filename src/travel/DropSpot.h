#pragma once
#include <OgreVector.h>

#include "core/XML.h"

// A landing place of a planet surface: where a drop ship comes in, where it
// sets down and which way it turns to leave. A landscape file lists them in
// order ("drop_spot"); the index in that order names the spot. Never written
// back.
class DropSpot : public XML
{
public:
    void LoadXML(const XmlElement& element) override;
    template <class Io>
    void Fields(Io& io);

    Ogre::Vector3 m_enterPosition = Ogre::Vector3::ZERO;
    Ogre::Vector3 m_dropPosition = Ogre::Vector3::ZERO;
    Ogre::Vector3 m_departHeading = Ogre::Vector3::ZERO;
};
