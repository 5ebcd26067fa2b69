#pragma once
#include <deque>
#include <vector>

#include <OgreVector.h>

#include "ai/FlightWorld.h"
#include "core/SavedSystem.h"
#include "core/Singleton.h"
#include "core/XML.h"

struct FlightEngine;
class Mobile;
class Person;
class PilotData;
class Scene;
class Ship;

// How AI pilots fly ships. It keeps no state of its own per ship: each
// operation takes the pilot, finds the ship he sits in and turns a decision
// (steer to this point, hold this speed) into engine commands, or, for a
// ship outside the current scene, into a new pose at once. It also follows
// the player's ship, so that sharp shooters can lead it.
class FlightSystem : public XML, public SavedSystem, public Singleton<FlightSystem>
{
public:
    FlightSystem();
    ~FlightSystem() override;

    void Init();
    // Each frame: where the player's ship has been.
    void Update();
    // The flight system's element of a save: empty, nothing is read back.
    XmlElement SaveState() override;
    void LoadState(const XmlElement&) override {}
    void ResetState() override { ClearSamples(); }
    void ClearSamples() { m_samples.clear(); }

    // The ship the person pilots loses its pilot (none does yet).
    void ClearPilot(Person* person) {}
    // The person the ship names as its pilot (only while aboard it when
    // asked); null when there is none.
    Person* GetPilotOfShip(const Ship* ship, bool aboardOnly) const;
    // The ship the person's possessions name: its container when that is
    // the ship; otherwise null when aboardOnly, else wherever the ship is.
    // Null when the person names no ship.
    Mobile* GetShipOfPilot(Mobile* pilot, bool aboardOnly) const;
    // Draws the pilot's traits afresh: a way of flying, of aiming, of
    // reacting, of swooping, of facing a fight and of minding his health.
    void AssignRandomPilotTraits(Mobile* person) const;
    // Where the player's ship will be after the seconds, going on as it
    // flew over the last seconds; zero when the player is in no ship.
    Ogre::Vector3 PredictPlayerShipPosition(float seconds) const;

    // --- Steering and speed (pilot first; his ship is the one he sits in) --
    // Turns toward a direction in the ship's own frame.
    void SteerTowardsLocalDirection(Mobile* pilot, float dt, const Ogre::Vector3& direction);
    void SteerTowardsPosition(Mobile* pilot, float dt, const Ogre::Vector3& position);
    // Speeds up or slows down toward the speed unless within the tolerance.
    void MatchSpeed(Mobile* pilot, float dt, float speed, float tolerance);
    // The same in fractions of the engine's maximum speed.
    void MatchSpeedFraction(Mobile* pilot, float dt, float fraction, float toleranceFraction);
    // Cruise and slow speeds; in a fight, fast and slow pilots fly faster
    // and slower.
    void FlyHalfSpeed(Mobile* pilot, float dt);
    void FlyQuarterSpeed(Mobile* pilot, float dt);
    void FlyFullSpeed(Mobile* pilot, float dt, bool boost);
    void Brake(Mobile* pilot, float dt);
    // Rolls clockwise at full rate.
    void Roll(Mobile* pilot, float dt);
    // The ship's beam stops charging and no shot is scheduled.
    void StopBeam(Mobile* pilot);

    // --- Obstacles ------------------------------------------------------------
    // Looks around the ship for something within the pilot's separation and
    // records the nearest as his obstacle; a recorded one is kept a little
    // farther than it is taken. True while anything is near.
    bool DetectObstacles(Mobile* pilot);
    // Turns away from the recorded obstacle at the speed fraction (full speed
    // at 1) without firing; false without an obstacle.
    bool AvoidObstacle(Mobile* pilot, float dt, float speedFraction);
    // Steers around something big (an asteroid, a planet, a wormhole, a
    // station or a battleship) in the way to the goal; the way is looked
    // along at most once a second while it is clear. A destination nearer
    // than what is in the way, or the destination itself, is no obstacle.
    bool AvoidLargeObstacle(Mobile* pilot, float dt, const Ogre::Vector3& goal, Mobile* destination);
    // The same toward an object, which is no obstacle itself.
    bool AvoidLargeObstacleToward(Mobile* pilot, float dt, Mobile* destination);
    // Ships too close to each other drift apart.
    void Separate(Mobile* pilot, float dt);

