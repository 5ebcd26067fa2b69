/*
 * Keeps the working state by which a person moves: the path being walked, marks on targets, the
 * stand point, bumps, strafes and progress through a station. Most of it is stamped with GameNow
 * and judged by age when asked, so nothing has to tick here; a stamp of -1 means not set.
 * ResetMovement drops the current chase and path, and leaving or clearing a scene also drops the
 * bump and the stuck position. Only the station walk is written to XML.
 */
#include "ai/PathData.h"

#include <algorithm>

#include "core/LogSystem.h"
#include "core/TimeSystem.h"
#include "platform/physics/World.h"

namespace
{
// The action numbers of a sideways step.
constexpr int kStrafeLeftAction = 8;
constexpr int kStrafeRightAction = 9;
// How long a stand point chosen next to a target stays good.
constexpr float kStandPointLifetime = 5.0f;
}

PathData::PathData(Mobile* owner) : MobileData(MobileData_Path)
{
    m_owner = owner;
}

PathData::PathData(const PathData& tmpl, Mobile* owner) : MobileData(MobileData_Path)
{
    m_owner = owner;
    // Only the limit is the template's; the destinations a person passes
    // over come from his own entry in a scene file, and everything else is
    // his own working state.
    deg_max_walkable_slope = tmpl.deg_max_walkable_slope;
}

void PathData::LoadXML(const XmlElement& e)
{
    if (const XmlElement destination = e.GetChild("current_station_destination"))
        m_stationDestination.LoadXML(destination);
    ReadFloat(e, "time_depart_station_destination", time_depart_station_destination, false);
    ReadVector3(e, "dir_path_node", dir_path_node, false);
    std::vector<int> purposes;
    ReadEnumVector(e, "valid_station_destination", purposes, EnumMap::PathDestinationPurpose, false);
    // An element that lists no purposes leaves the set as it was; one that lists some replaces the
    // whole set.
    if (!purposes.empty())
        m_destinationPurposes = std::set<int>(purposes.begin(), purposes.end());
    ReadFloat(e, "deg_max_walkable_slope", deg_max_walkable_slope, false);
}

XmlElement PathData::SaveXML(const std::string& name)
{
    XmlElement e = XmlElement::Create(name);
    // Only a walk through a station is picked up again after a load; the
    // limit and the destinations a person may choose come from its template
    // or scene file, and the rest is worked out afresh.
    if (!m_inStation)
        return e;
    if (HasStationDestination())
    {
        XmlElement destination = m_stationDestination.SaveXML("current_station_destination");
        if (destination.CountAllChildren() > 0)
            e.AttachChild(destination);
    }
    WriteFloat(e, "time_depart_station_destination", time_depart_station_destination);
    WriteVector3(e, "dir_path_node", dir_path_node);
    return e;
}

void PathData::ForgetScene()
{
    m_stuckPosition = Ogre::Vector3::ZERO;
    ResetMovement();
    m_reachableTargetPosition = Ogre::Vector3::ZERO;
    m_avoidPoint = Ogre::Vector3::ZERO;
    ClearBump();
}

void PathData::ResetMovement()
{
    m_straight = false;
    m_straightTarget = Ogre::Vector3::ZERO;
    ClearPath();
    m_lastSolveResult = 0;
    m_lastStraightCheck = -1.0f;
    m_straightStart = -1.0f;
    m_progressTime = -1.0f;
    m_standPointTime = -1.0f;
    m_lastNoSolution = -1.0f;
    m_standPoint = Ogre::Vector3::ZERO;
    m_standPointTarget = 0;
    m_reachableTargetPosition = Ogre::Vector3::ZERO;
    m_targetPositionWalkable = false;
    m_reachedFallbackPoint = false;
}

void PathData::ClearPath()
{
    m_path.clear();
    m_pathIndex = 0;
}

int PathData::GetPathNode(int offset) const
{
    // Offset 0 is the next entry. With 5 entries and index 2, offset 2 gives the last one and
    // offset 3 asserts. The 0 returned then can also be a real entry, so check GetPathStepsLeft
    // first.
    const int at = m_pathIndex + offset;
    if (at < 0 || at >= int(m_path.size()))
    {
        GAME_ASSERT_FAIL();
        return 0;
    }
    return m_path[size_t(at)];
}

void PathData::AdvancePath()
{
    ++m_pathIndex;
    // Clearing at the end makes HasPath false as soon as the last entry is passed, and puts the
    // index back to 0 for the next path.
    if (m_pathIndex >= int(m_path.size()))
        ClearPath();
}

