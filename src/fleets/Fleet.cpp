#include "fleets/Fleet.h"

#include "objects/Mobile.h"
#include "world/UniverseSystem.h"
#include "objects/Ship.h"

int Fleet::GetTotalShips() const
{
    return static_cast<int>(m_ships.size()) + m_reserves.CountOfType(MobileType_Ship);
}

int Fleet::GetNumAIShips() const
{
    const Ship* player = UniverseSystem::Get()->GetPlayerShip();
    const bool playerFlies = player && m_ships.count(player->GetMID()) != 0;
    return GetTotalShips() - (playerFlies ? 1 : 0);
}
