#include "objects/Engine.h"

#include <algorithm>
#include <cmath>

#include <OgreEntity.h>
#include <OgreLight.h>
#include <OgreParticleAffector.h>
#include <OgreParticleEmitter.h>
#include <OgreParticleSystem.h>
#include <OgreParticleSystemManager.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreStringConverter.h>

#include "core/FieldCopier.h"
#include "core/FieldReader.h"
#include "core/GameScreens.h"
#include "core/Hud.h"
#include "core/MathUtil.h"
#include "core/OptionSystem.h"
#include "core/PlayerControl.h"
#include "core/TimeSystem.h"
#include "world/UniverseSystem.h"
#include "objects/Dock.h"
#include "objects/EnergyBank.h"
#include "objects/Hull.h"
#include "objects/Ship.h"
#include "physics/PhysicsSystem.h"
#include "platform/particles/ParticleEffect.h"
#include "platform/particles/ParticleManager.h"
#include "render/CameraSystem.h"
#include "sound/SoundSystem.h"
#include "story/IntroSystem.h"
#include "story/StoryCamSystem.h"
#include "strategy/FactionSystem.h"
#include "travel/WormholeSystem.h"
#include "world/Scene.h"
#include "world/SceneSystem.h"
#include "world/Station.h"
#include "world/Stellar.h"

namespace
{
constexpr int kFactionDadeRuvizuz = 1;
constexpr int kFactionZozarOvizo = 4;
constexpr int kFactionAlien = 7;
constexpr float kStrafeSpeedFactor = 0.75f;
constexpr float kJumpRateDivisor = 100.0f;
constexpr float kPassageTurnFactor = 0.4f;
// The thruster's positional sound plays at raw priority 192 of 0 (first) to
// 256 (last), which is 0.25 on the game's 0..1 scale.
constexpr float kThrusterPriority = (256.0f - 192.0f) / 256.0f;
constexpr const char* kColourFader2 = "ColourFader2";
constexpr const char* kFaderParameters[] = {"red1", "green1", "blue1", "alpha1", "red2", "green2", "blue2", "alpha2"};

float Sign(float value)
{
    return value < 0.0f ? -1.0f : 1.0f;
}

float RandomSigned(float lo, float hi)
{
    const float value = MathUtil::RandomFloat(lo, hi);
    return MathUtil::RandomBool() ? value : -value;
}

bool SoundOff()
{
    const OptionSystem* options = OptionSystem::Get();
    return options->m_disableSound;
}
}

Engine::Engine(const Engine& o) : ShipComponent(o)
{
    // A template is never in a scene: no particles, light or thrusters.
    GAME_ASSERT(o.m_engineParticles.empty() && o.m_otherParticles.empty() && !o.m_engineLight &&
                !o.m_thrusterParticles);
    FieldCopier::Copy(*this, o);
}

Engine::~Engine() = default;

// The engine's keys after the component's. How it is being flown is not
// read, but a copy takes it; what it shows in a scene starts afresh.
template <class Io>
void Engine::Fields(Io& io)
{
    io.Field("sound_engine_hum", m_soundEngineHum, kRequired);
    io.Field("sound_speed_boost", m_soundSpeedBoost, kRequired);
    io.Field("sound_launch", m_soundLaunch, kRequired);
    io.Field("sound_landing", m_soundLanding, kRequired);
    io.Field("sound_jump_enter", m_soundJumpEnter, kRequired);
    io.Field("sound_jump_exit", m_soundJumpExit, kRequired);
    io.Field("thruster_particles", m_thrusterParticlesTemplate);
    io.Field("max_speed", m_maxSpeed, kRequired);
    io.Field("m_fVelPosNeededToManeuver", m_velPosNeededToManeuver);
    io.Field("m_fVelHeadingMax", m_velHeadingMax);
    io.Field("m_fVelPitchMax", m_velPitchMax);
    io.Field("m_fVelRollMax", m_velRollMax);
    io.Field("sec_strafe_thrust_delay", m_strafeThrustDelay);
    io.Field("sec_strafe_thrust_duration", m_strafeThrustDuration);
    io.Field("m_fEngineParticleScale", m_engineParticleScale);
    io.Field("m_fMinIntensityScale", m_minIntensityScale);
    io.Copied("heading_input", m_headingInput);
    io.Copied("pitch_input", m_pitchInput);
    io.Copied("roll_input", m_rollInput);
    io.Copied("speed_boost_on", m_speedBoostOn);
    io.Copied("speed_bonus", m_speedBonus);
    io.Copied("time_last_roll_command", m_timeLastRollCommand);
    io.Copied("time_last_left_strafe", m_timeLastLeftStrafe);
    io.Copied("time_last_right_strafe", m_timeLastRightStrafe);
    io.Copied("time_last_strafe_energy_draw", m_timeLastStrafeEnergyDraw);
    io.Copied("base_turn_acceleration", m_baseTurnAcceleration);
    io.Copied("turn_rate_multiplier", m_turnRateMultiplier);
    io.Copied("turn_rate_multiplier_expiry", m_turnRateMultiplierExpiry);
    io.Copied("time_last_boost_start_sound", m_timeLastBoostStartSound);
    io.Copied("time_last_boost_end_sound", m_timeLastBoostEndSound);
    io.Copied("docked_position", m_dockedPosition);
    io.Copied("docked_orientation", m_dockedOrientation);
    io.Copied("drift_angles", m_driftAngles);
    io.Copied("drift_rates", m_driftRates);
    io.Copied("drift_scale", m_driftScale);
}

void Engine::LoadXML(const XmlElement& e)
{
    ShipComponent::LoadXML(e);
    FieldReader::Load(*this, e);
}

// --- Who the ship is ------------------------------------------------------------

bool Engine::IsWatched() const
{
    const CameraSystem* cameras = CameraSystem::Get();
    return m_ship && cameras->IsWatching(m_ship);
}

bool Engine::IsControlled() const
{
    const PlayerControl* input = PlayerControl::Get();
    return m_ship && input->GetControlledMID() == m_ship->GetMID();
}

bool Engine::IsPlayerShip() const
{
    const IntroSystem* intro = IntroSystem::Get();
    return m_ship && intro->GetPlayerShipMID() == m_ship->GetMID();
}

Scene* Engine::GetShipScene() const
{
    return m_ship ? m_ship->GetScene() : nullptr;
}

bool Engine::InCurrentScene() const
{
    const Scene* scene = GetShipScene();
    return scene && SceneSystem::Get()->GetCurrentScene() == scene;
}

