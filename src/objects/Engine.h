#pragma once
#include <string>
#include <utility>
#include <vector>

#include <OgreQuaternion.h>

#include "objects/ShipComponent.h"

namespace Ogre
{
class Light;
class ParticleSystem;
}
namespace particles
{
class ParticleEffect;
}

// Flight commands and the hull's thruster kinds; the value is the index in
// EnumMap::FlightControl.
enum FlightControl
{
    Flight_None = 0,
    Flight_Left = 1,
    Flight_Right = 2,
    Flight_StrafeLeft = 3,
    Flight_StrafeRight = 4,
    Flight_StrafeUp = 5,
    Flight_StrafeDown = 6,
    Flight_Up = 7,
    Flight_Down = 8,
    Flight_Clockwise = 9,
    Flight_CounterClockwise = 10,
    Flight_Forward = 11,
    Flight_Backward = 12,
    Flight_Center = 13,
    Flight_ForwardUp = 14,
};

// Makes the ship fly: turns flight commands into the ship's motion values
// (forward speed, heading, pitch and roll rates, sideways strafe speed) within
// the engine's limits, runs the speed boost and the strafe thrusters on the
// energy bank, and shows and sounds the flight: exhaust particles, engine
// light, thruster puffs, hum and the boost, launch, landing and jump sounds.
// Parked ships drift slowly and correct themselves with thruster puffs.
//
// Sign conventions: a positive heading rate turns left, a positive pitch rate
// turns up, a negative roll rate rolls clockwise.
class Engine : public ShipComponent
{
public:
    Engine() : ShipComponent(ShipComponent_Engine) {}
    // A copy of a template: every setting and input, no scene objects (a
    // template that owns any asserts).
    Engine(const Engine& other);
    ~Engine() override;

    void LoadXML(const XmlElement& element) override;
    template <class Io>
    void Fields(Io& io);
    void Update(float dt) override;
    void OnExplode() override;
    void AddToScene(Scene* scene, Ogre::SceneNode* shipNode) override;
    void RemoveFromScene() override;
    void OnSceneCleared() override;
    bool SetShip(Ship* ship) override;

    // --- Flight ------------------------------------------------------------
    // One flight command of the player's controller or a flight task; the
    // amount is a step size.
    void ApplyControl(int command, float amount);
    // AI steering toward a target fraction of the maximum rate.
    void ApplyControlSmoothed(float amount, float dt, int command);
    void ApplyThrottle(int command, float amount);
    void SetSpeedBoost(bool on);
    void ResetControls(bool alsoSpeed);
    void StopShip() { ResetControls(true); }
    // Brings the speed back from a jump into the normal range.
    void ResetJumpSpeed() { ClampSpeed(); }

    float GetMaxSpeed() const;
    // The top speed without boost or jump ("max_speed").
    float GetTopSpeed() const { return m_maxSpeed; }
    void ClampSpeed();
    float GetSpeedFraction() const;
    // sqrt(speed / max_speed) within 0.1 .. 1.
    float GetThrustIntensity() const;
    float GetMaxHeadingRate() const;
    float GetMaxPitchRate() const;
    // Both of the above at once.
    void GetMaxTurnRates(float& heading, float& pitch) const;
    float GetMaxRollRate() const;
    float GetHeadingRateFraction() const;
    float GetPitchRateFraction() const;
    // Roll rate / m_velRollMax (not the multiplied maximum).
    float GetRollRateFraction() const;
    void SetHeadingRate(float fraction);
    void SetPitchRate(float fraction);
    void SetRollRate(float fraction);
    void StepHeading(int command, float amount);
    void StepPitch(int command, float amount);
    void StepRoll(int command, float amount);
    void ClampHeadingRate();
    void ClampPitchRate();
    void ClampRollRate();
    // The three above in one pass.
    void ClampTurnRates();
    float GetMaxStrafeSpeed() const;
    float GetStrafeSpeedFraction() const;
    void SetStrafeRate(float fraction);
    // Pays for one strafe thrust from the energy bank.
    bool DrawStrafeEnergy();
    float GetTurnAcceleration() const;
    void SetTurnRateMultiplier(float multiplier, float seconds);
    // The factor, back to 1 once it expired (this read resets it).
    float GetTurnRateMultiplier() const;
    bool IsTurning() const;
    // The random jolt of a hit taking that fraction of the maximum health.
    void Shake(float damageFraction);

