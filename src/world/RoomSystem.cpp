#include "world/RoomSystem.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <sstream>

#include <OgreBillboardSet.h>
#include <OgreEntity.h>
#include <OgreLight.h>
#include <OgreMesh.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

#include "ai/IndoorPathMap.h"
#include "combat/DetectSystem.h"
#include "console/DiagnosticsSystem.h"
#include "core/LogSystem.h"
#include "core/MediaPaths.h"
#include "objects/Mobile.h"
#include "core/OptionSystem.h"
#include "objects/Dock.h"
#include "objects/Ship.h"
#include "physics/PhysicsSystem.h"
#include "render/CameraSystem.h"
#include "world/Decor.h"
#include "world/SceneSystem.h"
#include "world/Station.h"

namespace
{
// Join points closer than this (squared) are one joint.
constexpr float kJoinDistanceSquared = 0.1f;
// The piece grid has at most this many cells along a side.
constexpr int kRoomGridMaxSide = 128;

// Hangs a node under the root unless it already has a parent.
void AttachToRoot(Ogre::SceneNode* root, Ogre::SceneNode* node)
{
    if (!node->getParentSceneNode())
        root->addChild(node);
}

void DetachFromRoot(Ogre::SceneNode* root, Ogre::SceneNode* node)
{
    if (node->getParentSceneNode() == root)
        root->removeChild(node);
}
}

RoomSystem::RoomSystem() = default;

RoomSystem::~RoomSystem() = default;

void RoomSystem::Init()
{
    LogMsg("RoomSystem::Init", 3);
    LoadRoomSets();
}

void RoomSystem::LoadRoomSets()
{
    const XmlElement root = XML::OpenDocument(kMediaFolder + std::string("station/room_set.xml"), "room_sets");
    for (const XmlElement& node : root.Children("room_set"))
    {
        RoomSet set;
        set.LoadXML(node);
        m_roomSets[set.GetName()] = set;
    }
}

void RoomSystem::BeginStation(Station* station)
{
    m_station = station;
    m_roomSet = station ? FindRoomSet(station->GetRoomSetName()) : nullptr;
    if (station && !m_roomSet)
    {
        GAME_ASSERT_FAIL();
        LogErr("RoomSystem: station " + station->GetName() + " names the unknown room set \"" +
                   station->GetRoomSetName() + "\"; its rooms are not assembled",
               2);
    }
    GAME_ASSERT(m_placedPieces.empty());
}

void RoomSystem::EndStation()
{
    m_station = nullptr;
    m_roomSet = nullptr;
    m_placedPieces.clear();
    m_currentPiece = nullptr;
    m_totalLights = m_visibleLights = m_totalDecor = m_visibleDecor = m_totalRooms = m_visibleRooms = 0;
    m_overrideFlareMaterials.clear();
    m_mobileRoomCache.clear();
    m_pieceGrid = PieceGrid();
}

// --- Assembly ----------------------------------------------------------------------------------

void RoomSystem::AddRoomPiece(const std::string& mesh, Ogre::Entity* roomEntity, const Ogre::Vector3& position,
                              const Ogre::Quaternion& orientation)
{
    const RoomPiece* piece = m_roomSet ? m_roomSet->FindRoomPiece(mesh) : nullptr;
    if (!piece)
        return;
    m_placedPieces.emplace_back(*piece, roomEntity, position, orientation);
    m_pieceGrid.built = false;
    AddPathNodes(static_cast<int>(m_placedPieces.size()) - 1, piece->GetPathNodes(), position, orientation);
}

void RoomSystem::AddPathNodes(int index, const std::vector<RoomPiece::PathNode>& nodes, const Ogre::Vector3& position,
                              const Ogre::Quaternion& orientation)
{
    IndoorPathMap* map = m_station ? m_station->GetPathMap() : nullptr;
    if (!map)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    for (const RoomPiece::PathNode& node : nodes)
    {
        std::vector<Ogre::Vector3> connections;
        connections.reserve(node.m_connection.size());
        for (const Ogre::Vector3& to : node.m_connection)
            connections.push_back(orientation * to + position);
        map->AddNode(index, orientation * node.m_position + position, connections);
    }
}