bool Engine::InWormholePassage() const
{
    Scene* scene = GetShipScene();
    return scene && scene->GetKind() == Scene::KindStellar && scene->AsStellar()->HasStablePoints();
}

bool Engine::IsJumpEngaged() const
{
    return m_ship && m_ship->IsJumpEngaged();
}

// --- Limits -------------------------------------------------------------------

float Engine::GetMaxSpeed() const
{
    if (IsJumpEngaged())
        return m_ship->GetJumpSpeed();
    return m_maxSpeed * (1.0f + m_speedBonus);
}

void Engine::ClampSpeed()
{
    if (m_ship)
        m_ship->Body().SetVelocity(Ogre::Math::Clamp(m_ship->Body().GetVelocity(), 0.0f, GetMaxSpeed()));
}

float Engine::GetSpeedFraction() const
{
    return m_maxSpeed != 0.0f && m_ship ? m_ship->Body().GetVelocity() / m_maxSpeed : 0.0f;
}

float Engine::GetThrustIntensity() const
{
    const float f = std::max(GetSpeedFraction(), 0.0f);
    return std::max(std::min(std::sqrt(f), 1.0f), 0.1f);
}

float Engine::GetTurnRateMultiplier() const
{
    if (m_turnRateMultiplierExpiry == -1.0f)
        return 1.0f;
    if (GameNow() < m_turnRateMultiplierExpiry)
        return m_turnRateMultiplier;
    m_turnRateMultiplier = 1.0f;
    m_turnRateMultiplierExpiry = -1.0f;
    return 1.0f;
}

void Engine::SetTurnRateMultiplier(float multiplier, float seconds)
{
    if (multiplier <= 0.0f)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    m_turnRateMultiplier = multiplier;
    m_turnRateMultiplierExpiry = GameNow() + seconds;
}

float Engine::GetTurnAcceleration() const
{
    const float base = IsJumpEngaged() ? 0.75f * m_baseTurnAcceleration : m_baseTurnAcceleration;
    return base * GetThrustIntensity() * GetTurnRateMultiplier();
}

float Engine::GetMaxHeadingRate() const
{
    float heading = 0.0f, pitch = 0.0f;
    GetMaxTurnRates(heading, pitch);
    return heading;
}

float Engine::GetMaxPitchRate() const
{
    float heading = 0.0f, pitch = 0.0f;
    GetMaxTurnRates(heading, pitch);
    return pitch;
}

void Engine::GetMaxTurnRates(float& heading, float& pitch) const
{
    if (IsJumpEngaged())
    {
        heading = m_velHeadingMax / kJumpRateDivisor;
        pitch = m_velPitchMax / kJumpRateDivisor;
    }
    else if (IsControlled() && InWormholePassage())
    {
        heading = m_velHeadingMax * kPassageTurnFactor;
        pitch = m_velPitchMax * kPassageTurnFactor;
    }
    else
    {
        const float multiplier = GetTurnRateMultiplier();
        heading = m_velHeadingMax * multiplier;
        pitch = m_velPitchMax * multiplier;
    }
}

float Engine::GetMaxRollRate() const
{
    return m_velRollMax * GetTurnRateMultiplier();
}

float Engine::GetHeadingRateFraction() const
{
    const float max = GetMaxHeadingRate();
    return max != 0.0f && m_ship ? m_ship->Body().GetHeading() / max : 0.0f;
}

float Engine::GetPitchRateFraction() const
{
    const float max = GetMaxPitchRate();
    return max != 0.0f && m_ship ? m_ship->Body().GetPitch() / max : 0.0f;
}

float Engine::GetRollRateFraction() const
{
    return m_velRollMax != 0.0f && m_ship ? m_ship->Body().GetRoll() / m_velRollMax : 0.0f;
}

void Engine::ClampHeadingRate()
{
    const float limit = GetMaxHeadingRate() * GetThrustIntensity();
    m_ship->Body().SetTurnRates(Ogre::Math::Clamp(m_ship->Body().GetHeading(), -limit, limit),
                                m_ship->Body().GetPitch(), m_ship->Body().GetRoll());
}

void Engine::ClampPitchRate()
{
    const float limit = GetMaxPitchRate() * GetThrustIntensity();
    m_ship->Body().SetTurnRates(m_ship->Body().GetHeading(),
                                Ogre::Math::Clamp(m_ship->Body().GetPitch(), -limit, limit), m_ship->Body().GetRoll());
}

void Engine::ClampRollRate()
{
    const float limit = GetMaxRollRate();
    m_ship->Body().SetTurnRates(m_ship->Body().GetHeading(), m_ship->Body().GetPitch(),
                                Ogre::Math::Clamp(m_ship->Body().GetRoll(), -limit, limit));
}

void Engine::ClampTurnRates()
{
    float headingLimit = 0.0f, pitchLimit = 0.0f;
    GetMaxTurnRates(headingLimit, pitchLimit);
    const float intensity = GetThrustIntensity();
    headingLimit *= intensity;
    pitchLimit *= intensity;
    const float rollLimit = GetMaxRollRate();
    MobileBody& body = m_ship->Body();
    body.SetTurnRates(Ogre::Math::Clamp(body.GetHeading(), -headingLimit, headingLimit),
                      Ogre::Math::Clamp(body.GetPitch(), -pitchLimit, pitchLimit),
                      Ogre::Math::Clamp(body.GetRoll(), -rollLimit, rollLimit));
}

float Engine::GetMaxStrafeSpeed() const
{
    const float max = kStrafeSpeedFactor * m_maxSpeed;
    return IsJumpEngaged() ? max / kJumpRateDivisor : max;
}

float Engine::GetStrafeSpeedFraction() const
{
    const float max = GetMaxStrafeSpeed();
    return max != 0.0f && m_ship ? m_ship->Body().GetStrafeHorz() / max : 0.0f;
}

void Engine::SetStrafeRate(float fraction)
{
    GAME_ASSERT(fraction >= -1.0f && fraction <= 1.0f);
    const float max = GetMaxStrafeSpeed();
    m_ship->Body().SetStrafe(Ogre::Math::Clamp(fraction * max, -max, max), m_ship->Body().GetStrafeVert());
}

bool Engine::IsTurning() const
{
    return m_ship && (m_ship->Body().GetHeading() != 0.0f || m_ship->Body().GetPitch() != 0.0f ||
                      m_ship->Body().GetRoll() != 0.0f);
}

// --- Steering -----------------------------------------------------------------

