#include "objects/MountedGunArray.h"

void MountedGunArray::LoadXML(const XmlElement& e)
{
    ShipComponent::LoadXML(e);
    ReadValueObjectVector(e, "mount_point", m_mountPoints);
    ReadFloat(e, "sec_space_turret_regen", m_secSpaceTurretRegen, false);
    ReadStdString(e, "space_turret_template", m_spaceTurretTemplate, true);
}
