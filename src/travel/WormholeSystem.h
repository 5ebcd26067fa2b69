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
    template <class Io>
    void Fields(Io& io);
    bool IsPlayerOnPathToFinalBattle() const { return m_isPlayerOnPathToFinalBattle; }
    void SetPlayerOnPathToFinalBattle(bool onPath) { m_isPlayerOnPathToFinalBattle = onPath; }

private:
    bool m_isPlayerOnPathToFinalBattle = false;
    int m_numEnergyFluctuation = 0;
};
