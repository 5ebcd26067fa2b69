#include "objects/MountPoint.h"

#include <OgreMath.h>

void MountPoint::LoadXML(const XmlElement& e)
{
    ReadVector3(e, "pos", m_position, true);
    if (e.GetChild("rot"))
        ReadQuaternion(e, "rot", m_orientation, false);
    else if (e.GetChild("rot_angle") && e.GetChild("rot_axis"))
    {
        float degrees = 0.0f;
        Ogre::Vector3 axis = Ogre::Vector3::UNIT_Y;
        ReadFloat(e, "rot_angle", degrees, true);
        ReadVector3(e, "rot_axis", axis, true);
        m_orientation.FromAngleAxis(Ogre::Degree(degrees), axis);
    }
    else
        GAME_ASSERT_FAIL();
    ReadBool(e, "apply_rot_to_pos", m_applyRotToPos, false);
    ReadStdString(e, "space_turret_override", m_spaceTurretOverride, false);
    ReadMID(e, "mid_space_turret", m_midSpaceTurret, false);
    ReadFloat(e, "time_destroyed", m_timeDestroyed, false);
}

XmlElement MountPoint::SaveXML(const std::string& name)
{
    XmlElement e = XmlElement::Create(name);
    WriteVector3(e, "pos", m_position);
    WriteQuaternion(e, "rot", m_orientation);
    if (m_applyRotToPos)
        WriteBool(e, "apply_rot_to_pos", true);
    if (!m_spaceTurretOverride.empty())
        WriteStdString(e, "space_turret_override", m_spaceTurretOverride);
    if (m_midSpaceTurret != 0)
        WriteMID(e, "mid_space_turret", m_midSpaceTurret);
    if (m_timeDestroyed != -1.0f)
        WriteFloat(e, "time_destroyed", m_timeDestroyed);
    return e;
}
