#include "ai/TaskChooseStationDestination.h"

#include <algorithm>

#include "ai/ActivityWorld.h"
#include "ai/IndoorPathSystem.h"
#include "ai/PathData.h"
#include "ai/StationPathDestination.h"
#include "ai/TaskSupport.h"
#include "core/LogSystem.h"
#include "core/MathUtil.h"
#include "core/SceneType.h"

namespace
{
// Nobody steps out of a drop ship while something is this near its exit.
constexpr float kDropShipExitClearance = 10.0f;

// The first destination from a random start that nobody holds and that the
// person does not pass over; it becomes his. -1 when there is none.
int ClaimDestination(Mobile* person, const PathData& path)
{
    const ActivityWorld& world = *ActivityWorld::Get();
    const std::vector<StationPathDestination>* destinations = world.GetPathDestinations(person);
    if (!destinations)
    {
        GAME_ASSERT_FAIL();
        return -1;
    }
    world.ReleasePathDestinations(person);
    const int count = int(destinations->size());
    if (count == 0)
    {
        GAME_ASSERT_FAIL();
        return -1;
    }
    const int start = MathUtil::Rand() % count;
    for (int i = 0; i < count; ++i)
    {
        const int index = (start + i) % count;
        if (world.IsPathDestinationOwned(person, index) ||
            path.IsStationDestinationPurposeListed((*destinations)[size_t(index)].m_purpose))
            continue;
        world.SetPathDestinationOwner(person, index);
        return index;
    }
    return -1;
}

// Whether the person may step out of his drop ship now (he does); a
// passenger of anything else goes on as he is.
bool StepOutOfDropShip(Mobile* person)
{
    const ActivityWorld& world = *ActivityWorld::Get();
    Ogre::Vector3 exit;
    if (!world.GetDropShipExit(person, exit))
        return true;
    // The drop ship itself and its passengers do not bar its exit.
    Mobile* dropShip = world.GetParent(person);
    for (Mobile* near : world.QueryNearbyMobiles(exit, kDropShipExitClearance))
        if (near != dropShip && near != person && world.GetParent(near) != dropShip)
            return false;
    world.LeaveDropShip(person);
    return true;
}
}

int TaskChooseStationDestination::Run(Mobile* mobile, float)
{
    const ActivityWorld& world = *ActivityWorld::Get();
    PathData* path = IsTaskPerson(mobile) ? world.GetPathData(mobile) : nullptr;
    if (!path)
        return TaskResult_Failed;
    if (world.GetSceneKind(world.GetOutermost(mobile)) != SceneType_Station)
    {
        GAME_ASSERT_FAIL();
        return TaskResult_Failed;
    }
    if (world.GetParent(mobile))
    {
        // Troops wait aboard while the station is full of them, and for a
        // clear exit.
        if (world.IsStationCrowded(mobile) || !StepOutOfDropShip(mobile))
            return TaskResult_Ongoing;
    }
    const int index = ClaimDestination(mobile, *path);
    if (index < 0)
    {
        GAME_ASSERT_FAIL();
        return TaskResult_Failed;
    }
    const StationPathDestination& destination = (*world.GetPathDestinations(mobile))[size_t(index)];
    if (!IndoorPathSystem::Get()->PathToPosition(*path, world.GetPosition(mobile), destination.m_position))
    {
        GAME_ASSERT_FAIL();
        return TaskResult_Failed;
    }
    path->SetStationDestination(destination);
    return TaskResult_Complete;
}