void Engine::StampRollCommand()
{
    if (!m_inUpdate)
        m_timeLastRollCommand = GameNow();
}

void Engine::StepHeading(int command, float amount)
{
    const float step = GetTurnAcceleration() * GetMaxHeadingRate() * amount;
    float heading = m_ship->Body().GetHeading();
    if (command == Flight_Left)
        heading += step;
    else if (command == Flight_Right)
        heading -= step;
    else
        GAME_ASSERT_FAIL();
    m_ship->Body().SetTurnRates(heading, m_ship->Body().GetPitch(), m_ship->Body().GetRoll());
    ClampHeadingRate();
}

void Engine::StepPitch(int command, float amount)
{
    const float step = GetTurnAcceleration() * GetMaxPitchRate() * amount;
    float pitch = m_ship->Body().GetPitch();
    if (command == Flight_Up)
        pitch += step;
    else if (command == Flight_Down)
        pitch -= step;
    else
        GAME_ASSERT_FAIL();
    m_ship->Body().SetTurnRates(m_ship->Body().GetHeading(), pitch, m_ship->Body().GetRoll());
    ClampPitchRate();
}

void Engine::StepRoll(int command, float amount)
{
    float roll = m_ship->Body().GetRoll();
    const float ratio = m_velRollMax != 0.0f ? roll / m_velRollMax : 0.0f;
    // Rolling against the current roll turns four times as hard.
    if (command == Flight_Clockwise)
        roll -= m_velRollMax * (ratio > 0.0f ? 4.0f : 1.0f) * amount * 2.0f;
    else if (command == Flight_CounterClockwise)
        roll += m_velRollMax * (ratio < 0.0f ? 4.0f : 1.0f) * amount * 2.0f;
    else
        GAME_ASSERT_FAIL();
    m_ship->Body().SetTurnRates(m_ship->Body().GetHeading(), m_ship->Body().GetPitch(), roll);
    ClampRollRate();
    StampRollCommand();
}

void Engine::SetHeadingRate(float fraction)
{
    GAME_ASSERT(fraction >= -1.0f && fraction <= 1.0f);
    m_ship->Body().SetTurnRates(fraction * GetMaxHeadingRate(), m_ship->Body().GetPitch(), m_ship->Body().GetRoll());
    ClampHeadingRate();
}

void Engine::SetPitchRate(float fraction)
{
    GAME_ASSERT(fraction >= -1.0f && fraction <= 1.0f);
    m_ship->Body().SetTurnRates(m_ship->Body().GetHeading(), fraction * GetMaxPitchRate(), m_ship->Body().GetRoll());
    ClampPitchRate();
}

void Engine::SetRollRate(float fraction)
{
    GAME_ASSERT(fraction >= -1.0f && fraction <= 1.0f);
    m_ship->Body().SetTurnRates(m_ship->Body().GetHeading(), m_ship->Body().GetPitch(), fraction * m_velRollMax);
    ClampRollRate();
    StampRollCommand();
}

// --- Commands -----------------------------------------------------------------

void Engine::ApplyControl(int command, float amount)
{
    if (!m_ship)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    if (command != Flight_Forward && command != Flight_Backward && command != Flight_Center && !InCurrentScene())
    {
        GAME_ASSERT_FAIL();
        return;
    }
    Scene* scene = GetShipScene();
    if (!scene || scene->GetKind() != Scene::KindStellar)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    if (m_ship->IsLanding())
        return;
    // A ship gathers a little speed before it steers.
    if (command != Flight_Backward && command != Flight_Center &&
        m_ship->Body().GetVelocity() < m_velPosNeededToManeuver)
        m_ship->Body().SetVelocity(m_velPosNeededToManeuver);

    switch (command)
    {
    case Flight_Left:
    case Flight_Right:
        StepHeading(command, amount);
        m_headingInput = GetHeadingRateFraction();
        break;
    case Flight_Up:
    case Flight_Down:
        StepPitch(command, amount);
        m_pitchInput = GetPitchRateFraction();
        break;
    case Flight_Clockwise:
    case Flight_CounterClockwise:
        StepRoll(command, amount);
        m_rollInput = GetRollRateFraction();
        break;
    case Flight_StrafeLeft:
    case Flight_StrafeRight:
        StrafeThrust(command);
        break;
    case Flight_Forward:
    case Flight_Backward:
        if (!InWormholePassage() && !m_ship->IsJumpEngaged() && !m_ship->IsJumpPending())
            ApplyThrottle(command, amount);
        break;
    case Flight_Center:
    {
        // Steer each axis back toward level, stopping at zero.
        const auto level = [this, amount](float (MobileBody::*get)() const, int toward, int away,
                                          void (Engine::*step)(int, float)) {
            const float before = (m_ship->Body().*get)();
            if (before == 0.0f)
                return false;
            (this->*step)(before < 0.0f ? toward : away, amount);
            return (m_ship->Body().*get)() * before < 0.0f;
        };
        if (level(&MobileBody::GetHeading, Flight_Left, Flight_Right, &Engine::StepHeading))
            m_ship->Body().SetTurnRates(0.0f, m_ship->Body().GetPitch(), m_ship->Body().GetRoll());
        if (level(&MobileBody::GetPitch, Flight_Up, Flight_Down, &Engine::StepPitch))
            m_ship->Body().SetTurnRates(m_ship->Body().GetHeading(), 0.0f, m_ship->Body().GetRoll());
        if (level(&MobileBody::GetRoll, Flight_CounterClockwise, Flight_Clockwise, &Engine::StepRoll))
            m_ship->Body().SetTurnRates(m_ship->Body().GetHeading(), m_ship->Body().GetPitch(), 0.0f);
        break;
    }
    default:
        GAME_ASSERT_FAIL();
        break;
    }
}

void Engine::StrafeThrust(int command)
{
    const bool left = command == Flight_StrafeLeft;
    float& lastThrust = left ? m_timeLastLeftStrafe : m_timeLastRightStrafe;
    // A side never thrust before is ready at once.
    if (m_ship->IsJumpEngaged() || (lastThrust != -1.0f && GameNow() < lastThrust + m_strafeThrustDelay))
        return;
    if (DrawStrafeEnergy())
    {
        SetStrafeRate(left ? -1.0f : 1.0f);
        lastThrust = GameNow();
        if (IsPlayerShip())
            FireThruster(left ? Flight_Left : Flight_Right);
        return;
    }
    if (!IsControlled())
        return;
    SoundSystem::Get()->PlaySound2D(kNoEnergySound, SoundSystem::Group3D, 0.6f, 0.85f, 0.0f, true);
    Hud::Get()->FlashLowEnergy(TimeSystem::Get()->GetRealTime());
}

