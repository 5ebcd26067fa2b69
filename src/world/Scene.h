#pragma once
#include <list>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/XML.h"
#include "render/CameraSceneSettings.h"

namespace Ogre
{
class BillboardSet;
class ColourValue;
class Entity;
class Light;
class SceneManager;
class SceneNode;
}
namespace particles
{
class ParticleEffect;
}
namespace physics
{
class World;
}
class Landscape;
class Mobile;
class Station;
class Stellar;
class Trigger;

// Base of the three scene kinds: a star system, a planet surface or a
// station interior. A scene owns the objects that stand in it.
class Scene : public XML
{
public:
    enum Kind
    {
        KindNone = 0,
        KindStellar = 1,
        KindLandscape = 2,
        KindStation = 3
    };

    Scene() = default;
    // Deletes the scene's objects.
    ~Scene() override;

    // Releases the scene's render and physics objects.
    virtual void Unload() {}

    // A scene description of the universe file, with the objects it holds.
    void LoadXML(const XmlElement& element) override;
    // The saved state: the name and every object of the scene.
    virtual XmlElement SaveState(const std::string& tag);
    virtual void LoadState(const XmlElement& element);
    // Drops every object so that a save can be read into the scene.
    virtual void Clear();
    // Advances the scene while it is not current.
    virtual void UpdateInactive(float dt);

    // Puts an object into the object map / takes it out without deleting it.
    void AttachMobile(Mobile* mobile);
    void DetachMobile(Mobile* mobile);
    Mobile* GetMobile(MID mid) const;
    Mobile* FindMobileByName(const std::string& name) const;
    const std::map<MID, Mobile*>& GetMobiles() const { return m_mobiles; }

    void QueueDelete(Mobile* mobile, float delay);
    // Counts the delays down by dt and deletes the objects whose delay has
    // run out; with force every queued object goes at once.
    void ProcessDeleteQueue(float dt, bool force);

    // Leaving the scene: every object stores its pose and forgets its Ogre
    // objects (the scene manager goes as a whole); spawned objects are
    // queued for deletion.
    void Deactivate();

    // Scene-graph operations on the scene's Ogre scene manager. Without a
    // manager they assert and answer null / false.
    // The named node below the root; created at that pose when it is missing.
    Ogre::SceneNode* CreateSceneNode(const std::string& name, const Ogre::Vector3& position,
                                     const Ogre::Quaternion& orientation);
    Ogre::SceneNode* GetSceneNode(const std::string& name) const;
    bool HasSceneNode(const std::string& name) const;
    void DestroySceneNodeByName(const std::string& name);
    // Fades out the positional sounds on the node, then destroys it.
    void DestroySceneNode(Ogre::SceneNode* node);
    // An entity of the mesh, attached to the node when one is given; an
    // engine error is logged and answered with null.
    Ogre::Entity* CreateEntity(Ogre::SceneNode* node, const std::string& name, const std::string& mesh);
    void DestroyEntity(Ogre::Entity* entity);
    // A named particle effect from a template, attached to the node when one
    // is given. With prepare set the effect runs one empty update so that it
    // is ready to draw; a start value of 0 or more runs it ahead by that many
    // seconds, a negative one starts it from nothing. Null on failure.
    particles::ParticleEffect* CreateParticleSystem(const std::string& name, const std::string& templateName,
                                                    Ogre::SceneNode* node, int prepare, float start);
    bool HasParticleSystem(const std::string& name) const;
    // Destroys a particle effect at once.
    void DestroyParticleSystem(particles::ParticleEffect* effect);
    Ogre::BillboardSet* CreateBillboardSet(const std::string& name, unsigned poolSize, const std::string& material);
    void DestroyBillboardSet(Ogre::BillboardSet* set);
    // A point light whose attenuation reaches as far as range.
    Ogre::Light* CreatePointLight(Ogre::SceneNode* node, const std::string& name, float range, bool castShadows,
                                  const Ogre::ColourValue& diffuse);
    bool HasLight(const std::string& name) const;
    void DestroyLightByName(const std::string& name);

    Stellar* AsStellar();
    Landscape* AsLandscape();
    Station* AsStation();

