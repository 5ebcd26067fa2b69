#pragma once
#include <OgreVector.h>

#include "objects/MobileData.h"

namespace physics
{
class Actor;
}

// A person's walking limits and what its last moves met: the steepest ground
// it may walk on, the slope under it and the last obstacle its controller
// touched.
class PathData : public MobileData
{
public:
    explicit PathData(Mobile* owner);
    // A new person's data: the field list's values come from the template.
    PathData(const PathData& tmpl, Mobile* owner);

    void LoadXML(const XmlElement& element) override;
    XmlElement SaveXML(const std::string& name) override;
    template <class Io>
    void Fields(Io& io);
    bool OnAddToScene(Scene* scene) override { return true; }
    void OnRemoveFromScene() override {}
    void OnSceneCleared() override {}

    // The obstacle contact of the last controller move.
    void SetObstacleContact(physics::Actor* actor, const Ogre::Vector3& point, float time);
    void ClearObstacleContact();
    // Forgets where in a station the person was walking to: it left the
    // station or is going.
    void ClearStationDestination();
    physics::Actor* GetObstacleActor() const { return m_obstacleActor; }
    const Ogre::Vector3& GetObstaclePoint() const { return m_obstaclePoint; }
    float GetObstacleTime() const { return m_obstacleTime; }

    float deg_max_walkable_slope = 35.0f;
    // The ground under the person, written by the movement step.
    float m_slope = 0.0f;
    bool m_uphill = false;

private:
    physics::Actor* m_obstacleActor = nullptr;
    Ogre::Vector3 m_obstaclePoint = Ogre::Vector3::ZERO;
    float m_obstacleTime = -1.0f;
    // The station walking tasks fill these in.
    bool m_hasStationDestination = false;
    Ogre::Vector3 m_stationDestinationPosition = Ogre::Vector3::ZERO;
    float m_timeDepartStationDestination = -1.0f;
};
