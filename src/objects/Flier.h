#pragma once
#include <OgreVector.h>

#include "combat/WeaponStats.h"
#include "objects/Mobile.h"

class Landscape;

// A small armed aircraft of a colony's air support. All fliers of the
// landscape fly one shared route over the hottest cluster of hostile troops
// (or random points), hug the terrain, keep clear of each other, strafe
// hostile ground troops and roar past the camera. After a bump they turn
// away from the contact for a moment.
class Flier : public Mobile
{
public:
    Flier() : Mobile(MobileType_Flier, true) {}
    // A copy of a template: the template link is set.
    Flier(const Flier& tmpl);
    Flier& operator=(const Flier& tmpl);
    // Tells the colony during play; not while a save loads or the game
    // quits.
    ~Flier() override;

    // A saved flier ("flier_instance") starts as a copy of its template.
    void LoadXML(const XmlElement& element) override;
    XmlElement SaveXML(const std::string& name) override;
    // The flier's own keys, after its Mobile keys.
    template <class Io>
    void Fields(Io& io);
    Mobile* GetDescriptor() const override;
    // Steers towards the shared waypoint, keeps clear of other fliers and
    // above the terrain, strafes and plays the fly-by sound; turns away for
    // a moment after a bump.
    void Update(float dt) override;
    // The fly-by sound fades out.
    void OnKilled(int sourceA, MID killerMID, int sourceB) override;
    // The flier's box actor, which gravity leaves alone.
    bool AddToScene(Scene* scene) override;
    // The fly-by sound plays out on its own.
    void RemoveFromScene() override;
    // Forgets the fly-by sound and the shared route with the scene.
    void OnSceneCleared() override;

    // The waypoint all fliers of the landscape head for, and the one after
    // it; zero for none.
    static const Ogre::Vector3& GetSharedWaypoint() { return s_waypoint; }
    static const Ogre::Vector3& GetNextSharedWaypoint() { return s_nextWaypoint; }
    static void ResetSharedWaypoints();
    // Which way the fliers turn next; the shared waypoints with it, as the
    // colonies' saved state restores them.
    static bool GetSharedWaypointToggle() { return s_waypointToggle; }
    static void SetSharedWaypoints(const Ogre::Vector3& waypoint, const Ogre::Vector3& next, bool toggle)
    {
        s_waypoint = waypoint;
        s_nextWaypoint = next;
        s_waypointToggle = toggle;
    }
    // Horizontal unit direction and distance to the shared waypoint, worked
    // out at most once per game time.
    const Ogre::Vector3& GetWaypointDirection();
    float GetWaypointDistance();

    // Another object touched the flier at the point.
    void OnBump(Mobile* other, const Ogre::Vector3& point);
    // The flier flew into the scenery: it takes 5 points per second of contact.
    void TakeCollisionDamage();

    // Where the last contact was, as a unit direction in the flier's own
    // frame, and its game time (-1 before any).
    const Ogre::Vector3& GetContactDirection() const { return m_contactDirection; }
    float GetTimeLastContact() const { return m_timeLastContact; }

    uint32_t GetColonyId() const { return m_colonyId; }
    void SetColonyId(uint32_t colonyId) { m_colonyId = colonyId; }
    const WeaponStats& GetWeaponStats() const { return m_weaponStats; }
    // The id of the last fly-by sound while it may still play; 0 for none.
    int GetFlyBySoundId() const { return m_flyBySoundId; }

private:
    // Hostile objects, objects of the flier's own faction and buildings
    // near a point; other fliers are not counted.
    struct Neighbours
    {
        int hostile = 0;
        int own = 0;
        int buildings = 0;
    };

    // Moves the shared route on when this flier has come within 15 of the
    // waypoint: first to the planned follow-up, then to a new pair over the
    // hostile troops (or random points without any).
    void ChooseWaypoint();
    // The hostile person to fly over: the largest surplus of hostiles over
    // own objects around it, no building near; false when there is none.
    bool FindHottestHostile(const Landscape& landscape, Ogre::Vector3& position) const;
    void UpdateWaypointDirection();
    // Strafes sideways and changes speed to keep clear of nearby fliers.
    void AvoidFliers(float& strafe, float& speed);
    // The pitch rate that keeps the flier 25 above the terrain ahead; lifts
    // it at once when it sinks below twice its radius over the ground.
    float FollowTerrain();
    // Shoots at the ground below when hostiles there outnumber its own side
    // two to one and no building is near.
    void FireAtGround();
    Neighbours CountAround(const Ogre::Vector3& point, float radius) const;
    // One of the fly-by sounds when the flier is about to pass close by the
    // camera, at most every 5 s.
    void PlayFlyBySound();
    bool IsHostile(const Mobile* other) const;
    // The shots' record: the template's.
    const WeaponStats& GetShotStats() const;

    static Ogre::Vector3 s_waypoint;
    static Ogre::Vector3 s_nextWaypoint;
    static bool s_waypointToggle;

    uint32_t m_colonyId = 0;
    Ogre::Vector3 m_vecToWaypoint = Ogre::Vector3::ZERO;
    float m_waypointDistance = -1.0f;
    float m_timeWaypointDirection = -1.0f;
    float m_timeNextGroundFire = -1.0f;
    Ogre::Vector3 m_contactDirection = Ogre::Vector3::ZERO;
    float m_timeLastContact = -1.0f;
    WeaponStats m_weaponStats;
    const Flier* m_template = nullptr;
    int m_flyBySoundId = 0;
    float m_timeLastFlyBy = -1.0f;
};
