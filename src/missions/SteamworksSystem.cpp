#include "missions/SteamworksSystem.h"

#include "core/LogSystem.h"

SteamworksSystem::SteamworksSystem() = default;

SteamworksSystem::~SteamworksSystem() = default;

void SteamworksSystem::Init()
{
    LogMsg("SteamworksSystem::Init", 3);
    m_initialized = true;
}

void SteamworksSystem::RunCallbacks()
{
    // Stats kept on this machine answer at once.
    if (m_statsRequested && !m_statsReceived)
        m_statsReceived = true;
}

void SteamworksSystem::RequestStats()
{
    if (!m_initialized)
    {
        LogMsg("SteamworksSystem::RequestStats: not loaded", 2);
        return;
    }
    LogMsg("SteamworksSystem::RequestStats: calling RequestCurrentStats", 2);
    m_statsRequested = true;
}

void SteamworksSystem::Store()
{
    m_statsChanged = false;
}
