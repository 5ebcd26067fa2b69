/*
 * Finds ways over the landscape's cell grid and turns them into walk, turn, strafe and jump
 * requests for a person. MoveToTarget and MoveToPosition check for being stuck, then for arrival
 * and range, then try a straight line, and last follow a searched path. Solve supplies that path
 * through a solver that calls back into AdjacentCost, whose remembered step costs go stale when
 * obstacles or the walking limit change. What a mover has to remember between calls lives in his
 * PathData. A landscape must be activated before a search, and cover points and claims are dropped
 * with it.
 */
#include "ai/PathSystem.h"

#include <algorithm>
#include <cmath>

#include <OgreBillboardSet.h>
#include <OgreSceneManager.h>
#include <OgreStringConverter.h>

#include "ai/FlightWorld.h"
#include "ai/PathData.h"
#include "ai/PathMap.h"
#include "ai/ActivityWorld.h"
#include "ai/TacticWorld.h"
#include "core/EnumMap.h"
#include "core/GameRun.h"
#include "core/LogSystem.h"
#include "core/MathUtil.h"
#include "core/TimeSystem.h"
#include "objects/Person.h"
#include "physics/PhysicsSystem.h"
#include "platform/physics/Actor.h"
#include "platform/physics/ActorBoxTest.h"
#include "platform/physics/World.h"
#include "world/Landscape.h"

namespace
{
// Half the height of the box tested around each cell centre.
constexpr float kCellBoxHalfHeight = 4.0f;
// Stepping into a cell an obstacle covers costs this instead of 1, and each
// blocked or unwalkable cell around the cell entered adds to it: the ways
// found keep clear of obstacles and slopes where they can.
constexpr float kBlockedStepCost = 26.0f;
constexpr float kBlockedNeighbourCost = 4.0f;
constexpr float kUnwalkableNeighbourCost = 2.0f;
// The spacing of the points a straight way is tested at.
constexpr float kStraightSampleStep = 5.0f;

// Degrees the person can walk up, taken from his path data. Anything that is not a person, or has
// no path data, gets -1, which Solve and IsCellWalkable refuse as a limit.
float WalkableSlope(const Mobile* mobile)
{
    const Person* person = mobile && mobile->IsMobileType(MobileType_Person) ? mobile->AsPerson() : nullptr;
    const PathData* path = person ? person->GetPathData() : nullptr;
    return path ? path->deg_max_walkable_slope : -1.0f;
}

// Whether the developer diagnostics follow the mover, and the lines they
// collect for him.
bool IsTraced(const Mobile* mover)
{
    const ActivityWorld* world = ActivityWorld::Get();
    return world && world->IsDiagnosed(mover);
}

void Trace(const Mobile* mover, const std::string& text)
{
    if (IsTraced(mover))
        ActivityWorld::Get()->AddDiagnosis(text);
}
}

const char* SolveResultName(int result)
{
    static const char* const kNames[] = {
        "None", "Solved", "NoSolution", "StartEndSame", "StartNodeNotWalkable", "EndNodeNotWalkable"};
    return result >= 0 && result <= SolveResult_EndNodeNotWalkable ? kNames[result] : "None";
}

PathSystem::PathSystem() = default;

PathSystem::~PathSystem() = default;

void PathSystem::Init()
{
    LogMsg("PathSystem::Init", 3);
}

XmlElement PathSystem::SaveState()
{
    XmlElement e = XmlElement::Create("PathSystem");
    // Each claim as a pair, position then owner, so that a claim is never
    // read back without its owner.
    for (const auto& [owner, position] : m_coverClaims)
    {
        WriteVector3(e, "cover_position", position);
        WriteMID(e, "cover_position_owner", owner);
    }
    return e;
}

void PathSystem::LoadState(const XmlElement& e)
{
    std::vector<Ogre::Vector3> positions;
    std::vector<MID> owners;
    ReadVector3List(e, "cover_position", positions, false);
    ReadMIDVector(e, "cover_position_owner", owners, false);
    GAME_ASSERT(positions.size() == owners.size());
    // Lists of unequal length are cut to the shorter one: three positions and two owners restore
    // two claims. An owner listed twice keeps his last position.
    const size_t pairs = std::min(positions.size(), owners.size());
    for (size_t i = 0; i < pairs; ++i)
        m_coverClaims[owners[i]] = positions[i];
}

void PathSystem::Reset()
{
    ClearCover();
    m_solvingMobile = nullptr;
    m_landscape = nullptr;
    if (m_solver)
    {
        GAME_ASSERT_FAIL();
        m_solver.reset();
    }
}

void PathSystem::OnLandscapeActivated(Landscape* landscape)
{
    GAME_ASSERT(!m_landscape);
    if (m_solver)
    {
        GAME_ASSERT_FAIL();
        m_solver.reset();
    }
    m_landscape = landscape;
    // A cell's neighbours are quick to list from the step costs, while a
    // table of every cell's list would be large and, after each obstacle
    // placed, cold: the solver asks for them afresh each time.
    m_solver = std::make_unique<pathfind::Solver>(static_cast<pathfind::Graph&>(*this), 250, false);
    // Walking limits that reach the search are 0 or more, so -1 matches none of them and the first
    // Solve resets the solver and the costs.
    m_solverSlopeLimit = -1.0f;
    m_stepCosts.clear();
    if (PathMap* map = GetPathMap())
        PrepareSolver(*map);
}

void PathSystem::PrepareSolver(const PathMap& map)
{
    // Room for the largest search there can be (each expanded cell opens
    // at most its eight neighbours) and for the cells' step costs, so that
    // no search allocates.
    const size_t cells = size_t(map.GetRowCount()) * size_t(map.GetColumnCount());
    m_solver->Reserve(cells, 0, size_t(kMaxExpandedCells) * 8 + 1);
    // -1 marks a cost not worked out yet. Real step costs start at 1, so the sign is enough to
    // tell them apart in AdjacentCost.
    m_stepCosts.assign(cells, -1.0f);
}

void PathSystem::OnLandscapeDeactivated()
{
    m_solver.reset();
    m_landscape = nullptr;
    ClearCover();
}

void PathSystem::ClearCover()
{
    m_coverPoints.clear();
    m_coverClaims.clear();
}

PathMap* PathSystem::GetPathMap() const
{
    return m_landscape ? m_landscape->GetPathMap() : nullptr;
}

// Searches for a way between the cells under two positions and writes it to path as cell indices.
// The refusals before the search leave path and cost as they were, so a caller has to look at the
// result first. m_solvingMobile is set just while the solver runs, for its callbacks.
int PathSystem::Solve(const Mobile* mobile, const Ogre::Vector3& from, const Ogre::Vector3& to, std::vector<int>& path,
                      float& cost)
{
    PathMap* map = GetPathMap();
    const float limit = WalkableSlope(mobile);
    if (!map || !m_solver || limit < 0.0f)
    {
        GAME_ASSERT_FAIL();
        return SolveResult_None;
    }
    const int start = map->GetCellIndex(from);
    const int end = map->GetCellIndex(to);
    // A cell exactly at the limit may be crossed (IsCellWalkable takes it)
    // but a search neither starts nor ends on it. The movement routines
    // count on this: a person standing on such a cell is treated as stuck
    // and steps off it before it searches again.
    if (map->GetSlope(start) >= limit)
        return SolveResult_StartNodeNotWalkable;
    if (map->GetSlope(end) >= limit)
        return SolveResult_EndNodeNotWalkable;

    if (const FlightWorld* world = FlightWorld::Get())
        world->CountPathSolve();
    if (const ActivityWorld* activities = ActivityWorld::Get())
        activities->ClearDiagnosis();
    path.clear();
    m_solvingMobile = mobile;
    m_solvingSlopeLimit = limit;
    // The step costs were worked out for one walking limit and the
    // obstacles then; a person with another limit, or a changed obstacle,
    // starts them afresh.
    if (m_stepCosts.size() != size_t(map->GetRowCount()) * size_t(map->GetColumnCount()))
        PrepareSolver(*map);
    if (limit != m_solverSlopeLimit || m_solverStale)
    {
        m_solver->Reset();
        // Costs count unwalkable neighbours, and a slope of 35 is unwalkable at a limit of 30 but
        // not at 45, so no remembered value may outlive a change of limit.
        std::fill(m_stepCosts.begin(), m_stepCosts.end(), -1.0f);
        m_solverSlopeLimit = limit;
        m_solverStale = false;
    }
    const pathfind::Solver::Result result = m_solver->Solve(start, end, path, cost, kMaxExpandedCells);
    m_solvingMobile = nullptr;
    return ToSolveResult(result);
}

