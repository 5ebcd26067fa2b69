#include "physics/PhysicsFactory.h"

#include <cmath>
#include <initializer_list>
#include <string>

#include <OgreEntity.h>
#include <OgreMath.h>
#include <OgreMesh.h>
#include <OgreMeshManager.h>
#include <OgreSceneNode.h>
#include <Terrain/OgreTerrain.h>

#include "ai/PathData.h"
#include "combat/DetectSystem.h"
#include "core/GameTitle.h"
#include "core/LogSystem.h"
#include "core/SaveGames.h"
#include "objects/Mobile.h"
#include "core/OptionSystem.h"
#include "core/StringUtil.h"
#include "objects/Person.h"
#include "objects/Shield.h"
#include "objects/Ship.h"
#include "physics/ActorUserData.h"
#include "physics/CollisionHandler.h"
#include "physics/Debris.h"
#include "physics/PersonMovementData.h"
#include "physics/PhysicsSystem.h"
#include "physics/Trigger.h"
#include "world/Decor.h"
#include "platform/os/Os.h"
#include "platform/physics/CookedMesh.h"
#include "platform/physics/World.h"
#include "story/IntroSystem.h"
#include "world/Landscape.h"
#include "combat/Bullet.h"
#include "combat/WeaponStats.h"
#include "world/Scene.h"
#include "world/SceneSystem.h"
#include "world/Station.h"

namespace
{
// The groups a group does not collide with; every pair not listed collides.
struct GroupExclusions
{
    uint32_t group;
    std::initializer_list<uint32_t> others;
};

const GroupExclusions kExclusions[] = {
    {CollisionGroup_NonCollidable, {1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}},
    {CollisionGroup_Bullet, {4}},
    {CollisionGroup_TriangleMesh, {10}},
    {CollisionGroup_ExtendedBulletPhysics, {1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 13, 14}},
    {CollisionGroup_JumpSpace, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 14}},
    {CollisionGroup_Flier, {2, 5, 14}},
};

using physics::ActorType;
using physics::ShapeType;

physics::ShapeDesc MakeSphere(float radius, uint32_t group, uint32_t flags = 0)
{
    physics::ShapeDesc shape;
    shape.type = ShapeType::Sphere;
    shape.radius = radius;
    shape.group = group;
    shape.flags = flags;
    return shape;
}

physics::ShapeDesc MakeBox(const physics::Vec3& halfExtents, uint32_t group, uint32_t flags = 0)
{
    physics::ShapeDesc shape;
    shape.type = ShapeType::Box;
    shape.halfExtents = halfExtents;
    shape.group = group;
    shape.flags = flags;
    return shape;
}

constexpr uint32_t kTriggerFlags = physics::ShapeFlag::TriggerOnEnter | physics::ShapeFlag::TriggerOnLeave;

// Half extents of an entity's bounding box scaled by its node's scale.
physics::Vec3 EntityHalfExtents(const Ogre::Entity* entity)
{
    Ogre::Vector3 size = entity->getBoundingBox().getSize();
    if (const Ogre::SceneNode* node = entity->getParentSceneNode())
        size *= node->getScale();
    return PhysicsSystem::ToPhysics(size * 0.5f);
}

// The group an object's override replaces, when it has one.
uint32_t GroupFor(const Mobile* mobile, uint32_t group)
{
    return mobile->Body().GetCollisionGroupOverride() != CollisionGroup_None
               ? static_cast<uint32_t>(mobile->Body().GetCollisionGroupOverride())
               : group;
}

// The pose the object keeps in its fields (its node may not be placed yet).
physics::Pose MobilePose(const Mobile* mobile)
{
    return physics::Pose(PhysicsSystem::ToPhysics(mobile->GetStoredPosition()),
                         PhysicsSystem::ToPhysics(mobile->GetRotation()));
}

physics::WorldDesc MakeWorldDesc(float gravity)
{
    physics::WorldDesc desc;
    desc.gravity = physics::Vec3(0.0f, gravity, 0.0f);
    desc.defaultMaterial.restitution = 0.3f;
    desc.defaultMaterial.staticFriction = 0.7f;
    desc.defaultMaterial.dynamicFriction = 0.7f;
    desc.collisionMargin = 0.05f;
    // Contacts closing slower than this do not bounce.
    desc.bounceThreshold = 20.0f;
    // Square roots of the squared sleep speeds 0.0196 and 0.0225.
    desc.sleepLinearVelocity = 0.14f;
    desc.sleepAngularVelocity = 0.15f;
    return desc;
}

// Adds or removes every entry, reporting entries that were not in (or
// already in) the set.
template <class T>
void Track(std::set<const T*>& live, const T* item, bool add)
{
    const bool changed = add ? live.insert(item).second : live.erase(item) == 1;
    GAME_ASSERT(changed);
}
}

PhysicsFactory::PhysicsFactory() = default;

PhysicsFactory::~PhysicsFactory() = default;

void PhysicsFactory::Init()
{
    LogMsg("PhysicsFactory::Init", 3);
}

physics::World* PhysicsFactory::CreatePhysicsScene(float gravity)
{
    GAME_ASSERT(m_liveActors.empty());
    GAME_ASSERT(m_liveShapes.empty());

    physics::World* world = new physics::World(MakeWorldDesc(gravity));
    world->SetErrorHandler([](const std::string& error) { LogErr("Physics: " + error, 2); });
    for (const GroupExclusions& exclusion : kExclusions)
    {
        for (uint32_t other : exclusion.others)
            world->SetGroupCollision(exclusion.group, other, false);
    }
    // Two shapes touch only when their masks share a bit.
    world->SetFilterOps(physics::FilterOp::Or, physics::FilterOp::Or, physics::FilterOp::And);
    world->SetFilterBool(true);
    world->SetFilterConstants(physics::GroupsMask::None(), physics::GroupsMask::None());
    // Every pair's contacts and every trigger go to the collision handler.
    PhysicsSystem* system = PhysicsSystem::Get();
    world->SetContactReport(system->GetCollisionHandler());
    world->SetTriggerReport(system->GetCollisionHandler());
    return world;
}

