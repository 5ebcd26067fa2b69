#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/Singleton.h"
#include "core/XML.h"

class Landscape;
class Mobile;
class Person;
class Planet;
class Scene;
class Ship;
class Station;
class Stellar;
class Wormhole;

// The registry of every live game object by MID, the scenes of the galaxy
// read from the universe file, and the questions asked about where things are.
class UniverseSystem : public XML, public Singleton<UniverseSystem>
{
public:
    static constexpr int kMaxBackgroundScenesPerFrame = 8;
    static constexpr float kMaxBackgroundStep = 0.5f;

    UniverseSystem();
    ~UniverseSystem() override;

    void Init();
    void Tick(float dt);
    void LoadUniverse(const std::string& path);
    // Whether the running universe system is reading its universe file (a
    // new game).
    bool IsUniverseLoading() const { return m_loadingUniverse; }

    // Registry.
    void AddMobile(Mobile* mobile);
    // Removes the entry of this object; an entry that a newer object with the
    // same MID took over stays.
    void RemoveMobile(Mobile* mobile);
    // Drops the entry under this MID without touching its object (an entry
    // whose object could not take it away).
    void DropRegistration(MID mid);
    Mobile* GetMobile(MID mid) const;
    Person* GetPerson(MID mid) const;
    Planet* GetPlanet(MID mid) const;
    Ship* GetShip(MID mid) const;
    Wormhole* GetWormhole(MID mid) const;
    Person* GetPlayerPerson() const;
    Ship* GetPlayerShip() const;
    // The person who flies the ship: its pilot, or the player for the
    // player's ship when it has no pilot of its own; with aboardOnly only
    // while he sits in it. Null when there is none.
    Person* GetPilotOfShip(const Ship* ship, bool aboardOnly) const;
    // The current scene's object with this MID, or null (also for MID 0); the
    // typed forms give null for an object of another kind. Without a current
    // scene they report an assertion.
    Mobile* GetMobileInActiveScene(MID mid) const;
    Person* GetPersonInActiveScene(MID mid) const;
    Ship* GetShipInActiveScene(MID mid) const;
    Mobile* FindMobileByTypeAndName(int type, const std::string& name) const;
    Planet* GetPlanetByName(const std::string& name) const;
    std::vector<Planet*> GetPlanets() const;
    const std::map<MID, Mobile*>& GetMobiles() const { return m_mapMobileUniversal; }
    // Changes whenever an object joins or leaves the registry (of any
    // universe system of the process): lists made from the registry hold as
    // long as it is unchanged.
    static uint64_t GetRegistryVersion() { return s_registryVersion; }

    // Scenes by name pattern ('*' for any run of characters, any case).
    Stellar* GetStellar(const std::string& name, bool quiet) const;
    Landscape* GetLandscape(const std::string& name, bool quiet) const;
    Station* GetStation(const std::string& name, bool quiet) const;
    // The station named after the station ship; null (with an assertion
    // unless quiet) when there is none.
    Station* GetShipStation(MID ship, bool quiet) const;
    Scene* GetScene(int kind, const std::string& name, bool quiet) const;
    Landscape* GetPlanetLandscape(MID planetMID) const;
    Station* GetStationByOrbitPlanet(MID planetMID) const;
    int CountStationsOfFaction(int faction) const;
    void AddDynamicStation(Station* station);
    void RemoveDynamicStation(Station* station);
    Stellar* GetStellarOfScene(Scene* scene) const;
    // The name of the star system the mobile is in; empty when it is in none.
    std::string GetStellarNameOfMobile(MID mid) const;
    // The galaxy of the star system that holds the mobile (through its
    // landscape's planet or its station's ship); "unknown", reported, when
    // none does.
    std::string GetGalaxyNameOfMobile(const Mobile* mobile) const;
    // The planet the mobile is at: itself, the planet of its landscape, the
    // one its station orbits, or the nearest planet of its star system.
    Planet* GetNearestPlanetOfMobile(MID mid) const;
    const std::vector<Scene*>& GetAllScenes() const { return m_allScenes; }
    const std::vector<Stellar*>& GetStellars() const { return m_stellars; }
    const std::vector<Landscape*>& GetLandscapes() const { return m_landscapes; }
    const std::vector<Station*>& GetStations() const { return m_stations; }

    // Places and routes.
    Planet* GetNearestPlanet(Stellar* stellar, const Ogre::Vector3& position) const;
    // The wormholes to enter, one per jump, from one star system to another.
    bool FindWormholeRoute(Stellar* from, Stellar* to, std::vector<MID>& route) const;
    // The same from the star system a ship is in to the one of a target; a
    // ship in a wormhole's tunnel goes on from the star system the tunnel
    // leads to. False with an assertion when either is in no star system.
    bool FindWormholeRouteToMobile(std::vector<MID>& route, const Ship* ship, MID target) const;

    // Save support.
    XmlElement SaveDynamicStations() const;
    void LoadDynamicStations(const XmlElement& root);
    void RemoveDynamicScenes();

    void UpdateNextScene();
    // The background scenes of one tick, unless the story holds them still.
    void TickBackgroundScenes(float dt);
    void UpdateStablePointStellars(float dt);

private:
    template <class T>
    T* GetTyped(MID mid, int type) const;
    template <class T>
    T* FindScene(const std::vector<T*>& scenes, const std::string& name, bool quiet) const;

    std::vector<Stellar*> m_stellars;
    std::vector<Landscape*> m_landscapes;
    std::vector<Station*> m_stations;
    std::vector<Scene*> m_allScenes;
    int m_rotationIndex = 0;
    std::map<MID, Mobile*> m_mapMobileUniversal;
    // The same objects by MID for the look-ups of every frame (the map above
    // keeps them in MID order for whoever goes through them all).
    std::unordered_map<MID, Mobile*> m_mobileByMID;
    static inline uint64_t s_registryVersion = 0;
    bool m_loadingUniverse = false;
};
