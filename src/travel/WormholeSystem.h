#pragma once
#include "core/Singleton.h"
#include "core/XML.h"

// Wormholes.
class WormholeSystem : public XML, public Singleton<WormholeSystem>
{
public:
    WormholeSystem();
    ~WormholeSystem() override;

    void Init();

    // The saved state: the way to the final battle and the energy fluctuations.
    XmlElement SaveState();
    void LoadState(const XmlElement& element);
    void Reset();
    bool IsPlayerOnPathToFinalBattle() const { return m_bIsPlayerOnPathToFinalBattle; }
    void SetPlayerOnPathToFinalBattle(bool onPath) { m_bIsPlayerOnPathToFinalBattle = onPath; }

private:
    bool m_bIsPlayerOnPathToFinalBattle = false;
    int m_nNumEnergyFluctuation = 0;
};
