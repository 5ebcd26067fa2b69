/*
 * Turns a held trigger into timed pairs of shots and runs the charge-up sound. SetCharging records
 * when the trigger changes, and Update acts on that state: while charging it checks jump, energy
 * and delay before CombatSystem fires, and after a release it fades the sound. The times are game
 * times, with -1 as the starting value.
 */
#include "objects/Beam.h"

#include "combat/CombatSystem.h"
#include "core/FieldCopier.h"
#include "core/FieldReader.h"
#include "core/LogSystem.h"
#include "core/TimeSystem.h"
#include "objects/EnergyBank.h"
#include "objects/Hull.h"
#include "objects/Ship.h"
#include "render/CameraSystem.h"
#include "sound/SoundSystem.h"

// The link is a plain pointer to the copied beam, which must outlive this one for GetTemplate to
// stay usable.
Beam::Beam(const Beam& other) : ShipComponent(other), m_template(&other)
{
    FieldCopier::Copy(*this, other);
}

template <class Io>
void Beam::Fields(Io& io)
{
    io.Record("weapon_stats", m_weaponStats, kRequired);
}

void Beam::LoadXML(const XmlElement& e)
{
    ShipComponent::LoadXML(e);
    FieldReader::Load(*this, e);
    m_weaponStats.SetName(m_name);
}

bool Beam::FiredWithin(float seconds) const
{
    // A shot at 10 counts as within 2 seconds until just before 12; at exactly 12 it no longer
    // does.
    return m_timeLastShot + seconds > GameNow();
}

float Beam::GetFireDelay() const
{
    float delay = m_weaponStats.GetFireDelay();
    // The accelerator divides the delay, so 2.7 seconds become 2.
    if (m_ship && m_ship->HasExperimentalTech(ShipTech_BeamAccelerator))
        delay /= kAcceleratorFactor;
    return delay;
}

bool Beam::IsWatched() const
{
    if (!m_ship)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    return CameraSystem::Get()->IsWatching(m_ship);
}

void Beam::SetCharging(bool charging)
{
    // Repeated calls with the same state must not restart the sound or move the recorded times.
    if (charging == m_charging)
        return;
    m_charging = charging;
    if (!charging)
    {
        m_timeChargeStop = GameNow();
        return;
    }
    m_timeChargeStart = GameNow();
    m_timeChargeStop = -1.0f;
    m_chargeSoundStopped = false;
    if (IsWatched())
        SoundSystem::Get()->PlaySoundStream(kChargeUpSound, 1, false, 0.75f);
}

void Beam::FadeChargeSound()
{
    SoundSystem::Get()->StopSound(kChargeUpSound, kChargeSoundFade);
    m_chargeSoundStopped = true;
}

void Beam::Update(float dt)
{
    if (!m_ship)
        return;
    if (!m_charging)
    {
        // After a release at 10 the sound fades on the first watched update past 10.35; the flag
        // then keeps the fade from being asked for again.
        if (!m_chargeSoundStopped && GameNow() > m_timeChargeStop + kChargeSoundGrace && IsWatched())
            FadeChargeSound();
        return;
    }
    if (m_ship->IsJumpEngaged())
        return;
    auto* bank = static_cast<EnergyBank*>(m_ship->GetComponent(ShipComponent_EnergyBank));
    if (!bank)
        return;
    const float cost = 2.0f * m_weaponStats.GetEnergyCost();
    if (!bank->HasEnergy(cost))
        return;
    const float now = GameNow();
    // Energy was only checked so far; it is spent after this test, so waiting out the delay costs
    // nothing.
    if (now < m_timeLastShot + GetFireDelay())
        return;
    m_timeLastShot = now;
    bank->UseEnergy(cost);

    // The muzzles: the first two beam hooks of the hull, else a point to
    // each side ahead of the ship's middle.
    const float r = m_ship->GetBoundingRadius();
    // For a bounding radius of 50 these points lie at x 12 and -12 and z -60.
    Ogre::Vector3 left(12.0f, 0.0f, -1.2f * r);
    Ogre::Vector3 right(-12.0f, 0.0f, -1.2f * r);
    if (auto* hull = static_cast<Hull*>(m_ship->GetComponent(ShipComponent_Hull)))
    {
        const std::vector<Ogre::Vector3>& hooks = hull->GetBeamHooks();
        // A lone hook is not enough for a pair, so both default points stay in use.
        if (hooks.size() > 1)
        {
            left = hooks[0];
            right = hooks[1];
        }
    }
    CombatSystem::Get()->FireBeam(this, left, right);
}

void Beam::OnExplode()
{
    // An idle beam keeps its earlier stop time, from which the sound's grace period is counted.
    if (!m_charging)
        return;
    m_charging = false;
    m_timeChargeStop = GameNow();
}

void Beam::RemoveFromScene()
{
    if (m_ship && CameraSystem::Get()->IsWatching(m_ship))
        FadeChargeSound();
    m_charging = false;
}
