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
    // Top speed and acceleration of a ship in a wormhole passage of that
    // stability (1 Stable, 2 Fluctuating, 3 Chaotic, 4 AlienStellar); each
    // energy fluctuation so far adds 15 %.
    float GetPassageTopSpeed(int stability) const;
    float GetPassageAcceleration(int stability) const;
    bool IsPlayerOnPathToFinalBattle() const { return m_bIsPlayerOnPathToFinalBattle; }
    void SetPlayerOnPathToFinalBattle(bool onPath) { m_bIsPlayerOnPathToFinalBattle = onPath; }

private:
    bool m_bIsPlayerOnPathToFinalBattle = false;
    int m_nNumEnergyFluctuation = 0;
};
