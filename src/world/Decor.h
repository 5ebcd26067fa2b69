#pragma once
#include <memory>
#include <string>
#include <vector>

#include <OgreQuaternion.h>
#include <OgreVector.h>

#include "core/XML.h"
#include "world/TriggerDesc.h"

namespace Ogre
{
class BillboardSet;
class Entity;
class ParticleSystem;
class SceneNode;
}
namespace physics
{
class Actor;
}
struct ActorUserData;
class Mobile;
class Scene;
class Trigger;

// A static prop of a scene's decor list: a mesh (or a flat decal) with
// optional materials, physics, particles, a looping positional sound, a
// trigger box and, in stations, a light flare. Not a game object: it has no
// MID and is never saved. Its Ogre, sound and physics objects exist only
// while its scene is current.
class Decor : public XML
{
public:
    // Render queue value that means "not set".
    static constexpr unsigned kRenderQueueUnset = 50;
    // Render queue of decals, and of decor particles without a queue of their own.
    static constexpr unsigned kDecalRenderQueue = 70;
    static constexpr unsigned kParticleRenderQueue = 61;

    // Takes the next decor id of the run.
    Decor();
    ~Decor() override;
    Decor(const Decor&) = delete;
    Decor& operator=(const Decor&) = delete;

    // The decor keys; "position" and "rotation" are required.
    void LoadXML(const XmlElement& element) override;
    template <class Io>
    void Fields(Io& io);

    // Places the decor in the current scene: graphics and physics, decal,
    // particles, sound, trigger and light flare. A decor whose required
    // mission exists but is not assigned is left out.
    virtual void AddToScene(Scene* scene, bool forceNode);
    // Takes it out again. With cleared the scene manager is already gone and
    // the Ogre objects are only forgotten.
    virtual void RemoveFromScene(Scene* scene, bool cleared, bool forceDestroy);
    virtual void Update(float dt) {}
    virtual void CreateGraphics(Scene* scene, bool forceNode);
    // An object entered or left the decor's trigger: runs the trigger's function.
    virtual void OnTriggerEnter(Mobile* mobile, const ActorUserData* triggerData);
    virtual void OnTriggerLeave(Mobile* mobile, const ActorUserData* triggerData);
    virtual void CreateTrigger(Scene* scene);
    virtual void DestroyTrigger();

    void CreateDecal(Scene* scene);
    void CreateParticles(Scene* scene);
    void StartSound(Scene* scene);
    void CreateLightFlare(Scene* scene);
    // Sets receive-shadows on the materials of the entity's sub-entities.
    void SetMaterialFlag(bool flag);
    void AssignNewId();

    int GetId() const { return m_id; }
    bool IsUpdating() const { return m_update; }
    const std::string& GetMesh() const { return m_mesh; }
    const std::string& GetPhysicsScythe() const { return m_physicsScythe; }
    const std::string& GetPhysicsMesh() const { return m_physicsMesh; }
    bool IsKinematic() const { return m_kinematic; }
    const Ogre::Vector3& GetPosition() const { return m_position; }
    const Ogre::Quaternion& GetRotation() const { return m_rotation; }
    const Ogre::Vector3& GetScale() const { return m_scale; }
    Ogre::Entity* GetEntity() const { return m_entity; }
    Ogre::SceneNode* GetSceneNode() const { return m_sceneNode; }
    physics::Actor* GetActor() const { return m_actor; }
    void SetActor(physics::Actor* actor) { m_actor = actor; }
    Ogre::ParticleSystem* GetParticleSystem() const { return m_particleSystem; }
    Ogre::BillboardSet* GetLightFlare() const { return m_lightFlare; }
    Trigger* GetTrigger() const { return m_trigger.get(); }
    const TriggerDesc& GetTriggerDesc() const { return m_triggerDesc; }
    int GetSoundId() const { return m_soundId; }
    unsigned GetRenderQueue() const { return m_renderQueue; }
    bool IsRenderQueueSet() const { return m_renderQueue != kRenderQueueUnset; }
    bool IsObstacle() const { return m_isObstacle; }
    bool HasMaterial() const { return !m_material.empty(); }
    bool HasDecal() const { return !m_decalMaterial.empty(); }
    bool HasParticles() const { return !m_particles.empty(); }
    bool HasSound() const { return !m_soundFile.empty(); }
    bool HasPhysics() const { return !m_physicsScythe.empty() || !m_physicsMesh.empty(); }
    // False while the required mission exists and is not assigned to anyone.
    bool IsMissionRequirementMet() const;
    // Names of the decor's Ogre objects.
    std::string GetEntityName() const;
    std::string GetParticleNodeName() const;
    std::string GetDecalName() const;

protected:
    // A sphere trigger of the radius at the decor's place, without a
    // function: props that react to whoever comes near make their own. Asserts
    // when the decor has a trigger already or without a scene.
    void CreateNearbyTrigger(Scene* scene, float radius);
    // The current scene when it is in play; null, with an assertion, when
    // none is.
    static Scene* SceneInPlay();

    bool m_update = false;
    int m_id = 0;
    std::string m_mesh;
    std::string m_physicsScythe;
    std::string m_physicsMesh;
    bool m_kinematic = false;
    Ogre::Vector3 m_position = Ogre::Vector3::ZERO;
    Ogre::Quaternion m_rotation = Ogre::Quaternion::IDENTITY;
    Ogre::Vector3 m_scale = Ogre::Vector3::UNIT_SCALE;
    Ogre::Entity* m_entity = nullptr;
    Ogre::SceneNode* m_sceneNode = nullptr;
    physics::Actor* m_actor = nullptr;
    std::vector<std::string> m_material;
    unsigned m_renderQueue = kRenderQueueUnset;
    std::string m_decalMaterial;
    float m_decalWidth = 1.0f;
    float m_decalHeight = 1.0f;
    std::string m_particles;
    Ogre::ParticleSystem* m_particleSystem = nullptr;
    std::string m_soundFile;
    float m_soundVol = 0.6f;
    float m_soundDistFullVol = 10.0f;
    float m_soundRepeatDelayMin = 0.0f;
    float m_soundRepeatDelayMax = 0.0f;
    int m_soundId = 0;
    TriggerDesc m_triggerDesc;
    std::unique_ptr<Trigger> m_trigger;
    Ogre::BillboardSet* m_lightFlare = nullptr;
    uint32_t m_requiredMissionId = 0;
    bool m_isObstacle = true;
};