bool Engine::DrawStrafeEnergy()
{
    if (!m_ship || !m_ship->HasComponent(ShipComponent_EnergyBank))
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    EnergyBank* bank = m_ship->GetEnergyBank();
    float cost = 0.2f * static_cast<float>(bank->GetMaxEnergy());
    // A second thrust soon after the last one costs a quarter more.
    if (m_timeLastStrafeEnergyDraw != -1.0f && GameNow() - m_timeLastStrafeEnergyDraw < 2.0f * m_strafeThrustDelay)
        cost *= 1.25f;
    if (!bank->HasEnergy(cost))
        return false;
    bank->UseEnergy(cost);
    m_timeLastStrafeEnergyDraw = GameNow();
    return true;
}

void Engine::ApplyThrottle(int command, float amount)
{
    float delta = 0.0f;
    if (command == Flight_Forward)
        delta = GetMaxSpeed() * 0.5f * amount;
    else if (command == Flight_Backward)
    {
        delta = -GetMaxSpeed() * 0.5f * amount;
        if (m_speedBonus > 0.0f)
            m_speedBonus = std::max(m_speedBonus - 2.0f * amount, 0.0f);
        // Braking from above the unboosted top speed.
        if (m_maxSpeed < m_ship->Body().GetVelocity())
            delta *= 4.0f;
    }
    else
        GAME_ASSERT_FAIL();
    MobileBody& body = m_ship->Body();
    body.SetVelocity(body.GetVelocity() + delta);
    ClampSpeed();
    ClampTurnRates();
}

void Engine::ApplyControlSmoothed(float amount, float dt, int command)
{
    if (!m_ship || !InCurrentScene())
    {
        GAME_ASSERT_FAIL();
        return;
    }
    if (m_ship->IsLanding())
        return;
    if (command != Flight_Backward && command != Flight_Center &&
        m_ship->Body().GetVelocity() < m_velPosNeededToManeuver)
        m_ship->Body().SetVelocity(m_velPosNeededToManeuver);
    float a = amount;
    if (command != Flight_StrafeLeft && command != Flight_StrafeRight && command != Flight_Clockwise &&
        command != Flight_CounterClockwise)
        a *= GetThrustIntensity();
    const auto approach = [](float c, float target, float step) {
        return c < target ? std::min(target, c + step) : c > target ? std::max(target, c - step) : c;
    };
    const bool jumpingPlayer = IsControlled() && IsJumpEngaged();
    switch (command)
    {
    case Flight_Left:
    case Flight_Right:
    {
        if (command == Flight_Left)
            a = -a;
        m_headingInput = a;
        const float q = jumpingPlayer ? 1.35f : 1.0f;
        const float c = approach(GetHeadingRateFraction(), a, GetTurnAcceleration() * q * dt);
        SetHeadingRate(Ogre::Math::Clamp(c, -1.0f, 1.0f));
        break;
    }
    case Flight_Up:
    case Flight_Down:
    {
        if (command == Flight_Up)
            a = -a;
        m_pitchInput = a;
        const float q = jumpingPlayer ? 2.0f : 1.0f;
        const float c = approach(GetPitchRateFraction(), a, GetTurnAcceleration() * q * dt);
        SetPitchRate(Ogre::Math::Clamp(c, -1.0f, 1.0f));
        break;
    }
    case Flight_Clockwise:
    case Flight_CounterClockwise:
    {
        if (command == Flight_Clockwise)
            a = -a;
        m_rollInput = a;
        const float current = GetRollRateFraction();
        const float q = a * current < 0.0f ? 4.0f : 1.0f;
        SetRollRate(Ogre::Math::Clamp(approach(current, a, 2.0f * q * dt), -1.0f, 1.0f));
        break;
    }
    default:
        GAME_ASSERT_FAIL();
        break;
    }
}

void Engine::SetSpeedBoost(bool on)
{
    if (on == m_speedBoostOn)
        return;
    if (!GetShipScene())
    {
        GAME_ASSERT_FAIL();
        return;
    }
    if (InWormholePassage() || !m_ship->HasComponent(ShipComponent_EnergyBank))
        return;
    if (on && m_ship->GetEnergyBank()->GetEnergyFraction() < 0.25f)
    {
        // The player learns why the boost did not start, as for a strafe.
        if (IsControlled())
            Hud::Get()->FlashLowEnergy(TimeSystem::Get()->GetRealTime());
        return;
    }
    m_speedBoostOn = on;
    if (!IsWatched())
        return;
    if (on)
        StartSpeedBoostSound();
    else
        StopSpeedBoostSound(true);
}

void Engine::UpdateSpeedBoost(float dt)
{
    if (m_speedBoostOn && !IsJumpEngaged())
    {
        EnergyBank* bank = m_ship->HasComponent(ShipComponent_EnergyBank) ? m_ship->GetEnergyBank() : nullptr;
        const float cost = static_cast<float>(m_componentTechLevel + 1) * 100.0f * dt;
        if (bank && bank->HasEnergy(cost))
        {
            bank->UseEnergy(cost);
            m_speedBonus = std::min(m_speedBonus + dt, 4.0f);
            ApplyThrottle(Flight_Forward, 2.0f * dt);
        }
        else
            SetSpeedBoost(false);
        return;
    }
    if (m_speedBonus <= 0.0f || m_ship->IsJumpPending())
        return;
    m_speedBonus = std::max(m_speedBonus - 3.0f * dt, 0.0f);
    ClampSpeed();
}

void Engine::UpdateRollLevel(float dt)
{
    const float before = m_ship->Body().GetRoll();
    if (before == 0.0f || GameNow() - m_timeLastRollCommand < 0.05f)
        return;
    const Scene* scene = GetShipScene();
    if (InCurrentScene() && scene->GetKind() == Scene::KindStellar && !m_ship->IsLanding())
    {
        if (m_ship->Body().GetVelocity() < m_velPosNeededToManeuver)
            m_ship->Body().SetVelocity(m_velPosNeededToManeuver);
        StepRoll(before > 0.0f ? Flight_Clockwise : Flight_CounterClockwise, dt / 5.0f);
        m_rollInput = GetRollRateFraction();
    }
    if (m_ship->Body().GetRoll() * before < 0.0f)
        m_ship->Body().SetTurnRates(m_ship->Body().GetHeading(), m_ship->Body().GetPitch(), 0.0f);
}

