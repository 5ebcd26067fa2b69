#pragma once
#include <string>
#include <vector>

#include "core/XML.h"

class Item;
class Mission;
class Mobile;
class Person;
class WeaponStats;

// What the mission rules read of the world and ask of the systems above
// them: the universe and its scenes, the persons' items and credits, the
// conversations, commands, fleets, story and the screens all sit above the
// missions, so the rules reach them through this interface, which the game
// implements (app/GameMissionWorld.h). Objects are named by MID; a MID that
// names nothing answers as "none" everywhere. Get() is that implementation
// while it exists, null before and after.
class MissionWorld
{
public:
    static MissionWorld* Get() { return s_current; }

    MissionWorld(const MissionWorld&) = delete;
    MissionWorld& operator=(const MissionWorld&) = delete;

    // --- Objects -----------------------------------------------------------
    virtual Mobile* GetMobile(MID mid) const = 0;
    virtual MID GetMID(const Mobile* mobile) const = 0;
    // The person under the MID; null for any other object.
    virtual Person* GetPerson(MID mid) const = 0;
    // The object's kind (MobileType); MobileType_None when it is gone.
    virtual int GetMobileType(MID mid) const = 0;
    virtual bool Exists(MID mid) const { return GetMobileType(mid) != 0; }
    // The object's own name and the name the player is shown; empty when it
    // is gone.
    virtual std::string GetName(MID mid) const = 0;
    virtual std::string GetDisplayName(MID mid) const = 0;
    virtual std::string GetTemplateName(MID mid) const = 0;
    virtual int GetFaction(MID mid) const = 0;
    // The name and kind (Scene::Kind) of the scene the object is in (by
    // the object it rides in); empty and 0 when in none.
    virtual std::string GetSceneName(MID mid) const = 0;
    virtual int GetSceneKind(MID mid) const = 0;
    virtual bool IsInScene(MID mid) const = 0;
    // The display name of the object's scene.
    virtual std::string GetSceneDisplayName(MID mid) const = 0;
    virtual bool AreInSameScene(MID a, MID b) const = 0;
    // The star system the object is in; empty when in none.
    virtual std::string GetStellarName(MID mid) const = 0;
    virtual float GetTimeEnteredScene(MID mid) const = 0;
    // Where the object is, as a mission's known info tells it.
    virtual std::string GetLocationText(MID mid) const = 0;
    // The ship the person flies (aboard only), 0 for none.
    virtual MID GetShipOfPilot(MID person) const = 0;
    // The planet of the object's star system nearest to it; 0 for none.
    virtual MID GetNearestPlanet(MID mid) const = 0;
    virtual bool IsStationShip(MID ship) const = 0;
    // Whether the station ship's sensors see hostiles near it.
    virtual bool AreHostilesDetected(MID ship) const = 0;
    // The mesh of the ship's hull and its material override; false when the
    // object is no ship.
    virtual bool GetShipLook(MID ship, std::string& mesh, std::string& material) const = 0;
    // The material the galaxy map draws the planet with; false when it is
    // no planet.
    virtual bool GetPlanetGalaxyMaterial(MID planet, std::string& material) const = 0;
    virtual void SetShowOnRadar(MID mid, bool show) = 0;
    // The part of the story the object plays: a chaotic wormhole, or one of
    // the objects of the story's current unstable wormhole.
    virtual bool IsStoryWormhole(const Mobile* mobile) const = 0;

    // --- The player --------------------------------------------------------
    virtual MID GetPlayerMID() const = 0;
    virtual MID GetPlayerShipMID() const = 0;
    // The person the player controls (a controlled ship's pilot counts); 0
    // for none.
    virtual MID GetControlledPersonMID() const = 0;
    // The fleet the ship flies in; 0 for none.
    virtual unsigned GetFleetId(MID ship) const = 0;
    virtual bool PlayerCommandsFaction() const = 0;
    virtual bool IsPlayerOnNonResourcePlanet() const = 0;
    virtual bool IsPlayerIdleInSpace() const = 0;
    virtual bool IsPlayerShipInCombat() const = 0;
    virtual bool IsJumpEngaged(MID ship) const = 0;
    virtual bool IsTutorialHintPending() const = 0;

    // --- The current scene -------------------------------------------------
    virtual bool HasCurrentScene() const = 0;
    virtual bool IsInCurrentScene(MID mid) const = 0;
    virtual std::string GetCurrentSceneName() const = 0;
    // A loaded, active star system; stable points counted when asked.
    virtual bool IsCurrentSceneActiveStellar(bool& hasStablePoints) const = 0;
    virtual bool IsCurrentSceneInCombat() const = 0;
    // The object stands in the surface of the planet that is the current
    // scene.
    virtual bool IsInLandscapeOf(MID mid, MID planet) const = 0;
    virtual bool IsPlanetLandscapeCurrent(MID planet) const = 0;
    // Whether the object is in the alien star system.
    virtual bool IsInAlienStellar(MID mid) const = 0;

