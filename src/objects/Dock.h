#pragma once
#include <list>

#include "objects/ShipComponent.h"

// Turns a large ship into a carrier: the reach and pull of its docking beam
// and the queues of ships waiting to dock with it or to be launched from it.
// The docking itself is run by the dock system.
class Dock : public ShipComponent
{
public:
    Dock() : ShipComponent(ShipComponent_Dock) {}
    // A copy of a template starts with empty queues (a template holding
    // ships asserts).
    Dock(const Dock& other);

    // "dock_beam_range", "dock_beam_speed", "max_ship_length" (required).
    void LoadXML(const XmlElement& element) override;
    template <class Io>
    void Fields(Io& io);
    // In and out of the current scene: advances the docking and the launch
    // under way, or starts the next of each queue.
    void Update(float dt) override;
    // The carrier is gone: both queues empty and the ship being pulled in is
    // let go.
    void OnExplode() override;
    void AddToScene(Scene* scene, Ogre::SceneNode* shipNode) override;
    void RemoveFromScene() override {}
    void OnSceneCleared() override {}

    float GetDockBeamRange() const { return m_dockBeamRange; }
    float GetDockBeamSpeed() const { return m_dockBeamSpeed; }
    float GetMaxShipLength() const { return m_maxShipLength; }
    // Where ships dock, in carrier coordinates.
    const Ogre::Vector3& GetDockPoint() const { return m_dockPoint; }
    std::list<MID>& GetDockEnterQueue() { return m_dockEnterQueue; }
    const std::list<MID>& GetDockEnterQueue() const { return m_dockEnterQueue; }
    std::list<MID>& GetDockExitQueue() { return m_dockExitQueue; }
    const std::list<MID>& GetDockExitQueue() const { return m_dockExitQueue; }

    MID GetDockingShip() const { return m_dockingShip; }
    void SetDockingShip(MID ship) { m_dockingShip = ship; }
    void ClearDockingShip() { m_dockingShip = 0; }
    MID GetLaunchingShip() const { return m_launchingShip; }
    void SetLaunchingShip(MID ship) { m_launchingShip = ship; }
    float GetLaunchStartTime() const { return m_launchStartTime; }
    void SetLaunchStartTime(float time) { m_launchStartTime = time; }
    void ClearLaunchingShip();
    float GetTimeOfLastLaunch() const { return m_timeLastLaunchedShip; }
    void SetTimeOfLastLaunch(float time) { m_timeLastLaunchedShip = time; }

private:
    float m_dockBeamRange = 100000.0f;
    float m_dockBeamSpeed = 1000.0f;
    float m_maxShipLength = 200.0f;
    Ogre::Vector3 m_dockPoint = Ogre::Vector3::ZERO;
    MID m_dockingShip = 0;
    MID m_launchingShip = 0;
    float m_launchStartTime = -1.0f;
    std::list<MID> m_dockEnterQueue;
    std::list<MID> m_dockExitQueue;
    float m_timeLastLaunchedShip = -1.0f;
};