float PathSystem::LeastCostEstimate(int start, int end)
{
    const PathMap* map = GetPathMap();
    return map ? map->GetCellCentre(start).distance(map->GetCellCentre(end)) : 0.0f;
}

bool PathSystem::IsWalkableForSearch(const PathMap& map, int index) const
{
    // Cell 0 is never walkable: throughout the path code 0 stands for "no
    // cell" (GetCellIndex answers 0 for a position off the grid), and a
    // walkable cell 0 would let such positions pass for walkable ground.
    return index > 0 && map.GetSlope(index) <= m_solvingSlopeLimit;
}

void PathSystem::AdjacentCost(int state, std::vector<pathfind::StateCost>& adjacent)
{
    const PathMap* map = GetPathMap();
    if (!map || !m_solvingMobile)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // The neighbours in compass order (as GetNeighbour numbers them), from
    // the cell's row and column worked out once.
    static constexpr int kRowStep[] = {-1, -1, 0, 1, 1, 1, 0, -1};
    static constexpr int kColumnStep[] = {0, 1, 1, 1, 0, -1, -1, -1};
    const int columns = map->GetColumnCount(), rows = map->GetRowCount();
    if (state < 0 || columns <= 0 || state >= rows * columns)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    const int row = state / columns, column = state % columns;
    for (int direction = 0; direction < 8; ++direction)
    {
        const int r = row + kRowStep[direction], c = column + kColumnStep[direction];
        if (r < 0 || r >= rows || c < 0 || c >= columns)
            continue;
        const int next = r * columns + c;
        if (!IsWalkableForSearch(*map, next))
            continue;
        // What stepping into a cell costs depends on the cell alone: worked
        // out once for all the cells around it.
        float& cost = m_stepCosts[size_t(next)];
        if (cost < 0.0f)
            cost = StepCost(*map, next);
        adjacent.push_back({next, cost});
    }
}

// Prices a step into a cell by the ground around it: 1 for a free cell or 26 for a blocked one,
// plus 4 for each blocked and 2 for each unwalkable neighbour. A free cell beside one blocked but
// walkable cell costs 1 + 4 = 5; a neighbour both blocked and too steep adds 6. The direction of
// the step does not count, so a diagonal one costs the same.
float PathSystem::StepCost(const PathMap& map, int cell) const
{
    // The blocked neighbours, and those off the grid or too steep for the
    // searching person, in one pass over the eight cells around, without a
    // division per neighbour.
    const int columns = map.GetColumnCount();
    const int row = cell / columns, column = cell % columns;
    int blocked = 0, unwalkable = 0;
    for (int dr = -1; dr <= 1; ++dr)
        for (int dc = -1; dc <= 1; ++dc)
        {
            if (dr == 0 && dc == 0)
                continue;
            const int r = row + dr, c = column + dc;
            if (r < 0 || r >= map.GetRowCount() || c < 0 || c >= columns)
            {
                // The grid's edge weighs like a steep slope: a free cell along an edge, with open
                // ground otherwise, has three neighbours off the grid and costs 1 + 3 * 2 = 7.
                ++unwalkable;
                continue;
            }
            const int index = r * columns + c;
            if (map.IsBlocked(index))
                ++blocked;
            if (!IsWalkableForSearch(map, index))
                ++unwalkable;
        }
    return (map.IsBlocked(cell) ? kBlockedStepCost : 1.0f) + kBlockedNeighbourCost * float(blocked) +
           kUnwalkableNeighbourCost * float(unwalkable);
}

void PathSystem::PrintStateInfo(int)
{
    GAME_ASSERT_FAIL();
}

int PathSystem::GetCellIndex(const Ogre::Vector3& position) const
{
    const PathMap* map = GetPathMap();
    if (!map)
    {
        GAME_ASSERT_FAIL();
        return 0;
    }
    return map->GetCellIndex(position);
}

Ogre::Vector2 PathSystem::GetCellCentre(int index) const
{
    const PathMap* map = GetPathMap();
    if (!map)
    {
        GAME_ASSERT_FAIL();
        return Ogre::Vector2::ZERO;
    }
    return map->GetCellCentre(index);
}

Ogre::Vector3 PathSystem::GetCellCentreOnGround(int index) const
{
    const Ogre::Vector2 centre = GetCellCentre(index);
    float height = 0.0f;
    if (m_landscape)
        m_landscape->InqTerrainHeight(centre.x, centre.y, height);
    return Ogre::Vector3(centre.x, height, centre.y);
}

bool PathSystem::IsCellWalkable(int index, const Mobile* mobile) const
{
    const float limit = WalkableSlope(mobile);
    PathMap* map = GetPathMap();
    // Index 0 is refused here as in IsWalkableForSearch, because it also stands for a position off
    // the grid.
    if (limit < 0.0f || index == 0 || !map)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    return map->GetSlope(index) <= limit;
}

bool PathSystem::IsPositionWalkable(const Ogre::Vector3& position, const Mobile* mobile) const
{
    PathMap* map = GetPathMap();
    if (!map || !mobile)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    return map->IsInGrid(position) && IsCellWalkable(map->GetCellIndex(position), mobile);
}

// Tests a straight line by sampling the cells under it for slope. Mind the order of the arguments,
// destination first. With avoidBlocked a point also fails when one of the eight cells around its
// own is blocked; without it obstacles are not looked at.
bool PathSystem::IsStraightPathWalkable(const Ogre::Vector3& to, const Ogre::Vector3& from, const Mobile* mobile,
                                        bool avoidBlocked) const
{
    PathMap* map = GetPathMap();
    if (!map || !mobile)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    if (!IsPositionWalkable(from, mobile) || !IsPositionWalkable(to, mobile))
        return false;
    const Ogre::Vector3 way = to - from;
    const float length = way.length();
    const Ogre::Vector3 direction = length > 0.0f ? way / length : Ogre::Vector3::ZERO;
    // Steps from the start in fives; for a way of 12 units that is 0, 5 and 10. The steps can miss
    // the far end, which is why it was tested above. A way of length 0 tests the one point.
    for (float along = 0.0f; along <= length; along += kStraightSampleStep)
    {
        const Ogre::Vector3 point = from + direction * along;
        if (!IsPositionWalkable(point, mobile))
            return false;
        if (avoidBlocked && HasBlockedNeighbour(map->GetCellIndex(point)))
            return false;
    }
    return true;
}

// Moves the position to the centre of the first walkable neighbour in compass order, North first,
// which need not be the nearest. The position is written on success and left alone on failure, so
// callers can go on using it.
bool PathSystem::SnapToAdjacentWalkable(const Mobile* mobile, Ogre::Vector3& position) const
{
    PathMap* map = GetPathMap();
    if (!map || !mobile)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    if (!map->IsInGrid(position))
        return false;
    const int cell = map->GetCellIndex(position);
    for (int direction = PathMap::CompassDirection_North; direction <= PathMap::CompassDirection_Last; ++direction)
    {
        const int next = map->GetNeighbour(cell, direction);
        if (next > 0 && IsCellWalkable(next, mobile))
        {
            position = GetCellCentreOnGround(next);
            return true;
        }
    }
    return false;
}

