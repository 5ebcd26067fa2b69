/*
 * Declares the game's answers to what conversations ask and order, from who speaks for a ship to
 * which screen is open. Callers name objects by MID and get plain values back, so they need no
 * knowledge of the systems behind them. The class has no fields, and the const methods are
 * questions while the others may change the game or its screens.
 */
#pragma once
#include "story/ConversationWorld.h"

// The persons, scenes, ships and screens as the conversations see them.
class GameConversationWorld : public ConversationWorld
{
public:
    // Makes the game's conversation world the current one, once.
    static void Install();

    // Null when the person can't be found.
    ConversationData* GetConversationData(MID person) const override;
    // The list is the caller's, but the entries point to data that belongs to the persons.
    std::vector<ConversationData*> GetAllConversationData() const override;
    int GetOccupation(MID person) const override;
    Ogre::Vector3 GetPosition(MID mid) const override;
    float GetBoundingRadius(MID mid) const override;
    float GetHeight(MID mid) const override;
    std::string GetShortDescription(MID mid) const override;
    MID GetWatchedMID() const override;
    // True at any depth of nesting, not just for the direct vehicle.
    bool IsAboard(MID mid, MID vehicle) const override;
    void TurnTowardPoint(MID person, const Ogre::Vector3& point, float dt) override;
    void CancelActionRequest(MID person, int action) override;
    void TrackPointWithPersonCamera(MID person, const Ogre::Vector3& point) override;
    bool CarriesItem(MID person, const std::string& item) const override;
    // The returned slot can go straight to ShowEquipmentHighlight, but -1 must be filtered out
    // first.
    int ReplaceKits(MID person, const std::string& item, int count, const std::string& allowedScene) override;

    MID GetPilotAboard(MID ship) const override;
    MID GetStationCommunicationsOfficer(MID stationShip) const override;
    bool IsInStationInterior(MID mid) const override;
    MID GetInteriorStationShip(MID mid) const override;
    bool IsAboardInStationInterior(MID mid) const override;
    MID GetOwnedShip(MID person) const override;
    MID GetShipOfPilot(MID person) const override;
    bool IsFleetLeadPilot(MID person) const override;

    // Gives -1 for an unknown object.
    int FindRoomPieceIndex(MID mid) const override;
    void OnDialogSaid(MID speaker, MID other, int dialog) override;
    bool IsPlayerFreeForMessages() const override;

    // True means the docking ship was accepted into the queue.
    bool QueueForDocking(MID stationShip, MID ship) override;
    void LaunchFleetToAttackTarget(MID stationShip, MID target) override;
    void LaunchInvasionForce(MID stationShip, MID planet) override;
    MID GetUnstableWormhole() const override;
    MID GetWormholeFarPlanet(MID wormhole) const override;

    void OpenCommunicate(MID conversee, int conversationId) override;
    void RequestCommunicateClose() override;
    bool IsCommunicateActive() const override;
    MID GetCommunicateConversee() const override;
    void ShowConversationLines(int conversationId, MID speaker, const std::vector<int>& dialogs) override;
    void OfferResponses(const std::vector<ConversationResponse>& responses) override;
    void RemoveMessages(const std::string& text) override;
    // Zero unless the shop is open.
    MID GetShopVendor() const override;
    void ShowBountyList(MID officer) override;
    void OpenExperimentalShop(MID vendor) override;
    void ShowEquipmentHighlight(int slot, float until) override;
};
