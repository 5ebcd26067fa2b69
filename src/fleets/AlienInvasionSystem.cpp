#include "fleets/AlienInvasionSystem.h"

#include "core/LogSystem.h"
#include "core/TimeSystem.h"

AlienInvasionSystem::AlienInvasionSystem() = default;

AlienInvasionSystem::~AlienInvasionSystem() = default;

void AlienInvasionSystem::Init()
{
    LogMsg("AlienInvasionSystem::Init", 3);
}

void AlienInvasionSystem::Update() {}

void AlienInvasionSystem::OnShipRemoved(MID ship)
{
    for (auto& entry : m_fleets)
        for (int role : {AlienFleet::Role_Defender, AlienFleet::Role_Attacker})
            if (entry.second.HasShip(ship, role))
                entry.second.RemoveShip(ship, role);
}

AlienFleet* AlienInvasionSystem::CreateAlienFleet(MID portal)
{
    AlienFleet& fleet = m_fleets[portal];
    fleet.SetAlienSpacePortal(portal);
    return &fleet;
}

AlienFleet* AlienInvasionSystem::GetAlienFleet(MID portal, bool quiet)
{
    auto found = m_fleets.find(portal);
    if (found == m_fleets.end())
    {
        GAME_ASSERT(quiet);
        return nullptr;
    }
    return &found->second;
}

void AlienInvasionSystem::OnPortalScriptDestroyed(MID portal)
{
    m_fleets.erase(portal);
}

void AlienInvasionSystem::BeginInvasion()
{
    if (HasInvasionBegun())
        return;
    LogMsg("AlienInvasionSystem::BeginInvasion", 2);
    m_tmInvasionBegan = GameNow();
}

void AlienInvasionSystem::OnAlienInvasionEvent()
{
    LogMsg("AlienInvasionSystem::OnAlienInvasionEvent", 2);
}
