#pragma once
#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/Singleton.h"
#include "core/XML.h"
#include "world/RoomSet.h"

class Decor;
class Mobile;
class Station;

// Station interiors built from rooms: the room sets, the placed pieces of the
// active station, which rooms see each other, and which room holds the
// camera. Only the camera's room and the rooms seen from it are in the scene
// graph.
class RoomSystem : public XML, public Singleton<RoomSystem>
{
public:
    // The collision groups that block the rays between rooms.
    static constexpr uint32_t kVisibilityRayGroups = 0x467;

    RoomSystem();
    ~RoomSystem() override;

    void Init();
    void LoadRoomSets();
    void Tick();

    // Life cycle of the active station.
    void BeginStation(Station* station);
    void EndStation();

    // Assembly, in this order: pieces, decors, then FinishStation.
    void AddRoomPiece(const std::string& mesh, Ogre::Entity* roomEntity, const Ogre::Vector3& position,
                      const Ogre::Quaternion& orientation);
    // Enters the walking waypoints of a placed piece, turned and moved into
    // the station, into the station's walking graph.
    void AddPathNodes(int index, const std::vector<RoomPiece::PathNode>& nodes, const Ogre::Vector3& position,
                      const Ogre::Quaternion& orientation);
    void AddDecor(Decor* decor);
    void AddLight(Ogre::Light* light);
    void FinishStation();

    // Queries.
    RoomSet* FindRoomSet(const std::string& name);
    bool HasRoomPiece(const std::string& mesh) const;
    RoomPiece* FindRoomPiece(const Ogre::Vector3& position);
    int FindRoomPieceIndex(const Ogre::Vector3& position) const;
    const std::vector<RoomPiece>& GetRoomPieces() const;
    RoomPiece* GetCurrentRoomPiece() const { return m_currentPiece; }
    const RoomSet* GetRoomSet() const { return m_roomSet; }
    Station* GetStation() const { return m_station; }
    bool IsLightFlareOccluder(const Ogre::Entity* entity) const;
    void AddOverrideFlareMaterial(const std::string& material) { m_overrideFlareMaterials.insert(material); }
    bool IsOverrideFlareMaterial(const std::string& material) const
    {
        return m_overrideFlareMaterials.count(material) != 0;
    }
    // The text of the last tick: visible and total rooms, lights and decor.
    const std::string& GetDiagnosticsText() const { return m_diagnosticsText; }

    // Mobiles are shown only in the rooms seen from the camera's room.
    void UpdateMobileVisibility(Mobile* mobile);
    void UpdateAllMobileVisibility();
    void UpdateVisibility();

    // Linking and the visibility search, run by FinishStation.
    void ConnectRoomPieces();
    bool RoomPiecesJoin(int a, int b) const;
    void SetDecorPhysicsEnabled(bool enable);
    void ComputeVisibleRooms(int index);
    bool CanSeeRoom(int a, int b) const;

private:
    std::map<std::string, RoomSet> m_roomSets;
    Station* m_station = nullptr;
    RoomSet* m_roomSet = nullptr;
    std::vector<RoomPiece> m_placedPieces;
    RoomPiece* m_currentPiece = nullptr;
    int m_totalLights = 0;
    int m_visibleLights = 0;
    int m_totalDecor = 0;
    int m_visibleDecor = 0;
    int m_totalRooms = 0;
    int m_visibleRooms = 0;
    std::set<std::string> m_overrideFlareMaterials;
    std::map<MID, int> m_mobileRoomCache;
    std::string m_diagnosticsText;

    // The placed pieces by where they stand: a grid over the ground plane
    // whose cells list, in index order, the pieces whose boxes reach into
    // them. Made again on the first look-up after the pieces changed.
    struct PieceGrid
    {
        bool built = false;
        float originX = 0.0f;
        float originZ = 0.0f;
        float maxX = -1.0f;
        float maxZ = -1.0f;
        float cellSize = 1.0f;
        int columns = 0;
        int rows = 0;
        std::vector<std::vector<int>> cells;
        // Pieces with a box that holds every point.
        std::vector<int> everywhere;
        // The column or row of a value within the bounds; a box covers the
        // cells from its minimum's to its maximum's.
        int CellOf(float value, float origin, int count) const
        {
            return std::clamp(int(std::floor((value - origin) / cellSize)), 0, count - 1);
        }
    };
    void BuildPieceGrid() const;
    mutable PieceGrid m_pieceGrid;
};
