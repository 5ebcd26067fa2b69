#pragma once
#include <set>
#include <string>
#include <vector>

#include "core/XML.h"
#include "world/DecorLightFlareDesc.h"
#include "world/RoomPiece.h"

// A named catalogue of room pieces, with the ray offsets that decide which
// rooms see each other, the decor light flares and the meshes that hide them.
class RoomSet : public XML
{
public:
    void LoadXML(const XmlElement& element) override;
    template <class Io>
    void Fields(Io& io);

    // The first template of that mesh, or null.
    const RoomPiece* FindRoomPiece(const std::string& mesh) const;
    // The first flare of that decor mesh, or null.
    const DecorLightFlareDesc* FindLightFlareDesc(const std::string& mesh) const;

    const std::string& GetName() const { return m_name; }
    const std::vector<RoomPiece>& GetRoomPieces() const { return m_roomPieces; }
    const std::vector<Ogre::Vector3>& GetVisibilityCheckOffsets() const { return m_visibilityCheckOffsets; }
    const std::vector<DecorLightFlareDesc>& GetLightFlares() const { return m_lightFlares; }
    const std::set<std::string>& GetLightFlareOccluders() const { return m_lightFlareOccluders; }

private:
    std::string m_name;
    std::vector<RoomPiece> m_roomPieces;
    std::vector<Ogre::Vector3> m_visibilityCheckOffsets;
    std::vector<DecorLightFlareDesc> m_lightFlares;
    std::set<std::string> m_lightFlareOccluders;
};
