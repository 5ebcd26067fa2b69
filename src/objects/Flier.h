#pragma once
#include <OgreVector.h>

#include "core/Mobile.h"

// A small flying creature or drone that steers by itself; it remembers where
// it last touched another object so that it can turn away from it.
class Flier : public Mobile
{
public:
    Flier() : Mobile(MobileType_Flier, true) {}
    Flier(const Flier& tmpl) = default;
    Flier& operator=(const Flier& tmpl) = default;

    // A saved flier ("flier_instance") starts as a copy of its template.
    void LoadXML(const XmlElement& element) override;
    XmlElement SaveXML(const std::string& name) override;
    Mobile* GetDescriptor() const override;

    // Another object touched the flier at the point.
    void OnMobileContact(Mobile* other, const Ogre::Vector3& point);
    // The flier flew into the scenery: it takes 5 points per second of contact.
    void OnObstacleContact();

    // Where the last contact was, as a unit direction in the flier's own
    // frame, and its game time (-1 before any).
    const Ogre::Vector3& GetContactDirection() const { return m_contactDirection; }
    float GetTimeLastContact() const { return m_timeLastContact; }

private:
    Ogre::Vector3 m_contactDirection = Ogre::Vector3::ZERO;
    float m_timeLastContact = -1.0f;
};
