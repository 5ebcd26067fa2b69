#pragma once
#include <map>
#include <set>
#include <vector>

#include <OgreVector.h>

#include "ai/StationPathDestination.h"
#include "objects/MobileData.h"

namespace physics
{
class Actor;
class World;
}

// What a person's movement allows for getting unstuck and wandering, and
// when it was last hurt: the ground movement steers by these.
struct WalkerLimits
{
    float secStuckTimeout = 5.0f;
    float stuckDistance = 10.0f;
    float stuckEscapeDistance = 20.0f;
    bool jumpWhenStuck = false;
    float walkSpeed = 10.0f;
    float lastDamageTime = -1.0f;
};

// Everything a person needs to move on its own: its walking limit, and the
// working state of the ground movement (steering, progress and getting
// unstuck, the straight chase, the A* path, stand points, obstacles and
// bumps, wandering) and of walking through a station. Only where a person
// walking through a station is heading is saved, and only while it is in a
// station; the limit and the destinations it may choose come from its
// template or scene file.
class alignas(64) PathData : public MobileData
{
public:
    explicit PathData(Mobile* owner);
    // A new person's data: only the walking limit comes from the template.
    PathData(const PathData& tmpl, Mobile* owner);

    void LoadXML(const XmlElement& element) override;
    XmlElement SaveXML(const std::string& name) override;
    bool OnAddToScene(Scene* scene) override { return true; }
    // Leaving or clearing a scene drops the movement state: a person coming
    // back starts afresh.
    void OnRemoveFromScene() override { ForgetScene(); }
    void OnSceneCleared() override { ForgetScene(); }

    // The owner stands in a station: the station walk is saved with it.
    void SetInStation(bool inStation) { m_inStation = inStation; }

    // Drops the chase, the path, the stand point and the reachable target.
    void ResetMovement();

    void ClearPath();
    // The path entry offset steps ahead of the next one; 0, with an
    // assertion, past the end.
    int GetPathNode(int offset) const;
    // Steps past the next entry; the path is emptied once walked.
    void AdvancePath();
    bool HasPath() const { return !m_path.empty(); }
    int GetPathStepsLeft() const { return int(m_path.size()) - m_pathIndex; }

    void MarkTargetUnreachable(MID target);
    // Marked no more than seconds ago; an older mark is forgotten.
    bool IsTargetUnreachable(MID target, float seconds);

    void SetStandPoint(MID target, const Ogre::Vector3& position);
    // The stand point chosen for the target in the last 5 seconds.
    bool GetStandPoint(MID target, Ogre::Vector3& position);

    void SetTargetPositionWalkable(bool walkable);

    // The last obstacle the person's controller ran into, with the point
    // of contact.
    void SetBump(physics::Actor* actor, const Ogre::Vector3& point);
    void ClearBump();
    // A bump recorded against an actor the world still has.
    bool HasBump(const physics::World* world) const;
    physics::Actor* GetBumpedActor() const { return m_bumpedActor; }
    const Ogre::Vector3& GetBumpPoint() const { return m_bumpPoint; }
    float GetBumpTime() const { return m_bumpTime; }

    // StrafeLeft or StrafeRight (or none) in use; both begun within half a
    // second means the person sways from side to side.
    void SetStrafe(int action);
    bool IsStrafeOscillating() const;

    bool IsStationDestinationPurposeListed(int purpose) const { return m_destinationPurposes.count(purpose) != 0; }
    void SetStationDestination(const StationPathDestination& destination) { m_stationDestination = destination; }
    // Forgets where in a station the person was walking to: it left the
    // station or is going.
    void ClearStationDestination();
    bool HasStationDestination() const { return m_stationDestination.m_purpose != PathDestinationPurpose_None; }
    const StationPathDestination& GetStationDestination() const { return m_stationDestination; }
    // A move of more than 3 units counts as progress through a station.
    void UpdateStationProgress(const Ogre::Vector3& position);
    bool IsStationProgressStale() const;

    // What the walking and wandering ticks read each frame, together at the
    // start of the data (the station destination follows them): the A* path
    // (cells on the ground, nodes in a station), the steering (0 none, 1
    // turning left, 2 turning right, 11 walking (wander), 13 facing the goal;
    // a state holds for its duration before it may change), the side step
    // or obstacle strafe, wandering and walking through a station.
    std::vector<int> m_path;
    int m_pathIndex = 0;
    int m_steeringState = 0;
    float m_steeringStateTime = -1.0f;
    float m_steeringStateDuration = 1.0f;
    int m_strafeAction = 0;
    // When the side step recorded as the strafe action was chosen to let
    // someone pass (-1: none).
    float m_sideStepTime = -1.0f;
    int m_wanderAction = 0;
    float m_wanderTime = -1.0f;
    bool m_returningHome = false;
    float time_depart_station_destination = -1.0f;
    Ogre::Vector3 dir_path_node = Ogre::Vector3::NEGATIVE_UNIT_Z;
    Ogre::Vector3 m_lastMovedPosition = Ogre::Vector3::ZERO;
    float m_lastMovedTime = -1.0f;
    int m_escapeMove = 0;
    float m_escapeMoveTime = -1.0f;

private:
    StationPathDestination m_stationDestination;

public:
    float deg_max_walkable_slope = 35.0f;
    // The ground under the person, written by the movement step.
    float m_slope = 0.0f;
    bool m_uphill = false;

    // Progress and getting unstuck.
    float m_progressTime = -1.0f;
    Ogre::Vector3 m_progressPosition = Ogre::Vector3::ZERO;
    Ogre::Vector3 m_stuckPosition = Ogre::Vector3::ZERO;
    int m_stuckTurnAction = 0;
    float m_stuckTurnDuration = 1.0f;
    float m_lastStuckJump = -1.0f;
    float m_stuckJumpInterval = 4.0f;
    // The straight chase.
    bool m_straight = false;
    Ogre::Vector3 m_straightTarget = Ogre::Vector3::ZERO;
    float m_lastStraightCheck = -1.0f;
    float m_straightStart = -1.0f;
    float m_lastNoSolution = -1.0f;
    int m_lastSolveResult = 0;
    // The goal point used for a target.
    Ogre::Vector3 m_reachableTargetPosition = Ogre::Vector3::ZERO;
    bool m_targetPositionWalkable = false;
    bool m_reachedFallbackPoint = false;
    // Obstacles.
    float m_lastObstacleCheck = -1.0f;
    Ogre::Vector3 m_avoidPoint = Ogre::Vector3::ZERO;
    // The last three-ray clear-way test.
    int m_clearWayResult = 0;
    Ogre::Vector3 m_clearWayPosition = Ogre::Vector3::ZERO;
    float m_clearWayTime = -1.0f;

private:
    void ForgetScene();

    bool m_inStation = false;
    std::map<MID, float> m_unreachableTargets;
    Ogre::Vector3 m_standPoint = Ogre::Vector3::ZERO;
    MID m_standPointTarget = 0;
    float m_standPointTime = -1.0f;
    physics::Actor* m_bumpedActor = nullptr;
    Ogre::Vector3 m_bumpPoint = Ogre::Vector3::ZERO;
    float m_bumpTime = -1.0f;
    float m_strafeLeftStart = -1.0f;
    float m_strafeRightStart = -1.0f;
    std::set<int> m_destinationPurposes;
};
