#include "travel/WormholeSystem.h"

#include "core/LogSystem.h"

WormholeSystem::WormholeSystem() = default;

WormholeSystem::~WormholeSystem() = default;

void WormholeSystem::Init()
{
    LogMsg("WormholeSystem::Init", 3);
}

XmlElement WormholeSystem::SaveState()
{
    XmlElement e = XmlElement::Create("WormholeSystem");
    if (m_bIsPlayerOnPathToFinalBattle)
        WriteBool(e, "m_bIsPlayerOnPathToFinalBattle", true);
    if (m_nNumEnergyFluctuation != 0)
        WriteInt(e, "m_nNumEnergyFluctuation", m_nNumEnergyFluctuation);
    return e;
}

void WormholeSystem::LoadState(const XmlElement& e)
{
    ReadBool(e, "m_bIsPlayerOnPathToFinalBattle", m_bIsPlayerOnPathToFinalBattle, false);
    ReadInt(e, "m_nNumEnergyFluctuation", m_nNumEnergyFluctuation, false);
}

void WormholeSystem::Reset()
{
    m_bIsPlayerOnPathToFinalBattle = false;
    m_nNumEnergyFluctuation = 0;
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
    return speed * kDifficultyFactor * (1.0f + 0.15f * static_cast<float>(m_nNumEnergyFluctuation));
}

float WormholeSystem::GetPassageAcceleration(int stability) const
{
    static const float accelerations[] = {100.0f, 75.0f, 150.0f, 200.0f, 75.0f};
    float acceleration = 100.0f;
    if (stability >= 1 && stability <= 4)
        acceleration = accelerations[stability];
    else
        GAME_ASSERT_FAIL();
    return acceleration * kDifficultyFactor * (1.0f + 0.15f * static_cast<float>(m_nNumEnergyFluctuation));
}
