/*
 * Gives the mission rules their access to the running game by overriding the virtual methods of
 * MissionWorld, so rule code can work through that interface alone. Objects are mostly passed as
 * MIDs, with pointers in a few places. Methods that ask are const; those that change the game or
 * its screens are not. The class adds no fields of its own. Because the methods are marked
 * override, a signature changed in the base stops the build here until both agree.
 */
#pragma once
#include "missions/MissionWorld.h"

// The universe, the persons and the systems above the missions, as the
// mission rules see them.
class GameMissionWorld : public MissionWorld
{
public:
    // Makes the game's mission world the current one, once.
    static void Install();

    // The const covers this adapter only: the mobile comes back through a non-const pointer, so a
    // caller can still change it.
    Mobile* GetMobile(MID mid) const override;
    // Goes the opposite way to GetMobile, from a pointer to the id that the other methods take.
    MID GetMID(const Mobile* mobile) const override;
    Person* GetPerson(MID mid) const override;
    int GetMobileType(MID mid) const override;
    std::string GetName(MID mid) const override;
    std::string GetDisplayName(MID mid) const override;
    std::string GetTemplateName(MID mid) const override;
    int GetFaction(MID mid) const override;
    std::string GetSceneName(MID mid) const override;
    int GetSceneKind(MID mid) const override;
    bool IsInScene(MID mid) const override;
    std::string GetSceneDisplayName(MID mid) const override;
    bool AreInSameScene(MID a, MID b) const override;
    std::string GetStellarName(MID mid) const override;
    float GetTimeEnteredScene(MID mid) const override;
    std::string GetLocationText(MID mid) const override;
    MID GetShipOfPilot(MID person) const override;
    MID GetNearestPlanet(MID mid) const override;
    bool IsStationShip(MID ship) const override;
    bool AreHostilesDetected(MID ship) const override;
    // Both strings come back through references, so the bool is the only return value and should
    // be tested before either string is used.
    bool GetShipLook(MID ship, std::string& mesh, std::string& material) const override;
    bool GetPlanetGalaxyMaterial(MID planet, std::string& material) const override;
    void SetShowOnRadar(MID mid, bool show) override;
    bool IsStoryWormhole(const Mobile* mobile) const override;

    MID GetPlayerMID() const override;
    MID GetPlayerShipMID() const override;
    MID GetControlledPersonMID() const override;
    unsigned GetFleetId(MID ship) const override;
    bool PlayerCommandsFaction() const override;
    bool IsPlayerOnNonResourcePlanet() const override;
    bool IsPlayerIdleInSpace() const override;
    bool IsPlayerShipInCombat() const override;
    bool IsJumpEngaged(MID ship) const override;
    bool IsTutorialHintPending() const override;

    bool HasCurrentScene() const override;
    bool IsInCurrentScene(MID mid) const override;
    std::string GetCurrentSceneName() const override;
    // Gives two separate answers: the return value is about the scene, and hasStablePoints must be
    // read on its own.
    bool IsCurrentSceneActiveStellar(bool& hasStablePoints) const override;
    bool IsCurrentSceneInCombat() const override;
    bool IsInLandscapeOf(MID mid, MID planet) const override;
    bool IsPlanetLandscapeCurrent(MID planet) const override;
    bool IsInAlienStellar(MID mid) const override;

    bool HasLandscape(MID planet) const override;
    int GetColonyFactionOnPlanet(MID planet) const override;
    bool LandscapeHasFaction(MID planet, int faction) const override;
    // The faction that destroyed and the faction that owned are both plain ints, here and in
    // StampStationDestroyed. Swapped arguments compile without complaint, so check their order at
    // each call.
    bool StampColonyDestroyed(MID planet, int byFaction, int ownedBy) override;
    bool StampStationDestroyed(MID planet, int byFaction, int ownedBy) override;
    int CountBeacons(MID planet) const override;
    // The separate bool leaves the whole float range free for distances, so no number has to stand
    // for a failed search.
    bool GetNearestBeaconDistance(MID user, float& distance) const override;

    std::vector<StationInfo> GetStations() const override;
    bool GetStation(MID stationShip, StationInfo& station, MID& orbitPlanet) const override;

    int GiveMissionItems(MID person, const std::string& item, int count, int missionId) override;
    // Takes no item name, unlike GiveMissionItems, so the mission id is what links the two calls:
    // pass the same one to both.
    void TakeMissionItems(MID person, int missionId) override;
    int CountItems(MID person, const std::string& item) const override;
    int GetItemMission(const Item* item) const override;
    bool IsKit(const Item* item) const override;
    int GetWeaponBulletKind(const std::string& item) const override;
    std::string GetWeaponName(const WeaponStats& weapon) const override;
    void AddCredits(MID person, int credits) override;

    void AddUsage(MID user, int type, MID target, float timeout) override;
    // A usage is named by user, type and target, as in HasUsage. The timeout given to AddUsage is
    // not part of that key, so it can't be used to pick out one usage.
    void RemoveUsage(MID user, int type, MID target) override;
    bool HasUsage(MID user, int type, MID target) const override;

    bool IsInConversation(MID person) const override;
    bool IsCommunicatingWith(MID person) const override;
    void LaunchMissionFleet(int missionId) override;
    void AddPlanetBattleTarget(int faction, MID planet) override;
    void AddSpaceBattleTarget(int faction, MID target) override;
    int SendStationFleet(MID stationShip, MID target) override;
    // anyShipLeft is a second answer beside the result, which keeps finding a band apart from the
    // band still having ships.
    bool FindPirateBand(const std::string& desc, bool& anyShipLeft) const override;
    int GetPiratePower(const std::string& desc) const override;
    MID GetPirateLeader(const std::string& desc) const override;
    MID GetInvadedPlanet() const override;
    bool IsSpaceAutoAim() const override;
    bool GetUnstableWormholeFlags(UnstableWormholeFlags& flags) const override;
    bool IsDreamSequenceRunning() const override;
    MID GetPathOfTheSunOrVoid() const override;
    MID GetStartStationShipMID() const override;

    void ShowDialog(const std::string& text) override;
    void ShowHint(const std::string& title, const std::string& details, float seconds) override;
    void ShowMissionSummary(Mission* mission) override;
    void ShowMissionBrief(int missionId) override;
    void RefreshMissionScreen() override;
    void ClearRadarMark(MID mid) override;
    void StopWatchedShipSteering() override;
    bool IsWatchedPersonInAction(int action) const override;
    void OnSpaceMissionComplete() override;
    void RefreshBiography() override;
};
