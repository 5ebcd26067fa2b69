// Walking persons benchmark: 100 persons on character controllers walk, turn
// and strafe across a landscape of ground, ramps, steps and walls. Prints the
// milliseconds per physics frame (person moves, simulation and pose copy-back)
// at 60 frames per second (one sub-step) and at the longest frame of 0.1 s
// (four sub-steps), and how many persons ended below the ground.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include <OgreLog.h>
#include <OgreLogManager.h>
#include <OgreMath.h>

#include "support/PersonTestWorld.h"

namespace
{
constexpr int kPersons = 100;
constexpr float kGroundHalf = 150.0f;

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

int main()
{
    // A landscape with its physics world and Ogre without a window, for the
    // persons' meshes and nodes.
    PersonTestWorld world(Scene::KindLandscape);
    // A quiet engine log: the figures are the output.
    Ogre::LogManager::getSingleton().getDefaultLog()->setDebugOutputEnabled(false);

    // Ground, a ring of walls, ramps and steps scattered over it.
    world.AddBox(Ogre::Vector3(0, -1, 0), Ogre::Vector3(kGroundHalf, 1, kGroundHalf), CollisionGroup_CollidableTerrain);
    for (int side = 0; side < 4; ++side)
    {
        const Ogre::Quaternion q(Ogre::Degree(90.0f * side), Ogre::Vector3::UNIT_Y);
        world.AddBox(q * Ogre::Vector3(0, 3, -60), Ogre::Vector3(60, 3, 1), CollisionGroup_CollidableEnvironment, q);
    }
    for (int i = 0; i < 12; ++i)
    {
        const float angle = Ogre::Math::TWO_PI * i / 12.0f;
        const Ogre::Vector3 at(std::cos(angle) * 30.0f, 0.0f, std::sin(angle) * 30.0f);
        if (i % 2)
            world.AddBox(at + Ogre::Vector3(0, 0.2f, 0), Ogre::Vector3(3, 0.2f, 3),
                         CollisionGroup_CollidableNonMovable);
        else
            world.AddBox(at, Ogre::Vector3(4, 0.5f, 6), CollisionGroup_CollidableTerrain,
                         Ogre::Quaternion(Ogre::Degree(15.0f + 3.0f * i), Ogre::Vector3::UNIT_X));
    }

    const auto model = PersonTestWorld::CapsuleTemplate(0.5f, 1.0f, 4.0f);
    model->GetMovementData()->run_speed = 8.0f;
    std::vector<Person*> persons;
    for (int i = 0; i < kPersons; ++i)
        persons.push_back(
            world.AddPerson(*model, Ogre::Vector3(-45.0f + 9.0f * (i % 10), 1.2f, -45.0f + 9.0f * (i / 10))));
    world.Control(persons[0]);
    world.Watch(persons[0]);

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
    return below == 0 ? 0 : 1;
}