    // --- Planets and colonies ----------------------------------------------
    virtual bool HasLandscape(MID planet) const = 0;
    // The faction of the colony on the planet; -1 for none.
    virtual int GetColonyFactionOnPlanet(MID planet) const = 0;
    // Whether any object of the planet's surface belongs to the faction.
    virtual bool LandscapeHasFaction(MID planet, int faction) const = 0;
    // The surface remembers who destroyed whose colony or station; false
    // when the planet has no surface.
    virtual bool StampColonyDestroyed(MID planet, int byFaction, int ownedBy) = 0;
    virtual bool StampStationDestroyed(MID planet, int byFaction, int ownedBy) = 0;
    // The devices named "beacon" (any case) in the planet's surface, and the
    // distance from the object to the nearest one in its scene (false when
    // it is in no scene; a very large distance without beacons).
    virtual int CountBeacons(MID planet) const = 0;
    virtual bool GetNearestBeaconDistance(MID user, float& distance) const = 0;

    // --- Stations and officers ---------------------------------------------
    struct StationInfo
    {
        MID ship = 0;
        int faction = 0;
        bool pendingDelete = false;
        MID officers[9] = {};  // by person role
    };
    // The station scenes of the universe, in order.
    virtual std::vector<StationInfo> GetStations() const = 0;
    // The station scene the station ship names; false when there is none.
    virtual bool GetStation(MID stationShip, StationInfo& station, MID& orbitPlanet) const = 0;

    // --- Items and credits --------------------------------------------------
    // Makes room in the person's inventory and gives it the items, tied to
    // the mission; the number given.
    virtual int GiveMissionItems(MID person, const std::string& item, int count, int missionId) = 0;
    virtual void TakeMissionItems(MID person, int missionId) = 0;
    virtual int CountItems(MID person, const std::string& item) const = 0;
    virtual int GetItemMission(const Item* item) const = 0;
    virtual bool IsKit(const Item* item) const = 0;
    // The bullet kind of the weapon template of that name; -1 when it is no
    // weapon.
    virtual int GetWeaponBulletKind(const std::string& item) const = 0;
    // The name of the item whose weapon dealt a blow.
    virtual std::string GetWeaponName(const WeaponStats& weapon) const = 0;
    virtual void AddCredits(MID person, int credits) = 0;

    // --- Usage entries ------------------------------------------------------
    virtual void AddUsage(MID user, int type, MID target, float timeout) = 0;
    virtual void RemoveUsage(MID user, int type, MID target) = 0;
    virtual bool HasUsage(MID user, int type, MID target) const = 0;

    // --- Conversations, commands, fleets, story -----------------------------
    virtual bool IsInConversation(MID person) const = 0;
    virtual bool IsCommunicatingWith(MID person) const = 0;
    virtual void LaunchMissionFleet(int missionId) = 0;
    virtual void AddPlanetBattleTarget(int faction, MID planet) = 0;
    virtual void AddSpaceBattleTarget(int faction, MID target) = 0;
    // The station tops up its fleet, the player's ship joins it and the
    // fleet is sent at the target; the fleet's ship count, -1 when the
    // station has no fleet.
    virtual int SendStationFleet(MID stationShip, MID target) = 0;
    // The live pirate band of the description: whether it exists, and
    // whether any of its ships still does.
    virtual bool FindPirateBand(const std::string& desc, bool& anyShipLeft) const = 0;
    virtual int GetPiratePower(const std::string& desc) const = 0;
    virtual MID GetPirateLeader(const std::string& desc) const = 0;
    virtual MID GetInvadedPlanet() const = 0;
    virtual bool IsSpaceAutoAim() const = 0;
    // The story's newest live unstable wormhole: its flags and the objects
    // its beacons reveal; false when none is open.
    struct UnstableWormholeFlags
    {
        int dreamSequenceBegin = 0;
        int uploadEnergyReading = 0;
        int acquireRune = 0;
        int solveMission = 0;
        std::vector<MID> beaconReveal;
    };
    virtual bool GetUnstableWormholeFlags(UnstableWormholeFlags& flags) const = 0;
    virtual bool IsDreamSequenceRunning() const = 0;
    virtual MID GetPathOfTheSunOrVoid() const = 0;
    virtual MID GetStartStationShipMID() const = 0;

    // --- Screens ------------------------------------------------------------
    // The dialog with the text, an OK button and the accent colour, its
    // button held for the first second.
    virtual void ShowDialog(const std::string& text) = 0;
    virtual void ShowHint(const std::string& title, const std::string& details, float seconds) = 0;
    virtual void ShowMissionSummary(Mission* mission) = 0;
    virtual void ShowMissionBrief(int missionId) = 0;
    virtual void RefreshMissionScreen() = 0;
    virtual void ClearRadarMark(MID mid) = 0;
    // The watched ship (with an engine) stops steering.
    virtual void StopWatchedShipSteering() = 0;
    // The watched person has the action requested or running.
    virtual bool IsWatchedPersonInAction(int action) const = 0;
    virtual void OnSpaceMissionComplete() = 0;
    virtual void RefreshBiography() = 0;

protected:
    MissionWorld() { s_current = this; }
    virtual ~MissionWorld() { s_current = nullptr; }

private:
    static inline MissionWorld* s_current = nullptr;
};