void PhysicsFactory::DestroyPhysicsScene(physics::World* world)
{
    if (!world)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    for (physics::Actor* actor : world->Actors())
    {
        if (!actor)
        {
            GAME_ASSERT_FAIL();
            continue;
        }
        delete PhysicsSystem::GetActorUserData(actor);
        actor->SetUserData(nullptr);
        if (IsRegisteredActor(actor))
            UnregisterActor(actor);
    }
    delete world;
    PhysicsSystem::Get()->ClearDeletionList();
    ReleaseScytheFiles();
    ReleaseCookedMeshes();
}

physics::Actor* PhysicsFactory::CreateActor(physics::World* world, physics::ActorDesc desc, ActorUserData* userData)
{
    if (!world)
    {
        GAME_ASSERT_FAIL();
        delete userData;
        return nullptr;
    }
    desc.density = kDensity;
    for (physics::ShapeDesc& shape : desc.shapes)
    {
        shape.density = kDensity;
        shape.groupsMask = m_normalGroupsMask;
    }
    if (desc.type == physics::ActorType::Dynamic && world->Gravity().LengthSquared() == 0.0f)
    {
        desc.linearDamping = 0.0f;
        desc.angularDamping = 0.0f;
    }
    desc.userData = userData;
    // All actors report start, touch and end of their contacts.
    desc.contactReportFlags = physics::ContactEvent::All;
    std::string error;
    physics::Actor* actor = world->CreateActor(desc, &error);
    if (!actor)
    {
        GAME_ASSERT_FAIL();
        LogErr("PhysicsFactory::CreateActor: " + error, 2);
        delete userData;
        return nullptr;
    }
    RegisterActor(actor);
    return actor;
}

void PhysicsFactory::ReleaseActor(physics::Actor*& actor)
{
    if (!actor)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    ActorUserData* data = PhysicsSystem::GetActorUserData(actor);
    GAME_ASSERT(data);
    delete data;
    actor->SetUserData(nullptr);
    PhysicsSystem::Get()->QueueActorRelease(actor);
    actor = nullptr;
}

void PhysicsFactory::RegisterActor(physics::Actor* actor)
{
    if (!actor)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    if (IsRegisteredActor(actor))
    {
        GAME_ASSERT_FAIL();
        return;
    }
    m_liveActors.insert(actor);
    for (const physics::Shape* shape : actor->Shapes())
        Track(m_liveShapes, shape, true);
}

void PhysicsFactory::UnregisterActor(physics::Actor* actor)
{
    if (!actor)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    Track<physics::Actor>(m_liveActors, actor, false);
    for (const physics::Shape* shape : actor->Shapes())
        Track(m_liveShapes, shape, false);
}

bool PhysicsFactory::IsRegisteredActor(const physics::Actor* actor) const
{
    return m_liveActors.count(actor) != 0;
}

bool PhysicsFactory::IsRegisteredShape(const physics::Shape* shape) const
{
    return m_liveShapes.count(shape) != 0;
}

namespace
{
bool IsPlayerCharacter(const Person& person)
{
    const MID player = IntroSystem::Get()->GetPlayerMID();
    return player != 0 && player == person.GetMID();
}

float SlopeLimitCosine(float degrees)
{
    return std::cos(Ogre::Degree(degrees).valueRadians());
}
}

bool PhysicsFactory::DescribePersonController(const Person& person, const Scene& scene, physics::ControllerDesc& desc,
                                              float& groundOffset)
{
    const PersonMovementData& data = *person.GetMovementData();
    // The scale of the person's scene node (the scene's character scale
    // before the node exists).
    const Ogre::SceneNode* node = person.GetSceneNode();
    const Ogre::Vector3 s = node ? node->getScale() : Ogre::Vector3(scene.GetCharacterScale());
    const float walkable = person.GetPathData()->deg_max_walkable_slope;
    const bool player = IsPlayerCharacter(person);
    const bool landscape = scene.GetKind() == Scene::KindLandscape;
    const bool station = scene.GetKind() == Scene::KindStation;
    // A person entering the scene stands where it was stored.
    desc.position = PhysicsSystem::ToPhysics(person.GetStoredPosition());
    desc.skinWidth = 0.1f;

    if (data.HasBoxSize())
    {
        desc.shape = physics::ControllerShape::Box;
        desc.halfExtents =
            physics::Vec3(s.x * data.box_width * 0.5f, s.y * data.box_height * 0.5f, s.z * data.box_depth * 0.5f);
        desc.stepOffset = data.box_height * 0.5f;
        // A box is more forgiving only for others on a planet's surface.
        desc.slopeLimit = SlopeLimitCosine(!player && landscape ? walkable + 20.0f : walkable);
        groundOffset = -data.box_height * 0.5f;
        return true;
    }

    float height = 0.0f;
    float radius = 0.0f;
    if (data.HasCapsuleSize())
    {
        height = s.y * data.capsule_height;
        radius = s.z * data.capsule_radius;
    }
    else
    {
        Ogre::Entity* entity = person.GetEntity();
        if (!entity)
        {
            GAME_ASSERT_FAIL();
            return false;
        }
        const float h = entity->getBoundingBox().getSize().y;
        height = s.y * h / 3.0f;
        radius = s.z * h / 3.0f;
    }
    const Station* home = station ? const_cast<Scene&>(scene).AsStation() : nullptr;
    if (home && home->GetFaction() == person.GetFaction())
    {
        // Station crews are thinner, at the same total height, to get
        // through their own corridors.
        const float thinner = 0.7f * radius;
        height += 2.0f * (radius - thinner);
        radius = thinner;
    }
    desc.shape = physics::ControllerShape::Capsule;
    desc.height = height;
    desc.radius = radius;
    desc.slopeLimit = SlopeLimitCosine(!player || landscape ? walkable + 20.0f : walkable);
    desc.stepOffset = (2.0f * radius + height) * 0.33f * (station ? 1.5f : 1.0f);
    groundOffset = -(height * 0.5f + radius);
    return true;
}

