#pragma once
#include <map>
#include <string>

#include <OgreQuaternion.h>
#include <OgreVector.h>

#include "core/XML.h"
#include "world/IdRegistry.h"

namespace Ogre
{
class SceneNode;
}
namespace particles
{
class ParticleEffect;
}
class Scene;

// A particle effect with an optional sound that is kept in the saved
// state and restarted at every activation.
class SceneParticles : public XML
{
public:
    void LoadXML(const XmlElement& element) override;
    XmlElement SaveXML(const std::string& name) override;
    template <class Io>
    void Fields(Io& io);

    std::string m_particleSystemTemplate;
    Ogre::Vector3 m_position = Ogre::Vector3::ZERO;
    Ogre::Quaternion m_orientation = Ogre::Quaternion::IDENTITY;
    // Game time at which the effect goes; -1 for never.
    float m_timeExpire = -1.0f;
    unsigned m_id = 0;
    std::string m_sound;
    bool m_soundLoop = true;
    float m_soundVol = 1.0f;
    float m_soundDistFullVol = 10.0f;
    // While the scene is current.
    particles::ParticleEffect* m_particleSystem = nullptr;
    Ogre::SceneNode* m_sceneNode = nullptr;
    int m_soundId = 0;
};

// A scene's particle effects that last (a blood spray, a teleport flash):
// kept by id in the saved state until they expire, and started again at
// every activation of the scene.
class SceneParticleRecords
{
public:
    explicit SceneParticleRecords(Scene& scene);
    ~SceneParticleRecords();
    SceneParticleRecords(const SceneParticleRecords&) = delete;
    SceneParticleRecords& operator=(const SceneParticleRecords&) = delete;

    // The records and the next id, in the scene's saved state.
    void SaveState(XmlElement& element);
    void LoadState(const XmlElement& element);
    // Drops every record (the next id stays).
    void Clear();
    // Activation starts every record's effect; deactivation forgets them,
    // as the scene manager takes them down with it.
    void StartAll();
    void ForgetEffects();
    // Removes the expired records (in the frame's update).
    void Update();

    unsigned SpawnSceneParticles(const Ogre::Vector3& position, const Ogre::Quaternion& orientation,
                                 const std::string& templateName, float expiryTime);
    unsigned AddSceneParticles(const SceneParticles& record);
    bool RemoveSceneParticles(unsigned id);
    bool RemoveSceneParticlesByTemplate(const std::string& templateName);
    SceneParticles* GetSceneParticles(unsigned id) const;
    bool StartSceneParticles(SceneParticles* record);
    void StopSceneParticles(SceneParticles* record);
    const std::map<unsigned, SceneParticles*>& GetAllSceneParticles() const { return m_sceneParticles.All(); }

private:
    Scene& m_scene;
    IdRegistry<unsigned, SceneParticles> m_sceneParticles;
    unsigned m_idSceneParticleNext = 0;
};
