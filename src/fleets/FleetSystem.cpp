#include "fleets/FleetSystem.h"

#include <algorithm>
#include <iterator>

#include <OgreStringConverter.h>

#include "core/EnumMap.h"
#include "core/LogSystem.h"
#include "core/TimeSystem.h"
#include "fleets/StellarCombatBounds.h"
#include "objects/Ship.h"
#include "strategy/FactionSystem.h"
#include "world/SceneSystem.h"
#include "world/Stellar.h"

FleetSystem::FleetSystem() = default;

FleetSystem::~FleetSystem() = default;

void FleetSystem::Init()
{
    LogMsg("FleetSystem::Init", 3);
}

void FleetSystem::Update() {}

// The galaxy holds no fleets until the fleet rules exist: nothing to find,
// move or update yet.
Fleet* FleetSystem::FindFleet(unsigned id) const
{
    return nullptr;
}

Fleet* FleetSystem::GetShipFleet(const Ship* ship) const
{
    if (!ship || !ship->IsFleetShip() || ship->GetFleetId() == 0)
        return nullptr;
    return FindFleet(ship->GetFleetId());
}

void FleetSystem::TeleportShipToHangar(Ship* ship, MID destination) {}

void FleetSystem::OnShipDestroyed(Ship* ship) {}

void FleetSystem::OnShipRemoved(Ship* ship) {}

std::vector<std::unique_ptr<StellarCombatBounds>> FleetSystem::BuildCombatGroups(Stellar* stellar) const
{
    std::vector<std::unique_ptr<StellarCombatBounds>> groups;
    if (!stellar)
    {
        GAME_ASSERT_FAIL();
        return groups;
    }
    for (const auto& entry : stellar->GetMobiles())
    {
        if (!entry.second->IsMobileType(MobileType_Ship))
            continue;
        Ship* ship = entry.second->AsShip();
        if (ship->IsJumpEngaged())
            continue;
        auto group = std::find_if(groups.begin(), groups.end(), [ship](const auto& g) {
            return g->IsSameFaction(ship) && g->Touches(ship);
        });
        if (group == groups.end())
        {
            groups.push_back(std::make_unique<StellarCombatBounds>(ship->GetFaction()));
            group = std::prev(groups.end());
        }
        (*group)->AddShip(ship);
    }
    return groups;
}

void FleetSystem::UpdateSpaceCombat(Stellar* stellar)
{
    if (!stellar || SceneSystem::Get()->IsCurrentScene(stellar))
    {
        GAME_ASSERT_FAIL();
        return;
    }
    if (stellar->HasStablePoints())
        return;
    const std::vector<std::unique_ptr<StellarCombatBounds>> groups = BuildCombatGroups(stellar);
    if (groups.empty())
        return;
    const float now = TimeSystem::Get()->GetGameTime();
    const FactionSystem* factions = FactionSystem::Get();
    for (const auto& a : groups)
    {
        if (a->GetShips().empty() || a->GetFaction() == Faction_Neutral)
            continue;
        for (const auto& b : groups)
        {
            if (b == a || b->GetShips().empty())
                continue;
            if (factions->GetRelation(a->GetFaction(), b->GetFaction()) != Relation_Hostile || !a->Intersects(b.get()))
                continue;
            if (stellar->GetCombatBeganTime(a->GetFaction(), b->GetFaction()) == -1.0f)
            {
                stellar->BeginCombat(a->GetFaction(), b->GetFaction(), now);
                LogMsg(std::string("FleetSystem::UpdateSpaceCombat  Non-active scene space combat detected: ") +
                           EnumMap::GetEnumName(EnumMap::Faction, a->GetFaction()) + " vs " +
                           EnumMap::GetEnumName(EnumMap::Faction, b->GetFaction()) + ", tm=" + Ogre::StringConverter::toString(now),
                       2);
            }
            else
            {
                // The battle simulation resolves fights that go on; until it
                // exists they stay recorded.
                stellar->SetCombatDetectedTime(a->GetFaction(), b->GetFaction(), now);
            }
        }
    }
    // Fights whose groups no longer meet end here.
    stellar->ExpireCombats(now);
}
