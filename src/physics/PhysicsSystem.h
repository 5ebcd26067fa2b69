#pragma once
#include <list>
#include <map>
#include <string>
#include <vector>

#include "core/Singleton.h"
#include "core/XML.h"

namespace physics
{
class Actor;
class World;
}
class Scene;
struct ActorUserData;

// Steps the physics world of the current scene and releases actors only
// between steps.
class PhysicsSystem : public XML, public Singleton<PhysicsSystem>
{
public:
    // Longest simulation call, and the time below which a frame does not step.
    static constexpr float kMaxSubStep = 0.025f;
    static constexpr float kMinStep = 0.0001f;

    PhysicsSystem();
    ~PhysicsSystem() override;

    void Init();
    // Runs the step in sub-steps, then copies the poses back to the objects.
    void Tick(float step);
    // The sub-steps a step is run in.
    static std::vector<float> SplitStep(float step);

    void Simulate(float step);
    void FetchResults();
    bool IsSimulating() const { return m_simulating; }

    // The current scene's physics world, null when there is none.
    physics::World* GetPhysicsScene() const;
    // Binds a scene to its physics world (null unbinds).
    void SetScenePhysics(const Scene* scene, physics::World* world);

    // Takes the actor out of the factory's registry and releases it at the
    // next HandleDeletionList; the caller has deleted its record already.
    void QueueActorRelease(physics::Actor* actor);
    void HandleDeletionList();
    // Forgets the queued actors without releasing them (their world is gone).
    void ClearDeletionList() { m_deletionList.clear(); }
    size_t GetDeletionListSize() const { return m_deletionList.size(); }

    static ActorUserData* GetActorUserData(const physics::Actor* actor);

    // The folder of physics files put in front of a file name.
    static std::string ApplyPhysicsFolder(const std::string& name);

    float GetSlopeSlideSpeed() const { return m_slopeSlideSpeed; }
    void SetSlopeSlideSpeed(float speed) { m_slopeSlideSpeed = speed; }
    float GetSlopeWalkSpeed() const { return m_slopeWalkSpeed; }
    void SetSlopeWalkSpeed(float speed) { m_slopeWalkSpeed = speed; }

private:
    void CopyPosesBack(physics::World& world);

    bool m_simulating = false;
    float m_slopeSlideSpeed = 0.0f;
    float m_slopeWalkSpeed = 1.0f;
    std::list<physics::Actor*> m_deletionList;
    std::map<const Scene*, physics::World*> m_sceneWorlds;
};
