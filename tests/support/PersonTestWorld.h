#pragma once
// A current scene of a chosen kind with its physics world, every system of
// the game (created, not initialised), person templates from the game's
// person.xml, and helpers to build ground, ramps, steps and persons. The
// walking benchmark uses it too.
#include <cmath>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <OgreDataStream.h>
#include <OgreMath.h>
#include <OgreParticleSystemManager.h>
#include <OgreResourceGroupManager.h>
#include <OgreRoot.h>
#include <Terrain/OgreTerrain.h>
#include <Terrain/OgreTerrainGroup.h>

#include "items/ItemFactory.h"
#include "support/SceneSupport.h"
#include "ai/PathData.h"
#include "core/LogSystem.h"
#include "core/TimeSystem.h"
#include "input/InputSystem.h"
#include "objects/Person.h"
#include "objects/PersonFactory.h"
#include "physics/ActorUserData.h"
#include "physics/PersonMovementData.h"
#include "physics/PhysicsFactory.h"
#include "physics/PhysicsSystem.h"
#include "platform/physics/World.h"
#include "platform/physics/TriangleMesh.h"
#include "render/CameraSystem.h"
#include "support/RenderTestFiles.h"
#include "story/IntroSystem.h"
#include "support/TestSupport.h"
#include "support/TestSystems.h"
#include "world/Landscape.h"
#include "world/Scene.h"
#include "world/SceneSystem.h"
#include "world/Station.h"

class PersonTestWorld
{
public:
    // In a window (under Xvfb) the scene can be drawn.
    explicit PersonTestWorld(int kind = Scene::KindNone, float gravity = -9.81f, bool inWindow = false)
    {
        if (kind == Scene::KindLandscape)
            m_scene = std::make_unique<Landscape>();
        else if (kind == Scene::KindStation)
            m_scene = std::make_unique<Station>();
        else
            m_scene = std::make_unique<Scene>();
        m_scene->SetName("test scene");
        // Ogre (without a window unless asked): persons get their mesh,
        // entity and node.
        if (inWindow)
            m_windowRoot = std::make_unique<WindowRoot>(320, 240);
        else
            m_root = std::make_unique<HeadlessRoot>(true);
        m_sceneManager = (m_windowRoot ? m_windowRoot->Get() : m_root->Get())->createSceneManager();
        Ogre::ResourceGroupManager::getSingleton().addResourceLocation(
            std::string(TALMIREK_STAGE_DIR) + "/media/models", "FileSystem", "Models");
        Ogre::ResourceGroupManager::getSingleton().initialiseResourceGroup("Models");
        m_scene->SetSceneManager(m_sceneManager);
        m_scene->SetGravity(gravity);
        // Loaded and current, the place is active as after its activation.
        m_scene->SetActive(true);
        SceneSystem::Get()->SetCurrentScene(m_scene.get());
        m_world = PhysicsFactory::Get()->CreatePhysicsScene(gravity);
        m_scene->SetPhysicsScene(m_world);
    }

    ~PersonTestWorld()
    {
        for (Person* person : m_persons)
        {
            person->RemoveFromScene();
            TakeFromScene(*m_scene, person);
            delete person;
        }
        // What the test made in the scene besides (persons a summons or a
        // place spawned) goes while the scene's physics still holds their
        // bodies and triggers.
        for (const auto& entry : m_scene->GetMobiles())
            if (!entry.second->IsDeleteQueued())
                m_scene->QueueDelete(entry.second, 0.0f);
        m_scene->ProcessDeleteQueue(0.0f, true);
        PhysicsSystem::Get()->HandleDeletionList();
        m_scene->SetPhysicsScene(nullptr);
        PhysicsFactory::Get()->DestroyPhysicsScene(m_world);
        SceneSystem::Get()->SetCurrentScene(nullptr);
        m_scene->SetActive(false);
        m_scene->SetSceneManager(nullptr);
        m_scene.reset();
        m_windowRoot.reset();
        m_root.reset();
    }

    Scene& GetScene() const { return *m_scene; }
    Ogre::SceneManager* GetSceneManager() const { return m_sceneManager; }
    physics::World& World() const { return *m_world; }
    PhysicsSystem& Physics() const { return *PhysicsSystem::Get(); }
    int Asserts() const { return LogSystem::Get()->GetCountedAssertTotal(); }
    std::string LogText() const { return m_log.Text(); }
    // The window of a world made in one.
    const WindowRoot* Window() const { return m_windowRoot.get(); }

    // The game's person templates.
    void LoadGameTemplates() const
    {
        const std::string path = std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/person.xml";
        const std::string items = std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/item.xml";
        ItemFactory::Get()->LoadXML(XML::OpenDocument(items, "items"));
        PersonFactory::Get()->LoadXML(XML::OpenDocument(path, "people"));
        LoadObjectEffects();
    }