void Engine::UpdateStrafe(float dt)
{
    float s = m_ship->Body().GetStrafeHorz();
    if (s == 0.0f)
        return;
    const float max = GetMaxStrafeSpeed();
    if (IsJumpEngaged())
        s = 0.0f;
    else if (s > 0.0f && GameNow() >= m_timeLastRightStrafe + m_strafeThrustDuration)
        s = std::max(s - max * dt, 0.0f);
    else if (s < 0.0f && GameNow() >= m_timeLastLeftStrafe + m_strafeThrustDuration)
        s = std::min(s + max * dt, 0.0f);
    m_ship->Body().SetStrafe(s, m_ship->Body().GetStrafeVert());
}

void Engine::ResetControls(bool alsoSpeed)
{
    if (!m_ship)
        return;
    m_ship->Body().SetTurnRates(0.0f, 0.0f, 0.0f);
    m_ship->Body().SetStrafe(0.0f, m_ship->Body().GetStrafeVert());
    m_headingInput = 0.0f;
    m_pitchInput = 0.0f;
    m_rollInput = 0.0f;
    // The player's mouse steers from where it rests: the steering starts
    // again from the centre.
    if (IsControlled())
        PlayerControl::Get()->CenterShipMouse();
    if (!alsoSpeed)
        return;
    m_speedBonus = 0.0f;
    m_speedBoostOn = false;
    m_ship->Body().SetVelocity(0.0f);
}

void Engine::Shake(float damageFraction)
{
    if (!m_ship || m_ship->IsStation() || m_ship->IsBattleship())
        return;
    const auto jolt = [this, damageFraction]() {
        float value = MathUtil::RandomFloat(-600.0f, 600.0f) * std::min(damageFraction, 0.06f);
        if (IsJumpEngaged())
            value += 200.0f * Sign(value);
        return value;
    };
    m_ship->Body().SetTurnRates(m_ship->Body().GetHeading(), m_ship->Body().GetPitch() + jolt(),
                                m_ship->Body().GetRoll());
    ClampPitchRate();
    m_ship->Body().SetTurnRates(m_ship->Body().GetHeading() + jolt(), m_ship->Body().GetPitch(),
                                m_ship->Body().GetRoll());
    ClampHeadingRate();
    m_ship->Body().SetTurnRates(m_ship->Body().GetHeading(), m_ship->Body().GetPitch(),
                                m_ship->Body().GetRoll() + jolt());
    ClampRollRate();
}

void Engine::UpdateRadialBlur()
{
    CameraSystem* cameras = CameraSystem::Get();
    if (!IsWatched())
        return;
    float strength = m_speedBonus * 0.25f;
    if (IsJumpEngaged())
        strength /= 3.0f;
    const StoryCamSystem* story = StoryCamSystem::Get();
    if (story->GetCurrentSequence() != 0)
        return;
    cameras->SetRadialBlur(strength);
    cameras->EnableRadialBlur(strength > 0.0f);
}

void Engine::UpdateWormholePassageSpeed(float dt)
{
    m_speedBonus = 0.0f;
    const GameScreens* screens = GameScreens::Get();
    if (IsWatched() && screens->IsFadingIn())
    {
        m_ship->Body().SetVelocity(m_velPosNeededToManeuver);
        return;
    }
    const WormholeSystem* wormholes = WormholeSystem::Get();
    const int stability = GetShipScene()->AsStellar()->GetWormholeStability();
    const float speed = m_ship->Body().GetVelocity() + dt * wormholes->GetAcceleration(stability);
    m_ship->Body().SetVelocity(Ogre::Math::Clamp(speed, 0.0f, wormholes->GetMaxSpeed(stability)));
}

// --- The component's frame ---------------------------------------------------------

void Engine::Update(float dt)
{
    Scene* scene = GetShipScene();
    if (!scene)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    const int kind = scene->GetKind();
    if (InCurrentScene())
    {
        if (kind == Scene::KindLandscape || kind == Scene::KindStation)
        {
            UpdateDockedDrift(dt);
            ApplyDockedPose();
        }
        if (m_ship->IsLanding())
        {
            UpdateEngineEffects(0.5f);
            return;
        }
        if (kind == Scene::KindLandscape)
        {
            UpdateEngineEffects(0.1f);
            return;
        }
        if (IsJumpEngaged())
            UpdateEngineEffects(1.0f);
        else if (kind != Scene::KindStation)
            UpdateEngineEffects(-1.0f);
        UpdateRadialBlur();
    }
    m_inUpdate = true;
    UpdateSpeedBoost(dt);
    if (InCurrentScene())
    {
        UpdateRollLevel(dt);
        UpdateStrafe(dt);
    }
    m_inUpdate = false;
    if (InWormholePassage())
        UpdateWormholePassageSpeed(dt);
}

// --- Scene hooks --------------------------------------------------------------

bool Engine::SetShip(Ship* ship)
{
    ShipComponent::SetShip(ship);
    if (!ship)
        return true;
    if (IsWatched())
        StartEngineHum();
    Scene* scene = ship->GetScene();
    if (scene && scene->GetKind() == Scene::KindStation)
    {
        Ogre::Vector3 position;
        Ogre::Quaternion orientation;
        if (scene->AsStation()->GetDockSpot(ship->GetDockSpotName(), position, orientation))
        {
            SetDockSpot(position, orientation);
            RandomizeDockedDrift();
        }
    }
    return true;
}

void Engine::AddToScene(Scene* scene, Ogre::SceneNode* shipNode)
{
    const int kind = scene ? scene->GetKind() : Scene::KindNone;
    bool effects = kind != Scene::KindStation;
    if (kind == Scene::KindStation)
    {
        // Inside a carrier's station only the ship being launched shows its
        // exhaust.
        const Ship* carrier = scene->AsStation()->GetAssociatedShip();
        effects = !carrier || !carrier->HasComponent(ShipComponent_Dock) ||
                  carrier->GetDock()->GetLaunchingShip() == m_ship->GetMID();
    }
    if (effects)
        CreateEngineEffects(scene, shipNode, IsWatched() || kind == Scene::KindStation);
    CreateThrusterParticles(scene, shipNode);
    m_launchSoundId = 0;
    if (IsControlled())
    {
        m_speedBoostOn = false;
        m_speedBonus = 0.0f;
    }
    // A parked ship that was given no spot stays where it stands.
    if ((kind == Scene::KindLandscape || kind == Scene::KindStation) && m_dockedPosition == Ogre::Vector3::ZERO &&
        m_ship)
    {
        SetDockSpot(m_ship->GetStoredPosition(), m_ship->GetRotation());
        RandomizeDockedDrift();
    }
}

