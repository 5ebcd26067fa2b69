#include "travel/TroopInvasionForce.h"

TroopInvasionForce::TroopInvasionForce(int id, MID homeBase, int faction)
    : m_id(id), m_homeBase(homeBase), m_faction(faction)
{
}

void TroopInvasionForce::SetTarget(MID planet, int faction)
{
    m_targetPlanetMID = planet;
    m_targetFaction = faction;
}
