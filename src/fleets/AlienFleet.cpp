#include "fleets/AlienFleet.h"

#include "core/LogSystem.h"

std::set<MID>* AlienFleet::Ships(int role)
{
    if (role == Role_Defender)
        return &m_setShipDefender;
    if (role == Role_Attacker)
        return &m_setShipAttacker;
    GAME_ASSERT_FAIL();
    return nullptr;
}

const std::set<MID>& AlienFleet::GetShips(int role) const
{
    static const std::set<MID> kNone;
    const std::set<MID>* ships = const_cast<AlienFleet*>(this)->Ships(role);
    return ships ? *ships : kNone;
}

void AlienFleet::AddShip(MID ship, int role)
{
    GAME_ASSERT(!m_setShipDefender.count(ship) && !m_setShipAttacker.count(ship));
    if (std::set<MID>* ships = Ships(role))
        ships->insert(ship);
}

void AlienFleet::RemoveShip(MID ship, int role)
{
    std::set<MID>* ships = Ships(role);
    if (!ships)
        return;
    GAME_ASSERT(ships->count(ship));
    ships->erase(ship);
}

bool AlienFleet::HasShip(MID ship, int role) const
{
    return GetShips(role).count(ship) != 0;
}

float AlienFleet::GetLastSpawnTime(int role) const
{
    if (role == Role_Defender)
        return m_tmLastDefenderSpawn;
    if (role == Role_Attacker)
        return m_tmLastAttackerSpawn;
    GAME_ASSERT_FAIL();
    return -1.0f;
}

void AlienFleet::SetLastSpawnTime(int role, float time)
{
    if (role == Role_Defender)
        m_tmLastDefenderSpawn = time;
    else if (role == Role_Attacker)
        m_tmLastAttackerSpawn = time;
    else
        GAME_ASSERT_FAIL();
}

void AlienFleet::SetAlienSpacePortal(MID portal)
{
    GAME_ASSERT(m_midAlienSpacePortal == 0);
    m_midAlienSpacePortal = portal;
}
