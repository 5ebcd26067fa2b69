#include "physics/PhysicsSystem.h"

#include <algorithm>
#include <cstdio>

#include <OgreEntity.h>
#include <OgreSceneNode.h>

#include "console/DiagnosticsSystem.h"
#include "core/LogSystem.h"
#include "core/MediaPaths.h"
#include "core/Mobile.h"
#include "physics/ActorUserData.h"
#include "physics/CollisionHandler.h"
#include "physics/Debris.h"
#include "physics/PhysicsConvert.h"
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

PhysicsSystem::PhysicsSystem() : m_collisionHandler(std::make_unique<CollisionHandler>()) {}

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
    return scene ? scene->GetPhysicsScene() : nullptr;
}

void PhysicsSystem::SetDebrisAngularVelocity(Debris* debris, const Ogre::Vector3& velocity)
{
    if (!debris || !debris->GetActor())
    {
        GAME_ASSERT_FAIL();
        return;
    }
    debris->GetActor()->SetAngularVelocity(ToPhysics(velocity));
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

bool PhysicsSystem::IsQueuedForRelease(const physics::Actor* actor) const
{
    return std::find(m_deletionList.begin(), m_deletionList.end(), actor) != m_deletionList.end();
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
        const physics::Pose pose = actor->GlobalPose();
        if (data->m_pMobile)
        {
            Mobile* mobile = data->m_pMobile;
            // A trigger volume is placed by its object's main actor.
            if (actor == mobile->GetSecondActor())
                continue;
            mobile->SetPosition(ToOgre(pose.position));
            mobile->SetOrientation(ToOgre(pose.orientation));
            if (physics::Actor* second = mobile->GetSecondActor())
                second->SetGlobalPose(pose);
            // Persons place their nodes from their controllers themselves.
            Ogre::SceneNode* node = mobile->GetSceneNode();
            if (node && !mobile->IsMobileType(MobileType_Person))
            {
                node->setPosition(ToOgre(pose.position));
                node->setOrientation(ToOgre(pose.orientation));
            }
        }
        else if (data->m_pDebris)
        {
            if (Ogre::SceneNode* node = data->m_pDebris->GetSceneNode())
            {
                node->setPosition(ToOgre(pose.position));
                node->setOrientation(ToOgre(pose.orientation));
            }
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
