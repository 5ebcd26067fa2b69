#include "travel/TroopInvasionForce.h"

#include "core/LogSystem.h"

TroopInvasionForce::TroopInvasionForce(int id, MID homeBase, int faction)
    : m_id(id), m_homeBase(homeBase), m_faction(faction)
{
}

void TroopInvasionForce::SetTarget(MID planet, int faction)
{
    m_targetPlanetMID = planet;
    m_targetFaction = faction;
}

void TroopInvasionForce::AddTroop(MID troop)
{
    GAME_ASSERT(!m_troops.count(troop));
    m_troops.insert(troop);
}
