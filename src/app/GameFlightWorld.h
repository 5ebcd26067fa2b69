#pragma once
#include <cstdint>
#include <vector>

#include "ai/FlightWorld.h"

// The objects as the AI pilots see them: ships, their beams and shields,
// persons' possessions and pilot data, the scenes and the fights' settings.
class GameFlightWorld : public FlightWorld
{
public:
    // Makes the game's flight world the current one, once.
    static void Install();

    Mobile* GetShipOfPerson(Mobile* person, bool aboardOnly) const override;
    Person* GetPilotOfShip(const Ship* ship, bool aboardOnly) const override;
    Mobile* GetPlayerShip() const override;
    Mobile* GetMobileInCurrentScene(MID mid) const override;
    bool HasCurrentScene() const override;
    Mobile* GetMobileInActiveScene(MID mid) const override;
    Mobile* GetMobile(MID mid) const override;
    FlightBody GetBody(Mobile* mobile) const override;
    float GetSpeed(Mobile* mobile) const override;
    FlightPose GetPose(Mobile* mobile) const override;
    FlightExtent GetExtent(Mobile* mobile) const override;
    bool GetBeamRange(const Mobile* ship, float& range) const override;
    int TestLineOfFire(Mobile* shooter, Mobile* target) const override;
    PilotData* GetPilotData(const Mobile* person) const override;
    const PilotData* GetTemplatePilotData(const Mobile* person) const override;
    bool IsEnemyNear(const Mobile* person, const Mobile* ship, float radius) const override;
    int GetFaction(const Mobile* mobile) const override;
    int GetPlayerFaction() const override;
    int GetPlayerRank() const override;
    int GetSpaceDifficulty() const override;
    bool IsInCombat(const Mobile* person) const override;

    FlightEngine GetEngine(Mobile* ship) const override;
    float GetMaxSpeed(Mobile* ship) const override;
    float GetTopSpeed(Mobile* ship) const override;
    void ApplyControl(Mobile* ship, int command, float amount) const override;
    void ApplyControlSmoothed(Mobile* ship, int command, float amount, float dt) const override;
    void ApplyThrottle(Mobile* ship, int command, float amount) const override;
    void SetHeadingRate(Mobile* ship, float fraction) const override;
    void SetPitchRate(Mobile* ship, float fraction) const override;
    void SetRollRate(Mobile* ship, float fraction) const override;
    void SetSpeedBoost(Mobile* ship, bool on) const override;
    void SetSpeed(Mobile* ship, float speed) const override;
    float GetEnergyFraction(const Mobile* ship) const override;
    bool IsInCurrentScene(const Mobile* mobile) const override;
    bool IsLanding(Mobile* ship) const override;
    bool IsJumpEngaged(const Mobile* ship) const override;
    bool IsJumpPending(const Mobile* ship) const override;
    bool IsInStellar(const Mobile* ship) const override;
    bool IsInWormholeTunnel(const Mobile* ship) const override;
    void TurnTo(Mobile* mobile, const Ogre::Quaternion& orientation) const override;
    void SetBeamCharging(Mobile* ship, bool charging) const override;
    FlightWeapons GetWeapons(const Mobile* ship) const override;
    void LaunchMissile(Mobile* ship) const override;
    bool IsMissileTargetReserved(MID target) const override;
    void ReserveMissileTarget(MID target) const override;
    void Diagnose(const Mobile* mobile, const std::string& text) const override;
    std::string GetName(const Mobile* mobile) const override;
    void CountPathSolve() const override;
    Scene* GetStellarOf(const Mobile* mobile) const override;
    bool IsWormholeTunnel(const Scene* scene) const override;
    bool IsCurrentScene(const Scene* scene) const override;
    bool IsInScene(const Mobile* mobile, const Scene* scene) const override;
    bool FindWormholeRoute(Scene* from, Scene* to, std::vector<MID>& route) const override;
    int GetActivityTask(const Mobile* person) const override;
    Mobile* GetPilotOfMobile(const Mobile* ship, bool aboardOnly) const override;
    bool IsBeyondJumpThreshold(Mobile* ship, Mobile* target) const override;
    bool RequestJump(Mobile* target, Mobile* ship) const override;
    void EnterWormhole(Mobile* wormhole, Mobile* ship) const override;
    Ogre::Vector3 FindPointAlongTunnel(const Mobile* mobile, float distance) const override;
    bool HasFleet(const Mobile* ship) const override;
    bool IsFleetLeadShip(const Mobile* ship) const override;
    bool IsWatchedShipInTunnelWithFleet(const Mobile* ship) const override;
    bool IsWaitingForFleetLaunch(Mobile* pilot) const override;
    void SendEngageJumpMessage(Mobile* target, Mobile* pilot) const override;
    void SendFleetWaitingMessages(Mobile* pilot) const override;
    void ResetFleetWaitingMessages(Mobile* pilot) const override;
    PathData* GetPathData(const Mobile* person) const override;
    float GetSideReach(Mobile* person) const override;
    int TestRayBetweenPoints(const Ogre::Vector3& from, const Ogre::Vector3& to, uint32_t mask) const override;
    float GetDamageBy(Mobile* victim, MID attacker, float seconds) const override;
    int GetPlanetFaction(const Scene* landscape) const override;
    Ogre::SceneManager* GetActiveSceneManager() const override;
    void MoveTo(Mobile* mobile, const Ogre::Vector3& position) const override;
    FlightShipInfo GetShipInfo(const Mobile* ship) const override;
    std::vector<Mobile*> GetShipsNear(const Mobile* ship, float radius) const override;
    int GetRelation(int a, int b) const override;
    bool AreMobilesHostile(const Mobile* a, const Mobile* b) const override;
    std::vector<Mobile*> QueryNearbyMobiles(const Ogre::Vector3& centre, float radius) const override;
    void CollectNearbyExtents(const Ogre::Vector3& centre, float radius, bool inOrder,
                              std::vector<FlightExtent>& found) const override;
    Mobile* RayCast(const Ogre::Vector3& start, const Ogre::Vector3& direction, float length) const override;
    bool GetLargeObstacleRadius(Mobile* mobile, float& radius) const override;

private:
    // The extents the look-round has read since the physics last moved
    // anything (a step, an object put somewhere, an actor made or
    // released): the pilots ask for the same few hundred objects hundreds of
    // times a frame. An open-addressed table by object.
    struct ExtentCache
    {
        const void* world = nullptr;
        uint64_t version = 0;
        uint64_t placements = 0;
        size_t used = 0;
        // Whether one of the objects kept hangs under another's node (and
        // so moves with it).
        bool hung = false;
        std::vector<const Mobile*> keys;  // null: a free slot
        std::vector<FlightExtent> extents;
    };
    const FlightExtent& CachedExtentOf(Mobile* mobile) const;
    // The kept extent of the object; null when it is not kept.
    FlightExtent* FindKeptExtent(const Mobile* mobile) const;
    // Every kept extent dropped (the table keeps its size).
    void ForgetKeptExtents() const;
    // An object not kept yet: its extent read and kept.
    const FlightExtent& KeepExtentOf(Mobile* mobile) const;
    bool IsExtentCacheCurrent() const;
    // After the pilots moved the object: the cache holds with its new place.
    void KeepExtentCacheAfterMoving(Mobile* mobile) const;
    mutable ExtentCache m_extentCache;
};
