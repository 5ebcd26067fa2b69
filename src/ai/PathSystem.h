#pragma once
#include <map>
#include <memory>
#include <vector>

#include <OgreVector.h>

#include "core/SavedSystem.h"
#include "core/Singleton.h"
#include "core/XML.h"
#include "platform/pathfind/Solver.h"

namespace physics
{
class Actor;
}
class Landscape;
class Mobile;
class PathData;
class PathMap;

// What a search on the ground or in a station answered.
enum SolveResult
{
    SolveResult_None,
    SolveResult_Solved,
    SolveResult_NoSolution,
    SolveResult_StartEndSame,
    SolveResult_StartNodeNotWalkable,
    SolveResult_EndNodeNotWalkable,
};
const char* SolveResultName(int result);
// The search's answer for the solver's.
SolveResult ToSolveResult(pathfind::Solver::Result result);

// What moving a person one frame toward a goal came to.
enum PathResult
{
    PathResult_None,
    PathResult_Found,
    PathResult_StraightPath,
    PathResult_ComplexPath,
    PathResult_Stuck,
    PathResult_TooFar,
    PathResult_Unreachable,
};
const char* PathResultName(int result);

// Path finding on planet surfaces: A* over the cells of the active
// landscape's path map, the cells obstacles cover, walkable places near a
// point, and the cover positions of the surface with the persons holding
// them.
class PathSystem : public XML, public SavedSystem, public Singleton<PathSystem>, private pathfind::Graph
{
public:
    // How far a search may look before it gives up.
    static constexpr int kMaxExpandedCells = 5000;
    // Goals this far away or further are not searched for.
    static constexpr float kPathRange = 2000.0f;

    PathSystem();
    ~PathSystem() override;

    void Init();

    XmlElement SaveState() override;
    void LoadState(const XmlElement& element) override;
    void ResetState() override { Reset(); }
    // Back to no landscape, no cover and no search (a new game or a load).
    void Reset();

    // The landscape has its terrain and path map: searches run on it until
    // it is left.
    void OnLandscapeActivated(Landscape* landscape);
    // The landscape is left: its searches and its cover go with it.
    void OnLandscapeDeactivated();
    Landscape* GetLandscape() const { return m_landscape; }

    // The cells from the cell at from to the cell at to, both included, and
    // what the way costs, for the mobile's walking limit.
    int Solve(const Mobile* mobile, const Ogre::Vector3& from, const Ogre::Vector3& to, std::vector<int>& path,
              float& cost);

    int GetCellIndex(const Ogre::Vector3& position) const;
    Ogre::Vector2 GetCellCentre(int index) const;
    // The cell's centre on the ground.
    Ogre::Vector3 GetCellCentreOnGround(int index) const;

    // A cell no steeper than the person's walking limit. Index 0 stands for
    // no cell.
    bool IsCellWalkable(int index, const Mobile* mobile) const;
    // A position on the current path map whose cell is walkable for the person.
    bool IsPositionWalkable(const Ogre::Vector3& position, const Mobile* mobile) const;
    // Walkable at both ends and every 5 units between; with avoidBlocked, no
    // point on the way may lie beside a blocked cell either.
    bool IsStraightPathWalkable(const Ogre::Vector3& to, const Ogre::Vector3& from, const Mobile* mobile,
                                bool avoidBlocked) const;
    // Moves the position to the centre of the first walkable cell around its
    // cell (North first, clockwise); false when there is none.
    bool SnapToAdjacentWalkable(const Mobile* mobile, Ogre::Vector3& position) const;
    // The first walkable point 10, 20, ... 50 units from the position, towards
    // -Z, +Z, -X and +X at each distance; the position itself when there is
    // none.
    Ogre::Vector3 FindNearbyWalkablePosition(const Ogre::Vector3& position, const Mobile* mobile) const;
    static bool IsWithinPathRange(float distance) { return distance < kPathRange; }

    bool HasBlockedNeighbour(int index) const;
    int CountBlockedNeighbours(int index) const;

    // Marks the cells of the landscape's path map that the actor covers as
    // blocked by the owner (0 for static scenery).
    void BlockActorCells(Landscape* landscape, physics::Actor* actor, MID owner);
    // A stationary obstacle was put down: its cells are its own.
    void BlockMobileCells(Mobile* mobile);
    // The obstacle leaves the scene: its cells are free again.
    void UnblockMobileCells(Mobile* mobile);
    // A piece of scenery's actor (none for scenery without one).
    void BlockSceneryCells(physics::Actor* decorActor, Landscape* landscape);

    // The cover positions of the current landscape, in the order they came.
    void AddCoverPoint(const Ogre::Vector3& position);
    const std::vector<Ogre::Vector3>& GetCoverPoints() const { return m_coverPoints; }
    // The cover points within the radius that nobody holds.
    std::vector<Ogre::Vector3> GetCoverCandidates(const Ogre::Vector3& position, float radius) const;
    // Each person holds at most one cover point.
    void ClaimCover(MID owner, const Ogre::Vector3& position);
    void ReleaseCover(MID owner, const Ogre::Vector3& position);
    bool IsCoverClaimed(const Ogre::Vector3& position) const;
    const std::map<MID, Ogre::Vector3>& GetCoverClaims() const { return m_coverClaims; }
    // The candidate with the best cover from the hostiles within 100 of it:
    // all on one side, a few rather than one, none at arm's length, and, on
    // the mobile's own planet, not facing its colony. False when no
    // candidate has a hostile near it.
    bool PickBestCover(Mobile* mobile, const std::vector<Ogre::Vector3>& candidates, Ogre::Vector3& best) const;
    // The unit vector from the position toward the faction's enemies within
    // the radius, each of those that hurt the mobile in the last 10 seconds
    // counting 15 times; zero without enemies.
    Ogre::Vector3 GetThreatDirection(int faction, const Ogre::Vector3& position, float radius, Mobile* mobile) const;

