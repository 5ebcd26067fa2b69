/*
 * Declares the AlienWorld implementation that lets the invasion code work with MIDs, indexes and
 * template names in place of the game's objects. Calls that return a bool and take references
 * report success in the bool and the details through the references. The methods are const because
 * the object has no members to change; several of them still alter the game.
 */
#pragma once
#include "fleets/AlienWorld.h"

// The game as the alien invasion sees it.
class GameAlienWorld : public AlienWorld
{
public:
    // Makes the game's alien world the current one, once.
    static void Install();

    bool PlayerCanCommandFaction() const override;
    int CountDefeatedFactions() const override;
    bool AreAllFactionsFriendlyToPlayer() const override;
    bool IsStrategyRunning() const override;
    int GetPlayerFaction() const override;

    MID GetPlayerPerson() const override;
    void AddPlayerStoryFlag(int flag) const override;
    bool PlayerHasStoryFlag(int flag) const override;
    void AddGameTimeEvent(int type, float gameTime) const override;
    bool IsScreenActive(int screenType) const override;
    bool IsPlayerIdleInSpace() const override;
    bool IsPlayerEngagedInSpace() const override;
    bool IsCurrentSceneOffPlanet() const override;
    MID GetPlayerCartographer() const override;
    void OfferPlayerUsage(int usageType, MID target, float timeout) const override;
    bool IsTutorialStepWaiting() const override;
    bool IsPlayerOnNonResourcePlanet() const override;
    bool GetPlayerScene(bool& onPlanet, MID& planet) const override;
    std::string GetStellarNameOfMobile(MID mobile) const override;
    bool IsPerson(MID mobile) const override;

    std::vector<std::string> GetStellarsOfGalaxy(const std::string& galaxy) const override;
    bool StellarHasShipOfTemplate(const std::string& stellar, const std::string& shipTemplate) const override;
    // Gives 0 if no ship could be made. The new ship is not put in a scene here; pass its MID to
    // PlaceShip for that.
    MID MakeShip(const std::string& shipTemplate) const override;
    void PlaceShip(MID ship, const std::string& stellar, const Ogre::Vector3& position) const override;

    // Appends to the vector without emptying it first, so start with an empty one.
    bool GetColonyPlanets(std::vector<MID>& planets) const override;
    bool IsPlanetContested(MID planet) const override;
    bool GetColony(MID planet, int buildingType, int& faction, bool& hasBuilding) const override;
    bool IsPlanet(MID mobile) const override;
    // Empty the colony before calling; this removes the colony itself and records the loss on the
    // planet's surface.
    void DestroyColony(MID planet, int faction, int destroyedBy, float time) const override;

    bool HasPlanetLandscape(MID planet) const override;
    bool IsPlanetLandscapeCurrent(MID planet) const override;
    // Gives -1 when the planet has no landscape, so test for a negative value before working out
    // an elapsed time.
    float GetPlanetLandscapeActivationTime(MID planet) const override;
    bool IsCurrentSceneDeactivationRequested() const override;
    int CountMobilesOfTemplate(MID planet, const std::string& mobileTemplate) const override;
    int CountDropSpots(MID planet) const override;
    // The drop spot is an index on the planet's landscape, and CountDropSpots tells how many there
    // are. Height is added above that spot.
    bool SummonPerson(MID planet, const std::string& personTemplate, int dropSpot, float height,
                      const std::string& effect, float effectSeconds) const override;
    MID GetLandscapePlanet(const Landscape* landscape) const override;
    bool IsGameLeaving() const override;

    void CreateAlienPlanetInvasionMission(MID planet) const override;
    bool HasMissionOfType(int missionType) const override;
    // The view is left untouched when false is returned; its id is the value RemoveMission takes.
    bool FindPlayerMissionOfType(int missionType, MissionView& mission) const override;
    void RemoveMission(int id) const override;
};
