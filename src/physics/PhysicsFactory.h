#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/LogSystem.h"
#include "core/Singleton.h"
#include "core/XML.h"
#include "platform/physics/CharacterController.h"
#include "physics/ScytheLoader.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/TriangleMesh.h"

#include <OgreQuaternion.h>
#include <OgreVector.h>

namespace Ogre
{
class Mesh;
}
namespace physics
{
class Actor;
class Joint;
class Shape;
class World;
}
struct ActorUserData;
class Bullet;
class Debris;
class Decor;
class Person;
class Landscape;
class Mobile;
class Scene;
class Trigger;

// Shape groups; their names are EnumMap::CollisionGroup.
enum CollisionGroupId
{
    CollisionGroup_None = 0,
    CollisionGroup_CollidableMovable = 1,
    CollisionGroup_CollidableNonMovable = 2,
    CollisionGroup_NonCollidable = 3,
    CollisionGroup_Bullet = 4,
    CollisionGroup_CollidableEnvironment = 5,
    CollisionGroup_CollidableTerrain = 6,
    CollisionGroup_CollidablePerson = 7,
    CollisionGroup_CollidableGhost = 8,
    CollisionGroup_Shield = 9,
    CollisionGroup_TriangleMesh = 10,
    CollisionGroup_JumpSpace = 11,
    CollisionGroup_ExtendedBulletPhysics = 12,
    CollisionGroup_Trigger = 13,
    CollisionGroup_Flier = 14,
    CollisionGroup_Count = 15,
};

// Builds physics scenes, actors and shapes from descriptions.
class PhysicsFactory : public XML, public Singleton<PhysicsFactory>
{
public:
    // Density of every actor and shape the factory makes.
    static constexpr float kDensity = 10.0f;

    PhysicsFactory();
    ~PhysicsFactory() override;

    void Init();

    // A new physics world with gravity (0, g, 0) and the game's collision
    // rules; the caller keeps it until DestroyPhysicsScene.
    physics::World* CreatePhysicsScene(float gravity);
    // Deletes the records of the world's actors, then the world.
    void DestroyPhysicsScene(physics::World* world);

    // Makes an actor in the game's way (density, groups mask, damping in
    // zero gravity), registers it and stores the record in it. The record
    // is deleted when the world refuses the description.
    physics::Actor* CreateActor(physics::World* world, physics::ActorDesc desc, ActorUserData* userData);
    // Deletes the actor's record, queues the actor for release and clears
    // the caller's pointer.
    void ReleaseActor(physics::Actor*& actor);

    // Game objects. Each asserts and answers null when the object or the
    // scene is missing or the scene has no physics world.
    // The object's own actor: a capsule for battleships, else a sphere sized
    // from the shield or the entity; dynamic, or kinematic when asked.
    physics::Actor* CreateMobilePhysics(Mobile* mobile, Scene* scene, bool kinematic);
    // A static sphere that collides with nothing (the object's actor).
    physics::Actor* CreateMobileStaticSphere(Mobile* mobile, float radius, Scene* scene);
    // Trigger volumes that become the object's second actor.
    physics::Actor* CreateMobileSphereActor(Mobile* mobile, Scene* scene, float radius);
    physics::Actor* CreateMobileTriggerBox(const Ogre::Vector3& size, Mobile* mobile, Scene* scene);
    // A static sphere in the current scene whose pose never goes back to the
    // object; the caller keeps it.
    physics::Actor* CreateExtendedPhysics(const Ogre::Vector3& position, Mobile* mobile, float radius);
    // The kinematic shield box of an object; the caller keeps it.
    physics::Actor* CreateShieldActor(Mobile* mobile, Scene* scene);
    // A static box in the environment group at the object's stored pose, its
    // middle at the point of the object's frame, recorded as the object's
    // entity (an obstacle like a prop); the caller keeps it.
    physics::Actor* CreateHullBoxActor(Mobile* mobile, Scene* scene, const Ogre::Vector3& centre,
                                       const Ogre::Vector3& halfExtents);
    // A flier's box: group 14, no gravity and no damping in any scene.
    physics::Actor* CreateFlierActor(Scene* scene, Mobile* flier);
    // The actor of a shot that falls under gravity: a small dynamic sphere
    // in the bullet group at the shot's place, moving at its velocity. The
    // shot keeps it until ReleaseBulletActor.
    physics::Actor* CreateBulletActor(Bullet* bullet, Scene* scene);
    void ReleaseBulletActor(Bullet* bullet);
    physics::Actor* CreateDebrisActor(Debris* debris, Scene* scene, const Ogre::Vector3& position,
                                      const Ogre::Quaternion& orientation, const Ogre::Vector3& velocity);
    physics::Actor* CreateSphereTrigger(const Ogre::Vector3& position, Trigger* trigger, Scene* scene, float radius);
    physics::Actor* CreateBoxTrigger(const Ogre::Vector3& position, const Ogre::Vector3& size, Trigger* trigger,
                                     Scene* scene);
    // The object's actor from a cooked triangle mesh of the named model:
    // group 2 (or the override) on a landscape, else 10; static, kinematic
    // when asked, and kinematic in a star system, where it would move.
    physics::Actor* CreateMobileMeshActor(Mobile* mobile, Scene* scene, bool kinematic, const std::string& meshName);
    // A trigger of every record of a physics-editor file at the position.
    physics::Actor* CreateScytheTrigger(const std::string& path, Trigger* trigger, Scene* scene,
                                        const Ogre::Vector3& position);
    // Static scene geometry from a physics-editor file in the physics folder
    // or from a model's cooked triangle mesh; the caller keeps the actor.
    physics::Actor* CreateScytheActor(const Ogre::Quaternion& orientation, const std::string& fileName,
                                      const Ogre::Vector3& position, Scene* scene);
    physics::Actor* CreateTriangleMeshActor(const Ogre::Mesh& mesh, const Ogre::Quaternion& orientation,
                                            const Ogre::Vector3& position, Scene* scene);
    // A decor's static actor (kinematic when the decor asks) at its pose:
    // from its physics mesh's cooked triangles, or from its physics-editor
    // file; null when it names neither. The record carries the decor's
    // entity and obstacle flag.
    physics::Actor* CreateDecorActor(Decor* decor, Scene* scene);
    void ReleaseDecorActor(Decor* decor);

