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
