#include "combat/DetectSystem.h"

#include <vector>

#include "core/LogSystem.h"
#include "platform/physics/World.h"
#include "world/Scene.h"
#include "world/SceneSystem.h"

namespace
{
physics::Vec3 ToPhysics(const Ogre::Vector3& v)
{
    return physics::Vec3(v.x, v.y, v.z);
}

physics::QueryFilter StaticOnly()
{
    physics::QueryFilter filter;
    filter.kinds = physics::QueryKind::Static;
    return filter;
}
}

DetectSystem::DetectSystem() = default;

DetectSystem::~DetectSystem() = default;

void DetectSystem::Init()
{
    LogMsg("DetectSystem::Init", 3);
}

physics::World* DetectSystem::CurrentWorld()
{
    SceneSystem* scenes = SceneSystem::Get();
    Scene* scene = scenes ? scenes->GetCurrentScene() : nullptr;
    return scene ? scene->GetPhysicsScene() : nullptr;
}

void DetectSystem::QueryCameraObstacles(const Ogre::Vector3& position, float radius,
                                        std::set<physics::Actor*>& obstacles)
{
    obstacles.clear();
    physics::World* world = CurrentWorld();
    if (!world)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    std::vector<physics::Shape*> shapes;
    world->OverlapSphere(ToPhysics(position), radius, StaticOnly(), shapes);
    for (physics::Shape* shape : shapes)
        obstacles.insert(&shape->GetActor());
}

bool DetectSystem::RayCastStatic(const Ogre::Vector3& start, const Ogre::Vector3& motion, float radius,
                                 Ogre::Vector3& hitPoint, physics::Actor*& hitActor, float* travelled)
{
    hitActor = nullptr;
    physics::World* world = CurrentWorld();
    if (!world)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    physics::SweepHit hit;
    if (!world->SweepClosest(physics::QueryVolume::MakeSphere(ToPhysics(start), radius), ToPhysics(motion),
                             StaticOnly(), hit))
        return false;
    hitPoint = Ogre::Vector3(hit.point.x, hit.point.y, hit.point.z);
    hitActor = hit.actor;
    if (travelled)
        *travelled = hit.distance;
    return true;
}