    // The particle effects the game's objects carry on their bones (the
    // swamp lizard's mouth motes), as the game's effect script has them.
    static void LoadObjectEffects()
    {
        Ogre::ParticleSystemManager* particles = Ogre::ParticleSystemManager::getSingletonPtr();
        // A world that already read the script (or part of it) keeps it.
        if (!particles || particles->getTemplate("SwampLizardEssence") || particles->getTemplate("Objects/BeaconGlow"))
            return;
        const std::string script = std::string(TALMIREK_SOURCE_DIR) + "/media/materials/object_effects.particle";
        std::ifstream* file = new std::ifstream(script, std::ios::binary);
        Ogre::DataStreamPtr stream(new Ogre::FileStreamDataStream(script, file, true));
        particles->parseScript(stream, Ogre::RGN_DEFAULT);
    }

    // A template of the person mesh with a capsule of that size and the walk
    // speed, and 100 health, as the game's persons have.
    static std::unique_ptr<Person> CapsuleTemplate(float radius, float height, float walkSpeed = 4.0f)
    {
        auto tmpl = std::make_unique<Person>();
        tmpl->SetTemplate(true);
        xmlp::ParseError error;
        tmpl->LoadXML(xmlp::ParseDocument("<person><template>walker</template><mesh>Person.mesh</mesh><health_data>"
                                          "<base_health>100</base_health><health>100</health>"
                                          "<max_health>100</max_health></health_data></person>",
                                          error));
        PersonMovementData& data = *tmpl->GetMovementData();
        data.capsule_radius = radius;
        data.capsule_height = height;
        data.walk_speed = walkSpeed;
        return tmpl;
    }

    // An instance of a template standing in the scene at `position` (the
    // controller's centre), with its controller made.
    Person* AddPerson(const Person& tmpl, const Ogre::Vector3& position)
    {
        Person* person = new Person(tmpl);
        person->SetTemplate(false);
        person->SetStoredPosition(position);
        PutInScene(*m_scene, person);
        person->AddToScene(m_scene.get());
        m_persons.push_back(person);
        return person;
    }

    void Control(const Person* person) const { InputSystem::Get()->SetControlledMID(person->GetMID()); }
    void Watch(const Person* person) const { CameraSystem::Get()->SetWatchedMID(person->GetMID()); }

    // A static box through the factory; terrain boxes stand for a planet's
    // ground in a landscape.
    physics::Actor* AddBox(const Ogre::Vector3& centre, const Ogre::Vector3& half, uint32_t group,
                           const Ogre::Quaternion& orientation = Ogre::Quaternion::IDENTITY, bool obstacle = true) const
    {
        physics::ActorDesc desc;
        desc.type = physics::ActorType::Static;
        desc.pose = physics::Pose(PhysicsSystem::ToPhysics(centre), PhysicsSystem::ToPhysics(orientation));
        physics::ShapeDesc shape;
        shape.type = physics::ShapeType::Box;
        shape.halfExtents = PhysicsSystem::ToPhysics(half);
        shape.group = group;
        desc.shapes.push_back(shape);
        ActorUserData* record = ActorUserData::ForPagedGeometry();
        record->m_bIsObstacle = obstacle;
        return PhysicsFactory::Get()->CreateActor(m_world, desc, record);
    }

    // Flat ground whose top is at y = top (the ground is no obstacle).
    void AddGround(float top = 0.0f, float half = 200.0f, uint32_t group = CollisionGroup_CollidableTerrain) const
    {
        AddBox(Ogre::Vector3(0.0f, top - 1.0f, 0.0f), Ogre::Vector3(half, 1.0f, half), group,
               Ogre::Quaternion::IDENTITY, false);
    }

    // A ramp rising towards -z at `degrees`, whose surface passes through
    // (0, 0, z0) at its foot, `length` long and 20 wide.
    void AddRamp(float degrees, float z0, float length, uint32_t group = CollisionGroup_CollidableTerrain) const
    {
        const float a = Ogre::Degree(degrees).valueRadians();
        const Ogre::Quaternion tilt(Ogre::Radian(a), Ogre::Vector3::UNIT_X);
        // The box's top face centre lies half the length up the slope.
        const Ogre::Vector3 up = tilt * Ogre::Vector3::UNIT_Y;
        const Ogre::Vector3 along = tilt * Ogre::Vector3::NEGATIVE_UNIT_Z;
        const Ogre::Vector3 topCentre = Ogre::Vector3(0.0f, 0.0f, z0) + along * (length * 0.5f);
        AddBox(topCentre - up * 0.5f, Ogre::Vector3(10.0f, 0.5f, length * 0.5f), group, tilt, false);
    }

    // Runs the physics for `seconds` in frames of dt, advancing the game clock.
    void Run(float seconds, float dt = 1.0f / 60.0f, float* lowestY = nullptr,
             const Person* watchedForLowest = nullptr) const
    {
        const int frames = static_cast<int>(std::lround(seconds / dt));
        for (int i = 0; i < frames; ++i)
        {
            TimeSystem::Get()->AddGameTime(dt);
            PhysicsSystem::Get()->Tick(dt);
            if (lowestY && watchedForLowest)
                *lowestY = std::min(*lowestY, watchedForLowest->GetPosition().y);
        }
    }

