#pragma once
#include <string>

#include "core/XML.h"

// A place on a ship where a space turret stands: its pose relative to the
// ship, the turret standing there and when the last one was destroyed.
class MountPoint : public XML
{
public:
    // "pos" (required); "rot", or "rot_angle" (degrees) with "rot_axis";
    // "apply_rot_to_pos", "space_turret_override", "mid_space_turret",
    // "time_destroyed".
    void LoadXML(const XmlElement& element) override;
    // "pos" and "rot" always, the others when they differ from their
    // defaults.
    XmlElement SaveXML(const std::string& name) override;
    template <class Io>
    void Fields(Io& io);

    const Ogre::Vector3& GetPosition() const { return m_position; }
    const Ogre::Quaternion& GetOrientation() const { return m_orientation; }
    void SetPosition(const Ogre::Vector3& position) { m_position = position; }
    void SetOrientation(const Ogre::Quaternion& orientation) { m_orientation = orientation; }
    bool GetApplyRotationToPosition() const { return m_applyRotToPos; }
    const std::string& GetSpaceTurretOverride() const { return m_spaceTurretOverride; }
    MID GetSpaceTurret() const { return m_midSpaceTurret; }
    void SetSpaceTurret(MID mid) { m_midSpaceTurret = mid; }
    float GetTimeDestroyed() const { return m_timeDestroyed; }
    void SetTimeDestroyed(float time) { m_timeDestroyed = time; }

    bool operator==(const MountPoint& other) const
    {
        return m_position == other.m_position && m_orientation == other.m_orientation &&
               m_applyRotToPos == other.m_applyRotToPos && m_spaceTurretOverride == other.m_spaceTurretOverride &&
               m_midSpaceTurret == other.m_midSpaceTurret && m_timeDestroyed == other.m_timeDestroyed;
    }

private:
    Ogre::Vector3 m_position = Ogre::Vector3::ZERO;
    Ogre::Quaternion m_orientation = Ogre::Quaternion::IDENTITY;
    bool m_applyRotToPos = false;
    std::string m_spaceTurretOverride;
    MID m_midSpaceTurret = 0;
    float m_timeDestroyed = -1.0f;
};
