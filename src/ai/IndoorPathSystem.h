#pragma once
#include <functional>
#include <memory>
#include <vector>

#include <OgreVector.h>

#include "core/Singleton.h"
#include "core/XML.h"
#include "platform/pathfind/Solver.h"

class IndoorPathMap;
class Mobile;
class PathData;
class Station;
class StationPathDestination;

// Path finding in station interiors: A* over the walking graph of the
// active station, the routes persons walk written into their path data.
class IndoorPathSystem : public XML, public Singleton<IndoorPathSystem>, private pathfind::Graph
{
public:
    // How far a search may look before it gives up.
    static constexpr int kMaxExpandedNodes = 2000;
    // The placed room piece whose bounds hold a position, or -1.
    using RoomPieceAt = std::function<int(const Ogre::Vector3& position)>;

    IndoorPathSystem();
    ~IndoorPathSystem() override;

    void Init();

    // The station just made its empty walking graph, which its rooms fill:
    // it is the one searched until the station is left. A station or
    // solver still set asserts and is dropped.
    void OnStationActivated(Station* station, IndoorPathMap* map, RoomPieceAt roomPieceAt);
    // The station is left: its graph goes with it.
    void OnStationDeactivated();
    Station* GetStation() const { return m_station; }
    IndoorPathMap* GetPathMap() const { return m_pathMap; }

    // The node of the room piece holding the position that lies nearest to
    // it; -1, with an assertion, when there is none.
    int FindNearestNode(const Ogre::Vector3& position) const;
    // The node of the whole graph, in whatever room, that lies nearest to a
    // position that may be in none (beyond a wall); it leads somewhere, so a
    // person put on it stands on a floor he can walk from. False when the
    // station has no such node.
    bool FindNearestWalkablePoint(const Ogre::Vector3& position, Ogre::Vector3& point) const;
    // The nodes from the one nearest from to the one nearest to, both
    // included; a SolveResult.
    int Solve(std::vector<int>& path, const Mobile* mobile, const Ogre::Vector3& from, const Ogre::Vector3& to,
              float& cost);
    Ogre::Vector3 GetNodePosition(int id) const;

    // Puts a person standing at from on the way to a destination (or a
    // position): its path data holds the nodes to walk and the direction of
    // the first. False when there is no way.
    bool PathToStationDestination(PathData& path, const Ogre::Vector3& from, const StationPathDestination& destination);
    bool PathToPosition(PathData& path, const Ogre::Vector3& from, const Ogre::Vector3& position);

    // Whether the person can walk straight to the position: nothing in the
    // way ahead of it nor beside it on either side. The answer for the same
    // position is kept for a second.
    bool IsWayClear(Mobile* mobile, const Ogre::Vector3& position);
    // Debug view of the walking graph: a thin white strip along every
    // connection, a little above the floor.
    void DrawPathMap();

private:
    float LeastCostEstimate(int start, int end) override;
    void AdjacentCost(int state, std::vector<pathfind::StateCost>& adjacent) override;
    void PrintStateInfo(int state) override;

    // The graph as the searches read it, in flat tables made again whenever
    // the map has changed since (and the solver then starts afresh).
    struct ReadGraph
    {
        bool read = false;
        unsigned version = 0;
        // Node i's connections are to[first[i]] up to to[end[i]]; a node
        // without an entry in the map has first[i] = -1.
        std::vector<int> first;
        std::vector<int> end;
        std::vector<int> to;
        // The nodes of room pieces 0, 1, ... (others are asked of the map).
        std::vector<std::vector<int>> pieceNodes;
        std::vector<bool> pieceListed;
    };
    // The graph read afresh when the map has changed.
    const ReadGraph& Read() const;
    const std::vector<int>* FlatNodesOfRoomPiece(int piece) const;

    Station* m_station = nullptr;
    IndoorPathMap* m_pathMap = nullptr;
    RoomPieceAt m_roomPieceAt;
    std::unique_ptr<pathfind::Solver> m_solver;
    mutable ReadGraph m_read;
};
