#pragma once
#include <string>

#include <OgreQuaternion.h>
#include <OgreVector.h>

#include "core/XML.h"

class Mobile;

// What the ship tasks of the activities ask of the ships and their stations,
// of the docks, the jump drive and the fleets, and of the tutorial's flight
// instruction. The AI sits below all of these, so it reaches them through
// this interface, which the game implements (app/GameShipTaskWorld.h); Get()
// is that implementation while it exists. Ships are passed as mobiles: a
// mobile that is no ship answers as a ship without any of it would.
class ShipTaskWorld
{
public:
    static ShipTaskWorld* Get() { return s_current; }

    ShipTaskWorld(const ShipTaskWorld&) = delete;
    ShipTaskWorld& operator=(const ShipTaskWorld&) = delete;

    // --- Ships ---------------------------------------------------------------
    virtual bool IsShip(const Mobile* mobile) const = 0;
    // The ship's "home_base_MID"; 0 without one.
    virtual MID GetHomeBaseMID(const Mobile* ship) const = 0;
    // A carrier that stands for a station in its star system.
    virtual bool IsStationShip(const Mobile* ship) const = 0;
    virtual bool IsBattleship(const Mobile* ship) const = 0;
    virtual bool IsDyingOrDestroyed(const Mobile* ship) const = 0;
    // Health over maximum health.
    virtual float GetHealthFraction(const Mobile* ship) const = 0;
    // The station ship's watch for enemies (an assertion and false for any
    // other ship).
    virtual bool AreHostilesDetected(const Mobile* stationShip) const = 0;
    virtual bool HasDock(const Mobile* carrier) const = 0;
    // The carrier whose beam pulls the ship in; 0 while none does.
    virtual MID GetDockingStation(const Mobile* ship) const = 0;
    // The carrier that stands for the station the object is in; null
    // outside a station (and with an assertion for a station without one).
    virtual Mobile* GetStationCarrier(const Mobile* mobile) const = 0;
    // The object lies within some room piece of the current station.
    virtual bool IsInsideRoomPiece(const Mobile* mobile) const = 0;
    // Where the ship's pending or engaged jump goes.
    virtual Ogre::Vector3 GetJumpDestination(const Mobile* ship) const = 0;
    // Which way the carrier launches its ships: toward the hostiles near it,
    // else toward the star system's centre.
    virtual Ogre::Quaternion GetLaunchOrientation(const Mobile* carrier) const = 0;
    // The star system the ship is in has its assets loaded, and since when on
    // the clock that runs while paused; -1 while not.
    virtual float GetScenePreloadTime(const Mobile* ship) const = 0;

    // --- Getting aboard ----------------------------------------------------------
    // The person is inside that object (the same MID).
    virtual bool IsAboard(const Mobile* person, const Mobile* parent) const = 0;
    virtual void EnterMobile(Mobile* parent, Mobile* child) const = 0;

    // --- Docks -------------------------------------------------------------------
    virtual bool IsInDockingRange(const Mobile* carrier, const Mobile* ship, float factor) const = 0;
    virtual bool IsQueuedToDock(const Mobile* carrier, const Mobile* ship) const = 0;
    virtual bool QueueForDocking(Mobile* carrier, Mobile* ship) const = 0;
    virtual bool IsQueuedToLaunch(const Mobile* carrier, const Mobile* ship, bool orLaunching) const = 0;
    virtual bool QueueForLaunch(Mobile* carrier, Mobile* ship) const = 0;
    // The ship leaves its berth for space at once.
    virtual void FinishLaunch(Mobile* ship, Mobile* carrier) const = 0;
    // The ship is launching now from inside the carrier's station.
    virtual bool IsLaunchingFrom(const Mobile* ship, const Mobile* carrier) const = 0;

    // --- Jumps and leaving -------------------------------------------------------
    // A jump under way engages now.
    virtual void EngageJump(Mobile* ship) const = 0;
    virtual void ShowJumpFlash(Mobile* ship) const = 0;
    virtual void QueueDelete(Mobile* mobile, float seconds) const = 0;

    // --- Fleets and commands -----------------------------------------------------
    // A ship of the fleet was near when the fleet's target was destroyed.
    virtual bool IsFleetPresentForTargetDestruction(const Mobile* ship) const = 0;
    // The camera watches a ship of this ship's fleet.
    virtual bool IsFleetWatched(const Mobile* ship) const = 0;
    // The fleet has one ship left to launch, and the camera watches it.
    virtual bool IsLastToLaunchWatched(const Mobile* ship) const = 0;
    virtual void SendWaitForLaunchMessage(Mobile* pilot) const = 0;
    virtual void SendHurryToLaunchMessage(Mobile* pilot) const = 0;
    virtual void SendTargetDestroyedMessage(Mobile* pilot) const = 0;
    virtual void SendGoingHomeMessage(Mobile* pilot, bool teleport) const = 0;
    // Puts the ship into a free berth of its home station's hangar.
    virtual void TeleportShipToHangar(Mobile* ship, Mobile* homeBase) const = 0;
    // The player commands his faction's stations and fleets.
    virtual bool PlayerCanCommandFaction() const = 0;
    // Where the station's battleship keeps guard.
    virtual Ogre::Vector3 GetBattleshipGuardPosition(const Mobile* stationShip) const = 0;

    // --- The flight instruction --------------------------------------------------
    // The person who gives it; 0 while none runs.
    virtual MID GetFlightInstructorMID() const = 0;
    // What the player must do next (a TutorialFunction); 0 nothing.
    virtual int GetTutorialStep() const = 0;
    // When the player last tagged the instructor's ship; -1 never.
    virtual float GetTimeLastTag() const = 0;
    // The asteroid the player jumps to; 0 none.
    virtual MID GetTutorialAsteroidMID() const = 0;
    virtual void AbandonFlightInstruction() const = 0;
    virtual bool IsTalkingToFlightInstructor() const = 0;
    // False when the conversation is refused.
    virtual bool BeginConversation(MID player, MID other) const = 0;
    // The story flag of that name is added to the person.
    virtual void AddStoryFlag(Mobile* person, const std::string& flag) const = 0;
    // The line of that text id among the messages, said by the speaker;
    // a line about the scene goes when the player leaves it.
    virtual void ShowMessage(Mobile* speaker, const std::string& textId, int priority, bool sceneBound) const = 0;

protected:
    ShipTaskWorld();
    virtual ~ShipTaskWorld();

private:
    static ShipTaskWorld* s_current;
};
