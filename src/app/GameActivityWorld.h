/*
 * Declares the ActivityWorld implementation through which activities ask about persons, scenes,
 * actions and path destinations without touching the game's own classes. The class declares no
 * data members and its overrides are const, including those that take a mobile to act on, so an
 * activity's effects land on the mobile or in the game's systems and not in this object.
 */
#pragma once
#include "ai/ActivityWorld.h"

// The persons and scenes as the activities see them.
class GameActivityWorld : public ActivityWorld
{
public:
    // Makes the game's activity world the current one, once.
    static void Install();

    // The mobile comes in const but the data comes out writable, so a caller holding only a const
    // mobile can still change its activity state.
    ActivityData* GetActivityData(const Mobile* mobile) const override;
    PathData* GetPathData(const Mobile* mobile) const override;
    // Const on the way out, unlike the two calls above: template data can be read through this
    // interface but not changed.
    const ActivityData* GetTemplateActivityData(const Mobile* mobile) const override;
    void PrefetchForTick(const Mobile* mobile) const override;
    std::string GetName(const Mobile* mobile) const override;
    MID GetMID(const Mobile* mobile) const override;
    int GetFaction(const Mobile* mobile) const override;
    Mobile* GetPlayerPerson() const override;
    Mobile* GetMobile(MID mid) const override;

    Mobile* GetParent(const Mobile* mobile) const override;
    Mobile* GetOutermost(Mobile* mobile) const override;
    bool IsInCurrentScene(const Mobile* mobile) const override;
    int GetSceneKind(const Mobile* mobile) const override;
    bool IsInSameScene(const Mobile* a, const Mobile* b) const override;
    // The scene is taken from the first mobile, whereas GetMobile is given a MID and nothing to
    // narrow the search.
    Mobile* GetMobileInSceneOf(const Mobile* mobile, MID mid) const override;
    Ogre::Vector3 GetPosition(const Mobile* mobile) const override;
    Ogre::Quaternion GetOrientation(const Mobile* mobile) const override;
    float GetBoundingRadius(Mobile* mobile) const override;
    float GetLengthPlusHalfWidth(Mobile* mobile) const override;
    bool IsSpawned(const Mobile* mobile) const override;
    Ogre::Vector3 GetSpawnPosition(const Mobile* mobile) const override;
    float GetTimeEnteredScene(const Mobile* mobile) const override;
    Ogre::Vector3 ProjectOntoTerrain(const Mobile* mobile, const Ogre::Vector3& position) const override;
    std::vector<Mobile*> QueryNearbyMobiles(const Ogre::Vector3& centre, float radius) const override;

    bool IsPlayerControlled(const Mobile* mobile) const override;
    bool IsTimeStopped() const override;
    bool IsDiagnosed(const Mobile* mobile) const override;
    bool AreDiagnosticsEnabled() const override;
    void AddDiagnosis(const std::string& line) const override;
    void ClearDiagnosis() const override;

    bool HasAction(const Mobile* mobile, int action) const override;
    void RequestAction(Mobile* mobile, int action) const override;
    void WithdrawAction(Mobile* mobile, int action) const override;
    // Takes a braced list, so several actions can be withdrawn in one call.
    void WithdrawActions(Mobile* mobile, std::initializer_list<int> actions) const override;
    bool IsActionRequested(const Mobile* mobile, int action) const override;
    void CancelActionRequests(Mobile* mobile) const override;
    float GetFinishedActionTime(const Mobile* mobile, int action) const override;
    bool CanAnswerRoar(const Mobile* mobile) const override;
    bool IsActionCurrent(const Mobile* mobile, int action) const override;
    // Results go into the caller's vector, whereas QueryNearbyMobiles returns a new one by value.
    void CollectPersonsAround(const Mobile* looking, const Ogre::Vector3& centre, float radius,
                              std::vector<Mobile*>& persons) const override;

    // Returns a pointer to a list owned elsewhere, so a caller has to allow for null as well as
    // for an empty list, and should not keep the pointer for later.
    const std::vector<StationPathDestination>* GetPathDestinations(const Mobile* mobile) const override;
    bool IsPathDestinationOwned(const Mobile* mobile, int index) const override;
    void SetPathDestinationOwner(Mobile* person, int index) const override;
    void ReleasePathDestinations(Mobile* person) const override;
    bool IsStationCrowded(const Mobile* mobile) const override;
    // The position comes back through exit while the bool reports success, so test the result
    // before reading exit.
    bool GetDropShipExit(const Mobile* person, Ogre::Vector3& exit) const override;
    void LeaveDropShip(Mobile* person) const override;
    int FindRoomPieceIndex(const Ogre::Vector3& position) const override;
    bool IsSideClear(Mobile* person, bool right) const override;
    float GetHeight(const Mobile* person) const override;
    Mobile* GetWatchedMobile() const override;
};
