#pragma once
#include <string>

#include <OgreVector.h>

#include "core/XML.h"

namespace particles
{
class ParticleEffect;
}
class Scene;

// A short-lived sphere in the current scene that applies a named effect, at
// a fixed interval, to every object of another faction inside it, until its
// end time; usually shown by a particle effect that fades out before the end.
// Made by Create and driven by the scene's update; never saved.
class EffectArea : public XML
{
public:
    // Makes an area and adds it to the scene's effect areas. With a particle
    // template the area gets a started particle effect on a node of its own,
    // named after the template, " #" and a counter shared by every area; the
    // effect is timed to go one second after the end time.
    static EffectArea* Create(const Ogre::Vector3& position, Scene* scene, float radius, const std::string& effectName,
                              float applyInterval, const std::string& particleTemplate, float fadeTime, float endTime,
                              MID sourceMID, int faction);

    // Areas are never read or written: both assert.
    void LoadXML(const XmlElement& element) override;
    XmlElement SaveXML(const std::string& name) override;

    const Ogre::Vector3& GetPosition() const { return m_position; }
    void SetPosition(const Ogre::Vector3& position) { m_position = position; }
    float GetRadius() const { return m_radius; }
    void SetRadius(float radius) { m_radius = radius; }
    const std::string& GetEffectName() const { return m_effectName; }
    void SetEffectName(const std::string& name) { m_effectName = name; }
    bool HasEffect() const { return !m_effectName.empty(); }
    float GetApplyInterval() const { return m_applyInterval; }
    void SetApplyInterval(float seconds) { m_applyInterval = seconds; }
    float GetLastApplicationTime() const { return m_lastApplicationTime; }
    void SetLastApplicationTime(float time) { m_lastApplicationTime = time; }
    MID GetSourceMID() const { return m_sourceMID; }
    void SetSourceMID(MID mid) { m_sourceMID = mid; }
    int GetFaction() const { return m_faction; }
    void SetFaction(int faction) { m_faction = faction; }
    float GetEndTime() const { return m_endTime; }
    void SetEndTime(float time) { m_endTime = time; }
    particles::ParticleEffect* GetParticleSystem() const { return m_particleSystem; }
    // A second system asserts and replaces the reference (the old one stays).
    void SetParticleSystem(particles::ParticleEffect* system);
    float GetFadeTime() const { return m_fadeTime; }
    void SetFadeTime(float time) { m_fadeTime = time; }

private:
    Ogre::Vector3 m_position = Ogre::Vector3::ZERO;
    float m_radius = -1.0f;
    std::string m_effectName;
    float m_applyInterval = -1.0f;
    float m_lastApplicationTime = -1.0f;
    MID m_sourceMID = 0;
    int m_faction = 0;
    float m_endTime = 0.0f;
    particles::ParticleEffect* m_particleSystem = nullptr;
    float m_fadeTime = -1.0f;
};