void Engine::RemoveFromScene()
{
    if (!GetShipScene())
        return;
    DestroyEngineEffects();
    DestroyThrusterParticles();
    if (IsWatched())
    {
        StopEngineHum(0.0f);
        SoundSystem::Get()->StopSound(kBoostLoopSound, 1.0f);
    }
}

void Engine::OnSceneCleared()
{
    m_engineParticles.clear();
    m_otherParticles.clear();
    m_engineLight = nullptr;
    m_engineLightNode = nullptr;
    m_thrusterParticles = nullptr;
    if (IsWatched())
    {
        StopEngineHum(1.0f);
        SoundSystem::Get()->StopSound(kBoostLoopSound, 1.0f);
    }
}

void Engine::OnExplode()
{
    for (auto& entry : m_engineParticles)
        entry.first->setVisible(false);
    if (IsWatched())
        StopEngineHum(1.0f);
}

// --- Engine particles and light --------------------------------------------------

void Engine::CreateEngineEffects(Scene* scene, Ogre::SceneNode* shipNode, bool highDetail)
{
    if (!scene || !shipNode || !scene->GetSceneManager() || !m_ship || !m_ship->HasComponent(ShipComponent_Hull))
    {
        GAME_ASSERT_FAIL();
        return;
    }
    const Hull* hull = m_ship->GetHull();
    const std::vector<Ogre::Vector3>& hooks = hull->GetPrimaryEngineHooks();
    if (hooks.empty() && hull->GetSecondaryEngineHooks().empty())
        return;
    int faction = m_ship->GetFaction();
    if (faction == kFactionAlien)
        faction = kFactionZozarOvizo;
    if (m_ship->IsBattleship())
        faction = kFactionDadeRuvizuz;
    const FactionSystem* factions = FactionSystem::Get();
    const Faction* record = factions->GetFaction(faction);
    if (!record)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    const bool watched = IsWatched();
    if (watched && hull->HasEngineLight() && scene->GetKind() == Scene::KindStellar && !m_engineLight)
    {
        m_engineLightNode = shipNode->createChildSceneNode(hull->GetEngineLightPosition());
        m_engineLight = scene->Graph().CreatePointLight(
            m_engineLightNode, "Player Engine Light", hull->GetEngineLightRange(), false, hull->GetEngineLightColour());
    }

    Ogre::SceneManager* manager = scene->GetSceneManager();
    const std::vector<std::string>& templates =
        highDetail ? record->GetEngineParticlesHighDetail() : record->GetEngineParticlesLowDetail();
    const Ogre::Entity* entity = m_ship->GetEntity();
    const float renderDistance = entity ? entity->getRenderingDistance() : 0.0f;
    for (size_t n = 0; n < templates.size(); ++n)
    {
        const std::string name = m_ship->GetDebugName() + ": Engine Particles " + std::to_string(n + 1);
        Ogre::ParticleSystem* tmpl = Ogre::ParticleSystemManager::getSingleton().getTemplate(templates[n]);
        Ogre::ParticleSystem* system = nullptr;
        try
        {
            if (tmpl)
                system = manager->createParticleSystem(name, templates[n]);
        }
        catch (const Ogre::Exception& e)
        {
            LogErr(std::string("Engine::CreateEngineEffects: ") + e.getDescription(), 2);
        }
        if (!system)
        {
            GAME_ASSERT_FAIL();
            return;
        }
        if (renderDistance > 0.0f)
            system->setRenderingDistance(renderDistance);
        m_engineParticles.emplace_back(system, tmpl);
        shipNode->attachObject(system);
        system->setRenderQueueGroup(watched ? 93 : 90);

        // One emitter at each primary exhaust, each keeping the first
        // emitter's offset from its hook.
        size_t particles = 0;
        if (system->getNumEmitters() > 0 && !hooks.empty())
        {
            Ogre::ParticleEmitter* first = system->getEmitter(0);
            const Ogre::Vector3 offset =
                tmpl->getNumEmitters() > 0 ? tmpl->getEmitter(0)->getPosition() : Ogre::Vector3::ZERO;
            first->setPosition(hooks[0] + offset);
            for (size_t i = 1; i < hooks.size(); ++i)
            {
                Ogre::ParticleEmitter* emitter = system->addEmitter(first->getType());
                first->copyParametersTo(emitter);
                emitter->setPosition(hooks[i] + offset);
            }
            for (unsigned short i = 0; i < system->getNumEmitters(); ++i)
            {
                const Ogre::ParticleEmitter* emitter = system->getEmitter(i);
                particles += static_cast<size_t>(emitter->getEmissionRate() * emitter->getTimeToLive());
            }
        }
        system->setParticleQuota(4 * particles / 3);
    }
}

void Engine::DestroyEngineEffects()
{
    Scene* scene = GetShipScene();
    Ogre::SceneManager* manager = scene ? scene->GetSceneManager() : nullptr;
    if (manager)
    {
        for (auto& entry : m_engineParticles)
            manager->destroyParticleSystem(entry.first);
        for (Ogre::ParticleSystem* system : m_otherParticles)
            manager->destroyParticleSystem(system);
        if (m_engineLight)
            manager->destroyLight(m_engineLight);
        if (m_engineLightNode && m_engineLightNode->getParentSceneNode())
            m_engineLightNode->getParentSceneNode()->removeAndDestroyChild(m_engineLightNode);
    }
    else if (!m_engineParticles.empty() || m_engineLight)
        GAME_ASSERT_FAIL();
    m_engineParticles.clear();
    m_otherParticles.clear();
    m_engineLight = nullptr;
    m_engineLightNode = nullptr;
}

float Engine::GetAutomaticIntensity() const
{
    const bool watched = IsWatched();
    if (m_speedBoostOn && watched)
        return 2.0f;
    const float top = GetMaxSpeed();
    const float base = top != 0.0f ? m_ship->Body().GetVelocity() * 0.75f / top + 0.25f : 0.05f;
    float floor = 0.25f;
    if (watched)
        floor = 0.05f;
    else
    {
        const IntroSystem* intro = IntroSystem::Get();
        const UniverseSystem* universe = UniverseSystem::Get();
        const Ship* player = universe->GetShip(intro->GetPlayerShipMID());
        const FactionSystem* factions = FactionSystem::Get();
        if (player && factions->AreMobilesHostile(player, m_ship))
            floor = 0.4f;
    }
    return std::max(std::min(base, 1.0f), floor);
}

