#pragma once
#include <string>
#include <vector>

#include <OgreVector.h>

#include "core/XML.h"
#include "world/HoloScreenData.h"

// What one holo screen shows: its atlas, where and how large the screen
// hangs on its prop, and the slides of a cycle of sec_full_cycle seconds.
class HoloScreenDesc : public XML
{
public:
    // All keys but the slides ("data") are required.
    void LoadXML(const XmlElement& element) override;
    template <class Io>
    void Fields(Io& io);

    std::string ID;
    std::string atlas;
    Ogre::Vector3 screen_position = Ogre::Vector3::ZERO;
    Ogre::Vector2 screen_size = Ogre::Vector2(1.0f, 1.0f);
    std::vector<HoloScreenData> data;
    float sec_full_cycle = 1.0f;
};