    // --- Combat flight (FlightCombat.cpp) -------------------------------------
    // Picks a hostile ship within 50000 at random as the pilot's target,
    // weighted toward ships ahead, within good beam range and armed with a
    // beam; none when there is none.
    void ChooseTarget(Mobile* pilot);
    // Turns to the reverse of the way to the target.
    void TurnAwayFromTarget(Mobile* pilot, float dt);
    // The strength of the ship's side over its enemies' within 20000, 1
    // meaning even (100 without enemies); judged again every 4 to 5 seconds,
    // and even in the first 5 seconds after the ship arrived.
    float GetBattleOdds(Mobile* ship, Mobile* pilot);
    // What one ship weighs in the battle odds.
    int GetShipStrength(Mobile* ship) const;
    // The battle odds applied to the pilot's timings: a losing pilot fires
    // longer bursts, cools and reacts faster and launches missiles sooner.
    float GetBurstDurationMultiplier(Mobile* pilot, Mobile* ship);
    float GetBeamCooldownMultiplier(Mobile* pilot, Mobile* ship);
    float GetMissileIntervalMultiplier(Mobile* pilot, Mobile* ship);
    float GetReactionMultiplier(Mobile* pilot, Mobile* ship);
    // How far past the target a swoop goes before it turns.
    float GetSwoopDistance(Mobile* pilot);
    void SetEngagedInSwoop(Mobile* pilot, bool engaged);

    // Turns onto where the target will be when a beam shot reaches it,
    // swerving past anything big in the line of fire.
    void AimAtTarget(Mobile* pilot, float dt);
    // Charges the beam once the target has stayed within the pilot's fire
    // angle for his reaction time, and stops after a burst or without
    // energy for two shots; after a burst the beam cools.
    void FireBeamWhenAimed(Mobile* pilot);
    bool IsBeamCharging(Mobile* pilot);
    // Whether something keeps the pilot from firing: nothing does.
    bool IsFireBlocked(Mobile* pilot);
    // Launches a missile when one is due, the target lies ahead within the
    // missile's reach and no other missile is on its way to it.
    void FireMissileWhenReady(Mobile* pilot);
    // Seconds until the pilot's next missile: fewer on better ships and
    // when losing.
    float GetMissileInterval(Mobile* ship, Mobile* pilot);

    // --- Routes and wormholes (FlightRoute.cpp) ------------------------------
    // What a flight step reports to the task that runs it.
    enum Status
    {
        Status_Running = 1,
        Status_Done = 2,
        Status_Failed = 3,
    };
    // The navigation stages a route can start with (the navigation tasks'
    // numbering).
    enum Stage
    {
        Stage_None = 0,
        Stage_InitJumpToWormhole = 1,
        Stage_FlyingToWormhole = 3,
        Stage_InitJumpToTarget = 5,
        Stage_FlyingToTarget = 7,
    };
    // The tasks that fly ships along routes; only their ships queue at
    // wormholes.
    static constexpr int kTaskPathToHomeStation = 6;
    static constexpr int kTaskPathToTarget = 7;
    // Where a ship lines up before a wormhole.
    struct EntryOrder
    {
        bool inFront = false;
        bool close = false;
        int order = 999;
        // How much farther than the ship ahead in the queue it is; -1 at the
        // head of the queue.
        float gap = -1.0f;
    };

    // Plans the wormholes from the pilot's star system to his activity's
    // target's; true when there is such a route (or one is planned already).
    bool PlanWormholeRoute(Mobile* pilot);
    // The same toward any destination (a ship's way home).
    bool PlanWormholeRouteTo(Mobile* pilot, Mobile* destination);
    // The next wormhole of the pilot's route in his star system. Peeking
    // leaves the route alone; otherwise wormholes of other systems are
    // dropped from its front. Null when there is none.
    Mobile* GetNextRouteWormhole(Mobile* pilot, bool peek);
    // Jump or fly, to the destination when it is in the scene, else to the
    // next wormhole of the route.
    int ChooseNavigationStage(Scene* scene, Mobile* destination, Mobile* pilot, Mobile* ship);
    // The pilot's ship brakes a moment before asking for a jump: true while
    // it waits.
    bool PauseBeforeJump(Mobile* pilot, Mobile* ship, float dt);
    // Gets the ship to jump to the next wormhole of its route.
    int FlyToRouteWormhole(Mobile* pilot, Mobile* ship, Scene* scene, float dt);
    // Gets the ship to jump to the destination; a jump under way is done.
    int FlyToTargetOrJump(Mobile* destination, Scene* scene, Mobile* ship, Mobile* pilot, float dt);
    // Flies straight on while the jump lasts; done without one.
    int HoldCourseDuringJump(Mobile* ship, Scene* scene, Mobile* pilot, float dt);
    // Lines up behind the ships ahead and flies into the route's wormhole.
    int FlyIntoWormhole(Scene* scene, Mobile* ship, Mobile* pilot, float dt);
    // The ship's place in the queue of its faction's ships entering the
    // wormhole, and whether it is lined up in front of it and close.
    EntryOrder ComputeWormholeEntryOrder(Mobile* wormhole, Mobile* ship);
    // The place in the queue of a ship at that squared distance from the
    // wormhole, behind the others' squared distances (only the eight nearest
    // count); inFront and close are left false.
    static EntryOrder RankInEntryQueue(float squaredDistance, std::vector<float> othersSquared);
    // Whether a ship that far from the wormhole holds back for the ship
    // ahead: near the wormhole, out of the queue's first eight or too close
    // behind the ship ahead.
    static bool MustWaitForEntry(const EntryOrder& entry, float distance);
    // In a wormhole tunnel: follows the tunnel's path. Elsewhere done.
    int HoldAtStablePoint(Mobile* pilot, Scene* scene, Mobile* ship, float dt);
    // Waits in the tunnel for the ships of the fleet still to launch.
    int WaitForFleetAtStablePoint(Mobile* ship, Mobile* pilot, float dt);
    // Flies toward the destination until within the radius of it.
    int FlyToMobile(Mobile* destination, Scene* scene, Mobile* pilot, Mobile* ship, float radius, float dt);

