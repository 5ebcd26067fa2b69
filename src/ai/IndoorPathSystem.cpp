/*
 * Finds walking routes inside the active station and tells whether a straight way is clear.
 * OnStationActivated hands in the graph and a function from position to room piece; until
 * OnStationDeactivated, route queries snap both ends to the nearest node of their room piece and
 * run the solver, which takes this object as its graph and asks it for neighbours and estimates.
 * The neighbours come from a flat copy of the map that Read rebuilds when the map's version
 * changes. IsWayClear needs no graph, just rays and a result kept in the person's PathData.
 */
#include "ai/IndoorPathSystem.h"

#include "ai/FlightWorld.h"
#include "ai/IndoorPathMap.h"
#include "ai/PathData.h"
#include "ai/PathSystem.h"
#include "core/LogSystem.h"
#include "core/TimeSystem.h"

#include <OgreBillboard.h>
#include <OgreBillboardSet.h>
#include <OgreSceneManager.h>

IndoorPathSystem::IndoorPathSystem() = default;

IndoorPathSystem::~IndoorPathSystem() = default;

void IndoorPathSystem::Init()
{
    LogMsg("IndoorPathSystem::Init", 3);
}

// The previous station must have been deactivated first. The station and map are held as plain
// pointers, so both must stay alive until OnStationDeactivated.
void IndoorPathSystem::OnStationActivated(Station* station, IndoorPathMap* map, RoomPieceAt roomPieceAt)
{
    GAME_ASSERT(!m_station && !m_pathMap && !m_solver);
    m_station = station;
    m_pathMap = map;
    m_roomPieceAt = std::move(roomPieceAt);
    m_solver = std::make_unique<pathfind::Solver>(static_cast<pathfind::Graph&>(*this), 250);
    m_read = ReadGraph();
    // A graph filled already is read now, not by the first search; one the
    // rooms fill later is read again by the search after.
    if (m_pathMap && m_pathMap->GetNodeCount() > 0)
        Read();
}

// Clears all that the assertion in OnStationActivated checks, and drops the flat copy so that an
// equal version number of the next map cannot pass for this one.
void IndoorPathSystem::OnStationDeactivated()
{
    m_solver.reset();
    m_station = nullptr;
    m_pathMap = nullptr;
    m_roomPieceAt = nullptr;
    m_read = ReadGraph();
}

namespace
{
// Room pieces numbered below this have their nodes in a flat table.
constexpr int kIndoorFlatPieces = 1 << 16;
}

// Flattens the map's sets into arrays: the connections of node id are to[first[id]] up to, not
// including, to[end[id]], and -1 marks a node without any. Connections 0 to {1, 2} and 2 to {0}
// give first {0, -1, 2}, end {2, -1, 3} and to {1, 2, 0}. The result is a reference to the shared
// copy, which a later re-read overwrites.
const IndoorPathSystem::ReadGraph& IndoorPathSystem::Read() const
{
    if (!m_pathMap || (m_read.read && m_read.version == m_pathMap->GetVersion()))
        return m_read;
    ReadGraph& read = m_read;
    read.read = true;
    read.version = m_pathMap->GetVersion();
    const int count = m_pathMap->GetNodeCount();
    read.first.assign(size_t(count), -1);
    read.end.assign(size_t(count), -1);
    read.to.clear();
    const std::map<int, std::set<int>>& connections = m_pathMap->GetAllConnections();
    auto next = connections.begin();
    for (int id = 0; id < count; ++id)
    {
        // Both the ids and the map's keys ascend, so one pass with a single iterator pairs them
        // without a lookup for each node.
        while (next != connections.end() && next->first < id)
            ++next;
        if (next == connections.end() || next->first != id)
            continue;
        read.first[size_t(id)] = int(read.to.size());
        read.to.insert(read.to.end(), next->second.begin(), next->second.end());
        read.end[size_t(id)] = int(read.to.size());
    }
    read.pieceNodes.clear();
    read.pieceListed.clear();
    for (const auto& [piece, nodes] : m_pathMap->GetAllRoomPieceNodes())
    {
        // Pieces outside the table are left out here; FindNearestNode falls back to the map's own
        // set for them.
        if (piece < 0 || piece >= kIndoorFlatPieces)
            continue;
        if (size_t(piece) >= read.pieceNodes.size())
        {
            // Growing to a high piece number leaves gaps: if piece 3 comes first, 0 to 2 get empty
            // lists, and pieceListed stays false for them until they are filled.
            read.pieceNodes.resize(size_t(piece) + 1);
            read.pieceListed.resize(size_t(piece) + 1, false);
        }
        read.pieceNodes[size_t(piece)].assign(nodes.begin(), nodes.end());
        read.pieceListed[size_t(piece)] = true;
    }
    // What the searches will want: room for every node and connection.
    if (m_solver)
    {
        m_solver->Reset();
        m_solver->Reserve(size_t(count), read.to.size(), size_t(count));
    }
    return read;
}