// Tries four directions at 10, 20, 30, 40 and 50 units and takes the first walkable point, in the
// order -z, +z, -x, +x within a ring. When none of the 20 fits it gives back the position it was
// asked about, so the result is not certain to be walkable.
Ogre::Vector3 PathSystem::FindNearbyWalkablePosition(const Ogre::Vector3& position, const Mobile* mobile) const
{
    if (!GetPathMap() || !mobile)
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

bool PathSystem::HasBlockedNeighbour(int index) const
{
    return CountBlockedNeighbours(index) > 0;
}

int PathSystem::CountBlockedNeighbours(int index) const
{
    const PathMap* map = GetPathMap();
    if (!map)
    {
        GAME_ASSERT_FAIL();
        return 0;
    }
    int count = 0;
    for (int direction = PathMap::CompassDirection_North; direction <= PathMap::CompassDirection_Last; ++direction)
    {
        const int next = map->GetNeighbour(index, direction);
        if (next >= 0 && map->IsBlocked(next))
            ++count;
    }
    return count;
}

// Marks the cells an obstacle covers. The actor's bounds pick a range of cells, and a box in the
// middle of each is then tested against the actor itself. Marks are added to those already there,
// so an owner that has moved needs his old cells freed first.
void PathSystem::BlockActorCells(Landscape* landscape, physics::Actor* actor, MID owner)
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
    // Bounds from 12 to 27 with cells of 10 give rows 1 to 3: 1.2 truncates to 1, and 2.7 to 2
    // with one more added. The box test below throws out cells that are not touched.
    const int rowFirst = clampCell(std::trunc(low.x / s));
    const int rowLast = clampCell(std::trunc(high.x / s) + 1.0f);
    const int columnFirst = clampCell(std::trunc(low.z / s));
    const int columnLast = clampCell(std::trunc(high.z / s) + 1.0f);
    if (rowFirst > rowLast || columnFirst > columnLast)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // The box spans the middle half of the cell along x and z, so an obstacle that just clips a
    // cell's rim leaves it free: for the cell from 10 to 20 the box runs from 12.5 to 17.5.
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

    // The solver's remembered step costs are stale now. It is reset before
    // the next search, so many obstacles put down at once (a landscape and
    // its scenery loading) reset it once, and none is missed.
    m_solverStale = true;
}

void PathSystem::BlockMobileCells(Mobile* mobile)
{
    if (!mobile)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    Scene* scene = mobile->GetScene();
    physics::Actor* actor = mobile->Body().GetActor();
    if (!actor || !scene || !scene->IsLandscape())
        return;
    Landscape* landscape = scene->AsLandscape();
    // An obstacle set down somewhere else leaves the cells it covered.
    if (PathMap* map = landscape->GetPathMap())
        map->UnblockOwner(mobile->GetMID());
    BlockActorCells(landscape, actor, mobile->GetMID());
}

// Frees the mobile's cells and makes the next Solve drop its remembered costs, which counted those
// cells as obstacles. Nothing is done while the game is quitting.
void PathSystem::UnblockMobileCells(Mobile* mobile)
{
    if (!mobile)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    if (GameRun::Get() && GameRun::Get()->ShouldQuit())
        return;
    Scene* scene = mobile->GetScene();
    if (!scene || !scene->IsLandscape())
        return;
    PathMap* map = scene->AsLandscape()->GetPathMap();
    if (!map)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    map->UnblockOwner(mobile->GetMID());
    m_solverStale = true;
}

void PathSystem::BlockSceneryCells(physics::Actor* decorActor, Landscape* landscape)
{
    if (!landscape)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // Scenery is marked with owner 0, so freeing cells by a mobile's own nonzero MID leaves these
    // marks standing. A null actor is passed over without an assertion.
    if (decorActor)
        BlockActorCells(landscape, decorActor, 0);
}

void PathSystem::AddCoverPoint(const Ogre::Vector3& position)
{
    m_coverPoints.push_back(position);
}

// Lists the free cover points within the radius, in the order they were added. The distance
// includes height, and a point exactly at the radius is in.
std::vector<Ogre::Vector3> PathSystem::GetCoverCandidates(const Ogre::Vector3& position, float radius) const
{
    std::vector<Ogre::Vector3> candidates;
    for (const Ogre::Vector3& point : m_coverPoints)
        if (point.squaredDistance(position) <= radius * radius && !IsCoverClaimed(point))
            candidates.push_back(point);
    return candidates;
}

// One owner holds one claim. A second claim by the same owner is reported and replaces the first,
// whose point is then free for others.
void PathSystem::ClaimCover(MID owner, const Ogre::Vector3& position)
{
    GAME_ASSERT(owner != 0);
    GAME_ASSERT(m_coverClaims.count(owner) == 0);
    m_coverClaims[owner] = position;
}

void PathSystem::ReleaseCover(MID owner, const Ogre::Vector3& position)
{
    auto claim = m_coverClaims.find(owner);
    if (claim == m_coverClaims.end())
    {
        GAME_ASSERT_FAIL();
        return;
    }
    GAME_ASSERT(claim->second == position);
    m_coverClaims.erase(claim);
}

bool PathSystem::IsCoverClaimed(const Ogre::Vector3& position) const
{
    // Points are compared exactly, so a claim has to use the very coordinates GetCoverCandidates
    // handed out if it is to hide the point from others.
    for (const auto& [owner, claimed] : m_coverClaims)
        if (owner != 0 && claimed == position)
            return true;
    return false;
}

// ---------------------------------------------------------------------------
// Ground movement

namespace
{
// The actions the movement asks for, by their numbers.
constexpr int kActionWalk = 1;
constexpr int kActionRun = 2;
constexpr int kActionTurnLeft = 4;
constexpr int kActionTurnRight = 5;
constexpr int kActionStrafeLeft = 8;
constexpr int kActionStrafeRight = 9;
constexpr int kActionRunJump = 11;
constexpr int kActionIdle = 26;
// Steering states.
constexpr int kSteerNone = 0;
constexpr int kSteerLeft = 1;
constexpr int kSteerRight = 2;
constexpr int kSteerWalk = 11;
constexpr int kSteerFacing = 13;
// The creatures' faction: they walk straight at a close target they have
// no way to.
constexpr int kFactionWild = 6;
// The groups an obstacle ray meets: collidable movable, nonmovable,
// environment, person, ghost and triangle meshes.
constexpr uint32_t kObstacleRayGroups = 1446;
// A stand point next to a building or turret is looked for this many
// times, each 10 units further out.
constexpr int kStandPointTries = 12;

Person* Walker(Mobile* mobile)
{
    return mobile && mobile->IsMobileType(MobileType_Person) ? mobile->AsPerson() : nullptr;
}

const Person* Walker(const Mobile* mobile)
{
    return mobile && mobile->IsMobileType(MobileType_Person) ? mobile->AsPerson() : nullptr;
}

float HorizontalSquaredDistance(const Ogre::Vector3& a, const Ogre::Vector3& b)
{
    const float dx = a.x - b.x, dz = a.z - b.z;
    return dx * dx + dz * dz;
}

void Request(Person& person, int action)
{
    // A request already standing was found in the person's actions when it
    // was made: only a new one is looked up.
    ActionData& actions = *person.GetActionData();
    if (!actions.IsActionRequested(action))
        actions.RequestAction(action);
}

void Cancel(Person& person, int action)
{
    person.GetActionData()->CancelRequest(action);
}
}

SolveResult ToSolveResult(pathfind::Solver::Result result)
{
    switch (result)
    {
    case pathfind::Solver::Solved:
        return SolveResult_Solved;
    case pathfind::Solver::NoSolution:
        return SolveResult_NoSolution;
    case pathfind::Solver::StartEndSame:
        return SolveResult_StartEndSame;
    }
    GAME_ASSERT_FAIL();
    return SolveResult_None;
}

const char* PathResultName(int result)
{
    static const char* const kNames[] = {"None",  "Found",  "StraightPath", "ComplexPath",
                                         "Stuck", "TooFar", "Unreachable"};
    return result >= 0 && result <= PathResult_Unreachable ? kNames[result] : "None";
}

