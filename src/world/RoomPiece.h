#pragma once
#include <map>
#include <set>
#include <string>
#include <vector>

#include <OgreAxisAlignedBox.h>

#include "core/XML.h"

namespace Ogre
{
class Entity;
class Light;
}

// What a room of a station is for; the value is the index in RoomTypeName.
enum RoomType
{
    RoomType_None = 0,
    RoomType_Helm = 1,
    RoomType_Armory = 2,
    RoomType_Medical = 3,
    RoomType_ShipHangar = 4,
    RoomType_DropShipHangar = 5,
    RoomType_TrainingDeck = 6,
    RoomType_Hallway = 7,
    RoomType_HoloRoom = 8,
};

extern const char* const RoomTypeName[];

// One modular piece of a station interior. A room set holds the templates
// (read from room_set.xml, in the piece's own frame); the room system holds
// the placed copies, whose join points and box are in station coordinates.
class RoomPiece : public XML
{
public:
    // A walking waypoint, always in the piece's own frame.
    class PathNode : public XML
    {
    public:
        void LoadXML(const XmlElement& element) override;
        template <class Io>
        void Fields(Io& io);

        Ogre::Vector3 m_position = Ogre::Vector3::ZERO;
        std::vector<Ogre::Vector3> m_connection;
        bool m_isPathDestination = false;
    };

    RoomPiece() = default;
    // Places a copy of the template with the decor entity that shows it.
    RoomPiece(const RoomPiece& piece, Ogre::Entity* roomEntity, const Ogre::Vector3& position,
              const Ogre::Quaternion& orientation);
    RoomPiece(const RoomPiece&) = default;
    RoomPiece& operator=(const RoomPiece&) = default;
    ~RoomPiece() override = default;

    void LoadXML(const XmlElement& element) override;
    template <class Io>
    void Fields(Io& io);

    // Inside the box, boundary included.
    bool Contains(const Ogre::Vector3& position) const { return m_boundingBox.contains(position); }

    const std::string& GetMesh() const { return m_mesh; }
    int GetRoomType() const { return m_roomType; }
    const std::vector<Ogre::Vector3>& GetJoinPoints() const { return m_joinPoints; }
    const std::vector<PathNode>& GetPathNodes() const { return m_pathNodes; }
    const Ogre::Vector3& GetPosition() const { return m_position; }
    const Ogre::Quaternion& GetOrientation() const { return m_orientation; }
    Ogre::Entity* GetRoomEntity() const { return m_roomEntity; }
    const std::vector<Ogre::Entity*>& GetEntities() const { return m_entities; }
    void AddEntity(Ogre::Entity* entity) { m_entities.push_back(entity); }
    const std::vector<Ogre::Light*>& GetLights() const { return m_lights; }
    void AddLight(Ogre::Light* light) { m_lights.push_back(light); }
    const std::set<int>& GetLinks() const { return m_links; }
    void AddLink(int index) { m_links.insert(index); }
    // Index of another placed piece seen from this one, and its depth in links.
    const std::map<int, int>& GetVisibleRooms() const { return m_visibleRooms; }
    void SetVisibleRoom(int index, int depth) { m_visibleRooms[index] = depth; }
    const Ogre::AxisAlignedBox& GetBoundingBox() const { return m_boundingBox; }
    const Ogre::Vector3& GetPathDestinationPosition() const { return m_pathDestinationPosition; }

private:
    std::string m_mesh;
    int m_roomType = RoomType_None;
    std::vector<Ogre::Vector3> m_joinPoints;
    std::vector<PathNode> m_pathNodes;
    Ogre::Vector3 m_position = Ogre::Vector3::ZERO;
    Ogre::Quaternion m_orientation = Ogre::Quaternion::IDENTITY;
    Ogre::Entity* m_roomEntity = nullptr;
    std::vector<Ogre::Entity*> m_entities;
    std::vector<Ogre::Light*> m_lights;
    std::set<int> m_links;
    std::map<int, int> m_visibleRooms;
    Ogre::AxisAlignedBox m_boundingBox;
    Ogre::Vector3 m_pathDestinationPosition = Ogre::Vector3::ZERO;
};