    // Debug views in the landscape: a white marker on each cell of a path,
    // and the cells around a position coloured by how walkable they are for
    // the mobile (blocked violet, too steep red, steep yellow, sloping blue,
    // flat green).
    void DisplayPathNodes(const std::vector<int>& path);
    void DisplayPathMap(const Mobile* mobile, const Ogre::Vector3& position);

    // Ground movement: one frame of a person's way toward a target or a
    // position, by the actions it requests (a PathResult). moveAction is
    // the action that heads for the goal (0: Walk along an A* path),
    // avoidAction the one that gets past an obstacle (0: Run); within
    // maxTurnDegrees of its facing a straight chase walks on while turning.
    int MoveToTarget(Mobile* target, Mobile* mover, float arrivalDistance, float dt, int moveAction, int avoidAction,
                     float maxTurnDegrees);
    int MoveToPosition(const Ogre::Vector3& position, Mobile* mover, float arrivalDistance, float dt, int moveAction,
                       int avoidAction, float maxTurnDegrees);
    // Heads straight for the point while the straight line stays walkable.
    bool StraightChaseToTarget(const Ogre::Vector3& point, float dt, int moveAction, int avoidAction,
                               float maxTurnDegrees, bool force, Mobile* mover, Mobile* target);
    // Follows (or first finds) an A* path to the point: 1 while following,
    // else the SolveResult that left no path.
    int FollowPathToTarget(Mobile* mover, const Ogre::Vector3& point, float dt, int moveAction);
    // Where to walk to reach the target: where it stands, or walkable ground
    // near it.
    Ogre::Vector3 GetReachableTargetPosition(Mobile* target, Mobile* mover);
    // A place at the edge of a building or turret that the mover can reach;
    // the target's own position for others.
    Ogre::Vector3 GetTargetStandPosition(Mobile* mover, Mobile* target);
    // Steps aside from what the person last ran into, or turns past an
    // obstacle between it and the point; true while it does.
    bool AvoidObstacles(int avoidAction, Mobile* mover, Mobile* target, const Ogre::Vector3& point, float dt);
    void TurnTowards(Mobile* mobile, const Ogre::Vector3& position, float dt, bool hysteresis);
    void MoveTowards(Mobile* mobile, const Ogre::Vector3& position, float dt, int action);
    // Turns toward a direction in the person's own frame: directly when it
    // lies within 10 degrees ahead, else by turn actions that, with
    // hysteresis, do not swap sides within a second.
    void Steer(const Ogre::Vector3& localDirection, float dt, bool hysteresis, Mobile* mobile);
    bool FaceDirection(float dt, const Ogre::Vector3& localDirection, Mobile* mobile);
    // Moving without getting anywhere for the person's stuck timeout, until
    // it is its escape distance away from there.
    bool IsStuck(Mobile* mover);
    // Random turns, walking on and jumps to get a stuck person free.
    void HandleStuck(Mobile* mover);
    bool IsMoving(bool includeStrafe, const Mobile* mobile) const;
    // Idle roaming about the spawn position.
    void Wander(Mobile* mobile, float dt);

private:
    // The search graph: cells and the cost of stepping into them.
    float LeastCostEstimate(int start, int end) override;
    void AdjacentCost(int state, std::vector<pathfind::StateCost>& adjacent) override;
    void PrintStateInfo(int state) override;

    PathMap* GetPathMap() const;
    // Sets the solver's room and the step-cost table aside for the map.
    void PrepareSolver(const PathMap& map);
    // What stepping into the cell costs the searching person.
    float StepCost(const PathMap& map, int cell) const;
    // The searching person's limit, without the reports of IsCellWalkable.
    bool IsWalkableForSearch(const PathMap& map, int index) const;
    void ClearCover();
    // The sidestep away from what the person last ran into, and its repeat
    // for a moment after the bump; none while it swaps sides. True while it
    // strafes.
    bool StrafeAwayFromBump(Mobile* mover, PathData& data);

    Landscape* m_landscape = nullptr;
    std::unique_ptr<pathfind::Solver> m_solver;
    const Mobile* m_solvingMobile = nullptr;
    float m_solvingSlopeLimit = 0.0f;
    // The walking limit the step costs were worked out for.
    float m_solverSlopeLimit = -1.0f;
    // Obstacle cells changed since the step costs were worked out.
    bool m_solverStale = false;
    // The cost of stepping into each cell for the solver's walking limit;
    // below 0 until worked out.
    std::vector<float> m_stepCosts;
    std::vector<Ogre::Vector3> m_coverPoints;
    std::map<MID, Ogre::Vector3> m_coverClaims;
};
