#pragma once
#include <initializer_list>
#include <string>
#include <vector>

#include <OgreQuaternion.h>
#include <OgreVector.h>

#include "core/XML.h"

class ActivityData;
class Mobile;
class PathData;
class StationPathDestination;

// What the activities and their tasks read of the persons and scenes they
// drive, and what they ask of them. The AI sits below the objects, so it
// reaches them through this interface, which the game implements
// (app/GameActivityWorld.h); Get() is that implementation while it exists.
class ActivityWorld
{
public:
    static ActivityWorld* Get() { return s_current; }

    ActivityWorld(const ActivityWorld&) = delete;
    ActivityWorld& operator=(const ActivityWorld&) = delete;

    // --- Persons and their parts ---------------------------------------------
    // Asks the memory at once for what a tick reads of the person and of
    // what he is in (it only makes the reads that follow faster).
    virtual void PrefetchForTick(const Mobile* mobile) const { (void)mobile; }
    // Null for anything but a person.
    virtual ActivityData* GetActivityData(const Mobile* mobile) const = 0;
    virtual PathData* GetPathData(const Mobile* mobile) const = 0;
    // The activity data of the person's template; null when it has none.
    virtual const ActivityData* GetTemplateActivityData(const Mobile* mobile) const = 0;
    virtual std::string GetName(const Mobile* mobile) const = 0;
    virtual MID GetMID(const Mobile* mobile) const = 0;
    virtual int GetFaction(const Mobile* mobile) const = 0;
    // The person the player plays; null before there is one.
    virtual Mobile* GetPlayerPerson() const = 0;
    // The universe's object of that MID; null when it knows none.
    virtual Mobile* GetMobile(MID mid) const = 0;

    // --- Where things are ------------------------------------------------------
    // The object it is inside (a pilot's ship); null when it stands free.
    virtual Mobile* GetParent(const Mobile* mobile) const = 0;
    // The outermost object it is inside, or itself.
    virtual Mobile* GetOutermost(Mobile* mobile) const = 0;
    // The object's own scene is the current one.
    virtual bool IsInCurrentScene(const Mobile* mobile) const = 0;
    // The kind of the object's own scene (a SceneType); -1 without a scene.
    virtual int GetSceneKind(const Mobile* mobile) const = 0;
    // Both stand in one scene (of their outermost objects).
    virtual bool IsInSameScene(const Mobile* a, const Mobile* b) const = 0;
    // The object of that MID in the scene of the object; null without one.
    virtual Mobile* GetMobileInSceneOf(const Mobile* mobile, MID mid) const = 0;
    virtual Ogre::Vector3 GetPosition(const Mobile* mobile) const = 0;
    virtual Ogre::Quaternion GetOrientation(const Mobile* mobile) const = 0;
    virtual float GetBoundingRadius(Mobile* mobile) const = 0;
    // The length of the object's bounding box plus half its width: how much
    // room a person takes up.
    virtual float GetLengthPlusHalfWidth(Mobile* mobile) const = 0;
    // Placed by a scene's spawn point, and where.
    virtual bool IsSpawned(const Mobile* mobile) const = 0;
    virtual Ogre::Vector3 GetSpawnPosition(const Mobile* mobile) const = 0;
    virtual float GetTimeEnteredScene(const Mobile* mobile) const = 0;
    // The position on the ground of the object's landscape; unchanged
    // elsewhere.
    virtual Ogre::Vector3 ProjectOntoTerrain(const Mobile* mobile, const Ogre::Vector3& position) const = 0;
    // The objects whose shapes lie within the radius of the point, in the
    // current scene.
    virtual std::vector<Mobile*> QueryNearbyMobiles(const Ogre::Vector3& centre, float radius) const = 0;
    // A quicker look around for walkers: the persons with a body in the
    // current scene whose positions lie within the radius, in MID order;
    // the one looking round is left out.
    virtual void CollectPersonsAround(const Mobile* looking, const Ogre::Vector3& centre, float radius,
                                      std::vector<Mobile*>& persons) const = 0;

    // --- What the game does around them -------------------------------------
    // The object the player steers, or any object inside it.
    virtual bool IsPlayerControlled(const Mobile* mobile) const = 0;
    // Time stands still for everyone but the player.
    virtual bool IsTimeStopped() const = 0;
    // The developer diagnostics follow this object; lines for it are added
    // with AddDiagnosis.
    virtual bool IsDiagnosed(const Mobile* mobile) const = 0;
    virtual bool AreDiagnosticsEnabled() const = 0;
    virtual void AddDiagnosis(const std::string& line) const = 0;
    // Empties the diagnosis text.
    virtual void ClearDiagnosis() const = 0;

    // --- Actions (ActionType values) -----------------------------------------
    virtual bool HasAction(const Mobile* mobile, int action) const = 0;
    virtual void RequestAction(Mobile* mobile, int action) const = 0;
    virtual void WithdrawAction(Mobile* mobile, int action) const = 0;
    // Withdraws each of the actions, the person found once.
    virtual void WithdrawActions(Mobile* mobile, std::initializer_list<int> actions) const = 0;
    virtual bool IsActionRequested(const Mobile* mobile, int action) const = 0;
    // Withdraws every request of the person.
    virtual void CancelActionRequests(Mobile* mobile) const = 0;
    // When the action last finished; -1 when never.
    virtual float GetFinishedActionTime(const Mobile* mobile, int action) const = 0;
    // A wild person with a roar, not roaring nor about to, with at least half
    // its health: one that may answer another's roar.
    virtual bool CanAnswerRoar(const Mobile* mobile) const = 0;
    // The action is under way.
    virtual bool IsActionCurrent(const Mobile* mobile, int action) const = 0;

    // --- Walking through stations --------------------------------------------
    // The walking destinations of the station the object (or the one it is
    // inside) stands in; null outside a station.
    virtual const std::vector<StationPathDestination>* GetPathDestinations(const Mobile* mobile) const = 0;
    // Whether a living person holds the destination of that index (a gone
    // owner is forgotten); the person claims one, and lets go of all his.
    virtual bool IsPathDestinationOwned(const Mobile* mobile, int index) const = 0;
    virtual void SetPathDestinationOwner(Mobile* person, int index) const = 0;
    virtual void ReleasePathDestinations(Mobile* person) const = 0;
    // Too many troops stand free in the station the object is in.
    virtual bool IsStationCrowded(const Mobile* mobile) const = 0;
    // For a person inside a drop ship parked in a station: where persons step
    // out of it. False, with an assertion, for anyone else.
    virtual bool GetDropShipExit(const Mobile* person, Ogre::Vector3& exit) const = 0;
    // The person steps out of the drop ship he is in.
    virtual void LeaveDropShip(Mobile* person) const = 0;
    // The room piece of the current station holding the position; -1 none.
    virtual int FindRoomPieceIndex(const Ogre::Vector3& position) const = 0;
    // Nothing is in the way beside the person, to his right or his left, for
    // twice his reach.
    virtual bool IsSideClear(Mobile* person, bool right) const = 0;
    // How tall the person stands.
    virtual float GetHeight(const Mobile* person) const = 0;
    // The object the camera watches (normally the player's person); null
    // when none.
    virtual Mobile* GetWatchedMobile() const = 0;

protected:
    ActivityWorld();
    virtual ~ActivityWorld();

private:
    static ActivityWorld* s_current;
};
