#include "ai/TaskWalkToStationDestination.h"

#include <limits>
#include <sstream>

#include "ai/ActivityWorld.h"
#include "ai/IndoorPathSystem.h"
#include "ai/PathData.h"
#include "ai/PathSystem.h"
#include "ai/StationPathDestination.h"
#include "ai/TaskDirectory.h"
#include "ai/TaskSupport.h"
#include "ai/TurnVector.h"
#include "core/LogSystem.h"
#include "core/MathUtil.h"
#include "core/SceneType.h"
#include "core/TimeSystem.h"

namespace
{
// The last stretch: within 50 of the destination in its room, on a clear
// way, the walker heads straight for the spot and stops within 0.5 of it.
constexpr float kFinalApproachSquared = 50.0f * 50.0f;
constexpr float kArrivedSquared = 0.5f * 0.5f;
// Walkers keep this far to one side of the line between the nodes, and
// take a node as reached within 3 of it.
constexpr float kNodeLineOffset = 2.0f;
constexpr float kNodeReachedSquared = 3.0f * 3.0f;
// Walking on while the way ahead is within these of straight ahead.
constexpr float kPathWalkAngle = 45.0f;
constexpr float kFinalWalkAngle = 10.0f;
// Somebody within 5 and 30 degrees of straight ahead is in the way; people
// are looked for within 16.
constexpr float kLookAroundRadius = 16.0f;
constexpr float kBlockerRadius = 5.0f;
constexpr float kBlockerSquared = kBlockerRadius * kBlockerRadius;
constexpr float kBlockerAngle = 30.0f;
// A side step is kept this long; an escape from a jam too.
constexpr float kSideStepSeconds = 2.0f;
constexpr float kEscapeSeconds = 3.0f;
// The escape moves recorded when stuck.
constexpr int kEscapeLeft = 1;
constexpr int kEscapeRight = 2;
constexpr int kEscapeBackward = 12;

void Withdraw(Mobile* person, std::initializer_list<int> actions)
{
    ActivityWorld::Get()->WithdrawActions(person, actions);
}

// The person's feet, from where he stands (a tick's steps turn him but do
// not move him: his actions and the physics do, after the tick).
Ogre::Vector3 FeetOf(Mobile* person, const Ogre::Vector3& position)
{
    return position - Ogre::Vector3(0.0f, 0.5f * ActivityWorld::Get()->GetHeight(person), 0.0f);
}

// The way to the point as seen from the person: ahead is -Z.
Ogre::Vector3 LocalDirection(Mobile* person, const Ogre::Vector3& position, const Ogre::Vector3& point)
{
    Ogre::Vector3 way = point - position;
    way.y = 0.0f;
    return TurnVector(ActivityWorld::Get()->GetOrientation(person).Inverse(), way).normalisedCopy();
}

// Turns toward the point and walks while it lies within the angle ahead.
void SteerAndWalk(Mobile* person, const Ogre::Vector3& position, const Ogre::Vector3& point, float dt, float walkAngle)
{
    const Ogre::Vector3 local = LocalDirection(person, position, point);
    PathSystem::Get()->Steer(local, dt, false, person);
    if (local.angleBetween(Ogre::Vector3::NEGATIVE_UNIT_Z).valueDegrees() < walkAngle)
        ActivityWorld::Get()->RequestAction(person, TaskAction::kWalk);
    else
        ActivityWorld::Get()->WithdrawAction(person, TaskAction::kWalk);
}

// Whether the person must not walk on now: somebody is in his way. He lets
// the player pass, keeps a side step a moment, waits for one coming his way
// when he cannot step aside, and steps aside round one standing.
bool AvoidPeople(Mobile* person, const Ogre::Vector3& position, PathData& path)
{
    const ActivityWorld& world = *ActivityWorld::Get();
    const Ogre::Vector3 facing = TurnVector(world.GetOrientation(person), Ogre::Vector3::NEGATIVE_UNIT_Z);
    // Only those within 5 can be in the way, so only they are looked for.
    static thread_local std::vector<Mobile*> near;
    world.CollectPersonsAround(person, position, kBlockerRadius, near);
    Mobile* blocker = nullptr;
    float nearest = std::numeric_limits<float>::max();
    for (Mobile* other : near)
    {
        if (!world.GetActivityData(other))
            continue;
        const Ogre::Vector3 way = world.GetPosition(other) - position;
        const float squared = way.squaredLength();
        const float degrees = facing.angleBetween(way).valueDegrees();
        if (squared > kBlockerSquared || degrees >= kBlockerAngle)
            continue;
        if (world.IsDiagnosed(person))
        {
            std::ostringstream line;
            const Ogre::Vector3 local = TurnVector(world.GetOrientation(person).Inverse(), way);
            line << "Pathing obstacle " << world.GetName(other) << ": " << local.x << " " << local.y << " " << local.z
                 << " (" << degrees << " degrees)\n";
            world.AddDiagnosis(line.str());
        }
        if (squared < nearest)
        {
            nearest = squared;
            blocker = other;
        }
    }
    if (!blocker)
    {
        Withdraw(person, {TaskAction::kStrafeRight, TaskAction::kStrafeLeft});
        return false;
    }
    // The watched object counts as near when its reach comes within 16.
    Mobile* watched = world.GetWatchedMobile();
    const float watchedReach = watched ? kLookAroundRadius + world.GetBoundingRadius(watched) : 0.0f;
    const bool watchedNear =
        watched && world.GetPosition(watched).squaredDistance(position) <= watchedReach * watchedReach;
    if (watchedNear)
    {
        Withdraw(person, {TaskAction::kWalk, TaskAction::kStrafeRight, TaskAction::kTurnLeft, TaskAction::kTurnRight});
        return true;
    }
    world.WithdrawAction(person, TaskAction::kWalk);
    const float now = GameNow();
    if (path.m_strafeAction != 0 && path.m_sideStepTime >= 0.0f && now - path.m_sideStepTime < kSideStepSeconds)
    {
        world.RequestAction(person, path.m_strafeAction);
        return true;
    }
    int step = 0;
    if (world.IsActionCurrent(blocker, TaskAction::kWalk) || world.IsActionCurrent(blocker, TaskAction::kRun))
    {
        const Ogre::Vector3 blockerFacing = TurnVector(world.GetOrientation(blocker), Ogre::Vector3::NEGATIVE_UNIT_Z);
        if (blockerFacing.angleBetween(facing).valueDegrees() > 90.0f && world.IsSideClear(person, true))
            step = TaskAction::kStrafeRight;
        else
        {
            // Going the same way, or nowhere to step to: he waits.
            Withdraw(person, {TaskAction::kStrafeRight, TaskAction::kStrafeLeft, TaskAction::kWalkBackward});
            return true;
        }
    }
    else if (world.IsSideClear(person, true))
        step = TaskAction::kStrafeRight;
    else if (world.IsSideClear(person, false))
        step = TaskAction::kStrafeLeft;
    else
        step = TaskAction::kWalkBackward;
    path.SetStrafe(step);
    path.m_sideStepTime = now;
    world.RequestAction(person, step);
    Withdraw(person, {TaskAction::kWalk, TaskAction::kTurnLeft, TaskAction::kTurnRight});
    return true;
}

// Whether the person is escaping a jam: walking without getting anywhere
// for 3 s, he tries left, then right, then backward, each for 3 s.
bool GetUnstuck(Mobile* person, const Ogre::Vector3& position, PathData& path)
{
    const ActivityWorld& world = *ActivityWorld::Get();
    const auto stopEscaping = [&] {
        Withdraw(person, {TaskAction::kStrafeLeft, TaskAction::kStrafeRight, TaskAction::kWalkBackward});
    };
    if (!PathSystem::Get()->IsMoving(true, person))
    {
        path.m_lastMovedTime = -1.0f;
        stopEscaping();
        return false;
    }
    // A walker that just set off starts counting now. Were the clock started
    // only once he is 3 from where he last moved, a walker blocked within 3
    // of that place would never count as stuck and never try to escape.
    if (path.m_lastMovedTime < 0.0f)
    {
        path.m_lastMovedPosition = position;
        path.m_lastMovedTime = GameNow();
    }
    path.UpdateStationProgress(position);
    if (!path.IsStationProgressStale())
    {
        stopEscaping();
        return false;
    }
    const float now = GameNow();
    if (path.m_escapeMove == 0 || now - path.m_escapeMoveTime > kEscapeSeconds)
    {
        path.m_escapeMove = world.IsSideClear(person, false)  ? kEscapeLeft
                            : world.IsSideClear(person, true) ? kEscapeRight
                                                              : kEscapeBackward;
        path.m_escapeMoveTime = now;
    }
    stopEscaping();
    const int move = path.m_escapeMove == kEscapeLeft    ? TaskAction::kStrafeLeft
                     : path.m_escapeMove == kEscapeRight ? TaskAction::kStrafeRight
                                                         : TaskAction::kWalkBackward;
    world.RequestAction(person, move);
    if (world.AreDiagnosticsEnabled())
    {
        const char* name = path.m_escapeMove == kEscapeLeft    ? "Left"
                           : path.m_escapeMove == kEscapeRight ? "Right"
                                                               : "Backward";
        world.AddDiagnosis(std::string("Stuck!  Trying ") + name + "\n");
    }
    return true;
}

// Walks the planned nodes, to one side of the line between them; done once
// no step of the way is left.
int FollowPath(Mobile* person, const Ogre::Vector3& position, PathData& path, float dt)
{
    const ActivityWorld& world = *ActivityWorld::Get();
    IndoorPathSystem& indoor = *IndoorPathSystem::Get();
    if (world.GetSceneKind(world.GetOutermost(person)) != SceneType_Station)
        return TaskResult_Failed;
    if (!path.HasPath())
    {
        if (!indoor.PathToPosition(path, position, path.GetStationDestination().m_position))
        {
            GAME_ASSERT_FAIL();
            Withdraw(person, {TaskAction::kWalk, TaskAction::kTurnLeft, TaskAction::kTurnRight});
            return TaskResult_Failed;
        }
        if (path.GetPathStepsLeft() <= 0)
            return TaskResult_Complete;
    }
    const Ogre::Vector3 side =
        TurnVector(Ogre::Quaternion(Ogre::Degree(90.0f), Ogre::Vector3::UNIT_Y), path.dir_path_node);
    const Ogre::Vector3 goal = indoor.GetNodePosition(path.GetPathNode(0)) + kNodeLineOffset * side;
    if (AvoidPeople(person, position, path) || GetUnstuck(person, position, path))
        return TaskResult_Ongoing;
    SteerAndWalk(person, position, goal, dt, kPathWalkAngle);
    if (FeetOf(person, position).squaredDistance(goal) < kNodeReachedSquared)
    {
        path.AdvancePath();
        // From the next node back toward the point just reached: the side
        // offset of the next stretch turns with it.
        if (path.GetPathStepsLeft() > 0)
            path.dir_path_node = (goal - indoor.GetNodePosition(path.GetPathNode(0))).normalisedCopy();
    }
    return TaskResult_Ongoing;
}

// The last stretch straight to the spot; done on it, with the pause there
// drawn from the destination's own range.
int FinalApproach(Mobile* person, const Ogre::Vector3& position, PathData& path, float dt)
{
    const StationPathDestination& destination = path.GetStationDestination();
    if (FeetOf(person, position).squaredDistance(destination.m_position) < kArrivedSquared)
    {
        Withdraw(person, {TaskAction::kWalk, TaskAction::kTurnLeft, TaskAction::kTurnRight});
        path.time_depart_station_destination =
            GameNow() + MathUtil::RangeRandom(destination.m_secPauseMin, destination.m_secPauseMax);
        return TaskResult_Complete;
    }
    if (AvoidPeople(person, position, path) || GetUnstuck(person, position, path))
        return TaskResult_Ongoing;
    SteerAndWalk(person, position, destination.m_position, dt, kFinalWalkAngle);
    return TaskResult_Ongoing;
}
}