void RoomSystem::AddDecor(Decor* decor)
{
    if (!decor || !decor->GetEntity() || HasRoomPiece(decor->GetMesh()))
        return;
    RoomPiece* room = FindRoomPiece(decor->GetPosition());
    if (!room)
    {
        GAME_ASSERT_FAIL();
        LogErr("RoomSystem: the prop " + decor->GetEntityName() + " stands outside every room", 2);
        return;
    }
    room->AddEntity(decor->GetEntity());
    Ogre::SceneNode* node = decor->GetSceneNode();
    Ogre::SceneNode* roomNode = room->GetRoomEntity() ? room->GetRoomEntity()->getParentSceneNode() : nullptr;
    Ogre::SceneNode* root = m_station ? m_station->Graph().GetRootSceneNode() : nullptr;
    if (!node || !roomNode || !root)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    if (node->getParentSceneNode())
        node->getParentSceneNode()->removeChild(node);
    roomNode->addChild(node);
    node->setPosition(roomNode->getOrientation().Inverse() * (decor->GetPosition() - roomNode->getPosition()));
    node->setInheritOrientation(false);
}

void RoomSystem::AddLight(Ogre::Light* light)
{
    if (!light)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    RoomPiece* room = FindRoomPiece(light->getDerivedPosition());
    if (!room)
    {
        GAME_ASSERT_FAIL();
        LogErr("RoomSystem: the light " + light->getName() + " stands outside every room", 2);
        return;
    }
    room->AddLight(light);
}

void RoomSystem::FinishStation()
{
    ConnectRoomPieces();
    SetDecorPhysicsEnabled(false);
    for (int i = 0; i < static_cast<int>(m_placedPieces.size()); ++i)
        ComputeVisibleRooms(i);
    SetDecorPhysicsEnabled(true);
    LogMsg("RoomSystem: " + std::to_string(m_placedPieces.size()) + " rooms assembled" +
               (m_station ? " in " + m_station->GetName() : std::string()),
           2);
}

void RoomSystem::ConnectRoomPieces()
{
    const int count = static_cast<int>(m_placedPieces.size());
    for (int i = 0; i < count; ++i)
        for (int j = i + 1; j < count; ++j)
            if (RoomPiecesJoin(i, j))
            {
                m_placedPieces[i].AddLink(j);
                m_placedPieces[j].AddLink(i);
            }
    for (const RoomPiece& piece : m_placedPieces)
        if (piece.GetLinks().size() != piece.GetJoinPoints().size())
        {
            GAME_ASSERT_FAIL();
            LogErr("RoomSystem: the room " + piece.GetMesh() + " at " +
                       Ogre::StringConverter::toString(piece.GetPosition()) + " has " +
                       std::to_string(piece.GetJoinPoints().size()) + " join points but " +
                       std::to_string(piece.GetLinks().size()) + " neighbours",
                   2);
        }
}

bool RoomSystem::RoomPiecesJoin(int a, int b) const
{
    for (const Ogre::Vector3& p : m_placedPieces[a].GetJoinPoints())
        for (const Ogre::Vector3& q : m_placedPieces[b].GetJoinPoints())
            if (p.squaredDistance(q) < kJoinDistanceSquared)
                return true;
    return false;
}

void RoomSystem::SetDecorPhysicsEnabled(bool enable)
{
    Scene* scene = SceneSystem::Get()->GetCurrentScene();
    if (!scene || !scene->GetSceneManager() || !scene->IsActive())
    {
        GAME_ASSERT_FAIL();
        return;
    }
    for (const auto& entry : scene->GetDecors())
    {
        Decor* decor = entry.second;
        if ((!m_roomSet || !m_roomSet->FindRoomPiece(decor->GetMesh())) && decor->GetActor())
        {
            PhysicsSystem::EnableActorCollision(decor->GetActor(), enable);
            // Our physics layer's queries still meet an actor whose collision
            // is off; the visibility rays are to pass the props all the same.
            PhysicsSystem::EnableActorSceneQueries(decor->GetActor(), enable);
        }
    }
}

void RoomSystem::ComputeVisibleRooms(int index)
{
    RoomPiece& from = m_placedPieces[index];
    std::set<int> visited{index};
    std::deque<std::pair<int, int>> queue;
    for (int link : from.GetLinks())
        queue.emplace_back(link, 1);
    while (!queue.empty())
    {
        const auto [room, depth] = queue.front();
        queue.pop_front();
        visited.insert(room);
        if (!CanSeeRoom(index, room))
            continue;
        from.SetVisibleRoom(room, depth);
        for (int link : m_placedPieces[room].GetLinks())
            if (!visited.count(link))
                queue.emplace_back(link, depth + 1);
    }
}

