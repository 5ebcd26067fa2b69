#pragma once
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <OgreAxisAlignedBox.h>
#include <OgreMaterial.h>
#include <OgreSphere.h>

#include "core/ChildEntityDesc.h"
#include "core/LazyPart.h"
#include "core/XML.h"
#include "objects/MobileBody.h"
#include "objects/MobileKind.h"
#include "objects/MobileLook.h"
#include "objects/MobileSceneParts.h"

namespace Ogre
{
class BillboardSet;
class Entity;
class Light;
class MovableObject;
class SceneNode;
}
namespace physics
{
class Actor;
}
class Asteroid;
struct ActorUserData;
class Building;
class CustomScript;
class Device;
class DropShip;
class Flier;
class HealthData;
class Person;
class Planet;
class Scene;
class Ship;
class SpaceTurret;
class Turret;
class UsageData;
class Vehicle;
class Wormhole;

// The base of every game object. A template is read from a kind's
// spreadsheet, keeps MID -1 and never enters a scene; an instance is copied
// from a template, registered in the universe under its MID and saved.
// An object sits either in a scene or inside a parent, or in neither.
//
// Objects start on a cache line of their own: the combat grouping of star
// systems away from the player reads thousands of them each frame, and what
// it reads of an object (where it is, whose it is, what kind) is declared
// first, so that it shares the line with the vtable (see also Ship).
class alignas(64) Mobile : public XML
{
public:
    Mobile(MobileType type, bool canTakeDamage);
    // A new registered instance of a template: the template's fields (by its
    // field list, see CopyTemplate) under an id of its own.
    Mobile(const Mobile& tmpl);
    // Turns this object into a copy of an unregistered template.
    Mobile& operator=(const Mobile& tmpl);
    ~Mobile() override;

    void LoadXML(const XmlElement& element) override;
    XmlElement SaveXML(const std::string& name) override;
    // The object's fields, read and written by LoadXML and SaveXML.
    template <class Io>
    void Fields(Io& io);

    virtual void Reset(int value) {}
    virtual void OnSceneActivated(Scene* scene);
    virtual void OnSceneEntered(Scene* scene) {}
    virtual void ExtraHook(int value) {}
    virtual void Update(float dt);
    virtual void UpdateInactive(float dt);
    // Answers the damage actually applied.
    virtual float TakeDamage(float amount, int sourceA, MID damagerMID, int sourceB);
    virtual void OnKilled(int sourceA, MID killerMID, int sourceB);
    virtual bool AddToScene(Scene* scene);
    virtual void RemoveFromScene();
    virtual void OnSceneCleared();
    // The template this object was made from; null for none.
    virtual Mobile* GetDescriptor() const { return nullptr; }
    virtual bool IsStationary() const;
    // A ship whose jump has begun is leaving its place; nothing else jumps.
    virtual bool HasJumpBegun() const { return false; }
    // The object's own scene node, the one that carries its pose; null
    // without entity. A person tilted to the slope hangs its entity one node
    // further down, so this is then the parent of the entity's node.
    virtual Ogre::SceneNode* GetSceneNode() const;
    // Asks the memory at once for the lines an AI tick reads of the object:
    // its first two and the first of its kind's own fields (a ship's jump,
    // pilot and engine, a person's parts), which start right after the
    // object's fields.
    void PrefetchTickLines() const;
    virtual float GetBoundingRadius();
    virtual Ogre::AxisAlignedBox GetBoundingBox();
    virtual std::string GetMeshName() const { return m_mesh; }
    void SetMesh(const std::string& mesh) { m_mesh = mesh; }
    // Shows or hides the entity, the child and bone entities and the bone
    // particle systems; lights and their flares stay as they are.
    virtual void SetVisible(bool visible);
    // Builds the child meshes of the descriptions (and their nested ones)
    // on named child nodes of parentNode; false as soon as one fails.
    virtual bool CreateChildEntities(Scene* scene, Ogre::SceneNode* parentNode,
                                     const std::vector<ChildEntityDesc>& descriptions);
    virtual bool DestroyChildEntities();
    // From the scene node while there is one, else the stored position.
    Ogre::Vector3 GetPosition() const { return m_entity ? GetNodePosition() : m_position; }
    // Place and turn the scene node of an object in the current scene (the
    // node stands at the position plus the position offset); without a node
    // they assert. The stored pose is left alone: PhysicsSystem moves
    // objects anywhere, SetStoredPosition/SetStoredRotation keep a pose.
    virtual void SetPosition(const Ogre::Vector3& position);
    virtual void SetOrientation(const Ogre::Quaternion& orientation);
    // Parked at a berth (or landed) at this pose: a ship drifts about it and a
    // drop ship wobbles about it, each with a fresh drift; other kinds do not.
    virtual void Park(const Ogre::Vector3& position, const Ogre::Quaternion& orientation) {}
    virtual void Explode();
    virtual bool IgnoresCollisionWith(const Mobile* other) const { return false; }
    // Another object entered or left this object's trigger volume (the
    // record is the trigger actor's). The base tells the custom script.
    virtual void OnTriggerEnter(Mobile* mobile, const ActorUserData* triggerData);
    virtual void OnTriggerLeave(Mobile* mobile, const ActorUserData* triggerData);