int TaskWalkToStationDestination::Run(Mobile* mobile, float dt)
{
    const ActivityWorld& world = *ActivityWorld::Get();
    PathData* path = IsTaskPerson(mobile) ? world.GetPathData(mobile) : nullptr;
    if (!path || !path->HasStationDestination())
    {
        GAME_ASSERT_FAIL();
        return TaskResult_Failed;
    }
    const Ogre::Vector3 spot = path->GetStationDestination().m_position;
    const Ogre::Vector3 position = world.GetPosition(mobile);
    const int spotPiece = world.FindRoomPieceIndex(spot);
    const int ownPiece = world.FindRoomPieceIndex(position);
    if (spotPiece < 0 || ownPiece < 0)
    {
        GAME_ASSERT_FAIL();
        return TaskResult_Failed;
    }
    if (spotPiece == ownPiece && position.squaredDistance(spot) < kFinalApproachSquared &&
        IndoorPathSystem::Get()->IsWayClear(mobile, spot + Ogre::Vector3::UNIT_Y))
        return FinalApproach(mobile, position, *path, dt);
    const int result = FollowPath(mobile, position, *path, dt);
    if (result != TaskResult_Complete)
        return result;
    // The end of the way but not the spot: on to another destination.
    Task* choose = TaskDirectory::Get()->GetTask(TaskType_ChooseStationDestination);
    if (!choose)
    {
        GAME_ASSERT_FAIL();
        return TaskResult_Failed;
    }
    choose->Run(mobile, dt);
    return TaskResult_Ongoing;
}