const std::vector<int>* IndoorPathSystem::FlatNodesOfRoomPiece(int piece) const
{
    const ReadGraph& read = Read();
    if (piece >= 0 && size_t(piece) < read.pieceListed.size() && read.pieceListed[size_t(piece)])
        return &read.pieceNodes[size_t(piece)];
    return nullptr;
}

// Looks only at nodes of the room piece under the position, so a closer node of a neighbouring
// piece is not considered. Squared distances suffice for comparing, and a tie keeps the lower id.
// Returns -1, with an assertion, when no piece or no nodes are found.
int IndoorPathSystem::FindNearestNode(const Ogre::Vector3& position) const
{
    const int piece = m_pathMap && m_roomPieceAt ? m_roomPieceAt(position) : -1;
    const std::vector<int>* flat = piece >= 0 ? FlatNodesOfRoomPiece(piece) : nullptr;
    const std::set<int>* nodes = piece >= 0 && !flat ? m_pathMap->GetNodesOfRoomPiece(piece) : nullptr;
    if (!flat && !nodes)
    {
        GAME_ASSERT_FAIL();
        return -1;
    }
    int nearest = -1;
    float best = 0.0f;
    const std::vector<Ogre::Vector3>& positions = m_pathMap->GetNodePositions();
    const auto consider = [&](int id) {
        if (id < 0 || size_t(id) >= positions.size())
        {
            GAME_ASSERT_FAIL();
            return;
        }
        const float distance = positions[size_t(id)].squaredDistance(position);
        if (nearest < 0 || distance < best)
        {
            nearest = id;
            best = distance;
        }
    };
    if (flat)
        for (int id : *flat)
            consider(id);
    else
        for (int id : *nodes)
            consider(id);
    return nearest;
}

// Searches the whole map, not one room piece, and skips nodes from which no connection leads on.
// The point is left untouched when the result is false.
bool IndoorPathSystem::FindNearestWalkablePoint(const Ogre::Vector3& position, Ogre::Vector3& point) const
{
    if (!m_pathMap)
        return false;
    const std::vector<Ogre::Vector3>& positions = m_pathMap->GetNodePositions();
    bool found = false;
    float best = 0.0f;
    for (size_t id = 0; id < positions.size(); ++id)
    {
        if (!m_pathMap->HasConnections(static_cast<int>(id)))
            continue;
        const float distance = positions[id].squaredDistance(position);
        if (!found || distance < best)
        {
            found = true;
            best = distance;
            point = positions[id];
        }
    }
    return found;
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
    // Brings the copy up to date before the search starts. Read resets the solver when it
    // rebuilds, so a rebuild first triggered from AdjacentCost would do that in the middle of the
    // solver's own search.
    Read();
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

float IndoorPathSystem::LeastCostEstimate(int start, int end)
{
    // Every connection costs 1 whatever its length, so that a way of fewer,
    // longer connections is preferred. The distance in connections of the
    // longest length never overshoots that cost; the plain distance would,
    // and the search would then take the first way that heads for the goal.
    if (!m_pathMap || start < 0 || end < 0)
        return 0.0f;
    const std::vector<Ogre::Vector3>& positions = m_pathMap->GetNodePositions();
    if (size_t(start) >= positions.size() || size_t(end) >= positions.size())
    {
        GAME_ASSERT_FAIL();
        return 0.0f;
    }
    const float longest = m_pathMap->GetLongestConnection();
    const float distance = positions[size_t(start)].distance(positions[size_t(end)]);
    // With a longest connection of 4 and nodes 10 apart this gives 2.5, while a real way needs at
    // least 3 connections.
    return longest > 0.0f ? distance / longest : 0.0f;
}

void IndoorPathSystem::AdjacentCost(int state, std::vector<pathfind::StateCost>& adjacent)
{
    // A node reached only as a connection (or no node at all) leads nowhere.
    if (!m_pathMap || state < 0 || state >= m_pathMap->GetNodeCount())
        return;
    const ReadGraph& read = Read();
    // A node without connections has -1 here and falls through to the map, whose GetConnections
    // asserts and returns null, so nothing is added.
    if (size_t(state) < read.first.size() && read.first[size_t(state)] >= 0)
    {
        for (int i = read.first[size_t(state)]; i < read.end[size_t(state)]; ++i)
            adjacent.push_back({read.to[size_t(i)], 1.0f});
        return;
    }
    // Reported as the map reports it.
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

// Solves straight into the path's own node list, then points the path's direction at its first
// node. Two positions that share a nearest node count as success too.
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
        // A person standing exactly on the node gives a zero vector, which has no direction to
        // normalise.
        if (toward.squaredLength() > 0.0f)
            path.dir_path_node = toward.normalisedCopy();
    }
    return true;
}

