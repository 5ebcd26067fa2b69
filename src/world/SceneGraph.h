#pragma once
#include <list>
#include <string>

#include <OgreColourValue.h>
#include <OgreQuaternion.h>
#include <OgreVector.h>

namespace Ogre
{
class BillboardSet;
class Entity;
class Light;
class ParticleSystem;
class SceneManager;
class SceneNode;
}
namespace particles
{
class ParticleEffect;
}
class LightDesc;
class Scene;

// The Ogre objects of a scene while it is current: nodes, entities, lights,
// particle systems and billboard sets, made on and taken from its scene
// manager. Without a scene manager every operation asserts and answers
// null, false or nothing.
class SceneGraph
{
public:
    explicit SceneGraph(Scene& scene);
    SceneGraph(const SceneGraph&) = delete;
    SceneGraph& operator=(const SceneGraph&) = delete;

    Ogre::SceneNode* CreateSceneNode(const std::string& name, const Ogre::Vector3& position,
                                     const Ogre::Quaternion& orientation);
    Ogre::SceneNode* CreateUnnamedSceneNode(const Ogre::Vector3& position, const Ogre::Quaternion& orientation);
    Ogre::SceneNode* GetSceneNode(const std::string& name) const;
    Ogre::SceneNode* GetRootSceneNode() const;
    bool HasSceneNode(const std::string& name) const;
    void DestroySceneNodeByName(const std::string& name);
    // Fades out the positional sounds on the node, then destroys it.
    void DestroySceneNode(Ogre::SceneNode* node);
    // Destroys every object attached to the node and its children; the
    // nodes stay.
    void DestroyAllAttachedObjects(Ogre::SceneNode* node);
    // An entity of the mesh, attached to the node when one is given; an
    // engine error asserts and answers null.
    Ogre::Entity* CreateEntity(Ogre::SceneNode* node, const std::string& name, const std::string& mesh);
    void DestroyEntity(Ogre::Entity* entity);
    // The entity, then the node it hung on, taken from its parent.
    void DestroyEntityAndItsNode(Ogre::Entity* entity);

    // Lights: diffuse and specular alike; point lights reach their range
    // with the game's attenuation (GetPointLightAttenuation).
    Ogre::Light* CreatePointLight(Ogre::SceneNode* node, const std::string& name, float range, bool castShadows,
                                  const Ogre::ColourValue& colour);
    Ogre::Light* CreateDirectionalLight(const std::string& name, const Ogre::Vector3& direction, bool castShadows,
                                        const Ogre::ColourValue& colour);
    // A light as a light description gives it; one with a colour animation
    // joins the scene's animated lights.
    Ogre::Light* CreateLightFromDesc(const LightDesc& desc, const std::string& name, Ogre::SceneNode* node);
    void SetPointLightRange(Ogre::Light* light, float range);
    // Range, constant, linear and quadratic terms of a point light of range r:
    // r + 1000 (r + 50 in a station), 0.25, 0, 10 / r^2.
    Ogre::Vector4 GetPointLightAttenuation(float range) const;
    Ogre::Light* GetLight(const std::string& name) const;
    bool HasLight(const std::string& name) const;
    void DestroyLight(Ogre::Light* light);
    void DestroyLightByName(const std::string& name);

    // Ogre particle systems (decor particles).
    Ogre::ParticleSystem* CreateOgreParticleSystem(Ogre::SceneNode* node, const std::string& name,
                                                   const std::string& templateName);
    void DestroyOgreParticleSystem(Ogre::ParticleSystem* system);
    bool HasOgreParticleSystem(const std::string& name) const;
    Ogre::ParticleSystem* GetOgreParticleSystem(const std::string& name) const;
    // Particle effects of the game's particle layer. With start the effect
    // is prepared and started; with seconds above 0 it is destroyed that
    // many game seconds later (its node too, once empty).
    particles::ParticleEffect* CreateParticleSystem(const std::string& name, const std::string& templateName,
                                                    Ogre::SceneNode* node, bool start, float seconds);
    void DestroyParticleSystem(particles::ParticleEffect* system);
    void DestroyParticleSystemByName(const std::string& name);
    bool HasParticleSystem(const std::string& name) const;
    // Destroys the effects whose time is up (in the frame's update).
    void UpdateTimedParticleSystems();
    // On deactivation, when the scene manager takes every effect with it.
    void ForgetTimedParticleSystems();

    // The sky box of the material at the distance, its faces turned by the
    // rotation, from the resource group. A material the engine cannot make
    // a sky of is logged and the sky stays as it was: the place goes on.
    void SetSkyBox(const std::string& material, float distance, const Ogre::Quaternion& rotation,
                   const std::string& group);

    // Billboard sets.
    Ogre::BillboardSet* CreateBillboardSet(const std::string& name, unsigned poolSize, const std::string& material);
    void DestroyBillboardSet(Ogre::BillboardSet* set);
    Ogre::BillboardSet* GetBillboardSet(const std::string& name) const;
    bool HasBillboardSet(const std::string& name) const;

private:
    struct TimedParticleSystem
    {
        float expiryTime;
        std::string systemName;
        std::string nodeName;
    };

    Ogre::SceneManager* Manager() const;

    Scene& m_scene;
    std::list<TimedParticleSystem> m_timedParticleSystems;
};
