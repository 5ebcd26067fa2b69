/*
 * Declares the game's side of the ShipTaskWorld interface, so ship task code can question and
 * steer ships through it while this header includes nothing but that interface. The overrides are
 * const because the object holds no state, yet the orders among them still change the game through
 * the systems and the mobiles passed in.
 */
#pragma once
#include "ai/ShipTaskWorld.h"

// The ships, docks, jumps, fleets and the flight instruction as the ship
// tasks see them.
class GameShipTaskWorld : public ShipTaskWorld
{
public:
    // Makes the game's ship task world the current one, once.
    static void Install();

    bool IsShip(const Mobile* mobile) const override;
    MID GetHomeBaseMID(const Mobile* ship) const override;
    bool IsStationShip(const Mobile* ship) const override;
    bool IsBattleship(const Mobile* ship) const override;
    // True for null as well, so a false answer also proves that the pointer was set.
    bool IsDyingOrDestroyed(const Mobile* ship) const override;
    float GetHealthFraction(const Mobile* ship) const override;
    bool AreHostilesDetected(const Mobile* stationShip) const override;
    bool HasDock(const Mobile* carrier) const override;
    MID GetDockingStation(const Mobile* ship) const override;
    // Null is a normal answer for a mobile that is not in a station.
    Mobile* GetStationCarrier(const Mobile* mobile) const override;
    bool IsInsideRoomPiece(const Mobile* mobile) const override;
    Ogre::Vector3 GetJumpDestination(const Mobile* ship) const override;
    Ogre::Quaternion GetLaunchOrientation(const Mobile* carrier) const override;
    // Negative while there is no finished preload.
    float GetScenePreloadTime(const Mobile* ship) const override;

    bool IsAboard(const Mobile* person, const Mobile* parent) const override;
    void EnterMobile(Mobile* parent, Mobile* child) const override;

    bool IsInDockingRange(const Mobile* carrier, const Mobile* ship, float factor) const override;
    bool IsQueuedToDock(const Mobile* carrier, const Mobile* ship) const override;
    // True only if both are ships and DockSystem accepts the order.
    bool QueueForDocking(Mobile* carrier, Mobile* ship) const override;
    bool IsQueuedToLaunch(const Mobile* carrier, const Mobile* ship, bool orLaunching) const override;
    bool QueueForLaunch(Mobile* carrier, Mobile* ship) const override;
    // Mind the order: ship first, then carrier.
    void FinishLaunch(Mobile* ship, Mobile* carrier) const override;
    bool IsLaunchingFrom(const Mobile* ship, const Mobile* carrier) const override;

    void EngageJump(Mobile* ship) const override;
    void ShowJumpFlash(Mobile* ship) const override;
    void QueueDelete(Mobile* mobile, float seconds) const override;

    bool IsFleetPresentForTargetDestruction(const Mobile* ship) const override;
    bool IsFleetWatched(const Mobile* ship) const override;
    // The ship serves to find the fleet; the question is about the last ship that fleet has to
    // recall.
    bool IsLastToLaunchWatched(const Mobile* ship) const override;
    void SendWaitForLaunchMessage(Mobile* pilot) const override;
    void SendHurryToLaunchMessage(Mobile* pilot) const override;
    void SendTargetDestroyedMessage(Mobile* pilot) const override;
    void SendGoingHomeMessage(Mobile* pilot, bool teleport) const override;
    // A null homeBase is allowed and becomes MID 0.
    void TeleportShipToHangar(Mobile* ship, Mobile* homeBase) const override;
    bool PlayerCanCommandFaction() const override;
    Ogre::Vector3 GetBattleshipGuardPosition(const Mobile* stationShip) const override;

    MID GetFlightInstructorMID() const override;
    int GetTutorialStep() const override;
    float GetTimeLastTag() const override;
    MID GetTutorialAsteroidMID() const override;
    void AbandonFlightInstruction() const override;
    bool IsTalkingToFlightInstructor() const override;
    // Takes the player first, unlike the ConversationSystem call behind it.
    bool BeginConversation(MID player, MID other) const override;
    // The person must have mission data and the flag a positive value in the StoryFlag map, or the
    // call asserts.
    void AddStoryFlag(Mobile* person, const std::string& flag) const override;
    // textId is a key into the text directory, not the text to show.
    void ShowMessage(Mobile* speaker, const std::string& textId, int priority, bool sceneBound) const override;
};
