#pragma once
#include <string>
#include <vector>

#include <OgreVector.h>

#include "core/XML.h"

class ConversationData;
class ConversationResponse;

// What the conversations read of the world and ask of the systems above the
// story: the persons and their conversation parts, scenes and rooms, ships
// and stations, items, and the Communicate screens. The game implements it
// (app/GameConversationWorld.h); what the mission rules already reach
// (names, factions, scenes, the player) comes through missions/MissionWorld.h.
// Objects are named by MID; a MID that names nothing answers as "none".
// Get() is that implementation while it exists, null before and after.
class ConversationWorld
{
public:
    static ConversationWorld* Get() { return s_current; }

    ConversationWorld(const ConversationWorld&) = delete;
    ConversationWorld& operator=(const ConversationWorld&) = delete;

    // --- Persons -------------------------------------------------------------
    // The conversation part of a person; null for any other object.
    virtual ConversationData* GetConversationData(MID person) const = 0;
    // The conversation parts of every person of the universe.
    virtual std::vector<ConversationData*> GetAllConversationData() const = 0;
    virtual int GetOccupation(MID person) const = 0;
    virtual Ogre::Vector3 GetPosition(MID mid) const = 0;
    virtual float GetBoundingRadius(MID mid) const = 0;
    virtual float GetHeight(MID mid) const = 0;
    // The text id of the object's short description (its template's when
    // its own is empty).
    virtual std::string GetShortDescription(MID mid) const = 0;
    // The object the camera watches, and whether an object is aboard
    // another (in its parent chain).
    virtual MID GetWatchedMID() const = 0;
    virtual bool IsAboard(MID mid, MID vehicle) const = 0;
    // The person steers itself toward the point; its action requests of the
    // kind are dropped; the person camera keeps the point in view when it
    // watches the person.
    virtual void TurnTowardPoint(MID person, const Ogre::Vector3& point, float dt) = 0;
    virtual void CancelActionRequest(MID person, int action) = 0;
    virtual void TrackPointWithPersonCamera(MID person, const Ogre::Vector3& point) = 0;
    // Whether the person carries an item of that name in any slot.
    virtual bool CarriesItem(MID person, const std::string& item) const = 0;
    // The person's items of that name go, room is made and `count` new ones
    // (a kit each, allowed in the scene named) are given; the slot of the
    // first, -1 when none could be given.
    virtual int ReplaceKits(MID person, const std::string& item, int count, const std::string& allowedScene) = 0;

    // --- Who speaks for an object ----------------------------------------------
    // The pilot aboard a ship; the communications officer of a station ship's
    // station; 0 for none.
    virtual MID GetPilotAboard(MID ship) const = 0;
    virtual MID GetStationCommunicationsOfficer(MID stationShip) const = 0;
    // Whether the object's scene (that of the object it rides in) is a
    // station's interior, and the ship of that station (0 for none).
    virtual bool IsInStationInterior(MID mid) const = 0;
    virtual MID GetInteriorStationShip(MID mid) const = 0;
    // Whether the object rides in another whose root is in a station's
    // interior.
    virtual bool IsAboardInStationInterior(MID mid) const = 0;
    // The ship the person owns (his possessions' ship); 0 for none.
    virtual MID GetOwnedShip(MID person) const = 0;
    // The ship the person flies, aboard or not; 0 for none.
    virtual MID GetShipOfPilot(MID person) const = 0;
    // The person leads a fleet from a ship that is neither a station nor a
    // battleship.
    virtual bool IsFleetLeadPilot(MID person) const = 0;

    // --- Scenes ----------------------------------------------------------------
    // The index of the room piece of the current scene at the object's
    // position (-1 outside every room).
    virtual int FindRoomPieceIndex(MID mid) const = 0;
    // The current scene's story script hears that a line was said.
    virtual void OnDialogSaid(MID speaker, MID other, int dialog) = 0;
    // Nothing above the story holds the player back from messages: he is in
    // the current scene, which is no star system with stable points, no
    // screen blocks him and the screen is not faded out, and a ship he
    // watches neither jumps, lands nor docks and is in a star system.
    virtual bool IsPlayerFreeForMessages() const = 0;

    // --- Ships, stations, fleets -------------------------------------------------
    virtual bool QueueForDocking(MID stationShip, MID ship) = 0;
    virtual void LaunchFleetToAttackTarget(MID stationShip, MID target) = 0;
    virtual void LaunchInvasionForce(MID stationShip, MID planet) = 0;
    // The story's open unstable wormhole and the planet its far side leads
    // to ("planet2"); 0 for none.
    virtual MID GetUnstableWormhole() const = 0;
    virtual MID GetWormholeFarPlanet(MID wormhole) const = 0;

    // --- Screens -------------------------------------------------------------------
    // The Communicate screen opens on the conversee of the conversation.
    virtual void OpenCommunicate(MID conversee, int conversationId) = 0;
    // The Communicate screen closes on its next update (which ends its
    // conversation).
    virtual void RequestCommunicateClose() = 0;
    virtual bool IsCommunicateActive() const = 0;
    virtual MID GetCommunicateConversee() const = 0;
    // The Communicate screen shows the lines just said; the response screen
    // is updated once and offers the responses.
    virtual void ShowConversationLines(int conversationId, MID speaker, const std::vector<int>& dialogs) = 0;
    virtual void OfferResponses(const std::vector<ConversationResponse>& responses) = 0;
    // Every queued or shown message of that text leaves the Message screen.
    virtual void RemoveMessages(const std::string& text) = 0;
    // The vendor of the open shop screen; 0 when it is closed.
    virtual MID GetShopVendor() const = 0;
    // The bounty list opens for the officer (the Communicate screen goes).
    virtual void ShowBountyList(MID officer) = 0;
    // The vendor's shop of experimental ship technology opens, or, with
    // nothing to sell, the dialog says so.
    virtual void OpenExperimentalShop(MID vendor) = 0;
    // The Equipment screen shows with the slot highlighted until play time
    // `until`.
    virtual void ShowEquipmentHighlight(int slot, float until) = 0;

protected:
    ConversationWorld() { s_current = this; }
    virtual ~ConversationWorld() { s_current = nullptr; }

private:
    static inline ConversationWorld* s_current = nullptr;
};