// Brings a person closer to a target and reports how. IsStuck also keeps the progress clock, so it
// runs before the rest; the searched path comes last because it is the dearest way. After
// StraightPath or ComplexPath the move goes on with the next call.
int PathSystem::MoveToTarget(Mobile* target, Mobile* mover, float arrivalDistance, float dt, int moveAction,
                             int avoidAction, float maxTurnDegrees)
{
    Person* person = Walker(mover);
    if (!target || !person || !m_landscape)
    {
        GAME_ASSERT_FAIL();
        return PathResult_None;
    }
    PathData& data = *person->GetPathData();
    if (IsStuck(mover))
    {
        HandleStuck(mover);
        return PathResult_Stuck;
    }
    const float distance = mover->GetPosition().distance(target->GetPosition());
    if (distance < arrivalDistance)
    {
        TurnTowards(mover, target->GetPosition(), dt, true);
        data.ClearPath();
        // Standing at the goal is no lack of progress, so the stuck clock starts again from here.
        data.m_progressTime = GameNow();
        return PathResult_Found;
    }
    if (!IsWithinPathRange(distance))
        return PathResult_TooFar;
    const Ogre::Vector3 goal = GetReachableTargetPosition(target, mover);
    if (StraightChaseToTarget(goal, dt, moveAction, avoidAction, maxTurnDegrees, false, mover, target))
        return PathResult_StraightPath;
    // 1 means that a path is being followed; the other values tell why there is none.
    const int result = FollowPathToTarget(mover, goal, dt, moveAction);
    if (result == 1)
        return PathResult_ComplexPath;
    if (result == SolveResult_StartNodeNotWalkable)
    {
        HandleStuck(mover);
        return PathResult_Stuck;
    }
    if (result == SolveResult_NoSolution)
    {
        // The remembered position led to no way, so GetReachableTargetPosition must not fall back
        // on it again.
        data.m_reachableTargetPosition = Ogre::Vector3::ZERO;
        Ogre::Vector3 toward = goal - mover->GetPosition();
        toward.y = 0.0f;
        toward.normalise();
        // A short probe 10 units towards the goal on the level: from x 100 to a goal at x 160 that
        // is x 110. It may be walkable where the whole way is not. The force flag below skips the
        // half-second wait between straight checks.
        const Ogre::Vector3 backup = mover->GetPosition() + 10.0f * toward;
        if (!StraightChaseToTarget(backup, dt, moveAction, avoidAction, maxTurnDegrees, true, mover, target))
        {
            // A creature close by walks straight at its prey.
            if (mover->GetFaction() == kFactionWild && distance < 40.0f)
            {
                MoveTowards(mover, target->GetPosition(), dt, moveAction);
                Trace(mover, " > NoSolution: trying direct MoveTowardsPosition\n");
            }
            else
                Trace(mover, " > NoSolution: complete failure.\n");
            data.MarkTargetUnreachable(target->GetMID());
            return PathResult_Unreachable;
        }
        Trace(mover, " > NoSolution: Attempting StraightChase Backup\n");
        return PathResult_StraightPath;
    }
    if (result != SolveResult_StartEndSame && result != SolveResult_EndNodeNotWalkable)
        GAME_ASSERT_FAIL();
    data.MarkTargetUnreachable(target->GetMID());
    return PathResult_Unreachable;
}

// The same ladder as MoveToTarget for a fixed point. The point is used as given, without a search
// for a walkable one nearby, and there is no short probe after a failed search and nothing to mark
// as unreachable.
int PathSystem::MoveToPosition(const Ogre::Vector3& position, Mobile* mover, float arrivalDistance, float dt,
                               int moveAction, int avoidAction, float maxTurnDegrees)
{
    Person* person = Walker(mover);
    if (!person || !m_landscape)
    {
        GAME_ASSERT_FAIL();
        return PathResult_None;
    }
    PathData& data = *person->GetPathData();
    if (IsStuck(mover))
    {
        HandleStuck(mover);
        return PathResult_Stuck;
    }
    const float distance = mover->GetPosition().distance(position);
    if (distance < arrivalDistance)
    {
        TurnTowards(mover, position, dt, true);
        data.ClearPath();
        data.m_progressTime = GameNow();
        return PathResult_Found;
    }
    if (!IsWithinPathRange(distance))
        return PathResult_TooFar;
    if (StraightChaseToTarget(position, dt, moveAction, avoidAction, maxTurnDegrees, false, mover, nullptr))
        return PathResult_StraightPath;
    const int result = FollowPathToTarget(mover, position, dt, moveAction);
    if (result == 1)
        return PathResult_ComplexPath;
    if (result == SolveResult_StartNodeNotWalkable)
    {
        HandleStuck(mover);
        return PathResult_Stuck;
    }
    if (result == SolveResult_NoSolution)
        data.m_reachableTargetPosition = Ogre::Vector3::ZERO;
    else if (result != SolveResult_StartEndSame && result != SolveResult_EndNodeNotWalkable)
        GAME_ASSERT_FAIL();
    return PathResult_Unreachable;
}

// Picks a place the mover can head for, in four steps: the stand position itself, a walkable cell
// next to it, the last good position from an earlier call, and a point up to 50 units away. The
// last step may give back an unwalkable position, which the later tests then refuse.
Ogre::Vector3 PathSystem::GetReachableTargetPosition(Mobile* target, Mobile* mover)
{
    Person* person = Walker(mover);
    if (!target || !person)
    {
        GAME_ASSERT_FAIL();
        return Ogre::Vector3::ZERO;
    }
    PathData& data = *person->GetPathData();
    Ogre::Vector3 position = GetTargetStandPosition(mover, target);
    if (IsPositionWalkable(position, mover))
    {
        data.m_reachableTargetPosition = position;
        data.SetTargetPositionWalkable(true);
        return position;
    }
    data.SetTargetPositionWalkable(false);
    if (SnapToAdjacentWalkable(mover, position))
    {
        Trace(mover, "Target pos unwalkable, using adjacent.\n");
        return position;
    }
    if (data.m_reachableTargetPosition != Ogre::Vector3::ZERO)
    {
        Trace(mover, "Target pos unwalkable, using fallback.\n");
        return data.m_reachableTargetPosition;
    }
    Trace(mover, "Target pos unwalkable, searching nearby.\n");
    return FindNearbyWalkablePosition(position, mover);
}

// Anything but a building or turret is approached at its own position. For those two it looks for
// a point around them that a path leads to and keeps it by target, because the search can be dear:
// 12 rings of 8 points allow up to 96 calls to Solve.
Ogre::Vector3 PathSystem::GetTargetStandPosition(Mobile* mover, Mobile* target)
{
    Person* person = Walker(mover);
    if (!target || !person)
    {
        GAME_ASSERT_FAIL();
        return Ogre::Vector3::ZERO;
    }
    if (!target->IsMobileType(MobileType_Building) && !target->IsMobileType(MobileType_Turret))
        return target->GetPosition();
    PathData& data = *person->GetPathData();
    Ogre::Vector3 cached;
    if (data.GetStandPoint(target->GetMID(), cached))
        return cached;
    const Ogre::Vector3 centre = target->GetPosition();
    const Ogre::Vector3 from = mover->GetPosition();
    float radius = target->GetBoundingRadius();
    for (int attempt = 0; attempt < kStandPointTries; ++attempt, radius += 10.0f)
    {
        bool found = false;
        Ogre::Vector3 best = Ogre::Vector3::ZERO;
        float bestDistance = 0.0f;
        for (int i = 0; i < 8; ++i)
        {
            const Ogre::Radian angle = Ogre::Degree(45.0f * float(i));
            // The eight points start at +z and go round in steps of 45 degrees: i = 2 turns +z by
            // 90 degrees onto +x, so with a radius of 15 it is 15 units along x from the centre.
            const Ogre::Vector3 point =
                centre + radius * (Ogre::Quaternion(angle, Ogre::Vector3::UNIT_Y) * Ogre::Vector3::UNIT_Z);
            const float distance = point.squaredDistance(from);
            // Points no closer than the best so far are dropped before the search, the costly part
            // of the loop.
            if ((found && distance >= bestDistance) || !IsPositionWalkable(point, mover))
                continue;
            std::vector<int> path;
            float cost = 0.0f;
            const int result = Solve(mover, from, point, path, cost);
            // StartNodeNotWalkable speaks against the ground under the mover and not against the
            // point, so it is accepted; StartEndSame means he is in the point's cell already.
            if (result == SolveResult_Solved || result == SolveResult_StartEndSame ||
                result == SolveResult_StartNodeNotWalkable)
            {
                found = true;
                best = point;
                bestDistance = distance;
            }
        }
        if (found)
        {
            data.SetStandPoint(target->GetMID(), best);
            return best;
        }
    }
    // No way to the building's edge: head for the building itself, whose
    // neighbourhood the reachable-position search then tries, rather than
    // for the corner of the map.
    GAME_ASSERT_FAIL();
    return centre;
}

