/*
 * Launches a colony's reserve fliers against hostile troops in the current scene. Update resolves
 * the owner to its building and then to its colony, checks the reserves and IsReadyToLaunch, and
 * leaves the launch to ColonySystem. The script keeps no state of its own: reserves and launch
 * time belong to the colony, so several such buildings of one colony share them.
 */
#include "objects/AirSupportBuildingCustomScript.h"

#include "core/LogSystem.h"
#include "objects/Mobile.h"
#include "core/TimeSystem.h"
#include "objects/Building.h"
#include "strategy/ColonySystem.h"
#include "strategy/Faction.h"
#include "strategy/FactionSystem.h"
#include "world/Scene.h"
#include "world/SceneSystem.h"

namespace
{
// The least time between two launches of a colony.
constexpr float kLaunchInterval = 1.0f;
}

// A wrong owner is asserted here and comes back as null, which GetColony passes on, so callers
// need to test just the colony.
Building* AirSupportBuildingCustomScript::GetBuilding() const
{
    if (!m_owner->IsMobileType(MobileType_Building))
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    Building* building = m_owner->AsBuilding();
    if (building->GetBuildingType() != Building_AirSupport)
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    return building;
}

Colony* AirSupportBuildingCustomScript::GetColony(const Building* building) const
{
    Colony* colony = building ? ColonySystem::Get()->GetColony(static_cast<int>(building->GetColonyId())) : nullptr;
    GAME_ASSERT(colony || !building);
    return colony;
}

void AirSupportBuildingCustomScript::Update(float dt)
{
    Building* building = GetBuilding();
    Colony* colony = GetColony(building);
    // The null test must stay first, since the later conditions and IsReadyToLaunch use the colony
    // unchecked.
    if (!colony || colony->GetReserves().GetNumFliers() <= 0 || !IsReadyToLaunch(building, colony))
        return;
    ColonySystem::Get()->LaunchReserveFlier(building, colony);
}

bool AirSupportBuildingCustomScript::IsReadyToLaunch(const Building* building, const Colony* colony) const
{
    // With the last launch at 10.0, a call at 10.5 is refused because 11.0 is still ahead; at 11.0
    // it passes.
    if (colony->GetTimeLastSpawnFlier() + kLaunchInterval > TimeSystem::Get()->GetGameTime())
        return false;
    Scene* scene = building->GetScene();
    if (!scene || !SceneSystem::Get()->IsCurrentScene(scene))
        return false;
    const int faction = building->GetFaction();
    if (faction == Faction_Neutral)
        return false;
    FactionSystem* factions = FactionSystem::Get();
    bool hostileTroopsOut = false;
    // The walk does not stop at the first hostile person, because a loaded drop ship later in the
    // map still forbids the launch.
    for (const auto& entry : scene->GetMobiles())
    {
        const Mobile* mobile = entry.second;
        if (factions->GetRelation(mobile->GetFaction(), faction) != Relation_Hostile)
            continue;
        // Troops still aboard their lander are not out yet: a hostile drop
        // ship must carry no one but its pilot.
        if (mobile->IsMobileType(MobileType_DropShip) && mobile->GetPassengers().size() != 1)
            return false;
        if (mobile->IsMobileType(MobileType_Person))
            hostileTroopsOut = true;
    }
    return hostileTroopsOut;
}

void AirSupportBuildingCustomScript::OnKilled(int damageType, int killerMID, int killerFaction)
{
    if (Colony* colony = GetColony(GetBuilding()))
        colony->GetReserves().EraseUnitsOfType(MobileType_Flier);
}
