#pragma once
#include <string>

#include <OgreQuaternion.h>
#include <OgreVector.h>

#include "core/XML.h"

// A dream the player lives through in a spirit creature on a far planet,
// named by the planet's landscape: how long it lasts, where the creature
// stands, what it is made from and how much stronger, the story texts on
// the fades in and out, the sound at its end and the story flag it gives.
class DreamSequenceDesc : public XML
{
public:
    template <class Io>
    void Fields(Io& io);
    void LoadXML(const XmlElement& element) override;

    std::string m_planet;
    float m_duration = 0.0f;
    Ogre::Vector3 m_startPosition = Ogre::Vector3::ZERO;
    Ogre::Quaternion m_startRotation = Ogre::Quaternion::IDENTITY;
    std::string m_creature;
    float m_creatureDamageMult = 1.0f;
    float m_creatureHealthMult = 1.0f;
    std::string m_introText;
    std::string m_exitText;
    std::string m_exitSound;
    // When above 0, scene switches wait this long after the dream's end.
    float m_exitFadeOutPause = 0.0f;
    int m_beginStoryFlag = 0;
};
