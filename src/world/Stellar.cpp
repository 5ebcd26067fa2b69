#include "world/Stellar.h"

#include "core/EnumMap.h"

void Stellar::LoadXML(const XmlElement& e)
{
    Scene::LoadXML(e);
    ReadStdString(e, "galaxy", m_galaxy, false);
    ReadVector3List(e, "stable_point", m_stablePoints, false);
    ReadEnum(e, "wormhole_stability", m_wormholeStability, EnumMap::WormholeStability, false);
}
