#pragma once
#include <string>
#include <vector>

#include <OgreVector.h>

#include "core/XML.h"

class Landscape;

// What the alien invasion asks of the game above the fleets: the war's
// course and the strategy clock, the player's story and prompts, the star
// systems portals open in, the colonies the aliens invade and their planet
// surfaces, and the alien planet invasion mission. The game implements it
// (app/GameAlienWorld.h); Get() is that implementation while it exists.
class AlienWorld
{
public:
    static AlienWorld* Get() { return s_current; }

    AlienWorld(const AlienWorld&) = delete;
    AlienWorld& operator=(const AlienWorld&) = delete;

    // --- The war ---------------------------------------------------------------------------------
    virtual bool PlayerCanCommandFaction() const = 0;
    // How many factions the strategy holds defeated.
    virtual int CountDefeatedFactions() const = 0;
    virtual bool AreAllFactionsFriendlyToPlayer() const = 0;
    // The factions' strategy is enabled and not paused.
    virtual bool IsStrategyRunning() const = 0;
    virtual int GetPlayerFaction() const = 0;

    // --- The player and his story ----------------------------------------------------------------
    // The player's person; 0 when there is none (an id naming another kind
    // is reported and taken as none).
    virtual MID GetPlayerPerson() const = 0;
    // The story flag is added to the player's mission data; nothing without
    // a player.
    virtual void AddPlayerStoryFlag(int flag) const = 0;
    virtual bool PlayerHasStoryFlag(int flag) const = 0;
    // A story event of the type fires at the game time.
    virtual void AddGameTimeEvent(int type, float gameTime) const = 0;
    virtual bool IsScreenActive(int screenType) const = 0;
    virtual bool IsPlayerIdleInSpace() const = 0;
    virtual bool IsPlayerEngagedInSpace() const = 0;
    // There is a current scene and it is no planet surface.
    virtual bool IsCurrentSceneOffPlanet() const = 0;
    // The player's cartographer; 0 when he has none.
    virtual MID GetPlayerCartographer() const = 0;
    // The player is prompted to use the target (timeout -1: no time-out).
    virtual void OfferPlayerUsage(int usageType, MID target, float timeout) const = 0;
    // A tutorial step waits to be solved.
    virtual bool IsTutorialStepWaiting() const = 0;
    virtual bool IsPlayerOnNonResourcePlanet() const = 0;
    // Where the player's person is: false when it is in no scene; else
    // whether that is a planet surface and that surface's planet (0: none).
    virtual bool GetPlayerScene(bool& onPlanet, MID& planet) const = 0;
    // The star system the mobile is in (empty: none).
    virtual std::string GetStellarNameOfMobile(MID mobile) const = 0;
    virtual bool IsPerson(MID mobile) const = 0;

    // --- Portals ---------------------------------------------------------------------------------
    // The names of the galaxy's star systems, in the universe's order.
    virtual std::vector<std::string> GetStellarsOfGalaxy(const std::string& galaxy) const = 0;
    // Some ship in the star system is made from the template.
    virtual bool StellarHasShipOfTemplate(const std::string& stellar, const std::string& shipTemplate) const = 0;
    // A ship of the template named with the template's own name, in no scene
    // yet; 0 when it cannot be made.
    virtual MID MakeShip(const std::string& shipTemplate) const = 0;
    virtual void PlaceShip(MID ship, const std::string& stellar, const Ogre::Vector3& position) const = 0;

    // --- Colonies --------------------------------------------------------------------------------
    // The planets of the colonies, in the colony system's order; false
    // (reported) when a colony's planet or its surface is missing.
    virtual bool GetColonyPlanets(std::vector<MID>& planets) const = 0;
    // A troop invasion force has landed on the planet, or an invasion
    // mission targets it.
    virtual bool IsPlanetContested(MID planet) const = 0;
    // The faction of the colony on the planet and whether it has the
    // building; false when no colony is there.
    virtual bool GetColony(MID planet, int buildingType, int& faction, bool& hasBuilding) const = 0;
    virtual bool IsPlanet(MID mobile) const = 0;
    // The colony on the planet is removed (its faction and that it holds no
    // units are checked), and its surface records who destroyed it.
    virtual void DestroyColony(MID planet, int faction, int destroyedBy, float time) const = 0;

    // --- Planet surfaces -------------------------------------------------------------------------
    virtual bool HasPlanetLandscape(MID planet) const = 0;
    virtual bool IsPlanetLandscapeCurrent(MID planet) const = 0;
    // When the planet's surface last became the current scene.
    virtual float GetPlanetLandscapeActivationTime(MID planet) const = 0;
    virtual bool IsCurrentSceneDeactivationRequested() const = 0;
    // The mobiles of the surface made from the template, of any kind.
    virtual int CountMobilesOfTemplate(MID planet, const std::string& mobileTemplate) const = 0;
    virtual int CountDropSpots(MID planet) const = 0;
    // A person of the template enters the surface above the drop spot,
    // facing the colony's centre, in the summoning effect; false when none
    // could be made.
    virtual bool SummonPerson(MID planet, const std::string& personTemplate, int dropSpot, float height,
                              const std::string& effect, float effectSeconds) const = 0;
    // The planet of the surface; 0 (reported) when none.
    virtual MID GetLandscapePlanet(const Landscape* landscape) const = 0;
    // The game is quitting or a save game waits to be loaded.
    virtual bool IsGameLeaving() const = 0;

    // --- The alien planet invasion mission -------------------------------------------------------
    virtual void CreateAlienPlanetInvasionMission(MID planet) const = 0;
    virtual bool HasMissionOfType(int missionType) const = 0;
    struct MissionView
    {
        int id = 0;
        MID assignedTo = 0;
        MID targetPlanet = 0;
        MID contact = 0;
    };
    // The first mission of the type of the player's faction.
    virtual bool FindPlayerMissionOfType(int missionType, MissionView& mission) const = 0;
    virtual void RemoveMission(int id) const = 0;

protected:
    AlienWorld() { s_current = this; }
    virtual ~AlienWorld() { s_current = nullptr; }

private:
    static inline AlienWorld* s_current = nullptr;
};