bool RoomSystem::CanSeeRoom(int a, int b) const
{
    static const std::vector<Ogre::Vector3> kNoOffsets;
    const std::vector<Ogre::Vector3>& offsets = m_roomSet ? m_roomSet->GetVisibilityCheckOffsets() : kNoOffsets;
    DetectSystem* detect = DetectSystem::Get();
    for (const Ogre::Vector3& p : m_placedPieces[a].GetJoinPoints())
        for (const Ogre::Vector3& q : m_placedPieces[b].GetJoinPoints())
        {
            if (p.squaredDistance(q) < kJoinDistanceSquared)
                return true;
            for (const Ogre::Vector3& s : offsets)
                for (const Ogre::Vector3& t : offsets)
                {
                    const Ogre::Vector3 start = p + s;
                    const Ogre::Vector3 line = (q + t) - start;
                    const float length = line.length();
                    if (length <= 0.0f)
                        return true;
                    Ogre::Vector3 hit;
                    Mobile* hitMobile = nullptr;
                    if (!detect->RayCast(start, line / length, length, kVisibilityRayGroups, true, hit, hitMobile))
                        return true;
                }
        }
    return false;
}

// --- Queries -----------------------------------------------------------------------------------

RoomSet* RoomSystem::FindRoomSet(const std::string& name)
{
    auto found = m_roomSets.find(name);
    return found != m_roomSets.end() ? &found->second : nullptr;
}

bool RoomSystem::HasRoomPiece(const std::string& mesh) const
{
    return m_roomSet && m_roomSet->FindRoomPiece(mesh);
}

RoomPiece* RoomSystem::FindRoomPiece(const Ogre::Vector3& position)
{
    const int index = FindRoomPieceIndex(position);
    return index >= 0 ? &m_placedPieces[index] : nullptr;
}

int RoomSystem::FindRoomPieceIndex(const Ogre::Vector3& position) const
{
    if (!m_pieceGrid.built)
        BuildPieceGrid();
    const PieceGrid& grid = m_pieceGrid;
    // Outside the finite boxes' bounds (or no number) only a piece that
    // holds every point can hold it.
    static const std::vector<int> kNone;
    const std::vector<int>* cell = &kNone;
    if (position.x >= grid.originX && position.x <= grid.maxX && position.z >= grid.originZ && position.z <= grid.maxZ)
        cell = &grid.cells[size_t(grid.CellOf(position.z, grid.originZ, grid.rows)) * size_t(grid.columns) +
                           size_t(grid.CellOf(position.x, grid.originX, grid.columns))];
    // The lowest index that holds the point, from the cell's list and the
    // pieces everywhere (both in index order).
    int best = -1;
    for (int index : *cell)
        if (m_placedPieces[size_t(index)].Contains(position))
        {
            best = index;
            break;
        }
    for (int index : grid.everywhere)
    {
        if (best >= 0 && index > best)
            break;
        if (m_placedPieces[size_t(index)].Contains(position))
            return index;
    }
    return best;
}

