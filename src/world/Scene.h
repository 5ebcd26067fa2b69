#pragma once
#include <list>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <OgreColourValue.h>
#include <OgreQuaternion.h>
#include <OgreVector.h>

#include "core/SceneType.h"
#include "core/XML.h"
#include "render/CameraSceneSettings.h"
#include "world/IdRegistry.h"
#include "world/SceneGraph.h"
#include "world/SceneParticleRecords.h"
#include "world/ScenePreload.h"
#include "world/SceneSoundtrack.h"
#include "world/TriggerDesc.h"

namespace Ogre
{
class BillboardSet;
class Entity;
class Light;
class ParticleSystem;
class SceneManager;
class SceneNode;
class StaticGeometry;
}
namespace particles
{
class ParticleEffect;
}
namespace physics
{
class World;
}
class Decor;
class EffectArea;
class Landscape;
class LightColourAnimation;
class LightDesc;
class Mobile;
class SceneScript;
class SpawnPoint;
class Station;
class Stellar;
class Trigger;

// One place of the world: a star system, a planet surface or a station
// interior. A scene lives for the whole game and owns the objects registered
// in it, the props and lights of its decor list, its spawn points and its
// saved state. Only while it is the scene system's current scene does it
// have an Ogre scene manager and a physics world; everything made of them
// is rebuilt at every activation.
class Scene : public XML
{
public:
    enum Kind
    {
        KindNone = SceneType_None,
        KindStellar = SceneType_Stellar,
        KindLandscape = SceneType_Landscape,
        KindStation = SceneType_Station
    };

    // The record of a particle effect kept in the saved state
    // (world/SceneParticleRecords.h).
    using SceneParticles = ::SceneParticles;

    // Combat and suspense ranges of the soundtracks (150 units), squared.
    static constexpr float kCombatRangeSquared = 22500.0f;
    static constexpr float kSuspenseRangeSquared = 22500.0f;
    // Seconds between two respawn passes.
    static constexpr float kRespawnInterval = 10.0f;

    explicit Scene(int kind = KindNone);
    // Deletes the objects, decors, lights, spawn points, scene particles and
    // the scene script.
    ~Scene() override;
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // The common part of a scene file.
    void LoadXML(const XmlElement& element) override;
    template <class Io>
    void Fields(Io& io);
    // The saved state, as one child of the parent.
    virtual void SaveState(XmlElement& parent, const std::string& name);
    virtual void LoadState(const XmlElement& element);
    // Drops the run-time contents so that a save can be read into the scene.
    virtual void Clear();
    virtual void OnActivate();
    virtual void Deactivate();
    // The frame of the current scene, and the coarse step of another one.
    virtual void Update(float dt);
    virtual void UpdateInactive(float dt);
    // True leaves the object out of this frame's update.
    virtual bool SkipMobileUpdate(Mobile* mobile) { return false; }
    virtual void CreateSceneManager();
    virtual void DestroySceneManager();
    bool HasShadows() const { return m_usesSplitShadowMaps; }
    virtual void ApplyShadowQuality() {}
    virtual void UpdateLightSharedParams();
    virtual void CreatePhysicsScene();
    virtual void DestroyPhysicsScene();
    // Ambient light, fog, decors and lights.
    virtual void CreateEnvironment();
    // Forgets the created lights; every decor forgets its Ogre objects.
    virtual void ReleaseSceneObjects();
    // Registration of objects; while the scene walks its objects the change
    // waits in a pending list until the walk ends.
    void AddMobile(Mobile* mobile);
    virtual void RemoveMobile(Mobile* mobile);
    virtual void QueueDelete(Mobile* mobile, float seconds);
    // Gives every registered object its Ogre and physics presence.
    virtual void AddMobilesToScene();
    virtual void OnMobileAdded(Mobile* mobile) {}
    // An object of the scene is about to be deleted from its delete queue;
    // it no longer belongs to the scene.
    virtual void OnMobileDeleted(Mobile* mobile) {}
    void AddStaticGeometryEntity(Ogre::Entity* entity, const Ogre::Vector3& position,
                                 const Ogre::Quaternion& orientation, const Ogre::Vector3& scale);
    virtual void CreateLights();

