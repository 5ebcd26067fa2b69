#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include <OgreQuaternion.h>
#include <OgreVector.h>

#include "core/XML.h"

class Mobile;
class Person;
namespace Ogre
{
class SceneManager;
}
class PathData;
class PilotData;
class Scene;
class Ship;

// Where an object stands and how it moves, as a pilot sees it.
struct FlightBody
{
    MID mid = 0;
    bool isShip = false;
    bool isWormhole = false;
    Ogre::Vector3 position = Ogre::Vector3::ZERO;
    Ogre::Quaternion orientation = Ogre::Quaternion::IDENTITY;
    // The speed along the object's facing.
    float speed = 0.0f;
    float radius = 0.0f;
    // The radius of the object's shield; 0 without one.
    float shieldRadius = 0.0f;
    bool destroyed = false;
    bool deleteQueued = false;

    // How far the object reaches: its shield when it has one.
    float Reach() const { return shieldRadius > 0.0f ? shieldRadius : radius; }
};

// Where an object stands and which way it faces (FlightBody's position and
// orientation), for the steering that reads nothing else of it.
struct FlightPose
{
    Ogre::Vector3 position = Ogre::Vector3::ZERO;
    Ogre::Quaternion orientation = Ogre::Quaternion::IDENTITY;
};

// What a pilot reads of each object around him: where it stands and how far
// it reaches (FlightBody's position and Reach()), without the rest of the
// body.
struct FlightExtent
{
    Mobile* mobile = nullptr;
    MID mid = 0;
    bool isShip = false;
    Ogre::Vector3 position = Ogre::Vector3::ZERO;
    float reach = 0.0f;
    // FlightBody's radius (the bounding radius).
    float radius = 0.0f;
};

// A ship's engine as the steering reads it.
struct FlightEngine
{
    bool present = false;
    float maxPitchRate = 0.0f;
    float thrustIntensity = 0.0f;
    float speedFraction = 0.0f;
    float headingRateFraction = 0.0f;
    float pitchRateFraction = 0.0f;
    float rollRateFraction = 0.0f;
    float turnAcceleration = 0.0f;
    // The maximum speed now (boost and jumps included) and "max_speed".
    float maxSpeed = 0.0f;
    float topSpeed = 0.0f;
    // The least speed at which the ship can turn.
    float velPosNeededToManeuver = 0.0f;
};

// What counts of a ship in a battle.
struct FlightShipInfo
{
    bool isStation = false;
    bool isBattleship = false;
    int upgradeLevel = 0;
    // Health over maximum health; 0 without a maximum.
    float healthFraction = 0.0f;
    float timeJumpExit = -1.0f;
    float timeEnteredScene = -1.0f;
};

// A ship's weapons as the pilot times them.
struct FlightWeapons
{
    bool hasBeam = false;
    bool beamCharging = false;
    float beamChargeStart = -1.0f;
    float beamChargeStop = -1.0f;
    float beamEnergyCost = 0.0f;
    int beamTechLevel = 0;
    // How fast the beam's shots fly.
    float beamSpeed = 0.0f;
    // The energy bank's energy; below 0 without a bank.
    float energy = -1.0f;
    bool hasMissileBay = false;
    // 0: unlimited.
    int missileMaxAmmo = 0;
    int missileAmmo = 0;
    float missileSpeed = 0.0f;
    float missileRange = 0.0f;
};

// What the AI pilots read of the objects they fly and meet, and what they ask
// of them. The pilots sit below the objects, so they reach them through this
// interface, which the game implements (app/GameFlightWorld.h); Get() is that
// implementation while it exists, null before and after.
class FlightWorld
{
public:
    static FlightWorld* Get() { return s_current; }

    FlightWorld(const FlightWorld&) = delete;
    FlightWorld& operator=(const FlightWorld&) = delete;