    // Releases: delete the record, queue the actor and clear the owner's
    // pointer. Nothing happens for an object or its second actor without one;
    // a trigger or debris piece without one asserts.
    void ReleaseMobileActor(Mobile* mobile);
    void ReleaseMobileSecondActor(Mobile* mobile);
    void ReleaseTriggerActor(Trigger* trigger);
    void ReleaseDebrisActor(Debris* debris);
    void ReleaseFlierActor(Mobile* flier);
    void ReleaseShieldActor(physics::Actor*& actor);

    void RegisterActor(physics::Actor* actor);
    void UnregisterActor(physics::Actor* actor);
    bool IsRegisteredActor(const physics::Actor* actor) const;
    bool IsRegisteredShape(const physics::Shape* shape) const;
    size_t GetRegisteredActorCount() const { return m_liveActors.size(); }
    size_t GetRegisteredShapeCount() const { return m_liveShapes.size(); }

    // Shapes take the normal mask; the excluded mask takes an object out of
    // collisions and of every query that passes the normal mask.
    const physics::GroupsMask& GetNormalGroupsMask() const { return m_normalGroupsMask; }
    const physics::GroupsMask& GetExcludedGroupsMask() const { return m_excludedGroupsMask; }

    // A person's character controller (box or capsule), its actor's record,
    // the person's physics offset and, when sized, its extended bullet box.
    void CreatePersonController(Person* person, Scene* scene);
    void ReleasePersonController(Person* person);
    // The controller description a person gets in a scene; false when it
    // cannot be sized (a capsule sized from a missing entity).
    static bool DescribePersonController(const Person& person, const Scene& scene, physics::ControllerDesc& desc,
                                         float& groundOffset);

    // --- Cooked meshes and physics-editor files ---------------------------
    // Cooked files are read from the physics folder first, then from the
    // cache folder in the user's local data; freshly cooked files are always
    // written to the cache folder, never into the game's media.
    using MeshPtr = std::shared_ptr<physics::TriangleMesh>;

    // The cached mesh of a cooked-file name; null when not cached.
    MeshPtr FindCookedMesh(const std::string& name) const;
    void AddCookedMesh(const std::string& name, const MeshPtr& mesh);
    // Reads the cooked file of the name into the cache. Null without an
    // assertion when there is no such file; null with one when it is bad.
    MeshPtr LoadCookedMesh(const std::string& name);
    // Cooks the mesh's triangles (in model space) into the cooked file of
    // the name, reads it back and caches it.
    MeshPtr CookMesh(const std::string& name, const Ogre::Mesh& mesh);
    // Cooks the tile of the landscape's terrain that spans the columns and
    // rows (both ends included).
    MeshPtr CookLandscapeTile(const std::string& name, const Landscape* landscape, int firstColumn, int lastColumn,
                              int firstRow, int lastRow);
    // The collision mesh of an Ogre mesh: from the cache, else from its
    // cooked file, else cooked from the mesh loaded in the group "General".
    // A name reaching outside the media is refused (null, logged).
    MeshPtr GetTriangleMesh(const std::string& meshName);
    void ReleaseCookedMeshes();
    size_t GetCookedMeshCount() const { return m_cookedMeshes.size(); }

