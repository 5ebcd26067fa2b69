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
