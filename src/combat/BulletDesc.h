#pragma once
#include <string>

#include <OgreColourValue.h>

#include "core/XML.h"

// What one kind of shot looks and sounds like, read from a "bullet" element
// of bullet.xml. How far, fast and hard it flies is its weapon's business.
// Empty strings mean "none": a shot gets its own scene node only when it
// has a sound, a ribbon trail, a mesh or particles.
class BulletDesc : public XML
{
public:
    void LoadXML(const XmlElement& element) override;
    template <class Io>
    void Fields(Io& io);

    // Whether shots of this kind need a scene node of their own.
    bool NeedsNode() const
    {
        return !m_sound.empty() || !m_ribbonTrailMaterial.empty() || !m_mesh.empty() || !m_particles.empty();
    }

    std::string m_name;
    Ogre::ColourValue m_colour = Ogre::ColourValue::White;
    std::string m_headMaterial;
    float m_headWidth = 1.0f;
    float m_headLength = 1.0f;
    std::string m_trailMaterial;
    float m_trailWidth = 1.0f;
    float m_trailLength = 1.0f;
    float m_trailInitialLength = 1.0f;
    float m_secUntilFullTrailLength = 0.0f;
    std::string m_ribbonTrailMaterial;
    int m_ribbonTrailLength = 1;
    Ogre::ColourValue m_ribbonTrailColourStart = Ogre::ColourValue::White;
    Ogre::ColourValue m_ribbonTrailColourDelta = Ogre::ColourValue::White;
    float m_ribbonTrailWidthStart = 1.0f;
    float m_ribbonTrailWidthDelta = 1.0f;
    std::string m_mesh;
    std::string m_particles;
    bool m_detachParticlesOnCollision = true;
    std::string m_sound;
    float m_soundVolume = 1.0f;
    float m_soundDistFullVolume = 5.0f;
};