    static Ogre::Vector3 ControllerPosition(const Person* person)
    {
        return PhysicsSystem::ToOgre(person->GetMovementData()->GetController()->Position());
    }

private:
    ScopedLog m_log;
    // Every system of the game (created, not initialised); they outlive the engine.
    TestSystems m_systems{TestSystems::kAll};
    std::unique_ptr<HeadlessRoot> m_root;
    std::unique_ptr<WindowRoot> m_windowRoot;
    Ogre::SceneManager* m_sceneManager = nullptr;
    std::unique_ptr<Scene> m_scene;
    physics::World* m_world = nullptr;
    std::vector<Person*> m_persons;
};

// A landscape's ground made from a height function over world x and z from 0
// to 128 (or the world size given): the engine terrain that answers height
// and normal questions, and the same surface as a collidable-terrain
// triangle mesh for the controllers.
class TestTerrain
{
public:
    static constexpr int kSize = 65;
    static constexpr float kWorldSize = 128.0f;
    static constexpr float kCell = kWorldSize / (kSize - 1);

    TestTerrain(PersonTestWorld& world, Ogre::SceneManager* sceneManager, std::function<float(float, float)> height,
                float worldSize = kWorldSize)
        : m_options(std::make_unique<Ogre::TerrainGlobalOptions>()),
          m_group(std::make_unique<Group>(sceneManager, Ogre::Terrain::ALIGN_X_Z, kSize, worldSize))
    {
        // Row r of the terrain lies at world z = size - r cell, column c at x = c cell.
        const float cell = worldSize / (kSize - 1);
        m_heights.resize(size_t(kSize) * kSize);
        physics::TriangleMeshData mesh;
        for (int row = 0; row < kSize; ++row)
        {
            for (int column = 0; column < kSize; ++column)
            {
                const float x = column * cell;
                const float z = worldSize - row * cell;
                m_heights[size_t(row) * kSize + column] = height(x, z);
                mesh.vertices.push_back(physics::Vec3(x, height(x, z), z));
            }
        }
        for (int row = 0; row + 1 < kSize; ++row)
        {
            for (int column = 0; column + 1 < kSize; ++column)
            {
                // Corners at (x, z), (x + 2, z), (x + 2, z - 2), (x, z - 2); faces up.
                const uint32_t a = uint32_t(row * kSize + column);
                const uint32_t b = a + 1;
                const uint32_t c = a + 1 + kSize;
                const uint32_t d = a + kSize;
                for (uint32_t i : {a, b, d, b, c, d})
                    mesh.indices.push_back(i);
            }
        }
        Ogre::Terrain* terrain = OGRE_NEW Ogre::Terrain(sceneManager);
        Ogre::Terrain::ImportData import;
        import.terrainAlign = Ogre::Terrain::ALIGN_X_Z;
        import.terrainSize = kSize;
        import.worldSize = worldSize;
        import.pos = Ogre::Vector3(worldSize / 2, 0, worldSize / 2);
        import.inputFloat = m_heights.data();
        import.deleteInputData = false;
        terrain->prepare(import);
        m_group->Put(terrain);
        m_landscape = world.GetScene().AsLandscape();
        m_landscape->SetTerrainSize(kSize);
        m_landscape->SetTerrainGroup(m_group.get());

        physics::ActorDesc desc;
        physics::ShapeDesc shape;
        shape.type = physics::ShapeType::TriangleMesh;
        shape.mesh = physics::TriangleMesh::Create(mesh);
        shape.group = CollisionGroup_CollidableTerrain;
        desc.shapes.push_back(shape);
        PhysicsFactory::Get()->CreateActor(&world.World(), desc, new ActorUserData(m_landscape));
    }

    ~TestTerrain() { m_landscape->SetTerrainGroup(nullptr); }

private:
    // Puts a terrain into slot (0, 0) without loading it for rendering.
    class Group : public Ogre::TerrainGroup
    {
    public:
        using Ogre::TerrainGroup::TerrainGroup;
        void Put(Ogre::Terrain* terrain) { getTerrainSlot(0, 0, true)->instance = terrain; }
    };

    std::unique_ptr<Ogre::TerrainGlobalOptions> m_options;
    std::unique_ptr<Group> m_group;
    std::vector<float> m_heights;
    Landscape* m_landscape = nullptr;
};

// A current landscape with its terrain.
struct LandscapeTestWorld
{
    explicit LandscapeTestWorld(std::function<float(float, float)> height)
        : terrain(world, world.GetSceneManager(), std::move(height))
    {
    }
    PersonTestWorld world{Scene::KindLandscape};
    TestTerrain terrain;
};