    // Scene presence: the Ogre objects exist only while the object's scene is
    // the current scene. They are named after GetDebugName().
    bool CreateEntity(Scene* scene);
    void DestroyEntity();
    void DestroySceneNode();
    void StopSoundsOnNodeTree(Ogre::SceneNode* node);
    // The sounds on the node and its children let go of them and play out
    // where they were.
    void DetachSoundsFromNode(Ogre::SceneNode* node);
    void ApplyMaterials(Scene* scene);
    std::string GetEntityName() const;
    bool IsVisible() const;
    bool IsEntityInScene() const;
    void EnableCastShadows();

    // Pose read from the node while there is one, else from the stored fields.
    Ogre::Quaternion GetOrientation() const;
    Ogre::Vector3 GetDirection() const;
    // Keeps the current pose in the stored fields (before the scene goes).
    void StoreTransform();
    void SetPositionOffset(const Ogre::Vector3& offset) { m_positionOffset = offset; }
    const Ogre::Vector3& GetPositionOffset() const { return m_positionOffset; }
    const Ogre::Vector3& GetStoredPosition() const { return m_position; }
    Ogre::Sphere GetBoundingSphere();
    float GetHeight();
    float GetLengthPlusHalfWidth();
    // Takes a far object out of the render graph and brings it back when the
    // camera comes near again; checked about once a second.
    void UpdateRenderDistance();
    bool IsSceneNodeDetached() const;

    // The object's parts: what it hangs on itself in the current scene and
    // the triggers it is inside; its physics actors and speeds; the look it
    // shares with its template.
    MobileSceneParts& SceneParts() const { return *m_sceneParts; }
    MobileBody& Body() const { return m_body; }
    const MobileLook& Look() const { return *m_look; }

    MobileType GetMobileType() const { return m_mobileType; }
    bool IsMobileType(MobileType type) const { return m_mobileType == type; }
    // The object as its kind; null with an assertion when it is another kind.
    Asteroid* AsAsteroid();
    Building* AsBuilding();
    Device* AsDevice();
    DropShip* AsDropShip();
    Flier* AsFlier();
    Person* AsPerson();
    Planet* AsPlanet();
    Ship* AsShip();
    SpaceTurret* AsSpaceTurret();
    Turret* AsTurret();
    Vehicle* AsVehicle();
    Wormhole* AsWormhole();
    const Asteroid* AsAsteroid() const;
    const Building* AsBuilding() const;
    const Device* AsDevice() const;
    const DropShip* AsDropShip() const;
    const Flier* AsFlier() const;
    const Person* AsPerson() const;
    const Planet* AsPlanet() const;
    const Ship* AsShip() const;
    const SpaceTurret* AsSpaceTurret() const;
    const Turret* AsTurret() const;
    const Vehicle* AsVehicle() const;
    const Wormhole* AsWormhole() const;

    std::string GetDebugName() const;
    const std::string& GetShortDescription() const;
    const std::string& GetLongDescription() const;

    void AddPassenger(Mobile* mobile);
    void RemovePassenger(Mobile* mobile);
    bool HasPassenger(Mobile* mobile) const { return GetPassengers().count(mobile) != 0; }
    const std::set<Mobile*>& GetPassengers() const { return m_passengers.Get(); }
    void SetParent(Mobile* parent);
    Mobile* GetParent() const { return m_parent; }