    bool IsSpeedBoostOn() const { return m_speedBoostOn; }
    float GetSpeedBonus() const { return m_speedBonus; }
    void SetSpeedBonus(float bonus) { m_speedBonus = bonus; }
    float GetHeadingInput() const { return m_headingInput; }
    float GetPitchInput() const { return m_pitchInput; }
    float GetRollInput() const { return m_rollInput; }
    float GetStrafeThrustDelay() const { return m_strafeThrustDelay; }
    float GetStrafeThrustDuration() const { return m_strafeThrustDuration; }
    float GetLastLeftStrafeTime() const { return m_timeLastLeftStrafe; }
    float GetLastRightStrafeTime() const { return m_timeLastRightStrafe; }
    float GetVelRollMax() const { return m_velRollMax; }
    float GetVelPosNeededToManeuver() const { return m_velPosNeededToManeuver; }

    // --- Effects and sounds -------------------------------------------------
    void CreateEngineEffects(Scene* scene, Ogre::SceneNode* shipNode, bool highDetail);
    void DestroyEngineEffects();
    bool HasEngineParticles() const { return !m_engineParticles.empty(); }
    // The engine particles' size and brightness for an intensity, -1 for the
    // one that follows the flight; the watched ship's hum follows too.
    void UpdateEngineEffects(float intensity);
    void CreateThrusterParticles(Scene* scene, Ogre::SceneNode* shipNode);
    void DestroyThrusterParticles();
    void FireThruster(int kind);
    void PlayThrusterSound(int kind);
    void StartEngineHum();
    void StopEngineHum(float fadeSeconds);
    void StartSpeedBoostSound();
    void StopSpeedBoostSound(bool playEnd);
    void PlayLaunchSound();
    void StopLaunchSound();
    void PlayLandingSound();
    void StopLandingSound();
    bool IsLandingSoundPlaying() const { return m_landingSoundId != 0; }
    void PlayJumpEnterSound();
    void PlayJumpExitSound();
    const std::string& GetEngineHumSound() const { return m_soundEngineHum; }

    // The engine particle systems with the templates they were made from.
    const std::vector<std::pair<Ogre::ParticleSystem*, Ogre::ParticleSystem*>>& GetEngineParticles() const
    {
        return m_engineParticles;
    }
    Ogre::Light* GetEngineLight() const { return m_engineLight; }
    particles::ParticleEffect* GetThrusterParticles() const { return m_thrusterParticles; }

    // --- Parked pose --------------------------------------------------------
    // The pose of a parked ship; while the ship lands it is also the point the
    // ship descends to.
    void SetDockSpot(const Ogre::Vector3& position, const Ogre::Quaternion& orientation);
    void SetLandingTarget(const Ogre::Vector3& position) { m_dockedPosition = position; }
    const Ogre::Vector3& GetDockedPosition() const { return m_dockedPosition; }
    void RandomizeDockedDrift();
    // How fast the drift runs: 1 when parked, more while launching.
    void SetDriftScale(float scale) { m_driftScale = scale; }
    float GetDriftScale() const { return m_driftScale; }
    void UpdateDockedDrift(float dt);
    void ApplyDockedPose();
    // Roll, pitch and yaw drift in degrees, and their rates.
    const Ogre::Vector3& GetDriftAngles() const { return m_driftAngles; }
    void SetDriftAngles(const Ogre::Vector3& angles) { m_driftAngles = angles; }
    const Ogre::Vector3& GetDriftRates() const { return m_driftRates; }
    void SetDriftRates(const Ogre::Vector3& rates) { m_driftRates = rates; }

