#pragma once
#include <OgreQuaternion.h>

#include "core/XML.h"

// One camera move of a sequence: to a distance from the watched object, with
// the pivot turned to "rotation" and the camera itself turned to "aim".
class WatchCamTransition : public XML
{
public:
    void LoadXML(const XmlElement& element) override;
    template <class Io>
    void Fields(Io& io);

    bool pause_only = false;
    float seconds_transition = 0.0f;
    float distance = 0.0f;
    Ogre::Quaternion rotation = Ogre::Quaternion::IDENTITY;
    bool aim_towards_colony_center = false;
    Ogre::Quaternion aim = Ogre::Quaternion::IDENTITY;
};
