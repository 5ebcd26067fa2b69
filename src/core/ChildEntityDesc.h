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
    template <class Io>
    void Fields(Io& io);
    bool operator==(const ChildEntityDesc& other) const;
    bool operator!=(const ChildEntityDesc& other) const { return !(*this == other); }

    // The turn of the child node: m_rotateDegrees about m_rotateAxis.
    Ogre::Quaternion GetOrientation() const;

    std::string m_childName;
    std::string m_mesh;
    int m_renderQueue = 50;
    Ogre::Vector3 m_offset = Ogre::Vector3::ZERO;
    float m_rotateDegrees = 0.0f;
    Ogre::Vector3 m_rotateAxis = Ogre::Vector3::UNIT_Y;
    std::string m_pssmMaterial;
    std::vector<ChildEntityDesc> m_children;
};
