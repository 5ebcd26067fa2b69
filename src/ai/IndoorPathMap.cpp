/*
 * Builds the walking graph from positions alone: a node's id is its index in m_nodes, and nodes
 * are not removed or renumbered, so the connection and room piece sets can hold plain ints.
 * AddNode is what links nodes and fills both maps; the getters below it hand out pointers into
 * those sets.
 */
#include "ai/IndoorPathMap.h"

#include <algorithm>
#include <cmath>

#include "core/LogSystem.h"

// Compares axis by axis in id order, so the lowest matching id wins: x of 1.0 and 1.0005 match,
// 1.0 and 1.002 do not.
int IndoorPathMap::FindNode(const Ogre::Vector3& position) const
{
    for (size_t id = 0; id < m_nodes.size(); ++id)
    {
        const Ogre::Vector3& node = m_nodes[id];
        if (std::fabs(node.x - position.x) <= kSameNodeTolerance &&
            std::fabs(node.y - position.y) <= kSameNodeTolerance &&
            std::fabs(node.z - position.z) <= kSameNodeTolerance)
            return static_cast<int>(id);
    }
    return -1;
}

int IndoorPathMap::FindOrAddNode(const Ogre::Vector3& position)
{
    const int found = FindNode(position);
    if (found >= 0)
        return found;
    m_nodes.push_back(position);
    return static_cast<int>(m_nodes.size()) - 1;
}

void IndoorPathMap::AddNode(int roomPiece, const Ogre::Vector3& position, const std::vector<Ogre::Vector3>& connections)
{
    ++m_version;
    const int node = FindOrAddNode(position);
    m_roomPieceNodes[roomPiece].insert(node);
    for (const Ogre::Vector3& to : connections)
    {
        // This may grow m_nodes and move its storage, so ids are kept here, not references. A
        // target gains no connections of its own until it is entered itself.
        const int next = FindOrAddNode(to);
        m_connections[node].insert(next);
        m_longestConnection = std::max(m_longestConnection, m_nodes[size_t(node)].distance(to));
    }
}

Ogre::Vector3 IndoorPathMap::GetNodePosition(int id) const
{
    if (id < 0 || id >= GetNodeCount())
    {
        GAME_ASSERT_FAIL();
        return Ogre::Vector3::ZERO;
    }
    return m_nodes[id];
}

const std::set<int>* IndoorPathMap::GetConnections(int id) const
{
    auto found = m_connections.find(id);
    if (id < 0 || id >= GetNodeCount() || found == m_connections.end())
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    return &found->second;
}

const std::set<int>* IndoorPathMap::GetNodesOfRoomPiece(int roomPiece) const
{
    auto found = m_roomPieceNodes.find(roomPiece);
    if (found == m_roomPieceNodes.end())
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    return &found->second;
}