// Walks straight at the point if the ground between allows it, and returns false when the caller
// has to use a path. The answer is kept in m_straight between checks. True means this call has
// dealt with the person, be it by walking, avoiding an obstacle or turning on the spot.
bool PathSystem::StraightChaseToTarget(const Ogre::Vector3& point, float dt, int moveAction, int avoidAction,
                                       float maxTurnDegrees, bool force, Mobile* mover, Mobile* target)
{
    Person* person = Walker(mover);
    if (!person)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    PathData& data = *person->GetPathData();
    const float now = GameNow();
    const Ogre::Vector3 here = mover->GetPosition();
    bool check = force || data.m_lastStraightCheck < 0.0f || now - data.m_lastStraightCheck >= 0.5f;
    if (!check)
    {
        // Within 25 units (625 is the square) the line is tested again on every call; further off,
        // a stationary target keeps the last answer until the half second is over.
        if (target && target->GetPosition().squaredDistance(here) <= 625.0f)
            check = true;
        else if (target && target->IsStationary())
            check = false;
        else if (!data.m_straight)
            return false;
        else
        {
            const float moved = target ? target->GetPosition().squaredDistance(data.m_straightTarget) : 0.0f;
            if (here.squaredDistance(point) > 3.0f + moved)
            {
                data.m_straight = false;
                check = true;
            }
        }
    }
    if (check)
    {
        data.m_lastStraightCheck = now;
        if (IsStraightPathWalkable(point, here, mover, false))
        {
            data.m_straightTarget = point;
            data.m_straight = true;
            data.m_straightStart = now;
            // A straight way replaces the path. With the old one gone, a later failure of the
            // straight way makes FollowPathToTarget search from where the person then stands.
            data.ClearPath();
        }
        else
            data.m_straight = false;
    }
    if (!data.m_straight)
        return false;
    // AvoidObstacles returns true when it has steered the person itself; steering him to the goal
    // as well would ask for two things at once.
    if (!AvoidObstacles(avoidAction, mover, target, point, dt))
    {
        Ogre::Vector3 goal = point;
        if (target)
        {
            // Here point is a substitute for a target on unwalkable ground. The person goes there
            // first, and once within 3 units on the level (9 is the square) he heads for the
            // target itself.
            if (!data.m_targetPositionWalkable && !data.m_reachedFallbackPoint &&
                HorizontalSquaredDistance(here, point) < 9.0f)
                data.m_reachedFallbackPoint = true;
            if (data.m_targetPositionWalkable || data.m_reachedFallbackPoint)
                goal = target->GetPosition();
        }
        Ogre::Vector3 facing = mover->GetOrientation() * Ogre::Vector3::NEGATIVE_UNIT_Z;
        Ogre::Vector3 toward = goal - here;
        facing.y = toward.y = 0.0f;
        const float angle =
            toward.isZeroLength() || facing.isZeroLength() ? 0.0f : facing.angleBetween(toward).valueDegrees();
        // With a limit of 20 degrees, a goal 15 degrees off is approached while turning, but for
        // one 90 degrees off he turns on the spot first.
        if (angle <= maxTurnDegrees)
            MoveTowards(mover, goal, dt, moveAction);
        else
            TurnTowards(mover, goal, dt, true);
    }
    Trace(mover, " > StraightChaseToTarget\n");
    return true;
}

// Follows the stored path, searching for one if there is none. While a path remains, point is not
// looked at, so a goal that moves is picked up when the path is used up or cleared. Returns 1
// while following, otherwise the reason why there is no path.
int PathSystem::FollowPathToTarget(Mobile* mover, const Ogre::Vector3& point, float dt, int moveAction)
{
    Person* person = Walker(mover);
    PathMap* map = GetPathMap();
    if (!person || !map)
    {
        GAME_ASSERT_FAIL();
        return 0;
    }
    PathData& data = *person->GetPathData();
    const float now = GameNow();
    // After a failed search the wait is 5 to 6 seconds, with the random part drawn anew on each
    // call, which spreads the retries of people who failed together. The test does not look at
    // point, so a new goal alone does not shorten it.
    if (!data.HasPath())
    {
        // A search that found nothing is not tried again for a while.
        if (data.m_lastNoSolution >= 0.0f &&
            now - data.m_lastNoSolution < 5.0f + float(MathUtil::RandomInt(0, 32767)) / 32767.0f)
            return SolveResult_NoSolution;
        float cost = 0.0f;
        data.ClearPath();
        const int result = Solve(mover, mover->GetPosition(), point, data.m_path, cost);
        data.m_lastSolveResult = result;
        if (IsTraced(mover))
        {
            DisplayPathNodes(data.m_path);
            Trace(mover, std::string("Seeking Path to target: ") + SolveResultName(result) + "\n");
        }
        if (result == SolveResult_NoSolution)
        {
            data.m_lastNoSolution = now;
            Trace(mover, " - no solution!\n");
        }
        // An empty path ends the call here, whatever the result, so GetPathNode(0) below has a
        // node to read.
        if (!data.HasPath())
            return result;
    }
    Trace(mover, "Num path steps left: " + std::to_string(data.GetPathStepsLeft()) + "\n");
    const Ogre::Vector3 here = mover->GetPosition();
    Ogre::Vector3 goal = GetCellCentreOnGround(data.GetPathNode(0));
    // A node counts as reached within 5 units on the level. When it was the last, this call makes
    // no new request and still answers 1; the next one starts without a path.
    if (HorizontalSquaredDistance(here, goal) < 25.0f)
    {
        data.AdvancePath();
        if (!data.HasPath())
            return 1;
        goal = GetCellCentreOnGround(data.GetPathNode(0));
        if (data.GetPathStepsLeft() > 2)
        {
            const Ogre::Vector3 further = GetCellCentreOnGround(data.GetPathNode(2));
            // Cuts the corner if the node two further on lies on a straight walkable line with no
            // blocked cells around its sampled points. With nodes 7, 8, 9 and 10 left, 9 becomes
            // the goal, and the two advances leave 9 and 10.
            if (IsStraightPathWalkable(further, here, mover, true))
            {
                goal = further;
                data.AdvancePath();
                data.AdvancePath();
            }
        }
    }
    // The inverse of the orientation brings the way into the person's own frame, where -z is ahead
    // and +x is right.
    Steer(mover->GetOrientation().Inverse() * (goal - here), dt, false, mover);
    Request(*person, moveAction != 0 ? moveAction : kActionWalk);
    // Only the sidestep away from a bump; the obstacle ray is the straight
    // chase's.
    StrafeAwayFromBump(mover, data);
    Trace(mover, " > A* PathToTarget\n");
    return 1;
}

// Steps sideways from the point of a bump and keeps that up for 0.4 seconds after it, returning
// whether a strafe was requested. When the strafes are found to oscillate it gives up, so that
// AvoidObstacles goes on to its ray.
bool PathSystem::StrafeAwayFromBump(Mobile* mover, PathData& data)
{
    Person* person = Walker(mover);
    if (!person || data.IsStrafeOscillating())
        return false;
    if (data.HasBump(PhysicsSystem::GetPhysicsScene()))
    {
        const Ogre::Vector3 local = mover->GetOrientation().Inverse() * (data.GetBumpPoint() - mover->GetPosition());
        const int strafe = local.x >= 0.0f ? kActionStrafeLeft : kActionStrafeRight;
        data.SetStrafe(strafe);
        Request(*person, strafe);
        Trace(mover, strafe == kActionStrafeLeft ? "> Strafe Left\n" : "> Strafe Right\n");
        return true;
    }
    if (data.m_strafeAction != 0 && data.GetBumpTime() >= 0.0f && GameNow() - data.GetBumpTime() <= 0.4f)
    {
        Request(*person, data.m_strafeAction);
        return true;
    }
    return false;
}

