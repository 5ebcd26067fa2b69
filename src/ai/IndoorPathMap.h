#pragma once
#include <map>
#include <set>
#include <vector>

#include <OgreVector.h>

// The walking graph of one station interior: points on the floors of the
// placed room pieces and, for each, the points one can walk to from it.
// Points closer than a thousandth of a unit on every axis are one node, so
// rooms that meet share the nodes where their paths touch. Connections are
// one-way; a pair is walkable both ways only when each lists the other.
class IndoorPathMap
{
public:
    // How far apart two positions may lie on each axis and still be one node.
    static constexpr float kSameNodeTolerance = 0.001f;

    // The first node at the position, or -1.
    int FindNode(const Ogre::Vector3& position) const;
    int FindOrAddNode(const Ogre::Vector3& position);
    // Enters a path point of a placed room piece with the points it leads to.
    void AddNode(int roomPiece, const Ogre::Vector3& position, const std::vector<Ogre::Vector3>& connections);

    int GetNodeCount() const { return static_cast<int>(m_nodes.size()); }
    // The length of the longest connection.
    float GetLongestConnection() const { return m_longestConnection; }
    // ZERO, with an assertion, for a node that does not exist.
    Ogre::Vector3 GetNodePosition(int id) const;
    // Every node's position, by id.
    const std::vector<Ogre::Vector3>& GetNodePositions() const { return m_nodes; }
    // The nodes reachable from the node; null, with an assertion, for a node
    // that does not exist or leads nowhere.
    const std::set<int>* GetConnections(int id) const;
    bool HasConnections(int id) const { return m_connections.count(id) != 0; }
    // The nodes of a room piece; null, with an assertion, for a piece
    // without nodes.
    const std::set<int>* GetNodesOfRoomPiece(int roomPiece) const;
    // Every node's connections and every room piece's nodes, by id.
    const std::map<int, std::set<int>>& GetAllConnections() const { return m_connections; }
    const std::map<int, std::set<int>>& GetAllRoomPieceNodes() const { return m_roomPieceNodes; }
    // Grows with every node entered: a reader that kept what it read can
    // tell that the graph has changed since.
    unsigned GetVersion() const { return m_version; }

private:
    std::vector<Ogre::Vector3> m_nodes;
    std::map<int, std::set<int>> m_connections;
    std::map<int, std::set<int>> m_roomPieceNodes;
    float m_longestConnection = 0.0f;
    unsigned m_version = 0;
};