    // The ship the person's possessions name: its container when that is
    // that ship; otherwise null when aboardOnly, else the universe's ship of
    // that MID. Null when the person names no ship.
    virtual Mobile* GetShipOfPerson(Mobile* person, bool aboardOnly) const = 0;
    // The person the ship names as its pilot: among those aboard; otherwise
    // null when aboardOnly, else wherever he is.
    virtual Person* GetPilotOfShip(const Ship* ship, bool aboardOnly) const = 0;
    // The ship the player steers; null when he steers none.
    virtual Mobile* GetPlayerShip() const = 0;
    // The object of that MID in the current scene; null without one or
    // without a current scene.
    virtual Mobile* GetMobileInCurrentScene(MID mid) const = 0;
    virtual bool HasCurrentScene() const = 0;
    // The object of that MID in the active scene.
    virtual Mobile* GetMobileInActiveScene(MID mid) const = 0;
    // The universe's object of that MID; null when it knows none.
    virtual Mobile* GetMobile(MID mid) const = 0;
    virtual FlightBody GetBody(Mobile* mobile) const = 0;
    // The body's speed alone (what GetBody gives as speed), for the many
    // checks that read nothing else.
    virtual float GetSpeed(Mobile* mobile) const = 0;
    // The body's position and orientation alone (GetBody's), for the
    // steering each pilot does every frame.
    virtual FlightPose GetPose(Mobile* mobile) const = 0;
    virtual FlightExtent GetExtent(Mobile* mobile) const = 0;
    // The range of the ship's beam; false without a beam.
    virtual bool GetBeamRange(const Mobile* ship, float& range) const = 0;
    // What a shot from the shooter toward the target meets first (a
    // LineOfFireResult).
    virtual int TestLineOfFire(Mobile* shooter, Mobile* target) const = 0;
    // The pilot data of a person, and that of the person's template.
    virtual PilotData* GetPilotData(const Mobile* person) const = 0;
    virtual const PilotData* GetTemplatePilotData(const Mobile* person) const = 0;
    // Whether an enemy of the person's faction is within the radius of the
    // ship, in the ship's scene.
    virtual bool IsEnemyNear(const Mobile* person, const Mobile* ship, float radius) const = 0;
    virtual int GetFaction(const Mobile* mobile) const = 0;
    virtual int GetPlayerFaction() const = 0;
    virtual int GetPlayerRank() const = 0;
    // The difficulty of fights in space (1 easy, 2 medium, 3 hard).
    virtual int GetSpaceDifficulty() const = 0;
    // Whether the person's combat data says he is in a fight.
    virtual bool IsInCombat(const Mobile* person) const = 0;

    // --- A ship's flight ---------------------------------------------------
    virtual FlightEngine GetEngine(Mobile* ship) const = 0;
    // The engine's maximum speed now alone (GetEngine's maxSpeed), for the
    // speed checks each pilot makes every frame; 0 without an engine.
    virtual float GetMaxSpeed(Mobile* ship) const = 0;
    // The engine's "max_speed" alone (GetEngine's topSpeed); 0 without an
    // engine.
    virtual float GetTopSpeed(Mobile* ship) const = 0;
    // Engine commands (FlightCommand values) with their amounts.
    virtual void ApplyControl(Mobile* ship, int command, float amount) const = 0;
    virtual void ApplyControlSmoothed(Mobile* ship, int command, float amount, float dt) const = 0;
    virtual void ApplyThrottle(Mobile* ship, int command, float amount) const = 0;
    virtual void SetHeadingRate(Mobile* ship, float fraction) const = 0;
    virtual void SetPitchRate(Mobile* ship, float fraction) const = 0;
    virtual void SetRollRate(Mobile* ship, float fraction) const = 0;
    virtual void SetSpeedBoost(Mobile* ship, bool on) const = 0;
    virtual void SetSpeed(Mobile* ship, float speed) const = 0;
    // The energy bank's fill, 0 to 1; below 0 without a bank.
    virtual float GetEnergyFraction(const Mobile* ship) const = 0;
    virtual bool IsInCurrentScene(const Mobile* mobile) const = 0;
    virtual bool IsLanding(Mobile* ship) const = 0;
    // A jump of the ship engaged, or asked for and not yet engaged.
    virtual bool IsJumpEngaged(const Mobile* ship) const = 0;
    virtual bool IsJumpPending(const Mobile* ship) const = 0;
    // Whether the ship's scene is a star system, and a wormhole tunnel.
    virtual bool IsInStellar(const Mobile* ship) const = 0;
    virtual bool IsInWormholeTunnel(const Mobile* ship) const = 0;
    // Turns the object at once (through its physics while it has any).
    virtual void TurnTo(Mobile* mobile, const Ogre::Quaternion& orientation) const = 0;
    // The ship's beam charges, or stops.
    virtual void SetBeamCharging(Mobile* ship, bool charging) const = 0;
    virtual FlightWeapons GetWeapons(const Mobile* ship) const = 0;
    // The missile bay's fire control pressed.
    virtual void LaunchMissile(Mobile* ship) const = 0;
    // While a missile is on its way to the target no other is launched at it.
    virtual bool IsMissileTargetReserved(MID target) const = 0;
    virtual void ReserveMissileTarget(MID target) const = 0;
    // A line for the diagnosis text when the object is the one diagnosed.
    virtual void Diagnose(const Mobile* mobile, const std::string& text) const = 0;
    // The object's name, as the diagnosis text shows it.
    virtual std::string GetName(const Mobile* mobile) const = 0;
    // One more path solve for the diagnostics' solves per second.
    virtual void CountPathSolve() const {}
    // Moves the object at once (through its physics while it has any).
    virtual void MoveTo(Mobile* mobile, const Ogre::Vector3& position) const = 0;

