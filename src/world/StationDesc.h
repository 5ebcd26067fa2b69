#pragma once
#include <string>
#include <vector>

#include "core/XML.h"
#include "world/CrewDesc.h"

// What a faction's new station is built from: its scene file, owner, the
// template of its ship in the star system, the scale of persons inside and
// its crew.
class StationDesc : public XML
{
public:
    void LoadXML(const XmlElement& element) override;
    template <class Io>
    void Fields(Io& io);

    std::string m_desc;
    int m_faction = 0;
    std::string m_sceneFile;
    std::string m_shipTemplate;
    std::vector<CrewDesc> m_crew;
    float m_characterScale = 1.0f;
};
