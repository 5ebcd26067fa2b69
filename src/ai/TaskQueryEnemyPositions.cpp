/*
 * Rebuilds a person's picture of the scene in TacticData: counts by kind, the centre of each side,
 * sightings sorted by distance, and the threat direction. One pass over the scene's mobiles
 * gathers all but the last in local variables, which are stored after the loop, so the task
 * finishes within a single call.
 */
#include "ai/TaskQueryEnemyPositions.h"

#include <algorithm>
#include <cmath>

#include "ai/ActivityWorld.h"
#include "ai/FlightWorld.h"
#include "ai/PathSystem.h"
#include "ai/TacticData.h"
#include "ai/TacticSupport.h"
#include "ai/TacticSystem.h"
#include "ai/TacticWorld.h"
#include "ai/TargetQuery.h"
#include "core/LogSystem.h"
#include "core/MathUtil.h"
#include "core/TimeSystem.h"

using namespace tactic;

int TaskQueryEnemyPositions::Run(Mobile* person, float)
{
    TacticData* data = DataOf(person);
    const TacticWorld& world = *TacticWorld::Get();
    const ActivityWorld& people = *ActivityWorld::Get();
    if (!data || !world.GetCurrentScene() || !world.GetSceneOf(person))
    {
        // With data present this fires, since then it is a scene that is missing.
        GAME_ASSERT(!data);
        return TaskResult_Failed;
    }
    const int faction = FactionOf(person);
    const Ogre::Vector3 own = people.GetPosition(person);
    TacticData::Counts counts;
    Ogre::Vector3 enemySum = Ogre::Vector3::ZERO, friendSum = Ogre::Vector3::ZERO;
    std::vector<std::pair<float, MID>> enemies, friends;
    for (Mobile* other : world.GetSceneMobiles(person))
    {
        // An exploded wreck or one queued for deletion is no longer anyone's
        // enemy or friend: counting it would have a fighter weigh the odds,
        // and aim at the centre of his foes, by the dead.
        if (other == person || world.IsGone(other))
            continue;
        const bool enemy = world.IsHostile(person, other);
        // Hostility comes first, so a hostile member of the person's own faction counts as an
        // enemy. Someone of another faction who is not hostile is neither enemy nor friend.
        if (!enemy && FactionOf(other) != faction)
            continue;
        const Ogre::Vector3 at = people.GetPosition(other);
        const int kind = world.GetMobileType(other);
        const bool mech = kind == kPerson && world.GetCombat(other).isMech;
        (enemy ? enemySum : friendSum) += at;
        // A mech is also of kind kPerson, so it has to be tested before plain persons. A kind that
        // matches no branch raises no count but still enters the sums and lists, so the counts can
        // add up to less than the length of a list.
        if (kind == kFlier)
            ++(enemy ? counts.enemyFliers : counts.friendlyFliers);
        else if (mech)
            ++(enemy ? counts.enemyMechs : counts.friendlyMechs);
        else if (kind == kPerson)
            ++(enemy ? counts.enemyPersons : counts.friendlyPersons);
        else if (kind == kTurret)
            ++(enemy ? counts.enemyTurrets : counts.friendlyTurrets);
        (enemy ? enemies : friends).push_back({own.squaredDistance(at), FlightWorld::Get()->GetBody(other).mid});
    }
    data->m_counts = counts;
    // An empty side keeps its earlier centre, which avoids a division by zero; a centre is current
    // only when its list is not empty.
    if (!enemies.empty())
        data->m_enemyCentre = enemySum / float(enemies.size());
    if (!friends.empty())
        data->m_friendCentre = friendSum / float(friends.size());
    auto store = [](std::vector<std::pair<float, MID>>& found, std::vector<TacticData::Sighting>& list) {
        // Pairs compare by squared distance first and by MID on a tie. Squares keep the order
        // without a root, as 3 and 4 become 9 and 16, and the list stores the squared value too.
        std::sort(found.begin(), found.end());
        list.clear();
        for (const auto& [squared, mid] : found)
            list.push_back({mid, squared});
    };
    store(enemies, data->m_enemies);
    store(friends, data->m_friends);
    data->m_threatDirection = PathSystem::Get()->GetThreatDirection(faction, own, 100.0f, person);
    return TaskResult_Complete;
}