void PhysicsFactory::CreatePersonController(Person* person, Scene* scene)
{
    if (!person || !scene || !scene->GetPhysicsScene() || !person->GetSceneNode())
    {
        GAME_ASSERT_FAIL();
        return;
    }
    physics::World* world = scene->GetPhysicsScene();
    PersonMovementData& data = *person->GetMovementData();

    physics::ControllerDesc desc;
    float groundOffset = 0.0f;
    if (!DescribePersonController(*person, *scene, desc, groundOffset))
        return;
    const int override = person->Body().GetCollisionGroupOverride();
    desc.group = static_cast<uint32_t>(override != 0 ? override : static_cast<int>(CollisionGroup_CollidablePerson));
    desc.groupsMask = m_normalGroupsMask;
    // Only capsules report what they touch.
    desc.hitReport = desc.shape == physics::ControllerShape::Capsule ? PhysicsSystem::Get() : nullptr;
    ActorUserData* record = new ActorUserData(static_cast<Mobile*>(person));
    desc.userData = record;

    std::string error;
    physics::CharacterController* controller = world->CreateController(desc, &error);
    if (!controller)
    {
        GAME_ASSERT_FAIL();
        LogErr("PhysicsFactory::CreatePersonController: " + error, 2);
        delete record;
        return;
    }
    person->SetPhysicsOffset(Ogre::Vector3(0.0f, groundOffset + data.ground_offset_tweak, 0.0f));

    physics::Actor* actor = &controller->GetActor();
    RegisterActor(actor);

    if (physics::Actor* old = person->Body().GetActor())
    {
        GAME_ASSERT_FAIL();
        ReleaseActor(old);
    }
    person->Body().SetActor(actor);

    if (data.GetController())
        GAME_ASSERT_FAIL();
    data.SetController(controller);

    if (data.HasExtendedBulletBox())
    {
        if (data.GetExtendedBulletBox())
        {
            GAME_ASSERT_FAIL();
            return;
        }
        physics::ActorDesc boxDesc;
        boxDesc.type = physics::ActorType::Dynamic;
        boxDesc.pose.position = desc.position;
        physics::ShapeDesc box;
        box.type = physics::ShapeType::Box;
        box.halfExtents = PhysicsSystem::ToPhysics(data.extended_bullet_physics_box * 0.5f);
        box.group = CollisionGroup_ExtendedBulletPhysics;
        boxDesc.shapes.push_back(box);
        physics::Actor* bulletBox =
            CreateActor(world, boxDesc, ActorUserData::ForExtendedBulletPhysics(static_cast<Mobile*>(person)));
        if (bulletBox)
            bulletBox->SetKinematic(true);
        data.SetExtendedBulletBox(bulletBox);
    }
}

void PhysicsFactory::ReleasePersonController(Person* person)
{
    if (!person)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    PersonMovementData& data = *person->GetMovementData();
    // A destroyed physics world took the controller and the box with it.
    if (data.GetController() && !IsRegisteredActor(person->Body().GetActor()))
    {
        data.SetController(nullptr);
        person->Body().SetActor(nullptr);
    }
    if (data.GetExtendedBulletBox() && !IsRegisteredActor(data.GetExtendedBulletBox()))
        data.SetExtendedBulletBox(nullptr);
    if (physics::CharacterController* controller = data.GetController())
    {
        physics::Actor* actor = &controller->GetActor();
        UnregisterActor(actor);
        delete PhysicsSystem::GetActorUserData(actor);
        actor->SetUserData(nullptr);
        controller->GetWorld().ReleaseController(controller);
        data.SetController(nullptr);
        person->Body().SetActor(nullptr);
    }
    if (physics::Actor* box = data.GetExtendedBulletBox())
    {
        ActorUserData* record = PhysicsSystem::GetActorUserData(box);
        GAME_ASSERT(record);
        delete record;
        box->SetUserData(nullptr);
        PhysicsSystem::Get()->QueueActorRelease(box);
        data.SetExtendedBulletBox(nullptr);
    }
}

// --- Cooked meshes and physics-editor files -------------------------------

namespace
{
// Terrain tiles span at most this many vertices per side.
constexpr int kLandscapeTileSpan = 256;
// The most vertices a cooked tile may have (256 x 256).
constexpr size_t kMaxTileVertices = 65536;

// The file in the cache folder that stands for a cooked-file name: its part
// below the physics folder, or else its last component.
std::string CachePathFor(const std::string& name)
{
    const std::string physicsFolder = PhysicsSystem::ApplyPhysicsFolder("");
    std::string relative = name.compare(0, physicsFolder.size(), physicsFolder) == 0
                               ? name.substr(physicsFolder.size())
                               : name.substr(name.find_last_of('/') + 1);
    if (!IsSafeRelativePath(relative))
        relative = name.substr(name.find_last_of('/') + 1);
    const std::string folder = PhysicsFactory::GetCookedCacheFolder();
    return folder.empty() || relative.empty() ? std::string() : folder + "/" + relative;
}
}

std::string PhysicsFactory::GetCookedCacheFolder()
{
    std::string base = SaveGames::Get()->GetLocalAppDataFolder();
    if (base.empty())
    {
        const std::string localData = os::GetLocalDataFolder();
        if (localData.empty())
            return std::string();
        base = localData + "/" + kGameTitle;
    }
    return base + "/physics";
}

std::string PhysicsFactory::GetCookedMeshFileName(const std::string& meshName)
{
    return PhysicsSystem::ApplyPhysicsFolder(meshName + ".cooked");
}

std::string PhysicsFactory::GetLandscapeTileFileName(const std::string& landscapeName, int firstColumn, int firstRow)
{
    return PhysicsSystem::ApplyPhysicsFolder("Landscape_" + landscapeName + "_" + std::to_string(firstColumn) + "_" +
                                             std::to_string(firstRow) + ".cooked");
}

PhysicsFactory::MeshPtr PhysicsFactory::FindCookedMesh(const std::string& name) const
{
    auto found = m_cookedMeshes.find(name);
    return found == m_cookedMeshes.end() ? nullptr : found->second;
}

void PhysicsFactory::AddCookedMesh(const std::string& name, const MeshPtr& mesh)
{
    GAME_ASSERT(mesh);
    if (mesh)
        m_cookedMeshes[name] = mesh;
}

PhysicsFactory::MeshPtr PhysicsFactory::LoadCookedMesh(const std::string& name)
{
    for (const std::string& path : {name, CachePathFor(name)})
    {
        if (path.empty())
            continue;
        bool exists = false;
        std::string error;
        MeshPtr mesh = physics::LoadCookedMesh(path, &error, &exists);
        if (!exists)
            continue;
        if (!mesh)
        {
            GAME_ASSERT_FAIL();
            LogErr("PhysicsFactory::LoadCookedMesh: " + error, 2);
            return nullptr;
        }
        AddCookedMesh(name, mesh);
        return mesh;
    }
    return nullptr;
}