void PathData::MarkTargetUnreachable(MID target)
{
    m_unreachableTargets[target] = GameNow();
}

bool PathData::IsTargetUnreachable(MID target, float seconds)
{
    auto mark = m_unreachableTargets.find(target);
    if (mark == m_unreachableTargets.end())
        return false;
    // The window is the caller's, but an expired mark is erased for everyone: a mark 6 seconds old
    // asked about with 5 is gone, and asking with 10 afterwards gives false too.
    if (GameNow() - mark->second <= seconds)
        return true;
    m_unreachableTargets.erase(mark);
    return false;
}

void PathData::SetStandPoint(MID target, const Ogre::Vector3& position)
{
    m_standPoint = position;
    m_standPointTarget = target;
    m_standPointTime = GameNow();
}

bool PathData::GetStandPoint(MID target, Ogre::Vector3& position)
{
    // Expiry is handled before the target is compared, so an old point is dropped whoever asks.
    // Asking for another target while the point is fresh returns false but keeps it.
    if (m_standPointTime >= 0.0f && GameNow() - m_standPointTime > kStandPointLifetime)
    {
        m_standPointTarget = 0;
        m_standPointTime = -1.0f;
    }
    if (m_standPointTime < 0.0f || m_standPointTarget != target)
        return false;
    position = m_standPoint;
    return true;
}

void PathData::SetTargetPositionWalkable(bool walkable)
{
    m_targetPositionWalkable = walkable;
    // Only a walkable target position clears the fallback flag; passing false leaves it standing.
    if (walkable)
        m_reachedFallbackPoint = false;
}

void PathData::SetBump(physics::Actor* actor, const Ogre::Vector3& point)
{
    m_bumpedActor = actor;
    m_bumpPoint = point;
    m_bumpTime = GameNow();
}

void PathData::ClearBump()
{
    // The bump time is kept, so GetBumpTime still tells when the last bump was recorded.
    m_bumpedActor = nullptr;
    m_bumpPoint = Ogre::Vector3::ZERO;
}

bool PathData::HasBump(const physics::World* world) const
{
    if (!m_bumpedActor || !world)
        return false;
    // The actor is not owned and may have left the world since the bump, so its pointer is only
    // compared with the world's list, never followed.
    const std::vector<physics::Actor*>& actors = world->Actors();
    return std::find(actors.begin(), actors.end(), m_bumpedActor) != actors.end();
}

void PathData::SetStrafe(int action)
{
    // Any other action leaves both start times alone, so left, none, right in quick succession
    // still counts as swaying.
    m_strafeAction = action;
    if (action == kStrafeLeftAction)
        m_strafeLeftStart = GameNow();
    else if (action == kStrafeRightAction)
        m_strafeRightStart = GameNow();
}

bool PathData::IsStrafeOscillating() const
{
    const float now = GameNow();
    // Both starts are measured from now, so the answer lapses by itself: left at 10.0 and right at
    // 10.3 sway until 10.5.
    return m_strafeLeftStart >= 0.0f && m_strafeRightStart >= 0.0f && now - m_strafeLeftStart <= 0.5f &&
           now - m_strafeRightStart <= 0.5f;
}

void PathData::ClearStationDestination()
{
    // The purpose is what HasStationDestination tests; the other fields go back to neutral values.
    m_stationDestination.m_purpose = PathDestinationPurpose_None;
    m_stationDestination.m_directionFacePurpose = Ogre::Vector3::ZERO;
    m_stationDestination.m_secPauseMin = -1.0f;
    m_stationDestination.m_secPauseMax = -1.0f;
    m_stationDestination.m_position = Ogre::Vector3::ZERO;
}

void PathData::UpdateStationProgress(const Ogre::Vector3& position)
{
    // Squared distance, so 9 means 3 units. It is measured from the last position that counted, so
    // short steps add up: of 1-unit steps in a line, the fourth is progress.
    if (position.squaredDistance(m_lastMovedPosition) <= 9.0f)
        return;
    m_lastMovedPosition = position;
    m_lastMovedTime = GameNow();
    // Real progress ends any escape move under way.
    m_escapeMove = 0;
    m_escapeMoveTime = -1.0f;
}

bool PathData::IsStationProgressStale() const
{
    // Before any progress is recorded the time is -1 and nothing is stale.
    return m_lastMovedTime >= 0.0f && GameNow() - m_lastMovedTime >= 3.0f;
}
