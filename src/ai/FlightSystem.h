#pragma once
#include <deque>

#include <OgreVector.h>

#include "core/SavedSystem.h"
#include "core/Singleton.h"
#include "core/XML.h"

class Mobile;
class Person;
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
    // Rolls clockwise at full rate, or slowly either way; stops rolling by
    // two full rates a second.
    void Roll(Mobile* pilot, float dt);
    void RollSlow(Mobile* pilot, float dt, int command);
    void StopRolling(Mobile* pilot, float dt);
    // Pitches up, or turns left: a turn the other way is first taken back.
    void PitchUp(Mobile* pilot, float dt);
    void TurnLeft(Mobile* pilot, float dt);
    // Whether the ship already turns faster than the angle to its target
    // ahead asks, with the pilot's margin.
    bool IsPitchRateEnough(Mobile* pilot);
    bool IsHeadingRateEnough(Mobile* pilot);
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
    // Strafes (and rolls, for something above or below) away from the
    // nearest object within four ship radii; false when there is none.
    bool StrafeAwayFromNearest(Mobile* pilot, float amount);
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

    // The gain of the steering toward a heading and pitch.
    static constexpr float kSteeringGain = 1.5f;
    // Heading and pitch in degrees, scaled by the gain, into engine commands.
    void Steer(Mobile* ship, float dt, float heading, float pitch, float gain);

private:
    Mobile* GetShip(Mobile* pilot) const;
    void FlyFraction(Mobile* pilot, float dt, float normal, float speedy, float slow);

    struct Sample
    {
        float time;
        Ogre::Vector3 position;
    };
    // The player's ship, newest first.
    std::deque<Sample> m_samples;
};
