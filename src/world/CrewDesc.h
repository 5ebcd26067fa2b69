#pragma once
#include <vector>

#include "core/XML.h"

// One crew member of a station description: who stands where doing which
// job, and the conversation personalities one of which is picked per station.
class CrewDesc : public XML
{
public:
    void LoadXML(const XmlElement& element) override;
    template <class Io>
    void Fields(Io& io);

    std::string m_personTemplate;
    Ogre::Vector3 m_position = Ogre::Vector3::ZERO;
    Ogre::Quaternion m_rotation = Ogre::Quaternion::IDENTITY;
    int m_occupation = 0;
    std::vector<int> m_randomizedPersonalities;
};
