#pragma once
#include <string>
#include <vector>

#include <OgreQuaternion.h>
#include <OgreVector.h>

namespace Ogre
{
class Entity;
class ParticleSystem;
class SceneNode;
}
namespace physics
{
class Actor;
}

// A loose chunk thrown out by an explosion: an entity on its own scene node
// driven by a dynamic box actor. It plays an impact sound when it hits hard
// and may carry particle effects until the explosion system removes it.
class Debris
{
public:
    // Least time between two impact sounds of one piece.
    static constexpr float kImpactSoundInterval = 0.5f;

    Debris(const std::string& mesh, const Ogre::Vector3& position, const Ogre::Quaternion& orientation,
           const Ogre::Vector3& linearVelocity, const Ogre::Vector3& angularVelocity, float lifetime, float scale);
    virtual ~Debris();
    Debris(const Debris&) = delete;
    Debris& operator=(const Debris&) = delete;

    void AddParticleSystem(const std::string& templateName);
    // Plays one of the impact sounds at the point unless one played less
    // than half a second ago; answers whether it played.
    bool PlayImpactSound(const Ogre::Vector3& point);

    void SetMaterialName(const std::string& material);
    std::string GetMaterialName() const;
    Ogre::SceneNode* GetSceneNode() const;
    Ogre::Vector3 GetPosition() const;
    Ogre::Quaternion GetOrientation() const;
    void SetPosition(const Ogre::Vector3& position);
    void SetOrientation(const Ogre::Quaternion& orientation);

    Ogre::Entity* GetEntity() const { return m_entity; }
    physics::Actor* GetActor() const { return m_actor; }
    void SetActor(physics::Actor* actor) { m_actor = actor; }
    float GetEndTime() const { return m_endTime; }
    const std::vector<std::string>& GetImpactSounds() const { return m_impactSounds; }
    void SetImpactSounds(const std::vector<std::string>& sounds) { m_impactSounds = sounds; }
    // Within this distance the impact sounds play at full volume; the
    // explosion that threw the piece gives it.
    float GetImpactSoundDistance() const { return m_impactSoundDistance; }
    void SetImpactSoundDistance(float distance) { m_impactSoundDistance = distance; }
    const std::vector<Ogre::ParticleSystem*>& GetParticleSystems() const { return m_particleSystems; }
    const std::string& GetEndExplosion() const { return m_endExplosion; }
    void SetEndExplosion(const std::string& name) { m_endExplosion = name; }
    bool HasEndExplosion() const { return !m_endExplosion.empty(); }

private:
    Ogre::Entity* m_entity = nullptr;
    physics::Actor* m_actor = nullptr;
    float m_endTime = 0.0f;
    std::vector<std::string> m_impactSounds;
    float m_impactSoundDistance = 0.0f;
    float m_lastImpactSoundTime = -1.0f;
    std::vector<Ogre::ParticleSystem*> m_particleSystems;
    std::string m_endExplosion;
};
