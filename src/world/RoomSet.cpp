#include "world/RoomSet.h"

void RoomSet::LoadXML(const XmlElement& e)
{
    ReadStdString(e, "name", m_name, true);
    ReadValueObjectVector(e, "room_piece", m_roomPieces);
    ReadVector3List(e, "visibility_check_offset", m_visibilityCheckOffsets, true);
    ReadValueObjectVector(e, "light_flare", m_lightFlares);
    ReadStringSet(e, "light_flare_occluder", m_lightFlareOccluders);
}

const RoomPiece* RoomSet::FindRoomPiece(const std::string& mesh) const
{
    for (const RoomPiece& piece : m_roomPieces)
        if (piece.GetMesh() == mesh)
            return &piece;
    return nullptr;
}

const DecorLightFlareDesc* RoomSet::FindLightFlareDesc(const std::string& mesh) const
{
    for (const DecorLightFlareDesc& flare : m_lightFlares)
        if (flare.m_decorMesh == mesh)
            return &flare;
    return nullptr;
}
