/*
 * Loads a carrier's docking settings and, on each update, passes its ship to the dock system,
 * which runs the docking and launching. The dock itself holds the settings, the queues and the
 * ships under way.
 */
#include "objects/Dock.h"

#include "core/FieldCopier.h"
#include "core/FieldReader.h"

#include "objects/Ship.h"
#include "travel/DockSystem.h"

Dock::Dock(const Dock& other) : ShipComponent(other)
{
    // Fields does not name the queues, so the copy would lose any waiting ships.
    GAME_ASSERT(other.m_dockEnterQueue.empty() && other.m_dockExitQueue.empty());
    FieldCopier::Copy(*this, other);
}

// The dock's keys after the component's; what it is doing is not read here
// (the ship saves it), but a copy takes it.
template <class Io>
void Dock::Fields(Io& io)
{
    io.Field("dock_beam_range", m_dockBeamRange, kRequired);
    io.Field("dock_beam_speed", m_dockBeamSpeed, kRequired);
    io.Field("max_ship_length", m_maxShipLength, kRequired);
    io.Copied("dock_point", m_dockPoint);
    io.Copied("docking_ship", m_dockingShip);
    io.Copied("launching_ship", m_launchingShip);
    io.Copied("launch_start_time", m_launchStartTime);
    io.Copied("time_last_launched_ship", m_timeLastLaunchedShip);
}

void Dock::LoadXML(const XmlElement& e)
{
    ShipComponent::LoadXML(e);
    FieldReader::Load(*this, e);
}

void Dock::Update(float dt)
{
    DockSystem* docks = DockSystem::Get();
    if (!m_ship)
        return;
    // A queue gets its turn only when the matching update returns false; docking and launching are
    // checked separately, so one under way does not skip the other.
    if (!docks->UpdateDocking(m_ship, dt))
        docks->ProcessDockEnterQueue(m_ship);
    if (!docks->UpdateLaunching(m_ship))
        docks->ProcessDockExitQueue(m_ship);
}

void Dock::OnExplode()
{
    m_dockEnterQueue.clear();
    m_dockExitQueue.clear();
    if (m_ship)
        DockSystem::Get()->ClearDockingShip(m_ship);
}

void Dock::AddToScene(Scene* scene, Ogre::SceneNode* shipNode)
{
    // A tenth beyond the bounding radius along x: a radius of 200 gives 220.
    if (m_ship)
        m_dockPoint = Ogre::Vector3(1.1f * m_ship->GetBoundingRadius(), 0.0f, 0.0f);
}

void Dock::ClearLaunchingShip()
{
    m_launchingShip = 0;
    m_launchStartTime = -1.0f;
}
