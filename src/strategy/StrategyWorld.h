#pragma once
#include <string>
#include <vector>

#include <OgreVector.h>

#include "core/XML.h"

class Landscape;
class Mobile;
class Scene;

// What the strategy rules (colonies, their placement, the factions' turns,
// peace and betrayal) ask of the systems above them: the story's timed
// events and dream sequences, the object factories and the actions, detection
// and equipment of the units a colony places, and the screens. The game
// implements it (app/GameStrategyWorld.h). Get() is that implementation while
// it exists, null before and after.
class StrategyWorld
{
public:
    static StrategyWorld* Get() { return s_current; }

    StrategyWorld(const StrategyWorld&) = delete;
    StrategyWorld& operator=(const StrategyWorld&) = delete;

    // The registered object of that MID (null for none or 0); the player's
    // object under the player's MID, whatever its kind.
    virtual Mobile* GetMobile(MID mid) const = 0;
    virtual Mobile* GetPlayerMobile() const = 0;
    // The planet landscape of that name; null (quietly) when none.
    virtual Landscape* GetLandscape(const std::string& name) const = 0;
    // The station scenes of a faction.
    virtual int CountStationsOfFaction(int faction) const = 0;

    // --- What the factions' goals read of the galaxy ------------------------
    // Every registered planet and every ship flagged as station, each in MID
    // order.
    virtual void GetPlanetsAndStationShips(std::vector<Mobile*>& planets, std::vector<Mobile*>& stations) const = 0;
    virtual bool IsStationShip(const Mobile* mobile) const = 0;
    // The name of the star system the object stands in; empty in none.
    virtual std::string GetStellarName(const Mobile* mobile) const = 0;
    // Whether the object stands in any scene.
    virtual bool IsInScene(const Mobile* mobile) const = 0;
    // What a faction weighs of a planet as the site of a colony or station.
    struct PlanetSite
    {
        bool hasLandscape = false;
        bool resourcePlanet = false;
        // The player stands on its landscape.
        bool landscapeIsCurrent = false;
        float extractionRate = 0.0f;
        bool isMoon = false;
        // The planet's resource level, 0 (none) to 3.
        int resourceLevel = 0;
        // When its last colony and station were destroyed (-1: never), by
        // whom, and whose they were.
        float tmColonyDestroyed = -1.0f;
        int colonyDestroyedBy = 0;
        int destroyedColonyOwnedBy = 0;
        float tmStationDestroyed = -1.0f;
        int stationDestroyedBy = 0;
        int destroyedStationOwnedBy = 0;
    };
    virtual PlanetSite GetPlanetSite(const Mobile* planet) const = 0;
    // What a faction's turn reads of each planet: its MID, faction, star
    // system (GetStellarName) and site (GetPlanetSite; of a planet of a star
    // system without a landscape, which is no site, only that it has none).
    struct PlanetEntry
    {
        MID mid = 0;
        int faction = 0;
        std::string stellar;
        PlanetSite site;
    };
    // The entries of many planets, in their order, refilled into the list
    // (whose storage is kept): the landscapes are looked up once for all,
    // and each planet is read once. A null or a non-planet gets an empty
    // entry.
    virtual void GetPlanetEntries(const std::vector<Mobile*>& planets, std::vector<PlanetEntry>& entries) const = 0;
    // The planet a station ship's station orbits; 0 when the station scene
    // or the planet is missing.
    virtual MID GetStationOrbitPlanet(const Mobile* stationShip) const = 0;
    // Whether any station orbits the planet.
    virtual bool HasStationAtPlanet(MID planet) const = 0;
    // The station ship of the station the player started in; 0 for none.
    virtual MID GetStartStation() const = 0;

    // Queues the timed event that announces a faction's defeat, and the one
    // that shows the peace dialog with a faction, due delay seconds of game
    // time from now.
    virtual void QueueFactionDefeatedEvent(int faction, float delay) = 0;
    virtual void QueuePeaceDialogEvent(int faction, float delay) = 0;
    virtual bool IsDreamSequenceActive() const = 0;
    // The player stands on a landscape that is no resource planet.
    virtual bool IsPlayerOnNonResourcePlanet() const = 0;
    // The planet and space difficulty settings (1 easy, 2 medium, 3 hard).
    virtual int GetPlanetDifficulty() const = 0;
    virtual int GetSpaceDifficulty() const = 0;

    // A new unit of a colony: a Building, Turret, Person or Flier (an object
    // kind) of that template, named so when a name is given; null when the
    // template is unknown. It is not yet in a scene.
    virtual Mobile* InstantiateColonyUnit(int kind, const std::string& templateName, const std::string& name) = 0;
    // Marks a colony unit as the colony's (its colony id; 0 for none).
    virtual void SetColonyId(Mobile* unit, int colonyId) = 0;
    // The height a building or turret of that template stands above the
    // ground.
    virtual float GetOffsetFromGround(const Mobile* unit) const = 0;
    // Whether the Person template of that name is a mech's.
    virtual bool IsMechTemplate(const std::string& templateName) const = 0;
    // The ship a person flies; 0 for none.
    virtual MID GetPilotedShip(const Mobile* person) const = 0;
    // A Person's combat data marks it as a troop / as a mech.
    virtual bool IsTroop(const Mobile* person) const = 0;
    virtual bool IsMech(const Mobile* person) const = 0;
    // Whether a Building stands within radius of the position in the scene.
    virtual bool IsBuildingNear(Scene* scene, const Ogre::Vector3& position, float radius) const = 0;
    // Whether an enemy of the unit stands within radius of it.
    virtual bool IsEnemyNear(Mobile* unit, float radius) const = 0;
    // A new colony troop wanders its colony, equipped for its rank and
    // stocked with its supplies.
    virtual void PrepareColonyTroop(Mobile* person, int rank) = 0;
    virtual void PowerDown(Mobile* unit) = 0;
    virtual void PowerUp(Mobile* unit) = 0;
    virtual bool IsPoweredDown(const Mobile* unit) const = 0;

    // A dialog with the text in that colour and an OK button that takes no
    // click for its first second.
    virtual void ShowOK(const std::string& text, const std::string& colour) = 0;
    // The screens' name of an image named "set:S image:I".
    virtual std::string GetImageName(const std::string& name) const = 0;
    // The name of a scene as the player reads it.
    virtual std::string GetSceneDisplayName(const Scene* scene) const = 0;

protected:
    StrategyWorld() { s_current = this; }
    virtual ~StrategyWorld() { s_current = nullptr; }

private:
    static inline StrategyWorld* s_current = nullptr;
};