// Steers round something in the way and returns true if it did. A bump is handled first; otherwise
// a ray looks ahead every half second and its finding stays in m_avoidPoint for the calls in
// between, with the zero vector for a free way.
bool PathSystem::AvoidObstacles(int avoidAction, Mobile* mover, Mobile* target, const Ogre::Vector3& point, float dt)
{
    Person* person = Walker(mover);
    if (!person)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    PathData& data = *person->GetPathData();
    const float now = GameNow();
    const Ogre::Vector3 here = mover->GetPosition();
    physics::World* world = PhysicsSystem::GetPhysicsScene();

    if (StrafeAwayFromBump(mover, data))
        return true;

    if (data.m_lastObstacleCheck < 0.0f || now - data.m_lastObstacleCheck >= 0.5f)
    {
        data.m_lastObstacleCheck = now;
        data.m_avoidPoint = Ogre::Vector3::ZERO;
        Ogre::Vector3 direction = point - here;
        direction.y = 0.0f;
        float ground = here.y;
        if (m_landscape)
            m_landscape->InqTerrainHeight(here.x, here.z, ground);
        physics::RaycastHit hit;
        physics::QueryFilter filter;
        filter.groups = kObstacleRayGroups;
        filter.ignoreActor = mover->Body().GetActor();
        if (world && !direction.isZeroLength())
        {
            direction.normalise();
            // The ray starts a quarter of the body's height above the ground and runs level for 10
            // units, so on flat ground it passes over things lower than that.
            const Ogre::Vector3 origin(here.x, ground + 0.25f * mover->GetHeight(), here.z);
            if (world->RaycastClosest(PhysicsSystem::ToPhysics(origin), PhysicsSystem::ToPhysics(direction), 10.0f,
                                      filter, hit) &&
                hit.actor && !(target && hit.actor == target->Body().GetActor()))
            {
                const Ogre::Vector3 obstacle = PhysicsSystem::GetActorPosition(hit.actor);
                // An obstacle centred on the destination is the thing he is walking to, and
                // avoiding it would keep him from arriving.
                if (!obstacle.positionEquals(point, 0.001f))
                {
                    const Ogre::Vector3 local = mover->GetOrientation().Inverse() * (obstacle - here);
                    // Turn away from the side the obstacle's centre lies on.
                    const Ogre::Radian turn = Ogre::Degree(local.x > 0.0f ? 90.0f : -90.0f);
                    // For an obstacle to the right, +90 degrees about the up axis turns -z onto
                    // -x, which is to the left.
                    const Ogre::Vector3 aside = Ogre::Quaternion(turn, Ogre::Vector3::UNIT_Y) * direction;
                    const physics::Bounds bounds = hit.actor->WorldBounds();
                    const float halfSize =
                        (PhysicsSystem::ToOgre(bounds.max) - PhysicsSystem::ToOgre(bounds.min)).length() * 0.5f;
                    // Far enough out for both bodies: bounds of 6 by 4 by 12 have a diagonal of
                    // 14, so the point lies 7 units plus the mover's own size to the side of the
                    // obstacle's centre.
                    data.m_avoidPoint = obstacle + aside * (mover->GetLengthPlusHalfWidth() + halfSize);
                }
            }
        }
    }
    if (data.m_avoidPoint == Ogre::Vector3::ZERO)
    {
        Trace(mover, " > no obstacles\n");
        return false;
    }
    TurnTowards(mover, data.m_avoidPoint, dt, false);
    // Forgetting the steering state lets the next turn with hysteresis choose its side at once.
    data.m_steeringState = kSteerNone;
    data.m_steeringStateTime = -1.0f;
    const int action = avoidAction != 0 ? avoidAction : kActionRun;
    Request(*person, action);
    if (IsTraced(mover))
        Trace(mover,
              " > AvoidObstacles: posAvoidObstacle=" + Ogre::StringConverter::toString(data.m_avoidPoint) + " : " +
                  (TacticWorld::Get() ? EnumMap::GetEnumName(TacticWorld::Get()->ActionTypeNames(), action) : ""));
    return true;
}

void PathSystem::TurnTowards(Mobile* mobile, const Ogre::Vector3& position, float dt, bool hysteresis)
{
    if (!mobile)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    Steer(mobile->GetOrientation().Inverse() * (position - mobile->GetPosition()), dt, hysteresis, mobile);
}

void PathSystem::MoveTowards(Mobile* mobile, const Ogre::Vector3& position, float dt, int action)
{
    Person* person = Walker(mobile);
    if (!person)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    const Ogre::Vector3 local = mobile->GetOrientation().Inverse() * (position - mobile->GetPosition());
    Steer(local, dt, false, mobile);
    // A position behind him gets a turn and no step, since walking would carry him away from it. A
    // walk already requested is left as it is.
    if (local.z < 0.0f)
        Request(*person, action != 0 ? action : kActionWalk);
}

// Turns the person towards a direction given in his own frame. Within 10 degrees FaceDirection
// finishes the turn itself; beyond that a turn action is requested and the opposite one withdrawn.
// dt matters for the fine turn alone.
void PathSystem::Steer(const Ogre::Vector3& localDirection, float dt, bool hysteresis, Mobile* mobile)
{
    Person* person = Walker(mobile);
    if (!person)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    constexpr float kEpsilon = 1.1920929e-7f;
    // A goal right above, below or at the person gives no heading, so the requests are left as
    // they stand.
    if (std::fabs(localDirection.x) <= kEpsilon && std::fabs(localDirection.z) <= kEpsilon)
        return;
    if (FaceDirection(dt, localDirection, mobile))
        return;
    PathData& data = *person->GetPathData();
    const float now = GameNow();
    const bool right = localDirection.x > 0.0f;
    const int state = right ? kSteerRight : kSteerLeft;
    const bool settled =
        data.m_steeringStateTime < 0.0f || now - data.m_steeringStateTime >= data.m_steeringStateDuration;
    // With hysteresis, a switch from left to right waits until the last change is
    // m_steeringStateDuration old, and until then neither turn is requested. This keeps a person
    // from jerking to and fro when the goal lies almost behind him, where the sign of x flips
    // easily.
    if (!hysteresis || data.m_steeringState == state || settled)
    {
        Request(*person, right ? kActionTurnRight : kActionTurnLeft);
        Cancel(*person, right ? kActionTurnLeft : kActionTurnRight);
        if (data.m_steeringState != state)
        {
            data.m_steeringState = state;
            data.m_steeringStateTime = now;
        }
    }
    else
    {
        Cancel(*person, kActionTurnLeft);
        Cancel(*person, kActionTurnRight);
    }
}

// Handles the last 10 degrees by rotating the body directly, and returns true when it did, so that
// Steer requests no turn. Both turn actions are withdrawn, as they would add to the rotation.
bool PathSystem::FaceDirection(float dt, const Ogre::Vector3& localDirection, Mobile* mobile)
{
    Person* person = Walker(mobile);
    if (!person)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    Ogre::Vector3 flat(localDirection.x, 0.0f, localDirection.z);
    if (flat.normalise() <= 0.0f)
        return false;
    const float degrees = flat.angleBetween(Ogre::Vector3::NEGATIVE_UNIT_Z).valueDegrees();
    if (degrees > 10.0f)
        return false;
    Cancel(*person, kActionTurnLeft);
    Cancel(*person, kActionTurnRight);
    // Turning right is turning clockwise seen from above: a negative angle
    // about the up axis.
    const float turn = degrees * dt * 5.0f * (flat.x > 0.0f ? -1.0f : 1.0f);
    // turn is a share of what is left: at 8 degrees and a dt of 0.02 it is 8 * 0.02 * 5 = 0.8
    // degrees, so the turn slows down as the heading comes closer.
    if (PhysicsSystem* physics = PhysicsSystem::Get())
        physics->RotateMobile(mobile, Ogre::Quaternion(Ogre::Degree(turn), Ogre::Vector3::UNIT_Y));
    PathData& data = *person->GetPathData();
    if (data.m_steeringState != kSteerFacing)
    {
        data.m_steeringState = kSteerFacing;
        data.m_steeringStateTime = GameNow();
    }
    return true;
}

