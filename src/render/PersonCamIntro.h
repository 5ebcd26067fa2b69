#pragma once
#include <OgreVector.h>

#include "core/XML.h"

// A short scripted swing of the person camera, from one heading and pitch to
// another, starting a little farther out.
class PersonCamIntro : public XML
{
public:
    void LoadXML(const XmlElement& element) override;
    template <class Io>
    void Fields(Io& io);

    float m_fDegHeading = 0.0f;
    float m_fDegPitch = 0.0f;
    float m_fDegHeadingEnd = 0.0f;
    float m_fDegPitchEnd = 0.0f;
    Ogre::Vector3 m_v3Offset = Ogre::Vector3::ZERO;
    float m_fSec = -1.0f;
};
