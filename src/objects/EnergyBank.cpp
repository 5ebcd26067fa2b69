#include "objects/EnergyBank.h"

#include <OgreMath.h>

#include "core/FieldReader.h"
#include "objects/Beam.h"
#include "objects/Reactor.h"
#include "objects/Ship.h"
#include "render/CameraSystem.h"
#include "sound/SoundSystem.h"

namespace
{
// A beam that fired this recently is waiting for the refill.
constexpr float kBeamRecentSeconds = 20.0f;
constexpr float kLowFraction = 0.8f;
}

template <class Io>
void EnergyBank::Fields(Io& io)
{
    io.Field("max_energy", m_maxEnergy, kRequired);
}

void EnergyBank::LoadXML(const XmlElement& e)
{
    ShipComponent::LoadXML(e);
    FieldReader::Load(*this, e);
    m_energy = static_cast<float>(m_maxEnergy);
}

void EnergyBank::SetEnergy(float energy)
{
    GAME_ASSERT(static_cast<int>(energy) <= m_maxEnergy);
    m_energy = energy;
}

bool EnergyBank::IsFull() const
{
    return Ogre::Math::RealEqual(m_energy, static_cast<float>(m_maxEnergy), 1.1920929e-7f);
}

float EnergyBank::GetEnergyFraction() const
{
    return m_maxEnergy != 0 ? m_energy / static_cast<float>(m_maxEnergy) : 0.0f;
}

void EnergyBank::Update(float dt)
{
    if (!m_ship)
        return;
    Reactor* reactor = m_ship->GetReactor();
    if (!reactor || IsFull())
        return;
    if (GetEnergyFraction() < kLowFraction)
        m_low = true;
    m_energy += reactor->GetRegenPerSec() * dt;
    m_energy = Ogre::Math::Clamp(m_energy, 0.0f, static_cast<float>(m_maxEnergy));

    CameraSystem* cameras = CameraSystem::Get();
    if (!cameras->IsWatching(m_ship) || !IsFull() || !m_low)
        return;
    Beam* beam = m_ship->GetBeam();
    if (beam && beam->FiredWithin(kBeamRecentSeconds))
        SoundSystem::Get()->PlaySound2D(kRefillBeep, SoundSystem::Group3D, 0.8f, 0.25f, 0.0f, true);
    m_low = false;
}
