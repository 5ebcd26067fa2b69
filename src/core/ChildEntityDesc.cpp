#include "core/ChildEntityDesc.h"

#include <OgreMath.h>

void ChildEntityDesc::LoadXML(const XmlElement& e)
{
    ReadStdString(e, "child_name", child_name, true);
    ReadStdString(e, "mesh", mesh, true);
    ReadInt(e, "render_queue", render_queue, false);
    ReadVector3(e, "offset", offset, false);
    ReadQuaternion(e, "orientation", orientation, false);
    float degrees = 0.0f;
    Ogre::Vector3 axis = Ogre::Vector3::UNIT_Y;
    ReadFloat(e, "rotate_degrees", degrees, false);
    ReadVector3(e, "rotate_axis", axis, false);
    if (degrees != 0.0f)
        orientation.FromAngleAxis(Ogre::Degree(degrees), axis.normalisedCopy());
    ReadStringVector(e, "pssm_material", pssm_material, false);
}

XmlElement ChildEntityDesc::SaveXML(const std::string& name)
{
    XmlElement e = XmlElement::Create(name);
    WriteStdString(e, "child_name", child_name);
    WriteStdString(e, "mesh", mesh);
    WriteInt(e, "render_queue", render_queue);
    WriteVector3(e, "offset", offset);
    WriteQuaternion(e, "orientation", orientation);
    for (const std::string& material : pssm_material)
        WriteStdString(e, "pssm_material", material);
    return e;
}
