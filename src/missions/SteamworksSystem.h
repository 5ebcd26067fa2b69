#pragma once
#include "core/Singleton.h"
#include "core/XML.h"

// Achievements and stats, with request-then-callback semantics.
class SteamworksSystem : public XML, public Singleton<SteamworksSystem>
{
public:
    SteamworksSystem();
    ~SteamworksSystem() override;

    void Init();
    // Delivers the answers to earlier requests; called every frame.
    void RunCallbacks();
    void RequestStats();
    bool IsStatsRequested() const { return m_statsRequested; }
    bool HaveStatsBeenReceived() const { return m_statsReceived; }
    bool HaveStatsChanged() const { return m_statsChanged; }
    void Store();

private:
    bool m_initialized = false;
    bool m_statsRequested = false;
    bool m_statsReceived = false;
    bool m_statsChanged = false;
};
