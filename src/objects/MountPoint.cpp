/*
 * Describes a mount's saved form in one field list that serves both loading and saving. Reading
 * accepts the rotation in two forms, while writing always gives the quaternion.
 */
#include "objects/MountPoint.h"

#include <OgreMath.h>

#include "core/FieldCopier.h"
#include "core/FieldReader.h"
#include "core/FieldWriter.h"

template <class Io>
void MountPoint::Fields(Io& io)
{
    io.Field("pos", m_position, kRequired);
    if constexpr (Io::kReading)
    {
        // "rot" wins when both forms are present. With neither, an assertion is raised and the
        // orientation stays as it was.
        const XmlElement& e = io.Element();
        if (e.GetChild("rot"))
            io.Field("rot", m_orientation);
        else if (e.GetChild("rot_angle") && e.GetChild("rot_axis"))
        {
            float degrees = 0.0f;
            Ogre::Vector3 axis = Ogre::Vector3::UNIT_Y;
            io.Field("rot_angle", degrees, kRequired);
            io.Field("rot_axis", axis, kRequired);
            // The axis has to be of unit length, as FromAngleAxis does not normalize it.
            m_orientation.FromAngleAxis(Ogre::Degree(degrees), axis);
        }
        else
            GAME_ASSERT_FAIL();
    }
    else
        io.Field("rot", m_orientation);
    io.Field("apply_rot_to_pos", m_applyRotToPos, Omit(false));
    io.Field("space_turret_override", m_spaceTurretOverride, Omit(std::string()));
    io.Mid("mid_space_turret", m_midSpaceTurret, Omit(MID(0)));
    // -1 means no loss on record, which MountedGunArray takes as due at once.
    io.Field("time_destroyed", m_timeDestroyed, Omit(-1.0f));
}
FIELDS_COPYABLE(MountPoint);

void MountPoint::LoadXML(const XmlElement& e)
{
    FieldReader::Load(*this, e);
}

XmlElement MountPoint::SaveXML(const std::string& name)
{
    return FieldWriter<MountPoint>::Save(*this, name);
}
