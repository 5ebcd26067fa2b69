#include "world/Stellar.h"

void Stellar::LoadXML(const XmlElement& e)
{
    Scene::LoadXML(e);
    ReadStdString(e, "galaxy", m_galaxy, false);
    ReadVector3List(e, "stable_point", m_stablePoints, false);
}