    // The gain of the steering toward a heading and pitch.
    static constexpr float kSteeringGain = 1.5f;
    // Heading and pitch in degrees, scaled by the gain, into engine commands.
    void Steer(Mobile* ship, float dt, float heading, float pitch, float gain);
    // Brake for the ship the caller has looked up already (never null): the
    // tasks that find their pilot's ship at the start of the tick.
    void BrakeShip(Mobile* ship, float dt);

private:
    Mobile* GetShip(Mobile* pilot) const;
    // The ship the pilot sits in, without the assertion GetShip makes when
    // there is none: the operations that run several steps look the ship up
    // once and hand it down, and without one take the steps' own way.
    Mobile* FindShip(Mobile* pilot) const;
    // The steps for the ship the caller has looked up already (never null).
    // The orientation, when the caller has read it already, or null.
    void SteerShipTowardsLocalDirection(Mobile* ship, float dt, const Ogre::Vector3& direction,
                                        const Ogre::Quaternion* orientation);
    void SteerShipTowardsPosition(Mobile* ship, float dt, const Ogre::Vector3& position);
    // The same from the ship's pose as the caller read it.
    void SteerShipTowardsPositionFrom(Mobile* ship, const FlightPose& pose, float dt, const Ogre::Vector3& position);
    void FlyShipFullSpeed(Mobile* ship, float dt, bool boost);
    void FlyShipFraction(Mobile* pilot, Mobile* ship, float dt, float normal, float speedyFraction, float slowFraction);
    void FlyShipHalfSpeed(Mobile* pilot, Mobile* ship, float dt);
    void FlyShipQuarterSpeed(Mobile* pilot, Mobile* ship, float dt);
    void TurnShipAwayFromTarget(Mobile* ship, PilotData& data, float dt);
    void SeparateShip(Mobile* ship, float dt);
    bool AvoidLargeObstacleOfShip(Mobile* pilot, Mobile* ship, float dt, const Ogre::Vector3& goal,
                                  Mobile* destination);
    // The same from the ship's pose as the caller read it (a ship that
    // steers round nothing keeps it).
    bool AvoidLargeObstacleFrom(Mobile* pilot, Mobile* ship, const FlightPose& own, float dt, const Ogre::Vector3& goal,
                                Mobile* destination);
    // Toward the goal object, round anything big in the way, apart from the
    // ships around.
    void SteerShipToJumpGoal(Mobile* pilot, Mobile* ship, Mobile* goal, float dt);
    // The ship the pilot sits in and his pilot data; false without either.
    bool GetShipAndData(Mobile* pilot, Mobile*& ship, PilotData*& data) const;
    // The steering with the commands divided by the divisor.
    void SteerScaled(Mobile* ship, float dt, float heading, float pitch, float gain, const FlightEngine& engine,
                     float divisor);
    void FlyFraction(Mobile* pilot, float dt, float normal, float speedy, float slow);
    // MatchSpeed and MatchSpeedFraction for the ship the pilot sits in.
    void MatchShipSpeed(Mobile* ship, float dt, float speed, float tolerance);
    void MatchShipSpeedFraction(Mobile* ship, float dt, float fraction, float toleranceFraction);

    struct Sample
    {
        float time;
        Ogre::Vector3 position;
    };
    // The player's ship, newest first.
    std::deque<Sample> m_samples;
    // The objects around a pilot, kept from call to call.
    std::vector<FlightExtent> m_nearby;
};