void Engine::UpdateEngineEffects(float intensity)
{
    if (!m_ship)
        return;
    if (intensity == -1.0f)
        intensity = GetAutomaticIntensity();
    for (auto& entry : m_engineParticles)
    {
        Ogre::ParticleSystem* system = entry.first;
        const Ogre::ParticleSystem* tmpl = entry.second;
        float r = intensity;
        if (tmpl->getName() == kGasCloudTemplate)
            r = Ogre::Math::Clamp(r, 0.0f, 1.0f);
        const float k = std::max(r, m_minIntensityScale);
        const float width = tmpl->getDefaultWidth() * m_engineParticleScale * k;
        if (system->getDefaultWidth() == width &&
            system->getDefaultHeight() == tmpl->getDefaultHeight() * m_engineParticleScale * k)
            continue;
        system->setDefaultDimensions(width, tmpl->getDefaultHeight() * m_engineParticleScale * k);
        const unsigned short count = std::min(system->getNumAffectors(), tmpl->getNumAffectors());
        for (unsigned short i = 0; i < count; ++i)
        {
            Ogre::ParticleAffector* affector = system->getAffector(i);
            const Ogre::ParticleAffector* source = tmpl->getAffector(i);
            if (affector->getType() != kColourFader2)
                continue;
            if (source->getType() != kColourFader2)
            {
                GAME_ASSERT_FAIL();
                continue;
            }
            for (const char* parameter : kFaderParameters)
            {
                const float value = Ogre::StringConverter::parseReal(source->getParameter(parameter));
                affector->setParameter(parameter, Ogre::StringConverter::toString(value * k));
            }
        }
    }
    if (m_engineLight)
    {
        if (!m_ship->HasComponent(ShipComponent_Hull))
        {
            GAME_ASSERT_FAIL();
            return;
        }
        const Ogre::ColourValue colour = m_ship->GetHull()->GetEngineLightColour() * intensity;
        m_engineLight->setDiffuseColour(colour);
        m_engineLight->setSpecularColour(colour);
    }
    if (IsWatched())
        UpdateEngineHum();
}

void Engine::UpdateEngineHum()
{
    SoundSystem* sound = SoundSystem::Get();
    if (m_soundEngineHum.empty())
        return;
    float volume = 0.1f;
    float pitch = 1.0f;
    if (m_ship->Body().GetVelocity() != 0.0f)
    {
        const float steering = std::fabs(GetHeadingRateFraction()) + std::fabs(GetPitchRateFraction()) +
                               std::fabs(GetRollRateFraction()) + std::fabs(GetStrafeSpeedFraction());
        volume = std::min(GetThrustIntensity() * 0.4f + 0.1f + 0.15f * steering, 0.75f);
        pitch = volume * 0.5f + 0.8f;
    }
    // A ship watched only after entering its scene (a loaded save, a camera
    // switch) has no hum yet.
    if (!sound->IsSoundStreamActive(m_soundEngineHum))
        StartEngineHum();
    sound->SetSoundStreamVolume(m_soundEngineHum, SoundSystem::Group3D, volume);
    sound->SetSoundStreamPitch(m_soundEngineHum, pitch);
}

// --- Thrusters ------------------------------------------------------------------

void Engine::CreateThrusterParticles(Scene* scene, Ogre::SceneNode* shipNode)
{
    if (!scene || !shipNode)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    const bool watched = IsWatched();
    if (m_thrusterParticles || m_thrusterParticlesTemplate.empty() ||
        (scene->GetKind() == Scene::KindStellar && !watched))
        return;
    const std::string name = m_ship->GetDebugName() + ": Thrusters ";
    Ogre::SceneNode* node = nullptr;
    if (scene->Graph().HasSceneNode(name))
    {
        node = scene->Graph().GetSceneNode(name);
        if (node->getParentSceneNode() != shipNode)
        {
            GAME_ASSERT_FAIL();
            return;
        }
    }
    else
        node = shipNode->createChildSceneNode(name);
    m_thrusterParticles = scene->Graph().CreateParticleSystem(name, m_thrusterParticlesTemplate, node, 0, -1.0f);
    if (!m_thrusterParticles)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    m_thrusterParticles->Stop();
    m_thrusterParticles->GetSystem()->setRenderQueueGroup(80);
    if (watched)
        m_thrusterParticles->SetScale(1.5f);
    else if (scene->GetKind() == Scene::KindStation)
        m_thrusterParticles->SetScale(0.5f);
}

void Engine::DestroyThrusterParticles()
{
    if (!m_thrusterParticles)
        return;
    Ogre::SceneNode* node = m_thrusterParticles->GetSystem()->getParentSceneNode();
    particles::ParticleManager::Instance().Destroy(m_thrusterParticles);
    m_thrusterParticles = nullptr;
    if (node && node->getParentSceneNode())
        node->getParentSceneNode()->removeAndDestroyChild(node);
}

void Engine::FireThruster(int kind)
{
    if (!m_ship)
        return;
    if (!m_thrusterParticles)
        CreateThrusterParticles(GetShipScene(), m_ship->GetSceneNode());
    Ogre::Vector3 offset;
    Ogre::Vector3 direction;
    if (!m_thrusterParticles || !m_ship->HasComponent(ShipComponent_Hull) ||
        !m_ship->GetHull()->GetThruster(kind, offset, direction))
    {
        GAME_ASSERT_FAIL();
        return;
    }
    if (Ogre::SceneNode* node = m_thrusterParticles->GetSystem()->getParentSceneNode())
    {
        node->setPosition(offset);
        node->setOrientation(Ogre::Vector3::NEGATIVE_UNIT_Z.getRotationTo(direction));
    }
    m_thrusterParticles->Start();
    PlayThrusterSound(kind);
}

void Engine::PlayThrusterSound(int kind)
{
    // Many parked ships correct their drift at once: one puff sounds at a
    // time.
    const float now = TimeSystem::Get()->GetRealTime();
    if (s_timeLastThrusterSound >= 0.0f && now < s_timeLastThrusterSound + kThrusterSoundInterval)
        return;
    s_timeLastThrusterSound = now;
    SoundSystem* sound = SoundSystem::Get();
    Scene* scene = GetShipScene();
    if (!scene || !m_ship)
        return;
    if (IsWatched() && scene->GetKind() == Scene::KindStellar)
    {
        const float pan = kind == Flight_Left ? 0.6f : kind == Flight_Right ? -0.6f : 0.0f;
        sound->PlaySound2D(kThrusterSound, SoundSystem::Group3D, 0.6f, 0.35f, pan, true);
        return;
    }
    if (Ogre::SceneNode* node = m_ship->GetSceneNode())
        sound->PlaySound3DOnNode(kThrusterSound, node, scene->GetKind() == Scene::KindStation ? 1.4f : 10.0f,
                                 kThrusterPriority, 1.0f, false, SoundSystem::Group3D, -1.0f, -1.0f);
}