    // Drops every trace of an object that is deleted without the delete
    // queue: map entry, pending entries and queued deletion.
    void ForgetMobile(Mobile* mobile);

    // Objects.
    Mobile* GetMobile(MID mid) const;
    bool HasMobile(MID mid) const { return GetMobile(mid) != nullptr; }
    Mobile* GetBuilding(MID mid) const;
    Mobile* GetDevice(MID mid) const;
    Mobile* GetPerson(MID mid) const;
    Mobile* GetShip(MID mid) const;
    Mobile* GetWormhole(MID mid) const;
    Mobile* FindMobileByName(const std::string& name) const;
    const std::map<MID, Mobile*>& GetMobiles() const { return m_mobiles; }
    void ProcessDeleteQueue(float dt, bool force);
    size_t GetDeleteQueueSize() const { return m_deleteQueue.size(); }
    // Enters the deferred registrations and removals.
    void ApplyPendingChanges();

    // Triggers: every trigger of the scene by id (ids from 1), and the live
    // triggers of the scene file's descriptions.
    int NextTriggerId() { return m_nextTriggerId++; }
    void RegisterTrigger(Trigger* trigger);
    void UnregisterTrigger(Trigger* trigger);
    Trigger* GetTrigger(int id) const;
    void ResetTriggers();
    const std::map<int, Trigger*>& GetTriggers() const { return m_triggers.All(); }
    const std::vector<Trigger*>& GetSceneTriggers() const { return m_liveTriggers; }
    // A trigger made during play joins the scene's own: it goes with them
    // when the scene is deactivated or deleted.
    void AdoptTrigger(Trigger* trigger) { m_liveTriggers.push_back(trigger); }
    const std::vector<TriggerDesc>& GetSceneTriggerDescs() const { return m_sceneTriggerDescs; }
    // Sends the object's leaves to every trigger it is inside (not while a
    // save is being loaded).
    void RemoveMobileFromTriggers(Mobile* mobile);

    // Spawn points.
    void UpdateSpawnPoints(bool force);
    void SpawnFromSpawnPoint(SpawnPoint* spawnPoint);
    void ResetSpawnPoints();
    std::vector<std::string> GetSpawnPointTemplates() const;
    const std::vector<SpawnPoint*>& GetSpawnPoints() const { return m_spawnPoints; }

    // Script.
    bool CreateSceneScript();
    void DeleteSceneScript();
    SceneScript* GetSceneScript() const { return m_sceneScript; }
    // The kind of script the scene runs ("scene_script"; empty for none).
    const std::string& GetSceneScriptName() const { return m_sceneScriptName; }
    bool HasSceneScript() const { return m_sceneScript != nullptr; }

    // Decors.
    void AddDecorList(const std::vector<Decor*>& decors);
    Decor* GetDecor(int id) const;
    void AddDecorsToScene();
    void ClearDecors();
    const std::map<int, Decor*>& GetDecors() const { return m_decors.All(); }
    bool UsesStaticGeometry() const { return m_useStaticGeometryForDecor; }
    Ogre::StaticGeometry* GetStaticGeometry() const { return m_staticGeometry; }
    float GetDecorMaxRenderDistance() const { return m_decorMaxRenderDistance; }
    const std::vector<LightDesc*>& GetLightDescs() const { return m_lightDescs; }
    const std::vector<Ogre::Light*>& GetCreatedLights() const { return m_createdLights; }
    const std::vector<LightColourAnimation*>& GetColourAnimatedLights() const { return m_colourAnimatedLights; }

    // The Ogre objects of the scene while it is current.
    SceneGraph& Graph() const { return *m_graph; }

    // The particle effects kept in the saved state.
    SceneParticleRecords& Particles() const { return *m_particles; }

    // Effect areas.
    void AddEffectArea(EffectArea* area) { m_effectAreas.push_back(area); }
    void UpdateEffectAreas();
    void DestroyEffectAreaParticles();
    void DeleteEffectAreas();
    const std::list<EffectArea*>& GetEffectAreas() const { return m_effectAreas; }