void RoomSystem::BuildPieceGrid() const
{
    PieceGrid grid;
    grid.built = true;
    // The bounds of the finite boxes on the ground plane, and their mean
    // width: a cell about as wide as a piece.
    float minX = 0.0f, minZ = 0.0f, maxX = 0.0f, maxZ = 0.0f, widths = 0.0f;
    int finite = 0;
    for (size_t i = 0; i < m_placedPieces.size(); ++i)
    {
        const Ogre::AxisAlignedBox& box = m_placedPieces[i].GetBoundingBox();
        if (box.isInfinite())
            grid.everywhere.push_back(int(i));
        if (!box.isFinite())
            continue;
        const Ogre::Vector3& lo = box.getMinimum();
        const Ogre::Vector3& hi = box.getMaximum();
        minX = finite ? std::min(minX, lo.x) : lo.x;
        minZ = finite ? std::min(minZ, lo.z) : lo.z;
        maxX = finite ? std::max(maxX, hi.x) : hi.x;
        maxZ = finite ? std::max(maxZ, hi.z) : hi.z;
        widths += std::max(hi.x - lo.x, hi.z - lo.z);
        ++finite;
    }
    if (finite > 0)
    {
        const float extent = std::max(maxX - minX, maxZ - minZ);
        grid.cellSize = std::max({widths / float(finite), extent / float(kRoomGridMaxSide), 1.0f});
        grid.originX = minX;
        grid.originZ = minZ;
        grid.maxX = maxX;
        grid.maxZ = maxZ;
        grid.columns = std::min(kRoomGridMaxSide, int(std::floor((maxX - minX) / grid.cellSize)) + 1);
        grid.rows = std::min(kRoomGridMaxSide, int(std::floor((maxZ - minZ) / grid.cellSize)) + 1);
        grid.cells.resize(size_t(grid.columns) * size_t(grid.rows));
        for (size_t i = 0; i < m_placedPieces.size(); ++i)
        {
            const Ogre::AxisAlignedBox& box = m_placedPieces[i].GetBoundingBox();
            if (!box.isFinite())
                continue;
            const int c0 = grid.CellOf(box.getMinimum().x, grid.originX, grid.columns);
            const int c1 = grid.CellOf(box.getMaximum().x, grid.originX, grid.columns);
            const int r0 = grid.CellOf(box.getMinimum().z, grid.originZ, grid.rows);
            const int r1 = grid.CellOf(box.getMaximum().z, grid.originZ, grid.rows);
            for (int r = r0; r <= r1; ++r)
                for (int c = c0; c <= c1; ++c)
                    grid.cells[size_t(r) * size_t(grid.columns) + size_t(c)].push_back(int(i));
        }
    }
    m_pieceGrid = std::move(grid);
}

const std::vector<RoomPiece>& RoomSystem::GetRoomPieces() const
{
    GAME_ASSERT(m_station);
    return m_placedPieces;
}

bool RoomSystem::IsLightFlareOccluder(const Ogre::Entity* entity) const
{
    if (!entity || !m_roomSet)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    if (!entity->getMesh())
        return false;
    return m_roomSet->GetLightFlareOccluders().count(entity->getMesh()->getName()) != 0;
}

// --- The camera's room -------------------------------------------------------------------------

void RoomSystem::Tick()
{
    const CameraSystem* camera = CameraSystem::Get();
    const Ogre::Vector3 eye = camera->GetCameraPosition();
    if (!m_currentPiece || !m_currentPiece->Contains(eye))
    {
        const RoomPiece* previous = m_currentPiece;
        m_currentPiece = FindRoomPiece(eye);
        UpdateVisibility();
        UpdateAllMobileVisibility();
        // The log follows the camera from room to room.
        if (m_currentPiece && m_currentPiece != previous)
            LogMsg("RoomSystem: Current Room: " + m_currentPiece->GetMesh() + " at " +
                       Ogre::StringConverter::toString(m_currentPiece->GetPosition()) +
                       ", Visible Rooms: " + std::to_string(m_visibleRooms) + " / " + std::to_string(m_totalRooms),
                   2);
    }
    std::ostringstream text;
    text << "Visible Rooms: " << m_visibleRooms << " / " << m_totalRooms << "\n"
         << "Visible Lights: " << m_visibleLights << " / " << m_totalLights << "\n"
         << "Visible Decor: " << m_visibleDecor << " / " << m_totalDecor << "\n";
    if (m_currentPiece)
        text << "Current Room: " << m_currentPiece->GetMesh() << "\n";
    m_diagnosticsText = text.str();
    const OptionSystem* options = OptionSystem::Get();
    if (options->m_enableDiagnostics)
        DiagnosticsSystem::Get()->AppendText(m_diagnosticsText);
}

