#include "travel/WormholeSystem.h"

#include "core/FieldReader.h"
#include "core/FieldWriter.h"
#include "core/LogSystem.h"

WormholeSystem::WormholeSystem() = default;

WormholeSystem::~WormholeSystem() = default;

void WormholeSystem::Init()
{
    LogMsg("WormholeSystem::Init", 3);
}

template <class Io>
void WormholeSystem::Fields(Io& io)
{
    io.Field("m_bIsPlayerOnPathToFinalBattle", m_isPlayerOnPathToFinalBattle, Omit(false));
    io.Field("m_nNumEnergyFluctuation", m_numEnergyFluctuation, Omit(0));
}

XmlElement WormholeSystem::SaveState()
{
    return FieldWriter<WormholeSystem>::Save(*this, "WormholeSystem");
}

void WormholeSystem::LoadState(const XmlElement& e)
{
    FieldReader::Load(*this, e);
}

void WormholeSystem::ResetState()
{
    m_isPlayerOnPathToFinalBattle = false;
    m_numEnergyFluctuation = 0;
}

namespace
{
// The difficulty factor (0.75 easy, 1 normal, 1.3 hard) joins once the
// difficulty settings exist; the game plays at normal difficulty.
constexpr float kDifficultyFactor = 1.0f;
}

float WormholeSystem::GetPassageTopSpeed(int stability) const
{
    static const float speeds[] = {0.0f, 1500.0f, 1750.0f, 2250.0f, 2000.0f};
    float speed = 0.0f;
    if (stability >= 1 && stability <= 4)
        speed = speeds[stability];
    else
        GAME_ASSERT_FAIL();
    return speed * kDifficultyFactor * (1.0f + 0.15f * static_cast<float>(m_numEnergyFluctuation));
}

float WormholeSystem::GetPassageAcceleration(int stability) const
{
    static const float accelerations[] = {100.0f, 75.0f, 150.0f, 200.0f, 75.0f};
    float acceleration = 100.0f;
    if (stability >= 1 && stability <= 4)
        acceleration = accelerations[stability];
    else
        GAME_ASSERT_FAIL();
    return acceleration * kDifficultyFactor * (1.0f + 0.15f * static_cast<float>(m_numEnergyFluctuation));
}
