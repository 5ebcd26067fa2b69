#pragma once
#include <map>
#include <memory>
#include <vector>

#include "travel/DockSpot.h"
#include "world/Scene.h"
#include "ai/StationPathDestination.h"

class Hangar;
class IndoorPathMap;
class Ship;
class Stellar;

class Person;

// The walkable interior of an orbital station, assembled from room pieces
// each time it is activated and tied to its station ship in a star system.
class Station : public Scene
{
public:
    // Below this height a person has fallen through the floor.
    static constexpr float kFallThroughHeight = -10.0f;

    Station();
    Station(const std::string& name, const std::string& descriptor);
    ~Station() override;
    Station(const Station&) = delete;
    Station& operator=(const Station&) = delete;

    // The station file; an element with "filename" only names the file.
    void LoadXML(const XmlElement& element) override;
    template <class Io>
    void Fields(Io& io);
    void SaveState(XmlElement& parent, const std::string& name) override;
    void LoadState(const XmlElement& element) override;
    void Clear() override;
    void OnActivate() override;
    void Deactivate() override;
    void CreateEnvironment() override;
    // While the station ship lives: defends it when hostiles are near and
    // runs the hangars.
    void Update(float dt) override;
    void UpdateInactive(float dt) override;

    // Interiors are shadowed by one near-vertical light that adds no light
    // of its own, in three splits of the view.
    void CreateSceneManager() override;
    void SetupShadows();
    void ApplyShadowQuality() override;
    void CreateShadowCasterLight();

    // Hangars: found by name or by a point in their room; opened for the
    // ship leaving the station, with the star system's sky shown while any
    // stands open.
    const std::vector<Hangar*>& GetHangars() const { return m_hangars; }
    Hangar* FindHangar(const std::string& name) const;
    Hangar* FindHangarAt(const Ogre::Vector3& position) const;
    void UpdateHangars();
    void ShowStellarSkybox();
    void HideSkybox();

    // Puts a person that fell below the floor back at the troop spawn place.
    void CheckFallThroughFloor(Person* person);

    const Ogre::Vector3& GetEntrancePosition() const { return m_entrancePosition; }
    const Ogre::Quaternion& GetEntranceOrientation() const { return m_entranceOrientation; }
    const std::string& GetRoomSetName() const { return m_roomSet; }
    const std::string& GetSkybox() const { return m_skybox; }
    // The holo room's teleporter of that place in the list; ZERO, with an
    // assertion, for one the station does not have.
    Ogre::Vector3 GetTeleporterPosition(int index) const;
    const Ogre::Vector3& GetTroopSpawnLocation() const { return m_troopSpawnLocation; }
    float GetTroopSpawnRadius() const { return m_troopSpawnRadius; }
    MID GetAssociatedShipMID() const { return m_associatedShipMID; }
    void SetFaction(int faction) { m_faction = faction; }
    MID GetBountyOfficer() const { return m_bountyOfficer; }
    MID GetCartographer() const { return m_cartographer; }
    MID GetCombatTrainer() const { return m_combatTrainer; }
    MID GetCommunicationsOfficer() const { return m_communicationsOfficer; }
    MID GetMissionOfficer() const { return m_missionOfficer; }
    void SetBountyOfficer(MID mid) { m_bountyOfficer = mid; }
    void SetCartographer(MID mid) { m_cartographer = mid; }
    void SetCombatTrainer(MID mid) { m_combatTrainer = mid; }
    void SetCommunicationsOfficer(MID mid) { m_communicationsOfficer = mid; }
    void SetMissionOfficer(MID mid) { m_missionOfficer = mid; }

    int GetFaction() const { return m_faction; }
    MID GetOrbitPlanet() const { return m_orbitPlanetMID; }
    void SetOrbitPlanet(MID planet) { m_orbitPlanetMID = planet; }
    // The station ship, registered under the associated ship's MID.
    Ship* GetAssociatedShip() const;
    // The star system the station ship lies in; null, with an assertion,
    // when it lies in none.
    Stellar* GetStellar() const;
    // Ties the station to its ship, a station ship of the station's name
    // (another is tied all the same, with an assertion).
    void SetAssociatedShip(Ship* ship);
    // Where ships leaving the station come out: the station ship's launch
    // point (in front of it, facing the hostiles near it or else the star
    // system's middle) and its star system (null outside one). Unchanged
    // without a station ship.
    void GetShipPlacement(Ogre::Quaternion& orientation, Ogre::Vector3& position, Stellar*& stellar) const;
    // The star system the station ship flies in; null without a ship (and,
    // with an assertion, for a ship outside every star system).
    Stellar* GetOrbitStellar() const;
    // The station ship was destroyed: a player inside boards his own ship
    // and is launched.
    void OnAssociatedShipDestroyed();

