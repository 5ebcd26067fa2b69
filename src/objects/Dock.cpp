#include "objects/Dock.h"

#include "objects/Ship.h"
#include "travel/DockSystem.h"

Dock::Dock(const Dock& other)
    : ShipComponent(other), m_dockBeamRange(other.m_dockBeamRange), m_dockBeamSpeed(other.m_dockBeamSpeed),
      m_maxShipLength(other.m_maxShipLength), m_dockPoint(other.m_dockPoint), m_dockingShip(other.m_dockingShip),
      m_launchingShip(other.m_launchingShip), m_launchStartTime(other.m_launchStartTime),
      m_timeLastLaunchedShip(other.m_timeLastLaunchedShip)
{
    GAME_ASSERT(other.m_dockEnterQueue.empty() && other.m_dockExitQueue.empty());
}

void Dock::LoadXML(const XmlElement& e)
{
    ShipComponent::LoadXML(e);
    ReadFloat(e, "dock_beam_range", m_dockBeamRange, true);
    ReadFloat(e, "dock_beam_speed", m_dockBeamSpeed, true);
    ReadFloat(e, "max_ship_length", m_maxShipLength, true);
}

void Dock::Update(float dt)
{
    DockSystem* docks = DockSystem::Get();
    if (!docks || !m_ship)
        return;
    if (!docks->UpdateDocking(m_ship, dt))
        docks->StartNextDocking(m_ship);
    if (!docks->UpdateLaunching(m_ship))
        docks->StartNextLaunch(m_ship);
}

void Dock::OnExplode()
{
    m_dockEnterQueue.clear();
    m_dockExitQueue.clear();
    if (DockSystem* docks = DockSystem::Get())
        if (m_ship)
            docks->ClearDockingShip(m_ship);
}

void Dock::AddToScene(Scene* scene, Ogre::SceneNode* shipNode)
{
    if (m_ship)
        m_dockPoint = Ogre::Vector3(1.1f * m_ship->GetBoundingRadius(), 0.0f, 0.0f);
}

void Dock::ClearLaunchingShip()
{
    m_launchingShip = 0;
    m_launchStartTime = -1.0f;
}
