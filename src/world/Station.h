#pragma once
#include <map>
#include <vector>

#include "travel/DockSpot.h"
#include "world/Scene.h"

class Ship;

// A station interior, built during play from a station description.
class Person;

class Station : public Scene
{
public:
    // Brings back a person that fell through the floor; the recovery comes
    // with the station's rooms.
    void CheckFallThroughFloor(Person* person) {}
    Station() : Scene(KindStation) {}
    Station(const std::string& name, const std::string& descriptor);

    // The common scene keys and the dock spots.
    void LoadXML(const XmlElement& element) override;

    int GetFaction() const { return m_faction; }
    MID GetOrbitPlanetMID() const { return m_orbitPlanetMID; }
    // The station ship, registered under the associated ship's MID.
    Ship* GetAssociatedShip() const;

    // Dock spots by name and who holds them (0 when free).
    const DockSpot* GetDockSpot(const std::string& name) const;
    const std::vector<DockSpot>& GetDockSpots() const { return m_dockSpots; }
    MID GetDockSpotOccupant(const std::string& name) const;
    // Gives a free spot to the object; false when the spot is missing or held.
    bool AssignDockSpot(const std::string& name, const Mobile* mobile);
    void ReleaseDockSpot(const std::string& name);

    // The pose of a ship parked at a dock spot of that name; false (with an
    // assertion) when the station has no such spot.
    bool GetDockSpot(const std::string& name, Ogre::Vector3& position, Ogre::Quaternion& orientation) const;
    // Hostile ships came near the station ship.
    void RaiseHostileAlert();
    bool IsHostileAlertRaised() const { return m_hostileAlert; }

private:
    int m_faction = 0;
    MID m_orbitPlanetMID = 0;
    MID m_associatedShipMID = 0;
    std::vector<DockSpot> m_dockSpots;
    std::map<std::string, MID> m_dockSpotAssignments;
    bool m_hostileAlert = false;
};
