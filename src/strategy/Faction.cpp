#include "strategy/Faction.h"

#include "core/EnumMap.h"

void Faction::LoadXML(const XmlElement& e)
{
    ReadEnum(e, "name", m_id, EnumMap::Faction, true);
    ReadStringVector(e, "engine_particles_high_detail", m_engineParticlesHighDetail, true);
    ReadStringVector(e, "engine_particles_low_detail", m_engineParticlesLowDetail, true);
}