// Goes by the requested actions and not by the speed, so a person pushing against a wall counts as
// moving, which is what IsStuck needs to know.
bool PathSystem::IsMoving(bool includeStrafe, const Mobile* mobile) const
{
    const Person* person = Walker(mobile);
    if (!person)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    const ActionData& actions = *person->GetActionData();
    return actions.IsActionRequested(kActionWalk) || actions.IsActionRequested(kActionRun) ||
           (includeStrafe &&
            (actions.IsActionRequested(kActionStrafeLeft) || actions.IsActionRequested(kActionStrafeRight)));
}

// Tells whether the person asks to move without getting anywhere, and keeps the clock for it, so
// it is not a plain query. Once stuck, he stays so until he is stuckEscapeDistance away from the
// place noted, even if he makes a little progress.
bool PathSystem::IsStuck(Mobile* mover)
{
    Person* person = Walker(mover);
    if (!person || mover->GetParent())
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    PathData& data = *person->GetPathData();
    const WalkerLimits limits = person->GetWalkerLimits();
    const float now = GameNow();
    const Ogre::Vector3 here = mover->GetPosition();
    const auto refresh = [&] {
        data.m_progressTime = now;
        data.m_progressPosition = here;
    };
    if (!IsMoving(true, mover) || (limits.lastDamageTime >= 0.0f && now - limits.lastDamageTime < 3.0f))
    {
        refresh();
        return false;
    }
    if (data.m_progressTime < 0.0f ||
        here.squaredDistance(data.m_progressPosition) >= limits.stuckDistance * limits.stuckDistance)
        refresh();
    // With a timeout of 4 seconds and a stuckDistance of 2, someone who has moved 1.5 units in 4.1
    // seconds is stuck. The clock starts again at once, so another 4 seconds without progress note
    // the place anew.
    if (now - data.m_progressTime > limits.secStuckTimeout)
    {
        data.m_stuckPosition = here;
        refresh();
    }
    // The zero vector stands for not being stuck.
    if (data.m_stuckPosition == Ogre::Vector3::ZERO)
        return false;
    if (here.squaredDistance(data.m_stuckPosition) < limits.stuckEscapeDistance * limits.stuckEscapeDistance)
        return true;
    data.m_stuckPosition = Ogre::Vector3::ZERO;
    return false;
}

// Frees a stuck person by chance: he walks while turning left, turning right or going straight on,
// and draws again after m_stuckTurnDuration. The attempt goes on from call to call until IsStuck
// finds him clear.
void PathSystem::HandleStuck(Mobile* mover)
{
    Person* person = Walker(mover);
    if (!person)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    PathData& data = *person->GetPathData();
    const float now = GameNow();
    data.ResetMovement();
    Request(*person, kActionWalk);
    if (data.m_steeringStateTime < 0.0f || now - data.m_steeringStateTime >= data.m_stuckTurnDuration)
    {
        Cancel(*person, kActionTurnLeft);
        Cancel(*person, kActionTurnRight);
        // The two tables belong together by index, so the steering state matches the turn drawn;
        // the third entry is straight on.
        static const int kTurns[] = {kActionTurnLeft, kActionTurnRight, 0};
        static const int kStates[] = {kSteerLeft, kSteerRight, kSteerNone};
        const int draw = MathUtil::RandomInt(0, 2);
        data.m_stuckTurnAction = kTurns[draw];
        data.m_steeringState = kStates[draw];
        data.m_steeringStateTime = now;
    }
    if (data.m_stuckTurnAction != 0)
        Request(*person, data.m_stuckTurnAction);
    const WalkerLimits limits = person->GetWalkerLimits();
    PathMap* map = GetPathMap();
    if (limits.jumpWhenStuck && map &&
        (data.m_lastStuckJump < 0.0f || now - data.m_lastStuckJump >= data.m_stuckJumpInterval))
    {
        // The point two cells ahead, 20 units with cells of 10, must be walkable before he jumps.
        // m_lastStuckJump is set for a jump alone, so a refused one is tried again on the next
        // call.
        const Ogre::Vector3 ahead = mover->GetPosition() + mover->GetOrientation() * Ogre::Vector3::NEGATIVE_UNIT_Z *
                                                               (2.0f * map->GetCellSize());
        if (IsPositionWalkable(ahead, mover))
        {
            Request(*person, kActionRunJump);
            data.m_lastStuckJump = now;
        }
    }
}

// Lets a person stroll around, with a new decision once a second, and walks him home when he has
// strayed too far from his spawn point. A spawn point of zero means he has no home to keep to.
// While he has a parent nothing is done.
void PathSystem::Wander(Mobile* mobile, float dt)
{
    Person* person = Walker(mobile);
    Scene* scene = person ? mobile->GetScene() : nullptr;
    if (!scene || !scene->IsLandscape())
    {
        GAME_ASSERT_FAIL();
        return;
    }
    if (mobile->GetParent())
        return;
    PathData& data = *person->GetPathData();
    const float now = GameNow();
    // Every other request is withdrawn: the wanderer does one thing at a
    // time (the one he already does is left standing, below).
    std::set<int>& requested = person->GetActionData()->GetRequested();
    // Standing idle or turning is part of wandering, so the stuck clock is restarted on each call
    // that gets here.
    data.m_progressTime = now;
    data.m_progressPosition = mobile->GetPosition();

    const Ogre::Vector3& spawn = mobile->GetSpawnPosition();
    if (spawn != Ogre::Vector3::ZERO)
    {
        const float away = spawn.squaredDistance(mobile->GetPosition());
        // Two limits keep him from turning round at one border: he sets out for home beyond 20
        // units (400 is the square) and goes on until he is within 10. At 15 units he does
        // whichever he did before.
        if (away > 400.0f)
            data.m_returningHome = true;
        else if (away < 100.0f)
            data.m_returningHome = false;
        if (data.m_returningHome)
        {
            // Cleared so that a turn or idle left from wandering does not stand beside what
            // MoveToPosition requests.
            requested.clear();
            MoveToPosition(spawn, mobile, 10.0f, dt, kActionWalk, kActionWalk, 20.0f);
            return;
        }
    }
    if (data.m_wanderTime < 0.0f || now - data.m_wanderTime >= 1.0f)
    {
        data.m_wanderTime = now;
        // Of the nine draws 0 to 8, 0 turns left, 1 turns right, 2 to 4 walk and 5 to 8 stand
        // idle.
        const int draw = MathUtil::RandomInt(0, 8);
        if (draw == 0)
            data.m_wanderAction = kActionTurnLeft;
        else if (draw == 1)
            data.m_wanderAction = kActionTurnRight;
        else if (draw <= 4)
        {
            // Looks 1.5 seconds of walking ahead, more than the second until the next decision: at
            // a speed of 4 that is 6 units. If the ground there fails he turns instead, to face
            // another way next time.
            const Ogre::Vector3 ahead = mobile->GetPosition() + mobile->GetOrientation() *
                                                                    Ogre::Vector3::NEGATIVE_UNIT_Z *
                                                                    (1.5f * person->GetWalkerLimits().walkSpeed);
            if (IsStraightPathWalkable(ahead, mobile->GetPosition(), mobile, false))
            {
                data.m_wanderAction = kActionWalk;
                data.m_steeringState = kSteerWalk;
                data.m_steeringStateTime = now;
            }
            else
                data.m_wanderAction = MathUtil::RandomInt(0, 1) ? kActionTurnLeft : kActionTurnRight;
        }
        else
            data.m_wanderAction = kActionIdle;
    }
    if (requested.size() != 1 || *requested.begin() != data.m_wanderAction)
    {
        requested.clear();
        Request(*person, data.m_wanderAction);
    }
}

