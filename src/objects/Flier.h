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
    // Steers towards the shared waypoint, keeps above the terrain and turns
    // away for a moment after a bump.
    void Update(float dt) override;
    // The flier's box actor, which gravity leaves alone.
    bool AddToScene(Scene* scene) override;
    // Forgets the shared route with the scene.
    void OnSceneCleared() override;

    // The waypoint all fliers of the landscape head for, and the one after
    // it; zero for none.
    static const Ogre::Vector3& GetSharedWaypoint() { return s_waypoint; }
    static const Ogre::Vector3& GetNextSharedWaypoint() { return s_nextWaypoint; }
    static void SetSharedWaypoints(const Ogre::Vector3& waypoint, const Ogre::Vector3& next);
    static void ResetSharedWaypoints();
    // Horizontal unit direction and distance to the shared waypoint, worked
    // out at most once per game time.
    const Ogre::Vector3& GetWaypointDirection();
    float GetWaypointDistance();

    // Another object touched the flier at the point.
    void OnMobileContact(Mobile* other, const Ogre::Vector3& point);
    // The flier flew into the scenery: it takes 5 points per second of contact.
    void OnObstacleContact();

    // Where the last contact was, as a unit direction in the flier's own
    // frame, and its game time (-1 before any).
    const Ogre::Vector3& GetContactDirection() const { return m_contactDirection; }
    float GetTimeLastContact() const { return m_timeLastContact; }

private:
    // Moves the shared route on when this flier has come within 15 of the
    // waypoint: first to the planned follow-up, then to a new random pair.
    void ChooseWaypoint();
    void UpdateWaypointDirection();
    // The pitch rate that keeps the flier 25 above the terrain ahead; lifts
    // it at once when it sinks below twice its radius over the ground.
    float FollowTerrain();

    static Ogre::Vector3 s_waypoint;
    static Ogre::Vector3 s_nextWaypoint;
    static bool s_waypointToggle;

    Ogre::Vector3 m_vecToWaypoint = Ogre::Vector3::ZERO;
    float m_waypointDistance = -1.0f;
    float m_timeWaypointDirection = -1.0f;
    Ogre::Vector3 m_contactDirection = Ogre::Vector3::ZERO;
    float m_timeLastContact = -1.0f;
};
