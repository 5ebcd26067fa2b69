#include "world/RoomPiece.h"

#include <OgreMatrix4.h>

const char* const RoomTypeName[] = {"None",           "Helm",         "Armory",  "Medical",  "ShipHangar",
                                    "DropShipHangar", "TrainingDeck", "Hallway", "HoloRoom", ""};

void RoomPiece::PathNode::LoadXML(const XmlElement& e)
{
    ReadVector3(e, "position", m_position, true);
    ReadVector3List(e, "connection", m_connection, true);
    ReadBool(e, "is_path_destination", m_isPathDestination, false);
}

void RoomPiece::LoadXML(const XmlElement& e)
{
    ReadStdString(e, "mesh", m_mesh, true);
    ReadEnum(e, "room_type", m_roomType, RoomTypeName, false);
    ReadVector3List(e, "join_point", m_joinPoints, false);
    ReadValueObjectVector(e, "path_node", m_pathNodes);
    // The corners are kept as read; the box is finite once the minimum is.
    Ogre::Vector3 corner = m_boundingBox.getMinimum();
    if (ReadVector3(e, "bounding_box_min", corner, true))
        m_boundingBox.setMinimum(corner);
    corner = m_boundingBox.getMaximum();
    if (ReadVector3(e, "bounding_box_max", corner, true))
        m_boundingBox.setMaximum(corner);
}

RoomPiece::RoomPiece(const RoomPiece& piece, Ogre::Entity* roomEntity, const Ogre::Vector3& position,
                     const Ogre::Quaternion& orientation)
    : m_mesh(piece.m_mesh), m_roomType(piece.m_roomType), m_position(position), m_orientation(orientation),
      m_boundingBox(piece.m_boundingBox)
{
    for (const Ogre::Vector3& point : piece.m_joinPoints)
        m_joinPoints.push_back(orientation * point + position);
    Ogre::Affine3 rotation = Ogre::Affine3::IDENTITY;
    rotation.makeTransform(Ogre::Vector3::ZERO, Ogre::Vector3::UNIT_SCALE, orientation);
    m_boundingBox.transform(rotation);
    if (m_boundingBox.isFinite())
        m_boundingBox.setExtents(m_boundingBox.getMinimum() + position, m_boundingBox.getMaximum() + position);
    if (roomEntity)
    {
        m_roomEntity = roomEntity;
        m_entities.push_back(roomEntity);
    }
    else
        GAME_ASSERT_FAIL();
    for (const PathNode& node : piece.m_pathNodes)
        if (node.m_isPathDestination)
        {
            m_pathDestinationPosition = orientation * node.m_position + position;
            break;
        }
}