    virtual FlightShipInfo GetShipInfo(const Mobile* ship) const = 0;
    // The ships of the ship's scene within the radius of it (itself too).
    virtual std::vector<Mobile*> GetShipsNear(const Mobile* ship, float radius) const = 0;
    // How faction a stands towards faction b (a FactionRelation).
    virtual int GetRelation(int a, int b) const = 0;
    // The factions of the two objects are hostile (never with a Neutral).
    virtual bool AreMobilesHostile(const Mobile* a, const Mobile* b) const = 0;

    // --- What is around ------------------------------------------------------
    // The objects whose physics shapes overlap the sphere.
    virtual std::vector<Mobile*> QueryNearbyMobiles(const Ogre::Vector3& centre, float radius) const = 0;
    // The extents of the objects QueryNearbyMobiles finds, into a list the
    // caller keeps (the pilots ask hundreds of times a frame). In its order
    // and each object once when inOrder; else in no particular order, an
    // object with several shapes there more than once.
    virtual void CollectNearbyExtents(const Ogre::Vector3& centre, float radius, bool inOrder,
                                      std::vector<FlightExtent>& found) const = 0;
    // The first object a ray meets (against what shots meet); null when it
    // meets none.
    virtual Mobile* RayCast(const Ogre::Vector3& start, const Ogre::Vector3& direction, float length) const = 0;
    // An object too big to fly through (an asteroid, a wormhole, a planet, a
    // station or a battleship): its radius; false for anything else.
    virtual bool GetLargeObstacleRadius(Mobile* mobile, float& radius) const = 0;

    // --- Routes through the galaxy ---------------------------------------------
    // The star system the object, or the object it is inside, stands in;
    // null outside one.
    virtual Scene* GetStellarOf(const Mobile* mobile) const = 0;
    // A star system whose path runs between wormholes (a wormhole tunnel).
    virtual bool IsWormholeTunnel(const Scene* scene) const = 0;
    virtual bool IsCurrentScene(const Scene* scene) const = 0;
    virtual bool IsInScene(const Mobile* mobile, const Scene* scene) const = 0;
    // The wormholes to pass from one star system to the other, in order;
    // false when none lead there.
    virtual bool FindWormholeRoute(Scene* from, Scene* to, std::vector<MID>& route) const = 0;
    // The task the person's activity runs (its task type, not its place in
    // the activity's list).
    virtual int GetActivityTask(const Mobile* person) const = 0;
    // The pilot of a ship (aboard it, when asked).
    virtual Mobile* GetPilotOfMobile(const Mobile* ship, bool aboardOnly) const = 0;
    // A jump to the target is worth it: the ship is well beyond where a
    // jump to it would stop.
    virtual bool IsBeyondJumpThreshold(Mobile* ship, Mobile* target) const = 0;
    virtual bool RequestJump(Mobile* target, Mobile* ship) const = 0;
    virtual void EnterWormhole(Mobile* wormhole, Mobile* ship) const = 0;
    // The point of the tunnel's path the distance on from the object's
    // nearest point of it.
    virtual Ogre::Vector3 FindPointAlongTunnel(const Mobile* mobile, float distance) const = 0;
    // The ship's fleet: whether it has one, whether the ship leads it, and
    // whether the ship the camera watches is in a tunnel with it.
    virtual bool HasFleet(const Mobile* ship) const = 0;
    virtual bool IsFleetLeadShip(const Mobile* ship) const = 0;
    virtual bool IsWatchedShipInTunnelWithFleet(const Mobile* ship) const = 0;
    virtual bool IsWaitingForFleetLaunch(Mobile* pilot) const = 0;
    virtual void SendEngageJumpMessage(Mobile* target, Mobile* pilot) const = 0;
    // The lead's words while the fleet waits at a wormhole exit (each said
    // once), and both sayable again once the ship is out of tunnel space.
    virtual void SendFleetWaitingMessages(Mobile* pilot) const = 0;
    virtual void ResetFleetWaitingMessages(Mobile* pilot) const = 0;

    // --- On foot (the path finders read the same world) ------------------------
    virtual PathData* GetPathData(const Mobile* person) const = 0;
    // Half of the person's length plus half its width: how far out beside
    // it a way must be clear.
    virtual float GetSideReach(Mobile* person) const = 0;
    // A ray between two points against the collision groups of the mask: a
    // line-of-fire result, 6 when it meets nothing.
    virtual int TestRayBetweenPoints(const Ogre::Vector3& from, const Ogre::Vector3& to, uint32_t mask) const = 0;
    // The damage the attacker did the victim within the last seconds.
    virtual float GetDamageBy(Mobile* victim, MID attacker, float seconds) const = 0;
    // The scene manager of the active scene; null without one.
    virtual Ogre::SceneManager* GetActiveSceneManager() const = 0;
    // The faction of the planet under a landscape; 0 without one.
    virtual int GetPlanetFaction(const Scene* landscape) const = 0;

protected:
    FlightWorld();
    virtual ~FlightWorld();

private:
    static FlightWorld* s_current;
};
