#pragma once
// A current scene of a chosen kind with its physics world, the systems a
// walking person asks (clock, input, camera, intro), person templates from the
// game's person.xml, and helpers to build ground, ramps, steps and persons.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <OgreMath.h>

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
#include "render/CameraSystem.h"
#include "story/IntroSystem.h"
#include "support/TestSupport.h"
#include "world/Landscape.h"
#include "world/Scene.h"
#include "world/SceneSystem.h"
#include "world/Station.h"

class PersonTestWorld
{
public:
    explicit PersonTestWorld(int kind = Scene::KindNone, float gravity = -9.81f)
    {
        TimeSystem::Create();
        InputSystem::Create();
        CameraSystem::Create();
        IntroSystem::Create();
        SceneSystem::Create();
        PhysicsSystem::Create();
        PhysicsFactory::Create();
        PersonFactory::Create();
        if (kind == Scene::KindLandscape)
            m_scene = std::make_unique<Landscape>();
        else if (kind == Scene::KindStation)
            m_scene = std::make_unique<Station>();
        else
            m_scene = std::make_unique<Scene>();
        m_scene->SetName("test scene");
        m_scene->SetGravity(gravity);
        SceneSystem::Get()->SetCurrentScene(m_scene.get());
        m_world = PhysicsFactory::Get()->CreatePhysicsScene(gravity);
        m_scene->SetPhysicsScene(m_world);
        PhysicsSystem::Get()->SetScenePhysics(m_scene.get(), m_world);
    }

    ~PersonTestWorld()
    {
        for (Person* person : m_persons)
        {
            person->RemoveFromScene();
            m_scene->DetachMobile(person);
            delete person;
        }
        PhysicsSystem::Get()->HandleDeletionList();
        PhysicsSystem::Get()->SetScenePhysics(m_scene.get(), nullptr);
        m_scene->SetPhysicsScene(nullptr);
        PhysicsFactory::Get()->DestroyPhysicsScene(m_world);
        SceneSystem::Get()->SetCurrentScene(nullptr);
        m_scene.reset();
        PersonFactory::Destroy();
        PhysicsFactory::Destroy();
        PhysicsSystem::Destroy();
        SceneSystem::Destroy();
        IntroSystem::Destroy();
        CameraSystem::Destroy();
        InputSystem::Destroy();
        TimeSystem::Destroy();
    }

    Scene& GetScene() const { return *m_scene; }
    physics::World& World() const { return *m_world; }
    PhysicsSystem& Physics() const { return *PhysicsSystem::Get(); }
    int Asserts() const { return LogSystem::Get()->GetCountedAssertTotal(); }

    // The game's person templates.
    void LoadGameTemplates() const
    {
        const std::string path = std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/person.xml";
        PersonFactory::Get()->LoadTemplates(XML::OpenDocument(path, "people"));
    }

    // A template with a capsule of that size and the walk speed.
    static std::unique_ptr<Person> CapsuleTemplate(float radius, float height, float walkSpeed = 4.0f)
    {
        auto tmpl = std::make_unique<Person>();
        tmpl->SetTemplate(true);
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
        person->SetPosition(position);
        m_scene->AttachMobile(person);
        person->AddToScene(m_scene.get());
        m_persons.push_back(person);
        return person;
    }

    void Control(const Person* person) const { InputSystem::Get()->SetControlledMID(person->GetMID()); }
    void Watch(const Person* person) const { CameraSystem::Get()->SetWatchedMID(person->GetMID()); }

    // A static box through the factory; terrain boxes stand for a planet's
    // ground in a landscape.
    physics::Actor* AddBox(const Ogre::Vector3& centre, const Ogre::Vector3& half, uint32_t group,
                           const Ogre::Quaternion& orientation = Ogre::Quaternion::IDENTITY,
                           bool obstacle = true) const
    {
        physics::ActorDesc desc;
        desc.type = physics::ActorType::Static;
        desc.pose = physics::Pose(physics::Vec3(centre.x, centre.y, centre.z),
                                  physics::Quat(orientation.w, orientation.x, orientation.y, orientation.z));
        physics::ShapeDesc shape;
        shape.type = physics::ShapeType::Box;
        shape.halfExtents = physics::Vec3(half.x, half.y, half.z);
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
        const physics::Vec3 p = person->GetMovementData()->GetController()->Position();
        return Ogre::Vector3(p.x, p.y, p.z);
    }

private:
    ScopedLog m_log;
    std::unique_ptr<Scene> m_scene;
    physics::World* m_world = nullptr;
    std::vector<Person*> m_persons;
};