namespace
{
constexpr float kCoverThreatRadius = 100.0f;
constexpr float kCoverTooCloseDistance = 10.0f;
constexpr int kNeutralFaction = 8;
constexpr int kRelationHostile = 4;
constexpr float kRecentDamageSeconds = 10.0f;
constexpr float kRecentDamageWeight = 15.0f;

// Asks how the other's faction stands to the given one, in that order. For the neutral faction
// nobody is hostile. world must not be null.
bool IsHostileTo(const FlightWorld* world, Mobile* other, int faction)
{
    return faction != kNeutralFaction && world->GetRelation(world->GetFaction(other), faction) == kRelationHostile;
}

// The debug marker set of that name in the landscape, emptied.
Ogre::BillboardSet* DebugMarkers(Landscape* landscape, const char* name, unsigned pool)
{
    Ogre::SceneManager* manager = landscape ? landscape->GetSceneManager() : nullptr;
    if (!manager)
        return nullptr;
    // The set is made once per name and found again on later calls, so each display replaces its
    // own markers and leaves the other's alone.
    Ogre::BillboardSet* set = nullptr;
    if (manager->hasBillboardSet(name))
        set = manager->getBillboardSet(name);
    else
    {
        set = manager->createBillboardSet(name, pool);
        set->setMaterialName("pathnode");
        set->setDefaultDimensions(5.0f, 5.0f);
        set->setBounds(Ogre::AxisAlignedBox(Ogre::AxisAlignedBox::EXTENT_INFINITE), 0.0f);
        set->setRenderQueueGroup(93);
        set->setCastShadows(false);
        Ogre::SceneNode* node = manager->hasSceneNode(name) ? manager->getSceneNode(name)
                                                            : manager->getRootSceneNode()->createChildSceneNode(name);
        node->attachObject(set);
    }
    set->clear();
    return set;
}
}

// Scores cover points by how far the threats lie in one direction. The score is the length of the
// average direction to the hostiles, plus 0.02 for each up to 0.2, less 0.1 for each within 10
// units. Two distant hostiles on the same side give 1 + 0.04 = 1.04, two on opposite sides 0.04.
// Points without hostiles within 100 units are passed over.
bool PathSystem::PickBestCover(Mobile* mobile, const std::vector<Ogre::Vector3>& candidates, Ogre::Vector3& best) const
{
    const FlightWorld* world = FlightWorld::Get();
    if (!mobile || !m_landscape || !world || !world->IsCurrentScene(m_landscape))
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    const int faction = world->GetFaction(mobile);
    const bool home = faction != 0 && world->GetPlanetFaction(m_landscape) == faction;
    float bestScore = 0.0f;
    for (const Ogre::Vector3& point : candidates)
    {
        Ogre::Vector3 sum = Ogre::Vector3::ZERO;
        int count = 0;
        int close = 0;
        for (Mobile* other : world->QueryNearbyMobiles(point, kCoverThreatRadius))
        {
            if (!IsHostileTo(world, other, faction))
                continue;
            const Ogre::Vector3 toward = world->GetBody(other).position - point;
            sum += toward.normalisedCopy();
            ++count;
            if (toward.length() < kCoverTooCloseDistance)
                ++close;
        }
        if (count == 0)
            continue;
        // Hostiles all on one side score 1, spread round it less.
        float score = sum.length() / static_cast<float>(count) +
                      std::min(std::max(static_cast<float>(count) * 0.02f, 0.0f), 0.2f) -
                      0.1f * static_cast<float>(close);
        if (home)
        {
            // At home the colony lies behind: cover facing it is worth less.
            Ogre::Vector3 toColony = m_landscape->GetColonyCenter() - point;
            toColony.y = 0.0f;
            // sum is not normalised, so it grows with the number of hostiles on one side: three in
            // the colony's direction give 3, which the clamp cuts to 0.3. Hostiles on the far side
            // from the colony raise the score by up to as much.
            if (toColony != Ogre::Vector3::ZERO && sum != Ogre::Vector3::ZERO)
                score -= MathUtil::Clamp(toColony.normalisedCopy().dotProduct(sum), -0.3f, 0.3f);
        }
        // A score has to beat 0 to count, and the first of two equal ones stays. Two opposite
        // hostiles, one of them close, come to 0.04 - 0.1 = -0.06, so such a point is not taken;
        // if no point is, best is left untouched.
        if (score > bestScore)
        {
            bestScore = score;
            best = point;
        }
    }
    return bestScore != 0.0f;
}

// Unit vector towards the threats around a position, or zero when there are none or they cancel
// out. Hostiles count by direction, not by distance, and one who has hurt the mobile in the last
// 10 seconds counts 15 times: alone in the north he outweighs ten others in the south. A null
// mobile leaves out that weighting.
Ogre::Vector3 PathSystem::GetThreatDirection(int faction, const Ogre::Vector3& position, float radius,
                                             Mobile* mobile) const
{
    const FlightWorld* world = FlightWorld::Get();
    Ogre::Vector3 sum = Ogre::Vector3::ZERO;
    if (!world || faction == kNeutralFaction)
        return sum;
    for (Mobile* other : world->QueryNearbyMobiles(position, radius))
    {
        if (other == mobile || !IsHostileTo(world, other, faction))
            continue;
        const Ogre::Vector3 toward = world->GetBody(other).position - position;
        if (toward == Ogre::Vector3::ZERO)
            continue;
        const bool hurtUs =
            mobile && world->GetDamageBy(mobile, world->GetBody(other).mid, kRecentDamageSeconds) > 0.0f;
        sum += toward.normalisedCopy() * (hurtUs ? kRecentDamageWeight : 1.0f);
    }
    if (sum != Ogre::Vector3::ZERO)
        sum.normalise();
    return sum;
}

void PathSystem::DisplayPathNodes(const std::vector<int>& path)
{
    Ogre::BillboardSet* set = DebugMarkers(m_landscape, "PathSystem::DisplayPathNodes", 100);
    if (!set)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    for (int cell : path)
        set->createBillboard(GetCellCentreOnGround(cell), Ogre::ColourValue::White);
}

// Colours the cells around a position by how walkable they are for a person: 12 cells to each side
// make 25 by 25, the 625 the marker pool is sized for. Near the map's edge the square is cut off.
void PathSystem::DisplayPathMap(const Mobile* mobile, const Ogre::Vector3& position)
{
    PathMap* map = GetPathMap();
    Ogre::BillboardSet* set = DebugMarkers(m_landscape, "PathSystem::DisplayPathMap", 625);
    if (!set || !map || !mobile || !map->IsInGrid(position))
    {
        GAME_ASSERT_FAIL();
        return;
    }
    constexpr int kReach = 12;
    const float limit = WalkableSlope(mobile);
    const int columns = map->GetColumnCount();
    const int centre = map->GetCellIndex(position);
    const int row = centre / columns;
    const int column = centre % columns;
    for (int r = std::max(row - kReach, 0); r <= std::min(row + kReach, map->GetRowCount() - 1); ++r)
        for (int c = std::max(column - kReach, 0); c <= std::min(column + kReach, columns - 1); ++c)
        {
            const int cell = r * columns + c;
            const float slope = map->GetSlope(cell);
            // Blocked comes before slope, so a covered cell is purple however steep. With a limit
            // of 40 degrees, more than 40 is red, more than 28 yellow, more than 16 blue and the
            // rest green.
            Ogre::ColourValue colour = Ogre::ColourValue::Green;
            if (map->IsBlocked(cell))
                colour = Ogre::ColourValue(0.45f, 0.11f, 1.0f, 1.0f);
            else if (slope > limit)
                colour = Ogre::ColourValue::Red;
            else if (slope > 0.7f * limit)
                colour = Ogre::ColourValue(1.0f, 1.0f, 0.0f, 1.0f);
            else if (slope > 0.4f * limit)
                colour = Ogre::ColourValue::Blue;
            set->createBillboard(GetCellCentreOnGround(cell), colour);
        }
}
