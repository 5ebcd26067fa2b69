#include "world/RoomSet.h"

#include "core/FieldReader.h"

template <class Io>
void RoomSet::Fields(Io& io)
{
    io.Field("name", m_name, kRequired);
    io.Records("room_piece", m_roomPieces);
    io.List("visibility_check_offset", m_visibilityCheckOffsets, kRequired);
    io.Records("light_flare", m_lightFlares);
    // The occluders are a set, listed in its order.
    std::vector<std::string> occluders(m_lightFlareOccluders.begin(), m_lightFlareOccluders.end());
    io.List("light_flare_occluder", occluders);
    if constexpr (Io::kReading || Io::kCopying)
        m_lightFlareOccluders = std::set<std::string>(occluders.begin(), occluders.end());
}

void RoomSet::LoadXML(const XmlElement& e)
{
    FieldReader::Load(*this, e);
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
