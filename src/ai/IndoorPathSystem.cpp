#include "ai/IndoorPathSystem.h"

#include "ai/IndoorPathMap.h"
#include "ai/PathData.h"
#include "ai/PathSystem.h"
#include "core/LogSystem.h"

IndoorPathSystem::IndoorPathSystem() = default;

IndoorPathSystem::~IndoorPathSystem() = default;

void IndoorPathSystem::Init()
{
    LogMsg("IndoorPathSystem::Init", 3);
}

void IndoorPathSystem::OnStationActivated(Station* station, IndoorPathMap* map, RoomPieceAt roomPieceAt)
{
    GAME_ASSERT(!m_station && !m_pathMap && !m_solver);
    m_station = station;
    m_pathMap = map;
    m_roomPieceAt = std::move(roomPieceAt);
    m_solver = std::make_unique<pathfind::Solver>(static_cast<pathfind::Graph&>(*this), 250);
}

void IndoorPathSystem::OnStationDeactivated()
{
    m_solver.reset();
    m_station = nullptr;
    m_pathMap = nullptr;
    m_roomPieceAt = nullptr;
}

int IndoorPathSystem::FindNearestNode(const Ogre::Vector3& position) const
{
    const int piece = m_pathMap && m_roomPieceAt ? m_roomPieceAt(position) : -1;
    const std::set<int>* nodes = piece >= 0 ? m_pathMap->GetNodesOfRoomPiece(piece) : nullptr;
    if (!nodes)
    {
        GAME_ASSERT_FAIL();
        return -1;
    }
    int nearest = -1;
    float best = 0.0f;
    for (int id : *nodes)
    {
        const float distance = m_pathMap->GetNodePosition(id).squaredDistance(position);
        if (nearest < 0 || distance < best)
        {
            nearest = id;
            best = distance;
        }
    }
    return nearest;
}

int IndoorPathSystem::Solve(std::vector<int>& path, const Mobile* mobile, const Ogre::Vector3& from,
                            const Ogre::Vector3& to, float& cost)
{
    if (!mobile || !m_station || !m_solver)
    {
        GAME_ASSERT_FAIL();
        return SolveResult_None;
    }
    path.clear();
    const int start = FindNearestNode(from);
    const int goal = FindNearestNode(to);
    return ToSolveResult(m_solver->Solve(start, goal, path, cost, kMaxExpandedNodes));
}

Ogre::Vector3 IndoorPathSystem::GetNodePosition(int id) const
{
    if (!m_pathMap)
    {
        GAME_ASSERT_FAIL();
        return Ogre::Vector3::ZERO;
    }
    return m_pathMap->GetNodePosition(id);
}

void IndoorPathSystem::ResetSolver()
{
    if (m_solver)
        m_solver->Reset();
}

float IndoorPathSystem::LeastCostEstimate(int start, int end)
{
    // Every connection costs 1 whatever its length, so that a way of fewer,
    // longer connections is preferred. The distance in connections of the
    // longest length never overshoots that cost; the plain distance would,
    // and the search would then take the first way that heads for the goal.
    if (!m_pathMap || start < 0 || end < 0)
        return 0.0f;
    const float longest = m_pathMap->GetLongestConnection();
    const float distance = GetNodePosition(start).distance(GetNodePosition(end));
    return longest > 0.0f ? distance / longest : 0.0f;
}

void IndoorPathSystem::AdjacentCost(int state, std::vector<pathfind::StateCost>& adjacent)
{
    // A node reached only as a connection (or no node at all) leads nowhere.
    if (!m_pathMap || state < 0 || state >= m_pathMap->GetNodeCount())
        return;
    const std::set<int>* connections = m_pathMap->GetConnections(state);
    if (!connections)
        return;
    for (int next : *connections)
        adjacent.push_back({next, 1.0f});
}

void IndoorPathSystem::PrintStateInfo(int)
{
    GAME_ASSERT_FAIL();
}

bool IndoorPathSystem::PathToStationDestination(PathData& path, const Ogre::Vector3& from,
                                                const StationPathDestination& destination)
{
    return PathToPosition(path, from, destination.m_position);
}

bool IndoorPathSystem::PathToPosition(PathData& path, const Ogre::Vector3& from, const Ogre::Vector3& position)
{
    path.ClearPath();
    float cost = 0.0f;
    const int result = Solve(path.m_path, path.GetOwner(), from, position, cost);
    if (result != SolveResult_Solved && result != SolveResult_StartEndSame)
        return false;
    if (path.GetPathStepsLeft() > 0)
    {
        const Ogre::Vector3 toward = GetNodePosition(path.GetPathNode(0)) - from;
        if (toward.squaredLength() > 0.0f)
            path.dir_path_node = toward.normalisedCopy();
    }
    return true;
}
