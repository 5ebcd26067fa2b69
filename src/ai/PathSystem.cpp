#include "ai/PathSystem.h"

#include <algorithm>
#include <cmath>

#include "ai/PathData.h"
#include "ai/PathMap.h"
#include "core/LogSystem.h"
#include "objects/Person.h"
#include "physics/PhysicsSystem.h"
#include "platform/physics/Actor.h"
#include "platform/physics/ActorBoxTest.h"
#include "world/Landscape.h"

namespace
{
// Half the height of the box tested around each cell centre.
constexpr float kCellBoxHalfHeight = 4.0f;
}

PathSystem::PathSystem() = default;

PathSystem::~PathSystem() = default;

void PathSystem::Init()
{
    LogMsg("PathSystem::Init", 3);
}

void PathSystem::AttachLandscape(Landscape* landscape)
{
    GAME_ASSERT(!m_landscape);
    m_landscape = landscape;
}

void PathSystem::OnLandscapeDeactivated()
{
    m_landscape = nullptr;
}

void PathSystem::BuildPathMap(Landscape* landscape, physics::Actor* actor, MID owner)
{
    PathMap* map = landscape ? landscape->GetPathMap() : nullptr;
    if (!map || !actor)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    const physics::Bounds bounds = actor->WorldBounds();
    if (bounds.IsEmpty())
    {
        GAME_ASSERT_FAIL();
        return;
    }
    const Ogre::Vector3 low = PhysicsSystem::ToOgre(bounds.min);
    const Ogre::Vector3 high = PhysicsSystem::ToOgre(bounds.max);
    const Ogre::Vector3 centre = (low + high) * 0.5f;
    const float size = landscape->GetTerrainWorldSize();
    // Reported, then the cells that lie on the map are still marked.
    GAME_ASSERT(centre.x >= 0.0f && centre.x <= size && centre.z >= 0.0f && centre.z <= size);

    const float s = map->GetCellSize();
    const float last = float(map->GetRowCount() - 1);
    const auto clampCell = [last](float v) { return int(std::min(std::max(v, 0.0f), last)); };
    const int rowFirst = clampCell(std::trunc(low.x / s));
    const int rowLast = clampCell(std::trunc(high.x / s) + 1.0f);
    const int columnFirst = clampCell(std::trunc(low.z / s));
    const int columnLast = clampCell(std::trunc(high.z / s) + 1.0f);
    if (rowFirst > rowLast || columnFirst > columnLast)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    const physics::Vec3 half(s / 4.0f, kCellBoxHalfHeight, s / 4.0f);
    const physics::ActorBoxTest obstacle(*actor);
    const int columns = map->GetColumnCount();
    for (int row = rowFirst; row <= rowLast; ++row)
        for (int column = columnFirst; column <= columnLast; ++column)
        {
            const int index = row * columns + column;
            const Ogre::Vector2 cell = map->GetCellCentre(index);
            float height = 0.0f;
            if (!landscape->InqTerrainHeight(cell.x, cell.y, height))
                continue;
            // Cells whose box misses the actor's bounds are passed over
            // without asking the physics world.
            physics::Bounds box;
            box.min = PhysicsSystem::ToPhysics(Ogre::Vector3(cell.x - half.x, height - half.y, cell.y - half.z));
            box.max = PhysicsSystem::ToPhysics(Ogre::Vector3(cell.x + half.x, height + half.y, cell.y + half.z));
            if (!box.Overlaps(bounds))
                continue;
            if (obstacle.Overlaps(PhysicsSystem::ToPhysics(Ogre::Vector3(cell.x, height, cell.y)), half))
                map->SetBlocked(index, owner);
        }
}

bool PathSystem::IsCellWalkable(int index, const Mobile* mobile) const
{
    const Person* person = mobile && mobile->IsMobileType(MobileType_Person) ? mobile->AsPerson() : nullptr;
    PathMap* map = m_landscape ? m_landscape->GetPathMap() : nullptr;
    if (!person || !person->GetPathData() || index == 0 || !map)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    return map->GetSlope(index) <= person->GetPathData()->deg_max_walkable_slope;
}

bool PathSystem::IsPositionWalkable(const Ogre::Vector3& position, const Mobile* mobile) const
{
    PathMap* map = m_landscape ? m_landscape->GetPathMap() : nullptr;
    if (!map || !mobile)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    return map->IsInGrid(position) && IsCellWalkable(map->GetCellIndex(position), mobile);
}

Ogre::Vector3 PathSystem::FindNearbyWalkablePosition(const Ogre::Vector3& position, const Mobile* mobile) const
{
    if (!m_landscape || !m_landscape->GetPathMap() || !mobile)
    {
        GAME_ASSERT_FAIL();
        return position;
    }
    for (float distance = 10.0f; distance <= 50.0f; distance += 10.0f)
        for (const Ogre::Vector3& offset : {Ogre::Vector3(0.0f, 0.0f, -distance), Ogre::Vector3(0.0f, 0.0f, distance),
                                            Ogre::Vector3(-distance, 0.0f, 0.0f), Ogre::Vector3(distance, 0.0f, 0.0f)})
            if (IsPositionWalkable(position + offset, mobile))
                return position + offset;
    return position;
}

void PathSystem::AddCoverPoint(const Ogre::Vector3& position)
{
    m_coverPoints.push_back(position);
}

void PathSystem::ClearCoverPositions()
{
    m_coverPoints.clear();
}
