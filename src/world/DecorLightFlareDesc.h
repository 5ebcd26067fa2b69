#pragma once
#include <string>
#include <vector>

#include "core/XML.h"

// The billboards that a decor mesh of a room set shows as light flares.
class DecorLightFlareDesc : public XML
{
public:
    void LoadXML(const XmlElement& element) override;
    template <class Io>
    void Fields(Io& io);

    std::string m_decorMesh;
    std::string m_material;
    float m_size = 1.0f;
    // One billboard at each, relative to the decor's node.
    std::vector<Ogre::Vector3> m_positions;
    // The colour of the billboard of the same index; the others stay white.
    std::vector<Ogre::ColourValue> m_colours;
    int m_renderQueueOverride = -1;
};
