#pragma once
#include "core/SavedSystem.h"
#include "core/Singleton.h"
#include "core/XML.h"

// New-game set-up.
class IntroSystem : public XML, public SavedSystem, public Singleton<IntroSystem>
{
public:
    IntroSystem();
    ~IntroSystem() override;

    void Init();

    // The saved state: the player's person and ship.
    XmlElement SaveState() override;
    void LoadState(const XmlElement& element) override;
    void ResetState() override;
    template <class Io>
    void Fields(Io& io);
    MID GetPlayerMID() const { return m_playerMID; }
    MID GetPlayerShipMID() const { return m_playerShipMID; }
    void SetPlayerMIDs(MID person, MID ship);
    // Set while the player's person and ship are being made.
    bool IsCreatingPlayer() const { return m_creatingPlayer; }
    void SetCreatingPlayer(bool creating) { m_creatingPlayer = creating; }

private:
    MID m_playerMID = 0;
    MID m_playerShipMID = 0;
    bool m_creatingPlayer = false;
};
