#include "core/ChildEntityDesc.h"

#include <OgreMath.h>

void ChildEntityDesc::LoadXML(const XmlElement& e)
{
    ReadStdString(e, "child_name", child_name, true);
    ReadStdString(e, "mesh", mesh, true);
    ReadInt(e, "render_queue", render_queue, false);
    ReadVector3(e, "offset", offset, false);
    ReadFloat(e, "rotate_degrees", rotate_degrees, false);
    ReadVector3(e, "rotate_axis", rotate_axis, false);
    ReadStdString(e, "pssm_material", pssm_material, false);
    ReadValueObjectVector(e, "child_entity", children);

    // An "orientation" quaternion, when given, is kept as an angle and an axis.
    Ogre::Quaternion orientation(0.0f, 0.0f, 0.0f, 0.0f);
    ReadQuaternion(e, "orientation", orientation, false);
    if (orientation != Ogre::Quaternion(0.0f, 0.0f, 0.0f, 0.0f))
    {
        Ogre::Radian angle;
        Ogre::Vector3 axis;
        orientation.ToAngleAxis(angle, axis);
        rotate_degrees = angle.valueDegrees();
        rotate_axis = axis;
    }
}

XmlElement ChildEntityDesc::SaveXML(const std::string& name)
{
    XmlElement e = XmlElement::Create(name);
    WriteStdString(e, "child_name", child_name);
    WriteStdString(e, "mesh", mesh);
    if (render_queue != 50)
        WriteInt(e, "render_queue", render_queue);
    if (offset != Ogre::Vector3::ZERO)
        WriteVector3(e, "offset", offset);
    if (rotate_degrees != 0.0f)
        WriteFloat(e, "rotate_degrees", rotate_degrees);
    if (rotate_axis != Ogre::Vector3::UNIT_Y)
        WriteVector3(e, "rotate_axis", rotate_axis);
    if (!pssm_material.empty())
        WriteStdString(e, "pssm_material", pssm_material);
    for (ChildEntityDesc& child : children)
    {
        XmlElement node = child.SaveXML("child_entity");
        e.AttachChild(node);
    }
    return e;
}

bool ChildEntityDesc::operator==(const ChildEntityDesc& o) const
{
    return child_name == o.child_name && mesh == o.mesh && render_queue == o.render_queue && offset == o.offset &&
           rotate_degrees == o.rotate_degrees && rotate_axis == o.rotate_axis && pssm_material == o.pssm_material &&
           children == o.children;
}

Ogre::Quaternion ChildEntityDesc::GetOrientation() const
{
    Ogre::Quaternion orientation;
    orientation.FromAngleAxis(Ogre::Degree(rotate_degrees), rotate_axis);
    return orientation;
}
