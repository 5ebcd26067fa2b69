#pragma once
#include <string>

#include <OgreQuaternion.h>
#include <OgreVector.h>

#include "core/XML.h"

// Where a scene places a person and from which template, with the MID of the
// person it spawned last (0 when none lives).
class SpawnPoint : public XML
{
public:
    // "template", "template_dream", "position", "rotation",
    // "m_eActivityOverride" (an activity name) and "mid".
    void LoadXML(const XmlElement& element) override;
    // The same keys; the activity only when one is set.
    XmlElement SaveXML(const std::string& name) override;
    template <class Io>
    void Fields(Io& io);

    std::string m_template;
    // Used instead of the template while a dream sequence runs.
    std::string m_templateDream;
    Ogre::Vector3 m_position = Ogre::Vector3::ZERO;
    Ogre::Quaternion m_rotation = Ogre::Quaternion::IDENTITY;
    // The activity (EnumMap::ActivityType) the spawned person starts with.
    int m_activityOverride = 0;
    MID m_mid = 0;
};