    // Thruster sounds of all ships together play at most this often (play
    // time).
    static constexpr float kThrusterSoundInterval = 0.25f;
    static constexpr const char* kThrusterSound = "ship/SpaceShip 8007_58_1 Thruster.ogg";
    static constexpr const char* kNoEnergySound = "ship/NoEnergy.ogg";
    static constexpr const char* kBoostLoopSound = "ship/SpeedBoostLoop.ogg";
    static constexpr const char* kBoostStartSound = "ship/SpeedBoostStart.ogg";
    static constexpr const char* kBoostEndSound = "ship/SpeedBoostEnd.ogg";
    static constexpr const char* kLaunchSound = "ship/SpaceShip 8004_03.ogg";
    static constexpr const char* kLaunchSoundMono = "ship/SpaceShip 8004_03_mono.ogg";
    static constexpr const char* kGasCloudTemplate = "Ship/Engine/GasCloud";
    static void ResetThrusterSoundClock() { s_timeLastThrusterSound = -1.0f; }

private:
    bool IsWatched() const;
    bool IsControlled() const;
    bool IsPlayerShip() const;
    bool InWormholePassage() const;
    bool IsJumpEngaged() const;
    Scene* GetShipScene() const;
    bool InCurrentScene() const;
    void SetRate(float& rate, float value) const;
    void StampRollCommand();
    void UpdateSpeedBoost(float dt);
    void UpdateRollLevel(float dt);
    void UpdateStrafe(float dt);
    void UpdateRadialBlur();
    void UpdateWormholePassageSpeed(float dt);
    void UpdateEngineHum();
    float GetAutomaticIntensity() const;
    void StrafeThrust(int command);

    // Inputs as fractions of the maximum rates.
    float m_headingInput = 0.0f;
    float m_pitchInput = 0.0f;
    float m_rollInput = 0.0f;
    float m_maxSpeed = 120.0f;
    float m_velPosNeededToManeuver = 10.0f;
    bool m_speedBoostOn = false;
    float m_speedBonus = 0.0f;
    float m_velHeadingMax = 100.0f;
    float m_velPitchMax = 100.0f;
    float m_velRollMax = 150.0f;
    float m_timeLastRollCommand = -1.0f;
    bool m_inUpdate = false;
    float m_strafeThrustDelay = 3.0f;
    float m_strafeThrustDuration = 0.2f;
    float m_timeLastLeftStrafe = -1.0f;
    float m_timeLastRightStrafe = -1.0f;
    float m_timeLastStrafeEnergyDraw = -1.0f;
    float m_baseTurnAcceleration = 2.0f;
    mutable float m_turnRateMultiplier = 1.0f;
    mutable float m_turnRateMultiplierExpiry = -1.0f;
    std::vector<std::pair<Ogre::ParticleSystem*, Ogre::ParticleSystem*>> m_engineParticles;
    std::vector<Ogre::ParticleSystem*> m_otherParticles;
    Ogre::Light* m_engineLight = nullptr;
    Ogre::SceneNode* m_engineLightNode = nullptr;
    float m_engineParticleScale = 1.0f;
    float m_minIntensityScale = 0.15f;
    std::string m_soundEngineHum;
    std::string m_soundSpeedBoost;
    std::string m_soundLaunch;
    std::string m_soundLanding;
    std::string m_soundJumpEnter;
    std::string m_soundJumpExit;
    float m_timeLastBoostStartSound = -1.0f;
    float m_timeLastBoostEndSound = -1.0f;
    int m_launchSoundId = 0;
    int m_landingSoundId = 0;
    Ogre::Vector3 m_dockedPosition = Ogre::Vector3::ZERO;
    Ogre::Quaternion m_dockedOrientation = Ogre::Quaternion::IDENTITY;
    // Roll, pitch and yaw.
    Ogre::Vector3 m_driftAngles = Ogre::Vector3::ZERO;
    Ogre::Vector3 m_driftRates = Ogre::Vector3::ZERO;
    float m_driftScale = 1.0f;
    std::string m_thrusterParticlesTemplate;
    particles::ParticleEffect* m_thrusterParticles = nullptr;

    static inline float s_timeLastThrusterSound = -1.0f;
};