PhysicsFactory::MeshPtr PhysicsFactory::CookTriangles(const std::string& name, const physics::TriangleMeshData& data)
{
    const std::string path = CachePathFor(name);
    if (path.empty())
    {
        GAME_ASSERT_FAIL();
        LogErr("PhysicsFactory: no folder to cook " + name + " into", 2);
        return nullptr;
    }
    const size_t slash = path.find_last_of('/');
    if (!SaveGames::DirectoryExists(path.substr(0, slash)))
        SaveGames::CreateDirectory(path.substr(0, slash));
    std::string error;
    if (!physics::WriteCookedMeshFile(path, data, &error))
    {
        GAME_ASSERT_FAIL();
        LogErr("PhysicsFactory: cooking " + name + " failed: " + error, 2);
        return nullptr;
    }
    MeshPtr mesh = physics::LoadCookedMesh(path, &error);
    if (!mesh)
    {
        GAME_ASSERT_FAIL();
        LogErr("PhysicsFactory: reading back " + path + " failed: " + error, 2);
        return nullptr;
    }
    AddCookedMesh(name, mesh);
    return mesh;
}

PhysicsFactory::MeshPtr PhysicsFactory::CookMesh(const std::string& name, const Ogre::Mesh& mesh)
{
    std::vector<Ogre::Vector3> vertices;
    std::vector<uint32_t> indices;
    DetectSystem::GetMeshInformation(mesh, Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY, Ogre::Vector3::UNIT_SCALE,
                                     vertices, indices);
    if (vertices.size() < 3 || indices.size() < 3)
    {
        GAME_ASSERT_FAIL();
        LogErr("PhysicsFactory::CookMesh: " + mesh.getName() + " has too few vertices or indices", 2);
        return nullptr;
    }
    GAME_ASSERT(indices.size() % 3 == 0);
    GAME_ASSERT(vertices.size() <= kMaxTileVertices);

    physics::TriangleMeshData data;
    data.vertices.reserve(vertices.size());
    for (const Ogre::Vector3& v : vertices)
        data.vertices.emplace_back(v.x, v.y, v.z);
    data.indices = std::move(indices);
    return CookTriangles(name, data);
}

