// Walking persons benchmark: 100 persons on character controllers walk, turn
// and strafe across a landscape of ground, ramps, steps and walls. Prints the
// milliseconds per physics frame (person moves, simulation and pose copy-back)
// at 60 frames per second (one sub-step) and at the longest frame of 0.1 s
// (four sub-steps), and how many persons ended below the ground.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <OgreDefaultHardwareBufferManager.h>
#include <OgreLogManager.h>
#include <OgreMaterialManager.h>
#include <OgreMath.h>
#include <OgreResourceGroupManager.h>
#include <OgreRoot.h>

#include "ai/PathData.h"
#include "core/TimeSystem.h"
#include "input/InputSystem.h"
#include "objects/Person.h"
#include "physics/ActorUserData.h"
#include "physics/PersonMovementData.h"
#include "physics/PhysicsFactory.h"
#include "physics/PhysicsSystem.h"
#include "platform/physics/World.h"
#include "render/CameraSystem.h"
#include "story/IntroSystem.h"
#include "world/Landscape.h"
#include "world/SceneSystem.h"

namespace
{
constexpr int kPersons = 100;
constexpr float kGroundHalf = 150.0f;

void AddBox(physics::World* world, const Ogre::Vector3& centre, const Ogre::Vector3& half, uint32_t group,
            const Ogre::Quaternion& q = Ogre::Quaternion::IDENTITY)
{
    physics::ActorDesc desc;
    desc.pose = physics::Pose(PhysicsSystem::ToPhysics(centre), PhysicsSystem::ToPhysics(q));
    physics::ShapeDesc shape;
    shape.type = physics::ShapeType::Box;
    shape.halfExtents = PhysicsSystem::ToPhysics(half);
    shape.group = group;
    desc.shapes.push_back(shape);
    PhysicsFactory::Get()->CreateActor(world, desc, ActorUserData::ForPagedGeometry());
}

struct Scenario
{
    const char* name;
    float frame;
    int frames;
};

double Run(std::vector<Person*>& persons, const Scenario& s)
{
    PhysicsSystem& physics = *PhysicsSystem::Get();
    std::vector<double> times;
    times.reserve(static_cast<size_t>(s.frames));
    for (int f = 0; f < s.frames; ++f)
    {
        // Every second each person picks a new turn and strafe.
        if (f % std::max(1, static_cast<int>(1.0f / s.frame)) == 0)
        {
            for (size_t i = 0; i < persons.size(); ++i)
            {
                Person* person = persons[i];
                physics.ApplyPersonMovement(person, Movement_Forward, 1.0f, 1.0f, (i + f) % 3 == 0);
                physics.ApplyPersonMovement(person, (i + f) % 2 ? Movement_Left : Movement_Right, 0.3f, 1.0f, false);
                if (i % 4 == 0)
                    physics.ApplyPersonMovement(person, Movement_StrafeLeft, 1.0f, 0.5f, false);
            }
        }
        TimeSystem::Get()->AddGameTime(s.frame);
        const auto start = std::chrono::steady_clock::now();
        physics.Tick(s.frame);
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    double total = 0.0;
    for (double t : times)
        total += t;
    std::printf("%-28s mean %7.3f ms  median %7.3f ms  p95 %7.3f ms per frame\n", s.name, total / times.size(),
                times[times.size() / 2], times[times.size() * 95 / 100]);
    return total / times.size();
}
}

int main(int argc, char** argv)
{
    // Ogre without a window, for the persons' meshes and nodes; the staged
    // media lie in run/media next to this program.
    const std::string self = argc > 0 ? argv[0] : "./PersonMovementBench";
    const std::string folder = self.find('/') == std::string::npos ? "." : self.substr(0, self.rfind('/'));
    // A quiet engine log: the figures are the output.
    auto logs = std::make_unique<Ogre::LogManager>();
    logs->createLog("bench", true, false, true);
    auto root = std::make_unique<Ogre::Root>("", "", "");
    auto buffers = std::make_unique<Ogre::DefaultHardwareBufferManager>();
    Ogre::MaterialManager::getSingleton().initialise();
    Ogre::ResourceGroupManager::getSingleton().addResourceLocation(folder + "/run/media/models", "FileSystem",
                                                                   "Models");
    Ogre::ResourceGroupManager::getSingleton().initialiseResourceGroup("Models");

    TimeSystem::Create();
    InputSystem::Create();
    CameraSystem::Create();
    IntroSystem::Create();
    SceneSystem::Create();
    PhysicsSystem::Create();
    PhysicsFactory::Create();

    auto scene = std::make_unique<Landscape>();
    scene->SetName("bench");
    scene->SetSceneManager(root->createSceneManager());
    scene->SetGravity(-9.81f);
    SceneSystem::Get()->SetCurrentScene(scene.get());
    physics::World* world = PhysicsFactory::Get()->CreatePhysicsScene(-9.81f);
    scene->SetPhysicsScene(world);

    // Ground, a ring of walls, ramps and steps scattered over it.
    AddBox(world, Ogre::Vector3(0, -1, 0), Ogre::Vector3(kGroundHalf, 1, kGroundHalf),
           CollisionGroup_CollidableTerrain);
    for (int side = 0; side < 4; ++side)
    {
        const Ogre::Quaternion q(Ogre::Degree(90.0f * side), Ogre::Vector3::UNIT_Y);
        AddBox(world, q * Ogre::Vector3(0, 3, -60), Ogre::Vector3(60, 3, 1), CollisionGroup_CollidableEnvironment, q);
    }
    for (int i = 0; i < 12; ++i)
    {
        const float angle = Ogre::Math::TWO_PI * i / 12.0f;
        const Ogre::Vector3 at(std::cos(angle) * 30.0f, 0.0f, std::sin(angle) * 30.0f);
        if (i % 2)
            AddBox(world, at + Ogre::Vector3(0, 0.2f, 0), Ogre::Vector3(3, 0.2f, 3),
                   CollisionGroup_CollidableNonMovable);
        else
            AddBox(world, at, Ogre::Vector3(4, 0.5f, 6), CollisionGroup_CollidableTerrain,
                   Ogre::Quaternion(Ogre::Degree(15.0f + 3.0f * i), Ogre::Vector3::UNIT_X));
    }

    Person model;
    model.SetTemplate(true);
    xmlp::ParseError error;
    model.LoadXML(xmlp::ParseDocument("<person><name>walker</name><mesh>Person.mesh</mesh></person>", error));
    PersonMovementData& data = *model.GetMovementData();
    data.capsule_radius = 0.5f;
    data.capsule_height = 1.0f;
    data.walk_speed = 4.0f;
    data.run_speed = 8.0f;
    std::vector<Person*> persons;
    for (int i = 0; i < kPersons; ++i)
    {
        Person* person = new Person(model);
        person->SetTemplate(false);
        person->SetStoredPosition(Ogre::Vector3(-45.0f + 9.0f * (i % 10), 1.2f, -45.0f + 9.0f * (i / 10)));
        person->SetScene(scene.get());
        scene->AddMobile(person);
        person->AddToScene(scene.get());
        persons.push_back(person);
    }
    InputSystem::Get()->SetControlledMID(persons[0]->GetMID());
    CameraSystem::Get()->SetWatchedMID(persons[0]->GetMID());

    int withController = 0;
    for (Person* person : persons)
        withController += person->GetMovementData()->GetController() ? 1 : 0;
    std::printf("%d persons, %d on character controllers\n", kPersons, withController);
    if (withController != kPersons)
        return 1;
    Run(persons, {"60 fps (1 sub-step)", 1.0f / 60.0f, 600});
    Run(persons, {"0.1 s frames (4 sub-steps)", 0.1f, 150});

    int below = 0;
    for (Person* person : persons)
        below += person->GetMovementData()->GetController()->FootPosition().y < -0.5f ? 1 : 0;
    std::printf("persons below the ground: %d\n", below);

    for (Person* person : persons)
    {
        person->RemoveFromScene();
        scene->RemoveMobile(person);
        person->SetScene(nullptr);
        delete person;
    }
    PhysicsSystem::Get()->HandleDeletionList();
    scene->SetPhysicsScene(nullptr);
    PhysicsFactory::Get()->DestroyPhysicsScene(world);
    SceneSystem::Get()->SetCurrentScene(nullptr);
    scene->SetSceneManager(nullptr);
    scene.reset();
    PhysicsFactory::Destroy();
    PhysicsSystem::Destroy();
    SceneSystem::Destroy();
    IntroSystem::Destroy();
    CameraSystem::Destroy();
    InputSystem::Destroy();
    TimeSystem::Destroy();
    root->shutdown();
    root.reset();
    buffers.reset();
    logs.reset();
    return below == 0 ? 0 : 1;
}