    // The station ship the object belongs to, and the planet that station
    // orbits; 0 and empty for none.
    MID GetHomeBaseMID() const { return m_homeBaseMID; }
    const std::string& GetHomeBasePlanetName() const { return m_berth.Get().homeBasePlanetName; }
    void SetHomeBase(MID homeBase, const std::string& planetName);
    void SetDockSpot(const std::string& spot, const std::string& station);
    void ClearDockSpot();
    bool HasDockSpot() const { return !m_berth.Get().dockSpot.empty(); }
    const std::string& GetDockSpotName() const { return m_berth.Get().dockSpot; }
    void SetSpawnPosition(const Ogre::Vector3& position);
    const Ogre::Vector3& GetSpawnPosition() const { return m_posSpawn; }
    void SetParentAttachment(MID parentMID, const Ogre::Vector3& position, const Ogre::Quaternion& orientation);

    // The scene of the outermost object of the parent chain.
    Scene* GetScene() const;
    Scene* GetOwnScene() const { return m_scene; }
    void SetScene(Scene* scene) { m_scene = scene; }
    void QueueDelete(float delay);

    bool CreateCustomScript();
    void DestroyCustomScript();
    CustomScript* GetCustomScript() const { return m_customScript; }
    void SetCustomScript(CustomScript* script) { m_customScript = script; }

    MID GetMID() const { return m_MID; }
    const std::string& GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }
    const std::string& GetTemplateName() const { return m_templateName; }
    void SetTemplateName(const std::string& name) { m_templateName = name; }
    bool IsTemplate() const { return m_isTemplate; }
    void SetTemplate(bool isTemplate) { m_isTemplate = isTemplate; }
    int GetFaction() const { return m_faction; }
    // Where shots aim, from the object's position.
    const Ogre::Vector3& GetAimOffset() const { return m_aimOffset; }
    // The object that built this one (0: none); it is credited with its kills.
    MID GetConstructedBy() const { return m_constructedBy; }
    void SetConstructedBy(MID mid) { m_constructedBy = mid; }
    // Sets the station ship the object belongs to ("home_base_MID") alone.
    void SetHomeBaseMID(MID mid) { m_homeBaseMID = mid; }
    void SetFaction(int faction) { m_faction = faction; }
    bool IsAutogeneratedName() const { return m_autogeneratedName; }
    void SetAutogeneratedName(bool autogenerated) { m_autogeneratedName = autogenerated; }
    bool CanTakeDamage() const { return m_canTakeDamage; }
    // The story flag the killer earns by destroying the object (0: none).
    int GetDeathStoryFlag() const { return m_deathStoryFlag; }
    void SetDeathStoryFlag(int flag) { m_deathStoryFlag = flag; }
    bool IsDestroyed() const { return m_destroyed; }
    bool IsDeleteQueued() const { return m_deleteQueued; }
    // Beyond this distance from the camera the object is not drawn; below 0
    // it always is.
    float GetMaxRenderDistance() const { return m_maxRenderDistance; }
    void SetMaxRenderDistance(float distance) { m_maxRenderDistance = distance; }
    void SetDeleteQueued(bool queued) { m_deleteQueued = queued; }
    bool IsSpawned() const { return m_spawned; }
    const Ogre::Quaternion& GetRotation() const { return m_rotation; }
    // The object whose node this object's node hangs under; 0 for none.
    MID GetParentMobileMID() const { return m_midParentMobile; }
    float GetTimeEnteredScene() const { return m_timeEnteredScene; }
    void SetTimeEnteredScene(float time) { m_timeEnteredScene = time; }
    float GetTimeLastDisembark() const { return m_timeLastDisembark; }
    // The main entity while the object is in the current scene, else null.
    Ogre::Entity* GetEntity() const { return m_entity; }
    // The pose kept while the object has no scene node.
    void SetStoredPosition(const Ogre::Vector3& position) { m_position = position; }
    void SetStoredRotation(const Ogre::Quaternion& rotation) { m_rotation = rotation; }
    HealthData* GetHealthData() const { return m_healthData; }
    // Made at the first look: most objects are never offered a use.
    UsageData* GetUsageData() const;
    const std::string& GetDockStation() const { return m_berth.Get().dockStation; }
    // How the HUD treats the object: whether the player may select it and
    // the radar shows it.
    bool CanBeSelected() const { return m_canBeSelected; }
    bool ShowsOnRadar() const { return m_showOnRadar; }
    void SetShowOnRadar(bool show) { m_showOnRadar = show; }
    void SetCanBeSelected(bool selectable) { m_canBeSelected = selectable; }