namespace
{
// What a ray that meets nothing answers.
constexpr int kRayNothingHit = 6;
// The ray ahead meets anything solid; the rays beside the person only the
// walls and floors (groups 0, 5 and 6).
constexpr uint32_t kWayAheadGroups = 1;
// The bits of groups 0, 5 and 6: 1 + 32 + 64.
constexpr uint32_t kWayBesideGroups = 97;
constexpr float kClearWayKeepSeconds = 1.0f;
constexpr const char* kGraphName = "IndoorPathSystem::DrawPathMap";
}

// Casts three parallel rays, one from the body's position and one on each side at the person's
// side reach; the way is clear only when all three meet nothing.
bool IndoorPathSystem::IsWayClear(Mobile* mobile, const Ogre::Vector3& position)
{
    const FlightWorld* world = FlightWorld::Get();
    PathData* path = mobile && world ? world->GetPathData(mobile) : nullptr;
    if (!path)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    const float now = GameNow();
    // A time of -1 means no result is kept. Tested at 10.0, the same position is answered from the
    // kept result at 10.5 and tested anew at 11.0. The person's own movement in between does not
    // renew it, and asking about another position replaces it.
    if (path->m_clearWayTime != -1.0f && path->m_clearWayPosition == position &&
        now - path->m_clearWayTime < kClearWayKeepSeconds)
        return path->m_clearWayResult == kRayNothingHit;
    const FlightBody body = world->GetBody(mobile);
    const Ogre::Vector3 facing = body.orientation * Ogre::Vector3::NEGATIVE_UNIT_Z;
    // Facing is local negative Z; a quarter turn about Y makes it sideways. Facing (0, 0, -1) with
    // a reach of 0.5 gives (-0.5, 0, 0). It follows the facing, not the line to the target.
    const Ogre::Vector3 side = (Ogre::Quaternion(Ogre::Degree(90), Ogre::Vector3::UNIT_Y) * facing).normalisedCopy() *
                               world->GetSideReach(mobile);
    const int results[] = {
        world->TestRayBetweenPoints(body.position, position, kWayAheadGroups),
        world->TestRayBetweenPoints(body.position + side, position + side, kWayBesideGroups),
        world->TestRayBetweenPoints(body.position - side, position - side, kWayBesideGroups),
    };
    int result = kRayNothingHit;
    // When several rays are blocked, the last one's answer is kept.
    for (int ray : results)
        if (ray != kRayNothingHit)
            result = ray;
    path->m_clearWayResult = result;
    path->m_clearWayPosition = position;
    path->m_clearWayTime = now;
    return result == kRayNothingHit;
}

// Draws one strip for each one-way connection, so a pair linked both ways gets two strips over
// each other. The billboard set is created once, found by name afterwards, and refilled on every
// call.
void IndoorPathSystem::DrawPathMap()
{
    const FlightWorld* world = FlightWorld::Get();
    Ogre::SceneManager* manager = world ? world->GetActiveSceneManager() : nullptr;
    if (!m_station || !m_pathMap || !manager)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    Ogre::BillboardSet* set = nullptr;
    if (manager->hasBillboardSet(kGraphName))
        set = manager->getBillboardSet(kGraphName);
    else
    {
        set = manager->createBillboardSet(kGraphName, 100);
        set->setMaterialName("GalaxyViewWormhole");
        // With this type each billboard lies along its own mDirection, which is why the loop below
        // sets it for every strip.
        set->setBillboardType(Ogre::BBT_ORIENTED_SELF);
        // Each strip starts at its node and runs along its connection.
        set->setBillboardOrigin(Ogre::BBO_BOTTOM_CENTER);
        // The scene node can already exist without the set, and creating a second one under the
        // same name would throw.
        Ogre::SceneNode* node = manager->hasSceneNode(kGraphName)
                                    ? manager->getSceneNode(kGraphName)
                                    : manager->getRootSceneNode()->createChildSceneNode(kGraphName);
        node->attachObject(set);
    }
    set->clear();
    set->setVisible(true);
    const Ogre::Vector3 raise(0.0f, 0.3f, 0.0f);
    for (int id = 0; id < m_pathMap->GetNodeCount(); ++id)
    {
        // Asking HasConnections first keeps GetConnections from asserting on nodes that lead
        // nowhere.
        const std::set<int>* connections = m_pathMap->HasConnections(id) ? m_pathMap->GetConnections(id) : nullptr;
        if (!connections)
            continue;
        const Ogre::Vector3 from = m_pathMap->GetNodePosition(id) + raise;
        for (int next : *connections)
        {
            // Both ends are raised alike, so the lift cancels out: nodes at (0, 0, 0) and (3, 0,
            // 4) give a strip 5 long.
            const Ogre::Vector3 way = m_pathMap->GetNodePosition(next) + raise - from;
            Ogre::Billboard* strip = set->createBillboard(from, Ogre::ColourValue::White);
            if (!strip)
                continue;
            strip->mDirection = way.normalisedCopy();
            strip->setDimensions(0.1f, way.length());
        }
    }
}
