/*
 * Reads, writes and compares the description of a child mesh, including its nested children.
 * Loading and saving both go through Fields, so an element's name and default are stated once for
 * both directions. The turn is stored as degrees about an axis and made into a quaternion on
 * request.
 */
#include "core/ChildEntityDesc.h"

#include <OgreMath.h>

#include "core/FieldCopier.h"
#include "core/FieldReader.h"
#include "core/FieldWriter.h"

// The Omit values equal the member initialisers in the header (render queue 50, 0 degrees about
// Y); change both together.
template <class Io>
void ChildEntityDesc::Fields(Io& io)
{
    io.Field("child_name", m_childName, kRequired);
    io.Field("mesh", m_mesh, kRequired);
    io.Field("render_queue", m_renderQueue, Omit(50));
    io.Field("offset", m_offset, Omit(Ogre::Vector3::ZERO));
    io.Field("rotate_degrees", m_rotateDegrees, Omit(0.0f));
    io.Field("rotate_axis", m_rotateAxis, Omit(Ogre::Vector3::UNIT_Y));
    io.Field("pssm_material", m_pssmMaterial, Omit(std::string()));
    io.Records("child_entity", m_children);
    if constexpr (Io::kReading)
    {
        // An "orientation" quaternion, when given, is kept as an angle and an axis.
        Ogre::Quaternion orientation(0.0f, 0.0f, 0.0f, 0.0f);
        io.Field("orientation", orientation, kReadOnly);
        // All zeros is no rotation, so it can mark "not given". Being read last, a given
        // orientation replaces rotate_degrees and rotate_axis: (0.7071, 0, 0.7071, 0) becomes 90
        // degrees about Y.
        if (orientation != Ogre::Quaternion(0.0f, 0.0f, 0.0f, 0.0f))
        {
            Ogre::Radian angle;
            Ogre::Vector3 axis;
            orientation.ToAngleAxis(angle, axis);
            m_rotateDegrees = angle.valueDegrees();
            m_rotateAxis = axis;
        }
    }
}
FIELDS_COPYABLE(ChildEntityDesc);

void ChildEntityDesc::LoadXML(const XmlElement& e)
{
    FieldReader::Load(*this, e);
}

XmlElement ChildEntityDesc::SaveXML(const std::string& name)
{
    return FieldWriter<ChildEntityDesc>::Save(*this, name);
}

bool ChildEntityDesc::operator==(const ChildEntityDesc& o) const
{
    // Floats are compared exactly, and children must match in order, each through this same
    // operator.
    return m_childName == o.m_childName && m_mesh == o.m_mesh && m_renderQueue == o.m_renderQueue &&
           m_offset == o.m_offset && m_rotateDegrees == o.m_rotateDegrees && m_rotateAxis == o.m_rotateAxis &&
           m_pssmMaterial == o.m_pssmMaterial && m_children == o.m_children;
}

Ogre::Quaternion ChildEntityDesc::GetOrientation() const
{
    Ogre::Quaternion orientation;
    // Ogre expects an axis of unit length here, and m_rotateAxis is passed as it was read.
    orientation.FromAngleAxis(Ogre::Degree(m_rotateDegrees), m_rotateAxis);
    return orientation;
}