    // The physics-editor file at the path, read once per physics scene. Never
    // null: a missing or refused file gives a scene without actors.
    ScytheScene* LoadScytheFile(const std::string& path);
    void ReleaseScytheFiles();
    size_t GetScytheFileCount() const { return m_scytheFiles.size(); }
    ScytheLoader& GetScytheLoader() { return m_scytheLoader; }

    // One static actor of cooked terrain tiles for the landscape's terrain.
    physics::Actor* CreateLandscapeActor(Landscape* landscape);

    // Cooked-file names: of an Ogre mesh, and of the terrain tile that starts
    // at the column and row.
    static std::string GetCookedMeshFileName(const std::string& meshName);
    static std::string GetLandscapeTileFileName(const std::string& landscapeName, int firstColumn, int firstRow);
    // The first and last vertex of each tile along one side of a terrain of
    // `terrainSize` vertices: spans of at most 256 vertices sharing borders.
    static std::vector<std::pair<int, int>> GetLandscapeTileRanges(int terrainSize);
    // The vertices and triangles of one terrain tile, with cells of
    // `cellSize` and heights from `heightAt` (world x, world z).
    static physics::TriangleMeshData MakeLandscapeTileData(int firstColumn, int lastColumn, int firstRow, int lastRow,
                                                           float cellSize,
                                                           const std::function<float(float, float)>& heightAt);
    // Where freshly cooked files go (the user's local data).
    static std::string GetCookedCacheFolder();

private:
    // Releases the actor an owner keeps and clears the owner's pointer; an
    // owner without one asserts when `missingAsserts`.
    template <class Owner>
    void ReleaseKept(Owner* owner, physics::Actor* (Owner::*get)() const, void (Owner::*set)(physics::Actor*),
                     bool missingAsserts)
    {
        physics::Actor* actor = owner ? (owner->*get)() : nullptr;
        if (!actor)
        {
            GAME_ASSERT(!missingAsserts);
            return;
        }
        ReleaseActor(actor);
        (owner->*set)(nullptr);
    }
    // A physics-editor file of the physics folder; null for a name that
    // would lead out of it.
    const ScytheScene* LoadPhysicsFolderFile(const std::string& fileName);
    // Builds every record the preparation keeps (it changes a copy) at the
    // pose; all but the last built are adopted without a record, the last is
    // answered as it is. A failed build gives up when asked.
    physics::Actor* BuildRecords(const ScytheScene& file, physics::World& world, const physics::Pose& pose,
                                 const std::function<bool(ScytheActorRecord&, size_t)>& prepare, bool giveUpOnFailure);
    // The object's actor from its physics-editor file.
    physics::Actor* CreateMobileScytheActor(Mobile* mobile, Scene* scene, bool kinematic);
    // Registers an actor the file reader built and gives it the normal mask
    // and, when given, its record.
    void AdoptBuiltActor(physics::Actor* actor, ActorUserData* userData);
    // An actor of one shape at the object's pose with the object's record.
    physics::Actor* CreateAtMobile(Mobile* mobile, Scene* scene, physics::ActorType type,
                                   const physics::ShapeDesc& shape);
    // A dynamic box of the object's entity bounds as the object's actor.
    physics::Actor* CreateEntityBoxActor(Mobile* mobile, Scene* scene, uint32_t group, uint32_t flags);
    // The scene's physics world; asserts and answers null without one.
    static physics::World* SceneWorld(Scene* scene);
    // An actor of one shape with the object's record.
    physics::Actor* CreateShapeActor(physics::World* world, physics::ActorType type, const physics::Pose& pose,
                                     const physics::ShapeDesc& shape, ActorUserData* userData, uint32_t flags = 0);

    MeshPtr CookTriangles(const std::string& name, const physics::TriangleMeshData& data);

    ScytheLoader m_scytheLoader;
    std::map<std::string, std::unique_ptr<ScytheScene>> m_scytheFiles;
    std::map<std::string, MeshPtr> m_cookedMeshes;

    physics::GroupsMask m_normalGroupsMask{1, 0, 0, 0};
    physics::GroupsMask m_excludedGroupsMask;
    std::set<const physics::Actor*> m_liveActors;
    std::set<const physics::Shape*> m_liveShapes;
};
