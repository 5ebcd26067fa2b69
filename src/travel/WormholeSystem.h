#pragma once
#include "core/SavedSystem.h"
#include "core/Singleton.h"
#include "core/XML.h"

// Wormholes.
class WormholeSystem : public XML, public SavedSystem, public Singleton<WormholeSystem>
{
public:
    WormholeSystem();
    ~WormholeSystem() override;

    void Init();

    // The saved state: the way to the final battle and the energy fluctuations.
    XmlElement SaveState() override;
    void LoadState(const XmlElement& element) override;
    void ResetState() override;
    // Top speed and acceleration of a ship in a wormhole passage of that
    // stability (1 Stable, 2 Fluctuating, 3 Chaotic, 4 AlienStellar); each
    // energy fluctuation so far adds 15 %.
    float GetPassageTopSpeed(int stability) const;
    float GetPassageAcceleration(int stability) const;
    template <class Io>
    void Fields(Io& io);
    // Energy fluctuations so far; each widens a stable passage.
    int GetNumEnergyFluctuations() const { return m_numEnergyFluctuation; }
    bool IsPlayerOnPathToFinalBattle() const { return m_isPlayerOnPathToFinalBattle; }
    void SetPlayerOnPathToFinalBattle(bool onPath) { m_isPlayerOnPathToFinalBattle = onPath; }

private:
    bool m_isPlayerOnPathToFinalBattle = false;
    int m_numEnergyFluctuation = 0;
};