void RoomSystem::UpdateVisibility()
{
    if (!m_currentPiece)
        return;
    if (!m_station)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    m_totalLights = m_visibleLights = m_totalDecor = m_visibleDecor = m_totalRooms = m_visibleRooms = 0;
    const float fog = m_station->GetFogDistEnd();
    const RoomPiece& current = *m_currentPiece;
    const float currentDiagonal =
        (current.GetBoundingBox().getMaximum() - current.GetBoundingBox().getMinimum()).squaredLength();
    const int currentIndex = static_cast<int>(m_currentPiece - m_placedPieces.data());
    for (int i = 0; i < static_cast<int>(m_placedPieces.size()); ++i)
    {
        RoomPiece& room = m_placedPieces[i];
        bool visible = i == currentIndex;
        int depth = 0;
        const auto seen = current.GetVisibleRooms().find(i);
        if (!visible && seen != current.GetVisibleRooms().end())
        {
            visible = true;
            depth = seen->second;
        }
        const float diagonal =
            (room.GetBoundingBox().getMaximum() - room.GetBoundingBox().getMinimum()).squaredLength();
        const float distance = current.GetPosition().squaredDistance(room.GetPosition());
        const bool countDecor =
            visible && distance <= currentDiagonal * currentDiagonal + diagonal * diagonal + fog * fog;
        const Ogre::uint8 queue = static_cast<Ogre::uint8>(48 - 2 * depth);
        Ogre::SceneManager* manager = m_station->GetSceneManager();
        Ogre::SceneNode* root = m_station->Graph().GetRootSceneNode();
        if (!manager || !root)
        {
            GAME_ASSERT_FAIL();
            return;
        }
        for (Ogre::Entity* entity : room.GetEntities())
        {
            if (entity == room.GetRoomEntity())
            {
                Ogre::SceneNode* node = entity->getParentSceneNode();
                if (!node)
                {
                    GAME_ASSERT_FAIL();
                    continue;
                }
                if (visible)
                    AttachToRoot(root, node);
                else
                    DetachFromRoot(root, node);
                ++m_totalRooms;
                m_visibleRooms += visible ? 1 : 0;
            }
            else
            {
                ++m_totalDecor;
                m_visibleDecor += countDecor ? 1 : 0;
            }
        }
        for (Ogre::Entity* entity : room.GetEntities())
        {
            Ogre::SceneNode* node = entity->getParentSceneNode();
            if (!node)
                continue;
            for (Ogre::MovableObject* object : node->getAttachedObjects())
                if (object->getMovableType() == Ogre::BillboardSetFactory::FACTORY_TYPE_NAME)
                {
                    auto* flares = static_cast<Ogre::BillboardSet*>(object);
                    if (!IsOverrideFlareMaterial(flares->getMaterialName()))
                        flares->setRenderQueueGroup(static_cast<Ogre::uint8>(queue + 1));
                }
            if (!IsLightFlareOccluder(entity))
                entity->setRenderQueueGroup(queue);
        }
        for (Ogre::Light* light : room.GetLights())
        {
            light->setVisible(visible);
            ++m_totalLights;
            m_visibleLights += visible ? 1 : 0;
        }
    }
}

// --- Mobiles -----------------------------------------------------------------------------------

void RoomSystem::UpdateMobileVisibility(Mobile* mobile)
{
    // Only the objects of the assembled station have rooms.
    if (!m_station || !m_currentPiece || !mobile || mobile->GetOwnScene() != m_station)
        return;
    Ogre::SceneNode* root = m_station->Graph().GetRootSceneNode();
    Ogre::SceneNode* node = mobile->GetSceneNode();
    if (mobile->IsMobileType(MobileType_Ship))
    {
        const Ship* stationShip = m_station->GetAssociatedShip();
        const Dock* dock = stationShip ? stationShip->GetDock() : nullptr;
        if (dock && dock->GetLaunchingShip() == mobile->GetMID())
        {
            mobile->SetVisible(true);
            if (node && root && !node->isInSceneGraph())
                AttachToRoot(root, node);
            return;
        }
    }
    const Ogre::Vector3 position = mobile->GetPosition();
    int index = -1;
    const auto cached = m_mobileRoomCache.find(mobile->GetMID());
    if (cached != m_mobileRoomCache.end() && cached->second >= 0 &&
        cached->second < static_cast<int>(m_placedPieces.size()) && m_placedPieces[cached->second].Contains(position))
        index = cached->second;
    else
    {
        index = FindRoomPieceIndex(position);
        if (index != -1)
            m_mobileRoomCache[mobile->GetMID()] = index;
    }
    const int currentIndex = static_cast<int>(m_currentPiece - m_placedPieces.data());
    const bool visible = index != -1 && (index == currentIndex || m_currentPiece->GetVisibleRooms().count(index));
    mobile->SetVisible(visible);
    if (!node || !root)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    if (!visible && node->isInSceneGraph())
        DetachFromRoot(root, node);
    else if (visible && !node->isInSceneGraph())
        AttachToRoot(root, node);
}

void RoomSystem::UpdateAllMobileVisibility()
{
    if (!m_station || !m_currentPiece)
        return;
    const std::map<MID, Mobile*> mobiles = m_station->GetMobiles();
    for (const auto& entry : mobiles)
        UpdateMobileVisibility(entry.second);
}
