#pragma once
#include <map>
#include <string>
#include <vector>

#include <OgreColourValue.h>
#include <OgreVector.h>

#include "core/XML.h"

// The parts an explosion is made of, read once from explosion.xml and never
// written. Times are game seconds.

// What every part that sounds when it starts shares: its sounds (one is
// picked at random) and their least distance.
class ExplosionSoundPart
{
public:
    bool HasSound() const { return !m_sounds.empty(); }
    // One of the sounds at random; empty (and an assertion) without any.
    std::string GetRandomSound() const;
    float GetSoundDistance() const { return m_soundDistance; }

    std::vector<std::string> m_sounds;
    float m_soundDistance = 1.0f;
};

// A particle system of the engine's own.
class ParticleExplosionDesc : public XML, public ExplosionSoundPart
{
public:
    void LoadXML(const XmlElement& element) override;
    template <class Io>
    void Fields(Io& io);

    std::string m_particles;
    bool m_playOffCamera = true;
    float m_size = -1.0f;
    float m_initialDelay = 0.0f;
    float m_duration = 1.0f;
    int m_renderQueue = 91;
    Ogre::Vector3 m_offset = Ogre::Vector3::ZERO;
    std::string m_followBone;
};

// A particle effect of the game's particle layer, destroyed at a fixed time.
class ParticleUniverseExplosionDesc : public XML, public ExplosionSoundPart
{
public:
    void LoadXML(const XmlElement& element) override;
    template <class Io>
    void Fields(Io& io);

    std::string m_particles;
    bool m_playOffCamera = true;
    float m_initialDelay = 0.0f;
    float m_delete = 10.0f;
    // -1 keeps the template's.
    int m_renderQueue = 91;
    Ogre::Vector3 m_offset = Ogre::Vector3::ZERO;
    std::string m_followBone;
};

// A billboard stepping through the frames of its material's first texture
// unit, then fading out.
class AnimatedExplosionDesc : public XML, public ExplosionSoundPart
{
public:
    void LoadXML(const XmlElement& element) override;
    template <class Io>
    void Fields(Io& io);

    std::string m_material;
    float m_secPerFrame = 0.1f;
    float m_size = 10.0f;
    float m_initialDelay = 0.0f;
    bool m_oriented = false;
    int m_renderQueue = 80;
    Ogre::Vector3 m_offset = Ogre::Vector3::ZERO;
    std::string m_followBone;
};

// A flying piece of the exploding object.
class DebrisExplosionDesc : public XML
{
public:
    void LoadXML(const XmlElement& element) override;
    template <class Io>
    void Fields(Io& io);

    // One of the meshes at random; empty without any.
    std::string GetRandomMesh() const;
    // A whole speed from speed_min to speed_max, both included.
    int GetRandomSpeed() const;
    Ogre::Vector3 GetRandomAngularVelocity() const;
    float GetRandomDuration() const;

    float m_initialDelay = 0.0f;
    std::vector<std::string> m_meshes;
    std::string m_material;
    std::vector<std::string> m_particles;
    int m_speedMin = 0;
    int m_speedMax = 0;
    Ogre::Vector3 m_angularMin = Ogre::Vector3::ZERO;
    Ogre::Vector3 m_angularMax = Ogre::Vector3::ZERO;
    Ogre::Vector3 m_offset = Ogre::Vector3::ZERO;
    float m_durationMin = 0.0f;
    float m_durationMax = 0.0f;
    std::string m_explosion;
    std::vector<std::string> m_collisionSounds;
    float m_collisionSoundDist = 10.0f;
};

// One step of an explosion light: the colour and range it reaches at the
// step's end.
class LightExplosionTransition : public XML
{
public:
    void LoadXML(const XmlElement& element) override;
    template <class Io>
    void Fields(Io& io);

    float m_seconds = 1.0f;
    Ogre::ColourValue m_colour = Ogre::ColourValue::White;
    float m_range = 10.0f;
};

// A point light that starts black and steps through its transitions.
class LightExplosionDesc : public XML
{
public:
    void LoadXML(const XmlElement& element) override;
    template <class Io>
    void Fields(Io& io);

    Ogre::Vector3 m_offset = Ogre::Vector3::ZERO;
    std::string m_followBone;
    std::vector<LightExplosionTransition> m_transitions;
};

// One kind of explosion from explosion.xml, found by its name.
class ExplosionDesc : public XML
{
public:
    void LoadXML(const XmlElement& element) override;
    template <class Io>
    void Fields(Io& io);

    const std::string& GetName() const { return m_name; }
    // Seconds the exploding object's remains are kept before they are deleted.
    float GetDeletionDelay() const { return m_deletionDelay; }
    // The replacement of a material of the exploding object; null when the
    // table has none.
    const std::string* FindMaterialOverride(const std::string& original) const;

    std::string m_name;
    std::vector<ParticleExplosionDesc> m_particleParts;
    std::vector<ParticleUniverseExplosionDesc> m_particleUniverseParts;
    std::vector<AnimatedExplosionDesc> m_animatedParts;
    std::vector<DebrisExplosionDesc> m_debrisParts;
    std::vector<LightExplosionDesc> m_lightParts;
    std::map<std::string, std::string> m_materialOverrides;
    float m_materialOverrideDelay = 0.0f;
    int m_materialOverrideRenderQueue = 51;
    float m_cameraShakeDegrees = -1.0f;
    float m_cameraShakePerSec = 20.0f;
    float m_cameraShakeDuration = 1.0f;
    float m_cameraShakeMaxDist = 50.0f;
    float m_deletionDelay = 0.0f;
};