    // The music of the scene.
    SceneSoundtrack& Soundtrack() const { return *m_sceneSoundtrack; }
    // A soundtrack that plays instead of the scene's own while set.
    void SetSoundtrackOverride(const std::string& name, float volume)
    {
        Soundtrack().SetSoundtrackOverride(name, volume);
    }
    void StopSoundtrackOverride() { Soundtrack().StopSoundtrackOverride(); }

    // Loading the scene's assets after it became current.
    ScenePreload& Preload() const { return *m_preload; }
    // Lists what the object and its passengers need loaded.
    void CollectMobileAssets(const Mobile* mobile);

    Stellar* AsStellar();
    Landscape* AsLandscape();
    Station* AsStation();
    bool IsStellar() const { return m_kind == KindStellar; }
    bool IsLandscape() const { return m_kind == KindLandscape; }
    bool IsStation() const { return m_kind == KindStation; }

    const std::string& GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }
    const std::string& GetVoice() const { return m_voice; }
    int GetKind() const { return m_kind; }
    const std::string& GetStationDescriptor() const { return m_stationDescriptor; }
    void SetStationDescriptor(const std::string& descriptor) { m_stationDescriptor = descriptor; }
    bool IsDynamic() const { return !m_stationDescriptor.empty(); }
    bool IsNeverTick() const { return m_neverTick; }
    bool IsUpdating() const { return m_updating; }
    bool IsDeactivating() const { return m_deactivating; }
    bool IsCharSelectScene() const { return m_charSelectScene; }
    float GetTimeLastTick() const { return m_timeLastTick; }
    // The game time when the scene last became current; -1 since it left.
    float GetTimeActivated() const { return m_timeActivated; }
    void SetTimeActivated(float time) { m_timeActivated = time; }

    // The Ogre scene manager and the physics world while the scene is current.
    Ogre::SceneManager* GetSceneManager() const { return m_sceneManager; }
    void SetSceneManager(Ogre::SceneManager* manager) { m_sceneManager = manager; }
    physics::World* GetPhysicsScene() const { return m_physicsScene; }
    void SetPhysicsScene(physics::World* world) { m_physicsScene = world; }
    bool IsActive() const { return m_active; }
    void SetActive(bool active) { m_active = active; }

    const Ogre::ColourValue& GetAmbientLight() const { return m_ambientLight; }
    const Ogre::ColourValue& GetFogColour() const { return m_fog; }
    float GetFogDistStart() const { return m_fogDistStart; }
    float GetFogDistEnd() const { return m_fogDistEnd; }
    // Gravity of the scene's physics (0 in space).
    float GetGravity() const { return m_gravity; }
    void SetGravity(float gravity) { m_gravity = gravity; }
    bool HasGravity() const { return m_gravity != 0.0f; }
    // Ground material (SurfaceMaterial) that chooses footstep sounds, and
    // footstep sounds played on top.
    int GetSurface() const { return m_surface; }
    void SetSurface(int surface) { m_surface = surface; }
    const std::vector<std::string>& GetAdditiveFootstepSounds() const { return m_additiveFootstepSound; }
    void SetAdditiveFootsteps(const std::vector<std::string>& sounds) { m_additiveFootstepSound = sounds; }
    bool HasAdditiveFootstepSounds() const { return !m_additiveFootstepSound.empty(); }
    // Particle templates of the dust at walking persons' feet and of bullet
    // impacts; empty for none.
    const std::string& GetDustParticles() const { return m_dustParticles; }
    void SetDustParticles(const std::string& name) { m_dustParticles = name; }
    bool HasDustParticles() const { return !m_dustParticles.empty(); }
    const std::string& GetBulletImpactParticles() const { return m_bulletImpactParticles; }
    bool HasBulletImpactParticles() const { return !m_bulletImpactParticles.empty(); }
    float GetPersonBrightnessMult() const { return m_personBrightnessMult; }
    void SetPersonBrightnessMult(float value);
    // The persons' brightness in the lighting programs, for every scene drawn.
    static void SetSharedPersonBrightnessMult(float value);
    // Scale of every person's scene node.
    float GetCharacterScale() const { return m_characterScale; }
    void SetCharacterScale(float scale) { m_characterScale = scale; }
    float GetMinDistRespawn() const { return m_minDistRespawn; }
    bool IsRespawnAllowed() const { return m_allowRespawn; }
    float GetTimeLastSpawnUpdate() const { return m_timeLastSpawnUpdate; }
    bool UsesSplitShadowMaps() const { return m_usesSplitShadowMaps; }
    void SetUsesSplitShadowMaps(bool uses) { m_usesSplitShadowMaps = uses; }
    // The player light, the selection light and the compositors the cameras
    // use in this scene.
    const CameraSceneSettings& GetCameraSettings() const { return m_cameraSettings; }
    CameraSceneSettings& GetCameraSettings() { return m_cameraSettings; }

