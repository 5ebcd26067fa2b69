#pragma once
#include <string>
#include <vector>

#include "core/XML.h"

// A child mesh shown on its own scene node below a game object's node.
// Children nest to any depth; every offset is taken from the object's own
// origin, not from the parent child's node.
class ChildEntityDesc : public XML
{
public:
    void LoadXML(const XmlElement& element) override;
    XmlElement SaveXML(const std::string& name) override;
    bool operator==(const ChildEntityDesc& other) const;
    bool operator!=(const ChildEntityDesc& other) const { return !(*this == other); }

    // The turn of the child node: rotate_degrees about rotate_axis.
    Ogre::Quaternion GetOrientation() const;

    std::string child_name;
    std::string mesh;
    int render_queue = 50;
    Ogre::Vector3 offset = Ogre::Vector3::ZERO;
    float rotate_degrees = 0.0f;
    Ogre::Vector3 rotate_axis = Ogre::Vector3::UNIT_Y;
    std::string pssm_material;
    std::vector<ChildEntityDesc> children;
};