PhysicsFactory::MeshPtr PhysicsFactory::GetTriangleMesh(const std::string& meshName)
{
    // The name becomes the cooked file's path: it stays inside the media.
    if (!IsSafeRelativePath(meshName))
    {
        LogErr("PhysicsFactory: refused the physics mesh name \"" + meshName + "\"", 2);
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    const std::string name = GetCookedMeshFileName(meshName);
    if (MeshPtr mesh = FindCookedMesh(name))
        return mesh;
    if (MeshPtr mesh = LoadCookedMesh(name))
        return mesh;
    Ogre::MeshPtr mesh;
    try
    {
        mesh = Ogre::MeshManager::getSingleton().load(meshName, "General");
    }
    catch (const Ogre::Exception& e)
    {
        LogErr("PhysicsFactory::GetTriangleMesh: " + e.getDescription(), 2);
    }
    if (!mesh)
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    return CookMesh(name, *mesh);
}

std::vector<std::pair<int, int>> PhysicsFactory::GetLandscapeTileRanges(int terrainSize)
{
    std::vector<std::pair<int, int>> ranges;
    const int span = std::min(terrainSize, kLandscapeTileSpan);
    if (span < 2)
        return ranges;
    for (int start = 0; start < terrainSize - 1; start += span - 1)
        ranges.emplace_back(start, std::min(start + span - 1, terrainSize - 1));
    return ranges;
}

physics::TriangleMeshData PhysicsFactory::MakeLandscapeTileData(int firstColumn, int lastColumn, int firstRow,
                                                                int lastRow, float cellSize,
                                                                const std::function<float(float, float)>& heightAt)
{
    physics::TriangleMeshData data;
    const int width = lastColumn - firstColumn + 1;
    const int depth = lastRow - firstRow + 1;
    if (width < 1 || depth < 1)
        return data;
    data.vertices.reserve(size_t(width) * size_t(depth));
    for (int z = firstRow; z <= lastRow; ++z)
    {
        for (int x = firstColumn; x <= lastColumn; ++x)
        {
            const float wx = float(x) * cellSize;
            const float wz = float(z) * cellSize;
            data.vertices.emplace_back(wx, heightAt(wx, wz), wz);
        }
    }
    data.indices.reserve(size_t(width - 1) * size_t(depth - 1) * 6);
    for (int z = firstRow; z < lastRow; ++z)
    {
        for (int n = 0; n < width - 1; ++n)
        {
            // m is the vertex (n, z), o the one on the next row; the diagonal
            // of the cell turns from row to row.
            const uint32_t m = uint32_t((z - firstRow) * width + n);
            const uint32_t o = m + uint32_t(width);
            const uint32_t odd[6] = {m, o, m + 1, o, o + 1, m + 1};
            const uint32_t even[6] = {m, o + 1, m + 1, m, o, o + 1};
            const uint32_t* cell = (z % 2 != 0) ? odd : even;
            data.indices.insert(data.indices.end(), cell, cell + 6);
        }
    }
    return data;
}

PhysicsFactory::MeshPtr PhysicsFactory::CookLandscapeTile(const std::string& name, const Landscape* landscape,
                                                          int firstColumn, int lastColumn, int firstRow, int lastRow)
{
    if (!landscape || !landscape->GetTerrainGroup() || !landscape->GetTerrain())
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    const size_t vertexCount =
        size_t(std::max(lastColumn - firstColumn + 1, 0)) * size_t(std::max(lastRow - firstRow + 1, 0));
    if (vertexCount > kMaxTileVertices)
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    const int terrainSize = landscape->GetTerrainSize();
    if (vertexCount < 3 || terrainSize < 2)
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    const float cellSize = landscape->GetTerrainWorldSize() / float(terrainSize - 1);
    const physics::TriangleMeshData data =
        MakeLandscapeTileData(firstColumn, lastColumn, firstRow, lastRow, cellSize, [landscape](float x, float z) {
            // The terrain itself: the tiles reach its edges, where the
            // landscape's own height query answers no height.
            return landscape->GetTerrain()->getHeightAtWorldPosition(x, 0.0f, z);
        });
    return CookTriangles(name, data);
}

physics::Actor* PhysicsFactory::CreateLandscapeActor(Landscape* landscape)
{
    if (!landscape || !landscape->GetPhysicsScene())
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    const bool recalc = OptionSystem::Get()->m_alwaysRecalcLandscapePhysics;
    const std::vector<std::pair<int, int>> ranges = GetLandscapeTileRanges(landscape->GetTerrainSize());

    physics::ActorDesc desc;
    desc.type = physics::ActorType::Static;
    for (const std::pair<int, int>& columns : ranges)
    {
        for (const std::pair<int, int>& rows : ranges)
        {
            const std::string name = GetLandscapeTileFileName(landscape->GetName(), columns.first, rows.first);
            MeshPtr mesh = recalc ? nullptr : LoadCookedMesh(name);
            if (!mesh)
                mesh = CookLandscapeTile(name, landscape, columns.first, columns.second, rows.first, rows.second);
            if (!mesh)
            {
                GAME_ASSERT_FAIL();
                LogErr("PhysicsFactory::CreateLandscapeActor: no terrain tile " + name, 2);
                return nullptr;
            }
            physics::ShapeDesc shape;
            shape.type = physics::ShapeType::TriangleMesh;
            shape.mesh = mesh;
            shape.group = CollisionGroup_CollidableTerrain;
            desc.shapes.push_back(std::move(shape));
        }
    }
    if (desc.shapes.empty())
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    physics::Actor* actor = CreateActor(landscape->GetPhysicsScene(), desc, new ActorUserData(landscape));
    landscape->SetActor(actor);
    return actor;
}

ScytheScene* PhysicsFactory::LoadScytheFile(const std::string& path)
{
    auto found = m_scytheFiles.find(path);
    if (found != m_scytheFiles.end())
        return found->second.get();
    LogMsg("LoadScytheFile " + path, 2);
    auto scene = std::make_unique<ScytheScene>();
    m_scytheLoader.ReadFile(*scene, path);
    ScytheScene* result = scene.get();
    m_scytheFiles[path] = std::move(scene);
    return result;
}

void PhysicsFactory::ReleaseScytheFiles()
{
    m_scytheFiles.clear();
    m_scytheLoader.ForgetBuiltActors();
}

void PhysicsFactory::ReleaseCookedMeshes()
{
    m_cookedMeshes.clear();
}

physics::World* PhysicsFactory::SceneWorld(Scene* scene)
{
    physics::World* world = scene ? scene->GetPhysicsScene() : nullptr;
    GAME_ASSERT(world);
    return world;
}

physics::Actor* PhysicsFactory::CreateShapeActor(physics::World* world, ActorType type, const physics::Pose& pose,
                                                 const physics::ShapeDesc& shape, ActorUserData* userData,
                                                 uint32_t flags)
{
    physics::ActorDesc desc;
    desc.type = type;
    desc.pose = pose;
    desc.flags = flags;
    desc.shapes.push_back(shape);
    return CreateActor(world, desc, userData);
}

physics::Actor* PhysicsFactory::CreateMobilePhysics(Mobile* mobile, Scene* scene, bool kinematic)
{
    if (!mobile)
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    if (mobile->IsDestroyed() || mobile->IsDeleteQueued())
        return nullptr;
    if (mobile->Body().GetActor())
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    physics::World* world = SceneWorld(scene);
    if (!world)
        return nullptr;
    if (!mobile->Look().GetScythe().empty())
        return CreateMobileScytheActor(mobile, scene, kinematic);
    if (!mobile->Look().GetPhysicsMesh().empty())
        return CreateMobileMeshActor(mobile, scene, kinematic, mobile->Look().GetPhysicsMesh());

    // A ship with a shield collides at its shield bubble; anything else at
    // the x of its entity's bounding-box corner.
    const Ship* ship = mobile->IsMobileType(MobileType_Ship) ? mobile->AsShip() : nullptr;
    const Ogre::Entity* entity = mobile->GetEntity();
    if (!entity)
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    const auto* shield = ship ? static_cast<const Shield*>(ship->GetComponent(ShipComponent_Shield)) : nullptr;
    const float shieldRadius = shield ? shield->GetRadius() : 0.0f;
    const float size = shieldRadius != 0.0f ? shieldRadius : entity->getBoundingBox().getMaximum().x;

    physics::ShapeDesc shape;
    if (ship && ship->IsBattleship())
    {
        // A capsule lying along the ship's length.
        const Ogre::Vector3 box = entity->getBoundingBox().getSize();
        shape.type = ShapeType::Capsule;
        shape.radius = (box.x + box.y) * 0.25f * 1.1f;
        shape.height = box.z - 2.0f * 1.1f * shape.radius;
        shape.localPose.orientation = physics::Quat::FromAxisAngle(physics::Vec3(1.0f, 0.0f, 0.0f), 1.5707963f);
        shape.group = GroupFor(mobile, CollisionGroup_CollidableMovable);
    }
    else
    {
        shape = MakeSphere(
            size, GroupFor(mobile, kinematic ? CollisionGroup_CollidableNonMovable : CollisionGroup_CollidableMovable));
    }
    const uint32_t flags = ship ? physics::ActorFlag::DisableGravity : 0u;
    physics::Actor* actor = CreateShapeActor(world, kinematic ? ActorType::Kinematic : ActorType::Dynamic,
                                             MobilePose(mobile), shape, new ActorUserData(mobile), flags);
    mobile->Body().SetActor(actor);
    return actor;
}

void PhysicsFactory::AdoptBuiltActor(physics::Actor* actor, ActorUserData* userData)
{
    RegisterActor(actor);
    for (physics::Shape* shape : actor->Shapes())
        shape->SetGroupsMask(m_normalGroupsMask);
    actor->SetUserData(userData);
    if (actor->IsDynamic() && actor->GetWorld().Gravity().LengthSquared() == 0.0f)
    {
        actor->SetLinearDamping(0.0f);
        actor->SetAngularDamping(0.0f);
    }
}

const ScytheScene* PhysicsFactory::LoadPhysicsFolderFile(const std::string& fileName)
{
    // The name comes from data and saves: it must stay inside the physics folder.
    if (!IsSafeRelativePath(fileName))
    {
        LogErr("PhysicsFactory: refused the physics file name \"" + fileName + "\"", 2);
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    return LoadScytheFile(PhysicsSystem::ApplyPhysicsFolder(fileName));
}

physics::Actor* PhysicsFactory::BuildRecords(const ScytheScene& file, physics::World& world, const physics::Pose& pose,
                                             const std::function<bool(ScytheActorRecord&, size_t)>& prepare,
                                             bool giveUpOnFailure)
{
    physics::Actor* result = nullptr;
    for (size_t i = 0; i < file.actors.size(); ++i)
    {
        // A copy: the cached file keeps its values.
        ScytheActorRecord record = file.actors[i];
        if (!prepare(record, i))
            continue;
        physics::Actor* actor = m_scytheLoader.BuildActor(record, world, pose.position, pose.orientation);
        if (!actor && giveUpOnFailure)
        {
            GAME_ASSERT_FAIL();
            if (result)
                AdoptBuiltActor(result, nullptr);
            return nullptr;
        }
        if (!actor)
            continue;
        // Every actor but the last one stays without a record.
        if (result)
            AdoptBuiltActor(result, nullptr);
        result = actor;
    }
    return result;
}

physics::Actor* PhysicsFactory::CreateMobileScytheActor(Mobile* mobile, Scene* scene, bool kinematic)
{
    physics::World* world = SceneWorld(scene);
    if (!world)
        return nullptr;
    const float scale = mobile->Body().GetPhysicsScale();
    if (scale <= 0.0f)
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    const ScytheScene* file = LoadPhysicsFolderFile(mobile->Look().GetScythe());
    if (!file || file->actors.empty())
        return nullptr;
    GAME_ASSERT(file->actors.size() == 1);
    // Built at the object's origin and at its scale.
    auto prepare = [scale](ScytheActorRecord& record, size_t) {
        if (record.shapes.empty() && record.referenceIndex < 0)
        {
            GAME_ASSERT_FAIL();
            return false;
        }
        record.position = physics::Vec3();
        for (ScytheShapeRecord& shape : record.shapes)
        {
            shape.position = shape.position / scale;
            shape.size = shape.size / scale;
        }
        return true;
    };
    physics::Actor* result = BuildRecords(*file, *world, physics::Pose(), prepare, true);
    if (!result)
        return nullptr;
    if (kinematic)
        result->SetKinematic(true);
    if (mobile->Body().GetCollisionGroupOverride() != CollisionGroup_None)
        for (physics::Shape* shape : result->Shapes())
            shape->SetGroup(static_cast<uint32_t>(mobile->Body().GetCollisionGroupOverride()));
    AdoptBuiltActor(result, new ActorUserData(mobile));
    result->SetGlobalPose(MobilePose(mobile));
    mobile->Body().SetActor(result);
    return result;
}

physics::Actor* PhysicsFactory::CreateMobileMeshActor(Mobile* mobile, Scene* scene, bool kinematic,
                                                      const std::string& meshName)
{
    physics::World* world = SceneWorld(scene);
    if (!mobile || !world)
        return nullptr;
    MeshPtr mesh = GetTriangleMesh(meshName);
    if (!mesh)
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    physics::ShapeDesc shape;
    shape.type = ShapeType::TriangleMesh;
    shape.mesh = mesh;
    shape.group = scene->GetKind() == Scene::KindLandscape ? GroupFor(mobile, CollisionGroup_CollidableNonMovable)
                                                           : static_cast<uint32_t>(CollisionGroup_TriangleMesh);
    // Triangle meshes cannot be simulated: in a star system, where the
    // object flies, the actor is moved as a kinematic one.
    const bool moving = kinematic || scene->GetKind() == Scene::KindStellar;
    const uint32_t flags = scene->GetKind() == Scene::KindStellar ? physics::ActorFlag::DisableGravity : 0u;
    physics::Actor* actor = CreateShapeActor(world, moving ? ActorType::Kinematic : ActorType::Static,
                                             MobilePose(mobile), shape, new ActorUserData(mobile), flags);
    if (actor)
        mobile->Body().SetActor(actor);
    return actor;
}

physics::Actor* PhysicsFactory::CreateScytheTrigger(const std::string& path, Trigger* trigger, Scene* scene,
                                                    const Ogre::Vector3& position)
{
    physics::World* world = SceneWorld(scene);
    if (!trigger || !world)
    {
        GAME_ASSERT(trigger);
        return nullptr;
    }
    auto prepare = [](ScytheActorRecord& record, size_t) {
        if (!record.shapes.empty())
        {
            record.shapes.front().triggerOnEnter = true;
            record.shapes.front().triggerOnLeave = true;
        }
        return true;
    };
    physics::Actor* result =
        BuildRecords(*LoadScytheFile(path), *world, physics::Pose(PhysicsSystem::ToPhysics(position)), prepare, false);
    if (!result)
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    for (physics::Shape* shape : result->Shapes())
        shape->SetGroup(CollisionGroup_Trigger);
    AdoptBuiltActor(result, new ActorUserData(trigger));
    trigger->SetActor(result);
    return result;
}

physics::Actor* PhysicsFactory::CreateScytheActor(const Ogre::Quaternion& orientation, const std::string& fileName,
                                                  const Ogre::Vector3& position, Scene* scene)
{
    physics::World* world = SceneWorld(scene);
    if (!world)
        return nullptr;
    const ScytheScene* file = LoadPhysicsFolderFile(fileName);
    if (!file)
        return nullptr;
    if (file->actors.empty())
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    // The first record is scene geometry.
    auto prepare = [](ScytheActorRecord& record, size_t index) {
        if (index == 0)
        {
            record.collisionGroup = CollisionGroup_CollidableEnvironment;
            for (ScytheShapeRecord& shape : record.shapes)
                shape.collisionGroup = CollisionGroup_CollidableEnvironment;
        }
        return true;
    };
    physics::Actor* result = BuildRecords(
        *file, *world, physics::Pose(PhysicsSystem::ToPhysics(position), PhysicsSystem::ToPhysics(orientation)),
        prepare, false);
    if (result)
        AdoptBuiltActor(result, ActorUserData::ForPagedGeometry());
    return result;
}

physics::Actor* PhysicsFactory::CreateDecorActor(Decor* decor, Scene* scene)
{
    if (!decor || decor->GetActor())
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    if (!decor->HasPhysics())
        return nullptr;
    physics::World* world = SceneWorld(scene);
    if (!world)
        return nullptr;
    const physics::Pose pose(PhysicsSystem::ToPhysics(decor->GetPosition()),
                             PhysicsSystem::ToPhysics(decor->GetRotation()));
    auto makeRecord = [decor]() {
        auto* record = new ActorUserData(decor->GetEntity());
        record->m_bIsObstacle = decor->IsObstacle();
        return record;
    };
    physics::Actor* actor = nullptr;
    if (!decor->GetPhysicsMesh().empty())
    {
        // This mesh collides by a simpler mesh of its own.
        const std::string meshName =
            decor->GetPhysicsMesh() == "TeleporterNew.mesh" ? "TeleporterNewPhysics.mesh" : decor->GetPhysicsMesh();
        MeshPtr mesh = GetTriangleMesh(meshName);
        if (!mesh)
        {
            GAME_ASSERT_FAIL();
            return nullptr;
        }
        physics::ShapeDesc shape;
        shape.type = ShapeType::TriangleMesh;
        shape.mesh = mesh;
        shape.group = CollisionGroup_CollidableEnvironment;
        actor = CreateShapeActor(world, decor->IsKinematic() ? ActorType::Kinematic : ActorType::Static, pose, shape,
                                 makeRecord());
    }
    else
    {
        GAME_ASSERT(!decor->IsKinematic());
        const ScytheScene* file = LoadPhysicsFolderFile(decor->GetPhysicsScythe());
        if (!file || file->actors.empty())
        {
            GAME_ASSERT_FAIL();
            return nullptr;
        }
        auto prepare = [](ScytheActorRecord& record, size_t) {
            record.collisionGroup = CollisionGroup_CollidableEnvironment;
            for (ScytheShapeRecord& shape : record.shapes)
                shape.collisionGroup = CollisionGroup_CollidableEnvironment;
            return true;
        };
        actor = BuildRecords(*file, *world, pose, prepare, false);
        if (actor)
            AdoptBuiltActor(actor, makeRecord());
    }
    decor->SetActor(actor);
    return actor;
}

void PhysicsFactory::ReleaseDecorActor(Decor* decor)
{
    ReleaseKept(decor, &Decor::GetActor, &Decor::SetActor, false);
}

physics::Actor* PhysicsFactory::CreateTriangleMeshActor(const Ogre::Mesh& mesh, const Ogre::Quaternion& orientation,
                                                        const Ogre::Vector3& position, Scene* scene)
{
    physics::World* world = SceneWorld(scene);
    if (!world)
        return nullptr;
    MeshPtr triangles = GetTriangleMesh(mesh.getName());
    if (!triangles)
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    physics::ShapeDesc shape;
    shape.type = ShapeType::TriangleMesh;
    shape.mesh = triangles;
    shape.group = CollisionGroup_CollidableEnvironment;
    return CreateShapeActor(world, ActorType::Static,
                            physics::Pose(PhysicsSystem::ToPhysics(position), PhysicsSystem::ToPhysics(orientation)),
                            shape, ActorUserData::ForPagedGeometry());
}

physics::Actor* PhysicsFactory::CreateAtMobile(Mobile* mobile, Scene* scene, ActorType type,
                                               const physics::ShapeDesc& shape)
{
    physics::World* world = SceneWorld(scene);
    if (!mobile || !world)
    {
        GAME_ASSERT(mobile);
        return nullptr;
    }
    return CreateShapeActor(world, type, MobilePose(mobile), shape, new ActorUserData(mobile));
}

physics::Actor* PhysicsFactory::CreateMobileStaticSphere(Mobile* mobile, float radius, Scene* scene)
{
    physics::Actor* actor =
        CreateAtMobile(mobile, scene, ActorType::Static, MakeSphere(radius, CollisionGroup_NonCollidable));
    if (actor)
        mobile->Body().SetActor(actor);
    return actor;
}

physics::Actor* PhysicsFactory::CreateMobileSphereActor(Mobile* mobile, Scene* scene, float radius)
{
    physics::Actor* actor =
        CreateAtMobile(mobile, scene, ActorType::Static, MakeSphere(radius, CollisionGroup_Trigger, kTriggerFlags));
    if (actor)
        mobile->Body().SetSecondActor(actor);
    return actor;
}

physics::Actor* PhysicsFactory::CreateMobileTriggerBox(const Ogre::Vector3& size, Mobile* mobile, Scene* scene)
{
    physics::Actor* actor =
        CreateAtMobile(mobile, scene, ActorType::Static,
                       MakeBox(PhysicsSystem::ToPhysics(size * 0.5f), CollisionGroup_Trigger, kTriggerFlags));
    if (actor)
        mobile->Body().SetSecondActor(actor);
    return actor;
}

physics::Actor* PhysicsFactory::CreateHullBoxActor(Mobile* mobile, Scene* scene, const Ogre::Vector3& centre,
                                                   const Ogre::Vector3& halfExtents)
{
    physics::World* world = SceneWorld(scene);
    if (!mobile || !mobile->GetEntity() || !world)
    {
        GAME_ASSERT(mobile && mobile->GetEntity());
        return nullptr;
    }
    physics::ShapeDesc shape = MakeBox(PhysicsSystem::ToPhysics(halfExtents), CollisionGroup_CollidableEnvironment);
    shape.localPose = physics::Pose(PhysicsSystem::ToPhysics(centre));
    return CreateShapeActor(world, ActorType::Static, MobilePose(mobile), shape,
                            new ActorUserData(mobile->GetEntity()));
}

physics::Actor* PhysicsFactory::CreateExtendedPhysics(const Ogre::Vector3& position, Mobile* mobile, float radius)
{
    if (!mobile || !SceneSystem::Get()->IsCurrentScene(mobile->GetScene()))
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    physics::World* world = SceneWorld(mobile->GetScene());
    if (!world)
        return nullptr;
    ActorUserData* data = new ActorUserData(mobile);
    data->m_bIgnorePhysicsPosUpdates = true;
    return CreateShapeActor(world, ActorType::Static, physics::Pose(PhysicsSystem::ToPhysics(position)),
                            MakeSphere(radius, CollisionGroup_CollidableNonMovable), data);
}

physics::Actor* PhysicsFactory::CreateShieldActor(Mobile* mobile, Scene* scene)
{
    physics::World* world = SceneWorld(scene);
    if (!mobile || !world)
    {
        GAME_ASSERT(mobile);
        return nullptr;
    }
    return CreateShapeActor(world, ActorType::Kinematic, MobilePose(mobile),
                            MakeBox(physics::Vec3(1.0f, 1.2f, 0.5f), CollisionGroup_Shield),
                            new ActorUserData(mobile->GetMID()));
}

physics::Actor* PhysicsFactory::CreateEntityBoxActor(Mobile* mobile, Scene* scene, uint32_t group, uint32_t flags)
{
    physics::World* world = SceneWorld(scene);
    if (!mobile || !world || !mobile->GetEntity())
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    physics::Actor* actor =
        CreateShapeActor(world, ActorType::Dynamic, MobilePose(mobile),
                         MakeBox(EntityHalfExtents(mobile->GetEntity()), group), new ActorUserData(mobile), flags);
    mobile->Body().SetActor(actor);
    return actor;
}

physics::Actor* PhysicsFactory::CreateFlierActor(Scene* scene, Mobile* flier)
{
    physics::Actor* actor =
        CreateEntityBoxActor(flier, scene, CollisionGroup_Flier, physics::ActorFlag::DisableGravity);
    if (actor)
    {
        actor->SetLinearDamping(0.0f);
        actor->SetAngularDamping(0.0f);
    }
    return actor;
}

physics::Actor* PhysicsFactory::CreateBulletActor(Bullet* bullet, Scene* scene)
{
    // Shots are small: a radius of nothing would make no shape.
    constexpr float kLeastRadius = 0.05f;
    physics::World* world = SceneWorld(scene);
    if (!bullet || !world || !bullet->m_weapon)
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    physics::ActorDesc desc;
    desc.type = ActorType::Dynamic;
    desc.pose = physics::Pose(PhysicsSystem::ToPhysics(bullet->GetPosition()), physics::Quat());
    desc.linearVelocity = PhysicsSystem::ToPhysics(bullet->m_velocity);
    // In the bullet group: shots never touch each other, and what they
    // touch (terrain, ships, props) comes to the bullet hit handlers
    // through the contacts.
    desc.shapes.push_back(MakeSphere(std::max(bullet->m_weapon->m_bulletRadius, kLeastRadius), CollisionGroup_Bullet));
    desc.contactReportFlags = physics::ContactEvent::StartTouch;
    bullet->m_physicsObject = CreateActor(world, desc, new ActorUserData(bullet));
    return bullet->m_physicsObject;
}

void PhysicsFactory::ReleaseBulletActor(Bullet* bullet)
{
    if (!bullet || !bullet->m_physicsObject)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    ReleaseActor(bullet->m_physicsObject);
}

physics::Actor* PhysicsFactory::CreateDebrisActor(Debris* debris, Scene* scene, const Ogre::Vector3& position,
                                                  const Ogre::Quaternion& orientation, const Ogre::Vector3& velocity)
{
    physics::World* world = SceneWorld(scene);
    if (!debris || !world || !debris->GetEntity())
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    physics::ActorDesc desc;
    desc.type = ActorType::Dynamic;
    desc.pose = physics::Pose(PhysicsSystem::ToPhysics(position), PhysicsSystem::ToPhysics(orientation));
    desc.linearVelocity = PhysicsSystem::ToPhysics(velocity);
    desc.shapes.push_back(MakeBox(EntityHalfExtents(debris->GetEntity()), CollisionGroup_CollidableMovable));
    physics::Actor* actor = CreateActor(world, desc, new ActorUserData(debris));
    debris->SetActor(actor);
    return actor;
}

physics::Actor* PhysicsFactory::CreateSphereTrigger(const Ogre::Vector3& position, Trigger* trigger, Scene* scene,
                                                    float radius)
{
    physics::World* world = SceneWorld(scene);
    if (!trigger || !world)
    {
        GAME_ASSERT(trigger);
        return nullptr;
    }
    physics::Actor* actor =
        CreateShapeActor(world, ActorType::Static, physics::Pose(PhysicsSystem::ToPhysics(position)),
                         MakeSphere(radius, CollisionGroup_Trigger, kTriggerFlags), new ActorUserData(trigger));
    trigger->SetActor(actor);
    return actor;
}

physics::Actor* PhysicsFactory::CreateBoxTrigger(const Ogre::Vector3& position, const Ogre::Vector3& size,
                                                 Trigger* trigger, Scene* scene)
{
    physics::World* world = SceneWorld(scene);
    if (!trigger || !world)
    {
        GAME_ASSERT(trigger);
        return nullptr;
    }
    physics::Actor* actor =
        CreateShapeActor(world, ActorType::Static, physics::Pose(PhysicsSystem::ToPhysics(position)),
                         MakeBox(PhysicsSystem::ToPhysics(size * 0.5f), CollisionGroup_Trigger, kTriggerFlags),
                         new ActorUserData(trigger));
    trigger->SetActor(actor);
    return actor;
}

void PhysicsFactory::ReleaseMobileActor(Mobile* mobile)
{
    ReleaseKept(mobile ? &mobile->Body() : nullptr, &MobileBody::GetActor, &MobileBody::SetActor, false);
}

void PhysicsFactory::ReleaseMobileSecondActor(Mobile* mobile)
{
    ReleaseKept(mobile ? &mobile->Body() : nullptr, &MobileBody::GetSecondActor, &MobileBody::SetSecondActor, false);
}

void PhysicsFactory::ReleaseTriggerActor(Trigger* trigger)
{
    ReleaseKept(trigger, &Trigger::GetActor, &Trigger::SetActor, true);
}

void PhysicsFactory::ReleaseDebrisActor(Debris* debris)
{
    ReleaseKept(debris, &Debris::GetActor, &Debris::SetActor, true);
}

void PhysicsFactory::ReleaseFlierActor(Mobile* flier)
{
    ReleaseKept(flier ? &flier->Body() : nullptr, &MobileBody::GetActor, &MobileBody::SetActor, true);
}

void PhysicsFactory::ReleaseShieldActor(physics::Actor*& actor)
{
    ReleaseActor(actor);
}