protected:
    friend class SceneGraph;

    // The saved state, read and written by one list (SaveState, LoadState).
    template <class Io>
    void StateFields(Io& io);

    // Reads the decor list file the scene file names.
    void LoadDecorFile(const std::string& decorFile);
    // The combat and suspense tests of one object (in the frame's update).
    bool CountsForCombat(Mobile* mobile, int playerFaction, const Ogre::Vector3& camera) const;
    bool CountsForSuspense(Mobile* mobile, int playerFaction, const Ogre::Vector3& camera) const;
    void ClearTriggerOccupancy(Mobile* mobile) { RemoveMobileFromTriggers(mobile); }
    void CreateSceneTriggers();
    void DeleteSceneTriggers();
    void UpdateSceneParticles();
    void UpdateColourAnimatedLights();

    std::string m_stationDescriptor;
    bool m_deactivating = false;
    float m_timeActivated = -1.0f;
    std::string m_name;
    std::string m_voice;
    int m_kind = KindNone;
    bool m_updating = false;
    float m_timeLastTick = 0.0f;
    bool m_neverTick = false;
    Ogre::SceneManager* m_sceneManager = nullptr;
    std::unique_ptr<SceneGraph> m_graph;
    std::unique_ptr<SceneSoundtrack> m_sceneSoundtrack;
    std::unique_ptr<ScenePreload> m_preload;
    std::unique_ptr<SceneParticleRecords> m_particles;
    bool m_usesSplitShadowMaps = false;
    physics::World* m_physicsScene = nullptr;
    bool m_active = false;
    Ogre::ColourValue m_ambientLight = Ogre::ColourValue::ZERO;
    Ogre::ColourValue m_fog = Ogre::ColourValue::ZERO;
    float m_fogDistStart = -1.0f;
    float m_fogDistEnd = -1.0f;
    std::map<MID, Mobile*> m_mobiles;
    std::list<std::pair<MID, float>> m_deleteQueue;
    std::list<MID> m_pendingAdds;
    std::list<MID> m_pendingRemoves;
    IdRegistry<int, Decor> m_decors;
    Ogre::StaticGeometry* m_staticGeometry = nullptr;
    bool m_useStaticGeometryForDecor = false;
    float m_staticGeometryRegionSize = 300.0f;
    float m_decorMaxRenderDistance = 1000.0f;
    std::vector<Decor*> m_updatingDecors;
    std::vector<LightDesc*> m_lightDescs;
    std::vector<Ogre::Light*> m_createdLights;
    std::vector<LightColourAnimation*> m_colourAnimatedLights;
    CameraSceneSettings m_cameraSettings;
    float m_personBrightnessMult = 1.0f;
    std::vector<std::string> m_additiveFootstepSound;
    std::vector<SpawnPoint*> m_spawnPoints;
    float m_minDistRespawn = 500.0f;
    float m_timeLastSpawnUpdate = -1.0f;
    bool m_allowRespawn = true;
    float m_characterScale = 1.0f;
    std::vector<Trigger*> m_liveTriggers;
    std::vector<TriggerDesc> m_sceneTriggerDescs;
    IdRegistry<int, Trigger> m_triggers;
    int m_nextTriggerId = 1;
    std::list<EffectArea*> m_effectAreas;
    float m_gravity = 0.0f;
    int m_surface = 0;
    std::string m_dustParticles;
    std::string m_bulletImpactParticles;
    bool m_charSelectScene = false;

    // Ranges in which objects count for the soundtracks' combat and suspense.
    float m_combatRangeSquared = kCombatRangeSquared;
    float m_suspenseRangeSquared = kSuspenseRangeSquared;

    std::string m_sceneScriptName;
    SceneScript* m_sceneScript = nullptr;
};
