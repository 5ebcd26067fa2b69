#include "world/RoomPiece.h"

#include <OgreMatrix4.h>

#include "core/FieldReader.h"

const char* const RoomTypeName[] = {"None",           "Helm",         "Armory",  "Medical",  "ShipHangar",
                                    "DropShipHangar", "TrainingDeck", "Hallway", "HoloRoom", ""};

template <class Io>
void RoomPiece::PathNode::Fields(Io& io)
{
    io.Field("position", m_position, kRequired);
    io.List("connection", m_connection, kRequired);
    io.Field("is_path_destination", m_isPathDestination);
}

void RoomPiece::PathNode::LoadXML(const XmlElement& e)
{
    FieldReader::Load(*this, e);
}

template <class Io>
void RoomPiece::Fields(Io& io)
{
    io.Field("mesh", m_mesh, kRequired);
    io.Enum("room_type", m_roomType, RoomTypeName);
    io.List("join_point", m_joinPoints);
    io.Records("path_node", m_pathNodes);
    // The corners are kept as read; the box is finite once the minimum is.
    if constexpr (Io::kReading)
    {
        Ogre::Vector3 corner = m_boundingBox.getMinimum();
        if (io.Field("bounding_box_min", corner, kRequired))
            m_boundingBox.setMinimum(corner);
        corner = m_boundingBox.getMaximum();
        if (io.Field("bounding_box_max", corner, kRequired))
            m_boundingBox.setMaximum(corner);
    }
    else
        io.Copied("bounding_box", m_boundingBox);
}

void RoomPiece::LoadXML(const XmlElement& e)
{
    FieldReader::Load(*this, e);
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
