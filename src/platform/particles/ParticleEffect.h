#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include <OgreVector.h>

namespace Ogre
{
class Entity;
class ParticleEmitter;
class ParticleSystem;
class SceneManager;
class SceneNode;
class TagPoint;
}

namespace particles
{
// The ParticleFX type names of the emitters of ours: points on a mesh's
// triangles, and points on a circle around a normal.
inline constexpr const char* kMeshSurfaceEmitterType = "MeshSurface";
inline constexpr const char* kCircleEmitterType = "Circle";

// One particle system of the game, made from a ParticleFX template. Created
// and destroyed through ParticleManager.
class ParticleEffect
{
public:
    ParticleEffect(Ogre::SceneManager* sceneManager, Ogre::ParticleSystem* system,
                   const std::string& templateName = std::string());
    ParticleEffect(const ParticleEffect&) = delete;
    ParticleEffect& operator=(const ParticleEffect&) = delete;

    const std::string& GetName() const;
    // The template the effect was made from.
    const std::string& GetTemplateName() const { return m_templateName; }
    Ogre::ParticleSystem* GetSystem() const { return m_system; }
    Ogre::SceneManager* GetSceneManager() const { return m_sceneManager; }

    void AttachToNode(Ogre::SceneNode* node);
    // Attaches to a bone of the entity's skeleton; false (and nothing
    // attached) when the entity has no such bone.
    bool AttachToBone(Ogre::Entity* entity, const std::string& bone, bool inheritOrientation = false);
    void Detach();
    // The bone the effect hangs on; empty when it is not on a bone.
    const std::string& GetAttachedBone() const { return m_boneName; }
    Ogre::Entity* GetBoneEntity() const { return m_boneEntity; }

    // The render queue group its particles are drawn in.
    void SetRenderQueueGroup(unsigned char group);
    // Beyond this distance from the camera the effect is not drawn.
    void SetRenderingDistance(float distance);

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
    // Scales only the emission speeds against the template's (SetScale
    // moves this factor along with the sizes).
    void SetScaleVelocity(float scale);
    float GetScaleVelocity() const { return m_scaleVelocity; }

    // Every emitter of the effect, in the template's order.
    size_t GetNumEmitters() const;
    Ogre::ParticleEmitter* GetEmitter(size_t index) const;
    // Every mesh-surface emitter of the effect emits from that mesh's
    // surface: its vertices and three indices per triangle.
    void SetMeshEmitterMesh(const std::string& mesh, const std::vector<Ogre::Vector3>& vertices,
                            const std::vector<uint32_t>& indices);
    // Stops emitting and lets the live particles fade out over that many
    // seconds; the manager then destroys the effect.
    void StopFade(float seconds);

    // Runs the effect ahead by that many seconds in steps of interval.
    void FastForward(float seconds, float interval = 0.1f);

private:
    Ogre::SceneManager* m_sceneManager;
    Ogre::ParticleSystem* m_system;
    std::string m_templateName;
    Ogre::Entity* m_boneEntity = nullptr;
    std::string m_boneName;
    Ogre::TagPoint* m_tagPoint = nullptr;
    float m_baseWidth;
    float m_baseHeight;
    float m_scale = 1.0f;
    float m_scaleVelocity = 1.0f;
    bool m_paused = false;
    bool m_fading = false;
};
}
