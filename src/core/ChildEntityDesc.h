#pragma once
#include <string>
#include <vector>

#include "core/XML.h"

// A child mesh shown on its own scene node below a game object's node.
class ChildEntityDesc : public XML
{
public:
    void LoadXML(const XmlElement& element) override;
    XmlElement SaveXML(const std::string& name) override;

    std::string child_name;
    std::string mesh;
    int render_queue = 50;
    Ogre::Vector3 offset = Ogre::Vector3::ZERO;
    Ogre::Quaternion orientation = Ogre::Quaternion::IDENTITY;
    std::vector<std::string> pssm_material;
};