protected:
    void UpdatePassengers(float dt, bool inCurrentScene);
    // The outermost object and whether its scene is the current one.
    Mobile* FindRoot(bool& inCurrentScene) const;

    // Where the object belongs: the planet of its home base and the station
    // spot it is docked at. Most objects have neither.
    struct Berth
    {
        bool IsEmpty() const { return homeBasePlanetName.empty() && dockSpot.empty() && dockStation.empty(); }

        std::string homeBasePlanetName;
        std::string dockSpot;
        std::string dockStation;
    };

    // The object's own look to change: a copy of the shared one first.
    MobileLook& EditLook();

    // Read for every object of a star system each frame: kept together at
    // the object's start (see the class comment).
    Ogre::Entity* m_entity = nullptr;
    Ogre::Vector3 m_position = Ogre::Vector3::ZERO;
    MobileType m_mobileType;
    int m_faction = 0;
    bool m_entityOnSlopeNode = false;  // the entity hangs on a tilt node below the object's node
    // What the pilots read of every object around them (where it stands,
    // how far it reaches) shares the line too.
    Ogre::Vector3 m_positionOffset = Ogre::Vector3::ZERO;
    MID m_MID = 0;
    float m_boundingRadius = -1.0f;  // -1: not computed yet

    // Where the object is held (its parent or its scene), how it is turned
    // while no node holds it, how fast it goes and how it stands: what an AI
    // person's tick reads of him and of the ship he flies, the second line.
    alignas(64) Mobile* m_parent = nullptr;
    Scene* m_scene = nullptr;
    Ogre::Quaternion m_rotation = Ogre::Quaternion::IDENTITY;
    mutable MobileBody m_body;
    HealthData* m_healthData = nullptr;
    std::unique_ptr<MobileSceneParts> m_sceneParts;
    CustomScript* m_customScript = nullptr;

    std::string m_name = "unknown";
    std::string m_templateName = "unknown";
    std::string m_mesh;
    std::shared_ptr<MobileLook> m_look;
    mutable UsageData* m_usageData = nullptr;
    LazyPart<std::set<Mobile*>> m_passengers;
    LazyPart<Berth> m_berth;
    Ogre::AxisAlignedBox m_boundingBox;  // null: not computed yet
    Ogre::Quaternion m_rotParentMobileAttach = Ogre::Quaternion::IDENTITY;
    Ogre::Vector3 m_aimOffset = Ogre::Vector3::ZERO;
    Ogre::Vector3 m_posSpawn = Ogre::Vector3::ZERO;
    Ogre::Vector3 m_posParentMobileAttach = Ogre::Vector3::ZERO;
    MID m_homeBaseMID = 0;
    MID m_constructedBy = 0;
    MID m_midParentMobile = 0;
    int m_renderQueue = 50;
    float m_maxRenderDistance = -1.0f;
    float m_timeEnteredScene = -1.0f;
    float m_timeLastDisembark = -1.0f;
    int m_deathStoryFlag = 0;
    float m_nextRenderDistanceCheck = -1.0f;
    bool m_canBeSelected = true;
    bool m_showOnRadar = true;
    bool m_isTemplate = false;
    bool m_autogeneratedName = false;
    bool m_castShadows = true;
    bool m_canTakeDamage;
    bool m_destroyed = false;
    bool m_deleteQueued = false;
    bool m_pathObstacle = false;
    bool m_allowOutsideLandscapeBounds = false;
    bool m_spawned = false;

private:
    friend class MobileBody;
    friend class MobileSceneParts;

    // The position from the scene node; the stored one while the entity
    // hangs on no node.
    Ogre::Vector3 GetNodePosition() const;
    // Loads the mesh for the bounds of an object without entity.
    Ogre::MeshPtr LoadMeshForBounds() const;

    // The fields a copy takes from its template, by walking the field list
    // (shared by the copy constructor and the assignment).
    void CopyTemplate(const Mobile& tmpl);
    // The parts of the field list that do more than read or write a value.
    void ReadMIDAndRegister(const XmlElement& e);
    void WriteDescriptions(XmlElement& e, const Mobile* tmpl) const;
    void ReadPassengers(const XmlElement& e);
    void WritePassengers(XmlElement& e) const;
};
