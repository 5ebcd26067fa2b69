#pragma once
#include <string>

namespace Ogre
{
class Entity;
class ParticleSystem;
class SceneManager;
class SceneNode;
class TagPoint;
}

namespace particles
{
// One particle system of the game, made from a ParticleFX template. Created
// and destroyed through ParticleManager.
class ParticleEffect
{
public:
    ParticleEffect(Ogre::SceneManager* sceneManager, Ogre::ParticleSystem* system);
    ParticleEffect(const ParticleEffect&) = delete;
    ParticleEffect& operator=(const ParticleEffect&) = delete;

    const std::string& GetName() const;
    Ogre::ParticleSystem* GetSystem() const { return m_system; }
    Ogre::SceneManager* GetSceneManager() const { return m_sceneManager; }

    void AttachToNode(Ogre::SceneNode* node);
    // Attaches to a bone of the entity's skeleton; false (and nothing
    // attached) when the entity has no such bone.
    bool AttachToBone(Ogre::Entity* entity, const std::string& bone, bool inheritOrientation = false);
    void Detach();

    // Emits again; any earlier fade-out is called off.
    void Start();
    // Stops emitting and removes every live particle at once.
    void Stop();
    // Stops emitting and lets the live particles die out; the manager then
    // destroys the effect.
    void StopFade();
    bool IsFading() const { return m_fading; }
    bool IsEmitting() const;
    size_t GetParticleCount() const;

    // Freezes or thaws the effect; particles keep their state.
    void SetPaused(bool paused);
    bool IsPaused() const { return m_paused; }

    // Scales particle sizes and emission speeds against the template's.
    void SetScale(float scale);
    float GetScale() const { return m_scale; }

    // Runs the effect ahead by that many seconds in steps of interval.
    void FastForward(float seconds, float interval = 0.1f);

private:
    Ogre::SceneManager* m_sceneManager;
    Ogre::ParticleSystem* m_system;
    Ogre::Entity* m_boneEntity = nullptr;
    Ogre::TagPoint* m_tagPoint = nullptr;
    float m_baseWidth;
    float m_baseHeight;
    float m_scale = 1.0f;
    bool m_paused = false;
    bool m_fading = false;
};
}
