#include "physics/PhysicsSystem.h"

#include <cstdio>

#include <OgreQuaternion.h>
#include <OgreVector3.h>

#include "console/DiagnosticsSystem.h"
#include "core/LogSystem.h"
#include "core/MediaPaths.h"
#include "core/Mobile.h"
#include "physics/ActorUserData.h"
#include "physics/PhysicsFactory.h"
#include "platform/physics/World.h"
#include "world/SceneSystem.h"

namespace
{
void StartTimer(const char* name)
{
    if (DiagnosticsSystem* diagnostics = DiagnosticsSystem::Get())
        diagnostics->StartTimer(name);
}

void StopTimer(const char* name)
{
    if (DiagnosticsSystem* diagnostics = DiagnosticsSystem::Get())
        diagnostics->StopTimer(name);
}
}

PhysicsSystem::PhysicsSystem() = default;

PhysicsSystem::~PhysicsSystem() = default;

void PhysicsSystem::Init()
{
    LogMsg("PhysicsSystem::Init", 3);
}

std::vector<float> PhysicsSystem::SplitStep(float step)
{
    std::vector<float> steps;
    float remaining = step;
    while (remaining > kMinStep)
    {
        const float sub = remaining > kMaxSubStep ? kMaxSubStep : remaining;
        remaining -= sub;
        steps.push_back(sub);
    }
    return steps;
}

void PhysicsSystem::Tick(float step)
{
    physics::World* world = GetPhysicsScene();
    if (!world)
        return;

    StartTimer("PhysX Sim");
    HandleDeletionList();
    for (float sub : SplitStep(step))
    {
        Simulate(sub);
        FetchResults();
    }
    StopTimer("PhysX Sim");

    StartTimer("PhysicsResults");
    CopyPosesBack(*world);
    HandleDeletionList();
    StopTimer("PhysicsResults");
}

void PhysicsSystem::Simulate(float step)
{
    m_simulating = true;
    if (physics::World* world = GetPhysicsScene())
        world->Step(step);
}

void PhysicsSystem::FetchResults()
{
    // Our world delivers its results before Step returns.
    m_simulating = false;
}

physics::World* PhysicsSystem::GetPhysicsScene() const
{
    SceneSystem* scenes = SceneSystem::Get();
    const Scene* scene = scenes ? scenes->GetCurrentScene() : nullptr;
    if (!scene)
        return nullptr;
    auto it = m_sceneWorlds.find(scene);
    return it != m_sceneWorlds.end() ? it->second : nullptr;
}

void PhysicsSystem::SetScenePhysics(const Scene* scene, physics::World* world)
{
    GAME_ASSERT(scene);
    if (world)
        m_sceneWorlds[scene] = world;
    else
        m_sceneWorlds.erase(scene);
}

void PhysicsSystem::QueueActorRelease(physics::Actor* actor)
{
    if (!actor)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    if (PhysicsFactory* factory = PhysicsFactory::Get())
        factory->UnregisterActor(actor);
    if (ActorUserData* data = GetActorUserData(actor))
    {
        GAME_ASSERT_FAIL();
        delete data;
        actor->SetUserData(nullptr);
    }
    m_deletionList.push_back(actor);
}

void PhysicsSystem::HandleDeletionList()
{
    for (physics::Actor* actor : m_deletionList)
    {
        GAME_ASSERT(!actor->UserData());
        char address[32];
        std::snprintf(address, sizeof(address), "%llx",
                      static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(actor)));
        LogMsg(std::string("PhysicsSystem::HandleDeletionList: 0x") + address, 2);
        actor->GetWorld().ReleaseActor(actor);
    }
    m_deletionList.clear();
}

ActorUserData* PhysicsSystem::GetActorUserData(const physics::Actor* actor)
{
    if (!actor)
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    return static_cast<ActorUserData*>(actor->UserData());
}

void PhysicsSystem::CopyPosesBack(physics::World& world)
{
    for (physics::Actor* actor : world.Actors())
    {
        if (!actor)
        {
            GAME_ASSERT_FAIL();
            continue;
        }
        const ActorUserData* data = GetActorUserData(actor);
        if (!data || data->m_bIgnorePhysicsPosUpdates || data->m_pEntity)
            continue;
        if (data->m_pMobile)
        {
            const physics::Pose pose = actor->GlobalPose();
            const physics::Quat& q = pose.orientation;
            data->m_pMobile->SetPosition(Ogre::Vector3(pose.position.x, pose.position.y, pose.position.z));
            data->m_pMobile->SetOrientation(Ogre::Quaternion(q.w, q.x, q.y, q.z));
        }
        else if (!data->m_pExtendedBulletPhysicsOwner && !data->m_pBullet && !data->m_pDebris &&
                 !data->m_pLandscape && !data->m_pTrigger && !data->m_bPagedGeometry && data->m_midShieldUser == 0)
        {
            GAME_ASSERT_FAIL();
        }
    }
}

std::string PhysicsSystem::ApplyPhysicsFolder(const std::string& name)
{
    return kMediaFolder + "physics/" + name;
}