// --- Sounds -------------------------------------------------------------------

void Engine::StartEngineHum()
{
    SoundSystem* sound = SoundSystem::Get();
    if (m_soundEngineHum.empty())
        return;
    sound->PlaySoundStream(m_soundEngineHum, SoundSystem::Group3D, true, 0.1f);
    sound->SetSoundStreamPitch(m_soundEngineHum, 1.0f);
}

void Engine::StopEngineHum(float fadeSeconds)
{
    SoundSystem::Get()->StopSound(m_soundEngineHum, fadeSeconds);
}

void Engine::StartSpeedBoostSound()
{
    SoundSystem* sound = SoundSystem::Get();
    sound->PlaySoundStream(kBoostLoopSound, SoundSystem::Group3D, true, 0.8f);
    if (GameNow() - m_timeLastBoostStartSound >= 1.0f)
    {
        sound->PlaySound2D(kBoostStartSound, SoundSystem::Group3D, 0.7f, 0.7f, 0.0f, false);
        m_timeLastBoostStartSound = GameNow();
    }
}

void Engine::StopSpeedBoostSound(bool playEnd)
{
    SoundSystem* sound = SoundSystem::Get();
    sound->StopSound(kBoostLoopSound, 1.0f);
    if (playEnd && GameNow() - m_timeLastBoostEndSound >= 1.0f)
    {
        sound->PlaySound2D(kBoostEndSound, SoundSystem::Group3D, 0.7f, 0.7f, 0.0f, false);
        m_timeLastBoostEndSound = GameNow();
    }
}

void Engine::PlayLaunchSound()
{
    SoundSystem* sound = SoundSystem::Get();
    if (m_launchSoundId != 0 || !m_ship)
        return;
    if (IsWatched())
    {
        // Once for a launch: it is not started over while it plays.
        if (!sound->IsSoundStreamActive(kLaunchSound))
            sound->PlaySoundStream(kLaunchSound, SoundSystem::Group3D, false, 0.8f);
        return;
    }
    if (SoundOff())
        return;
    if (Ogre::SceneNode* node = m_ship->GetSceneNode())
        m_launchSoundId = sound->PlaySound3DOnNode(kLaunchSoundMono, node, 50.0f, 0.0f, 1.0f, false,
                                                   SoundSystem::Group3D, -1.0f, -1.0f);
}

void Engine::StopLaunchSound()
{
    SoundSystem::Get()->StopSound3D(m_launchSoundId, 3.0f);
    m_launchSoundId = 0;
}

void Engine::PlayLandingSound()
{
    if (SoundOff() || !m_ship || m_soundLanding.empty())
        return;
    if (Ogre::SceneNode* node = m_ship->GetSceneNode())
        m_landingSoundId = SoundSystem::Get()->PlaySound3DOnNode(m_soundLanding, node, 1000.0f, 0.5f, 0.3f, true,
                                                                 SoundSystem::Group3D, -1.0f, -1.0f);
}

void Engine::StopLandingSound()
{
    SoundSystem::Get()->StopSound3D(m_landingSoundId, 3.0f);
    m_landingSoundId = 0;
}

void Engine::PlayJumpEnterSound()
{
    if (!SoundOff() && m_ship)
        SoundSystem::Get()->PlaySound3DAt(m_soundJumpEnter, m_ship->GetPosition(), 3000.0f, 0.5f, 0.5f, false, -1.0f,
                                          -1.0f);
}

void Engine::PlayJumpExitSound()
{
    if (!SoundOff() && m_ship)
        SoundSystem::Get()->PlaySound3DAt(m_soundJumpExit, m_ship->GetPosition(), 3000.0f, 0.5f, 0.5f, false, -1.0f,
                                          -1.0f);
}

// --- Parked drift ---------------------------------------------------------------

void Engine::SetDockSpot(const Ogre::Vector3& position, const Ogre::Quaternion& orientation)
{
    m_dockedPosition = position;
    m_dockedOrientation = orientation;
}

void Engine::RandomizeDockedDrift()
{
    m_driftAngles = Ogre::Vector3(RandomSigned(0.0f, 2.0f), RandomSigned(0.0f, 2.0f), RandomSigned(0.0f, 2.0f));
    m_driftRates = Ogre::Vector3(RandomSigned(0.2f, 0.4f), RandomSigned(0.2f, 0.4f), RandomSigned(0.2f, 0.4f));
    m_driftScale = 1.0f;
}

void Engine::UpdateDockedDrift(float dt)
{
    // Roll, pitch and yaw, and the thrusters that push each back.
    static const int kAbove[] = {Flight_CounterClockwise, Flight_Up, Flight_Right};
    static const int kBelow[] = {Flight_Clockwise, Flight_Down, Flight_Left};
    for (int axis = 0; axis < 3; ++axis)
    {
        m_driftAngles[axis] += dt * m_driftRates[axis] * m_driftScale;
        if (m_driftAngles[axis] > 2.0f)
        {
            m_driftRates[axis] = MathUtil::RandomFloat(-0.4f, -0.2f);
            FireThruster(kAbove[axis]);
        }
        else if (m_driftAngles[axis] < -2.0f)
        {
            m_driftRates[axis] = MathUtil::RandomFloat(0.2f, 0.4f);
            FireThruster(kBelow[axis]);
        }
    }
}

void Engine::ApplyDockedPose()
{
    PhysicsSystem* physics = PhysicsSystem::Get();
    if (!m_ship || !m_ship->Body().GetActor())
        return;
    const Ogre::Quaternion roll(Ogre::Degree(m_driftAngles.x), Ogre::Vector3::NEGATIVE_UNIT_Z);
    const Ogre::Quaternion pitch(Ogre::Degree(m_driftAngles.y), Ogre::Vector3::UNIT_X);
    const Ogre::Quaternion yaw(Ogre::Degree(m_driftAngles.z), Ogre::Vector3::UNIT_Y);
    physics->SetMobilePositionAndOrientation(m_ship, m_dockedPosition, roll * pitch * yaw * m_dockedOrientation);
}