    // The walking graph of the interior, made each time the station is
    // entered and dropped when it is left.
    IndoorPathMap* GetPathMap() const { return m_pathMap.get(); }
    void CreatePathMap();
    void DestroyPathMap();

    // Dock spots by name and who holds them (0 when free). A name that no
    // spot bears asserts.
    const DockSpot* GetDockSpot(const std::string& name) const;
    DockSpot* GetDockSpot(const std::string& name);
    const std::vector<DockSpot>& GetDockSpots() const { return m_dockSpots; }
    std::vector<DockSpot>& GetDockSpots() { return m_dockSpots; }
    MID GetDockSpotOccupant(const std::string& name) const;
    bool IsDockSpotAssigned(const std::string& name) const;
    // Gives a free spot to an object of the spot's kind; a spot kept for
    // the player takes only the player's ship, except while a game loads.
    bool AssignDockSpot(const std::string& name, const Mobile* mobile);
    bool UnassignDockSpot(const std::string& name);

    // Walking destinations, named by their index, and who has claimed them.
    const std::vector<StationPathDestination>& GetPathDestinations() const { return m_pathDestinations; }
    void SetPathDestinationOwner(int index, MID owner);
    void ReleasePathDestination(int index);
    void ReleasePathDestinations(MID owner);
    // True while a person of this scene holds the claim; any other claim is
    // dropped.
    bool IsPathDestinationOwned(int index);
    MID GetPathDestinationOwner(int index) const;

    // A person leaving gives up its destinations.
    void RemoveMobile(Mobile* mobile) override;
    void QueueDelete(Mobile* mobile, float seconds) override;

    // The pose of a ship parked at a dock spot of that name; false (with an
    // assertion) when the station has no such spot.
    bool GetDockSpot(const std::string& name, Ogre::Vector3& position, Ogre::Quaternion& orientation) const;
    // Calls the fleet of the living station ship home and sends it out
    // against the attackers; when asked to, first takes the fleet off the
    // docking queues and orders defenders.
    void DefendStation(bool buildDefenders);
    // Orders ships for the station ship's fleet until it holds 20 or the
    // faction runs out of resources; a faction the player commands orders
    // its own.
    void BuildDefenders(Ship* ship);
    // True while the station orders its own defenders.
    bool IsBuildingDefenders() const { return m_buildingDefenders; }

private:
    // The station ship while it lives; null when it is gone or going (with
    // an assertion when it cannot be found at all).
    Ship* LivingShip() const;
    // A person leaving gives up its claims and forgets where it walked to.
    void ForgetDestinations(Mobile* mobile);
    // Tells of saved lists of names and holders that do not pair up.
    void ReportUnpaired(size_t keys, size_t holders, const std::string& what) const;
    // The saved state after the scene's.
    template <class Io>
    void StateFields(Io& io);

    int m_faction = 0;
    MID m_orbitPlanetMID = 0;
    MID m_associatedShipMID = 0;
    std::vector<DockSpot> m_dockSpots;
    std::map<std::string, MID> m_dockSpotAssignments;
    std::vector<StationPathDestination> m_pathDestinations;
    std::vector<Hangar*> m_hangars;
    std::map<int, MID> m_pathDestinationOwners;
    bool m_buildingDefenders = false;
    Ogre::Vector3 m_entrancePosition = Ogre::Vector3::ZERO;
    Ogre::Quaternion m_entranceOrientation = Ogre::Quaternion::IDENTITY;
    std::string m_skybox;
    std::string m_roomSet;
    std::vector<Ogre::Vector3> m_teleporterPositions;
    Ogre::Vector3 m_troopSpawnLocation = Ogre::Vector3::ZERO;
    float m_troopSpawnRadius = 10.0f;
    std::unique_ptr<IndoorPathMap> m_pathMap;
    MID m_bountyOfficer = 0;
    MID m_cartographer = 0;
    MID m_combatTrainer = 0;
    MID m_communicationsOfficer = 0;
    MID m_missionOfficer = 0;
};