    const std::string& GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }
    int GetKind() const { return m_kind; }
    const std::string& GetStationDescriptor() const { return m_stationDescriptor; }
    bool IsDynamic() const { return !m_stationDescriptor.empty(); }
    bool GetNoBackgroundUpdate() const { return m_noBackgroundUpdate; }
    float GetTimeLastBackgroundUpdate() const { return m_timeLastBackgroundUpdate; }

    // The Ogre scene manager while the scene is loaded, else null.
    Ogre::SceneManager* GetSceneManager() const { return m_sceneManager; }
    void SetSceneManager(Ogre::SceneManager* manager) { m_sceneManager = manager; }
    bool IsActive() const { return m_active; }
    void SetActive(bool active) { m_active = active; }
    // Whether the scene is still loading its assets after becoming current
    // (fades keep the screen dark until it is done).
    bool IsPreloading() const { return m_preloading; }
    void SetPreloading(bool preloading) { m_preloading = preloading; }
    // Gravity of the scene's physics (0 in space).
    float GetGravity() const { return m_gravity; }
    void SetGravity(float gravity) { m_gravity = gravity; }
    // The physics world while the scene is active, else null.
    physics::World* GetPhysicsScene() const { return m_physicsScene; }
    void SetPhysicsScene(physics::World* world) { m_physicsScene = world; }
    // Scale of every person's scene node.
    float GetCharacterScale() const { return m_characterScale; }
    void SetCharacterScale(float scale) { m_characterScale = scale; }
    // Ground material (SurfaceMaterial) that chooses footstep sounds, and the
    // sounds played on top of a landing.
    int GetSurface() const { return m_surface; }
    void SetSurface(int surface) { m_surface = surface; }
    const std::vector<std::string>& GetAdditiveFootsteps() const { return m_additiveFootsteps; }
    void SetAdditiveFootsteps(const std::vector<std::string>& sounds) { m_additiveFootsteps = sounds; }
    // Particle template of the dust at walking persons' feet; empty for none.
    const std::string& GetDustParticles() const { return m_dustParticles; }
    void SetDustParticles(const std::string& name) { m_dustParticles = name; }
    bool UsesSplitShadowMaps() const { return m_usesSplitShadowMaps; }
    void SetUsesSplitShadowMaps(bool uses) { m_usesSplitShadowMaps = uses; }
    // Lights, compositors, weather and space dressing the cameras use.
    const CameraSceneSettings& GetCameraSettings() const { return m_cameraSettings; }
    CameraSceneSettings& GetCameraSettings() { return m_cameraSettings; }

    // Whether a fight is under way in the scene.
    bool IsInCombat() const { return m_inCombat; }
    void SetInCombat(bool inCombat) { m_inCombat = inCombat; }

    // The game time when the scene last became current.
    float GetTimeActivated() const { return m_timeActivated; }
    void SetTimeActivated(float time) { m_timeActivated = time; }

    // Triggers of the scene by id; ids come from a counter that starts at 0.
    int TakeNextTriggerId() { return m_nextTriggerId++; }
    void RegisterTrigger(Trigger* trigger);
    void UnregisterTrigger(Trigger* trigger);
    Trigger* GetTrigger(int id) const;
    // Sends the object's leaves to every trigger it is inside.
    void RemoveMobileFromTriggers(Mobile* mobile);

protected:
    // Reads the objects of an element (one child per object, named after its kind).
    void LoadMobiles(const XmlElement& element);

    std::string m_name;
    int m_kind = KindNone;
    std::string m_stationDescriptor;
    bool m_noBackgroundUpdate = false;
    float m_timeLastBackgroundUpdate = 0.0f;
    std::map<MID, Mobile*> m_mobiles;
    std::list<std::pair<Mobile*, float>> m_deleteQueue;
    Ogre::SceneManager* m_sceneManager = nullptr;
    bool m_active = false;
    bool m_preloading = false;
    float m_gravity = 0.0f;
    physics::World* m_physicsScene = nullptr;
    float m_characterScale = 1.0f;
    bool m_usesSplitShadowMaps = false;
    float m_timeActivated = 0.0f;
    std::map<int, Trigger*> m_triggers;
    int m_nextTriggerId = 0;
    int m_surface = 0;
    std::vector<std::string> m_additiveFootsteps;
    std::string m_dustParticles;
    CameraSceneSettings m_cameraSettings;
    bool m_inCombat = false;
};
