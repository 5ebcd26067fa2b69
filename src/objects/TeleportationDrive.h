#pragma once
#include "objects/ShipComponent.h"

// Takes the player's own ship home: once activated toward a destination ship
// it counts eleven seconds down aloud and then moves the ship into the
// hangar of its home station. Cancelled from the controls, or when the ship
// explodes or leaves its scene.
class TeleportationDrive : public ShipComponent
{
public:
    TeleportationDrive() : ShipComponent(ShipComponent_TeleportationDrive) {}
    TeleportationDrive(const TeleportationDrive& other) = default;

    // "m_tmActivated", "m_midDestination", "m_nCountDownStep" (optional).
    void LoadXML(const XmlElement& element) override;
    template <class Io>
    void Fields(Io& io);
    // The countdown, one sound per frame at most, and the teleport.
    void Update(float dt) override;
    void OnExplode() override { Cancel(); }
    void AddToScene(Scene* scene, Ogre::SceneNode* shipNode) override {}
    void RemoveFromScene() override { Cancel(); }
    void OnSceneCleared() override { Cancel(); }

    // Starts the countdown toward the destination ship, unless the ship may
    // not teleport now (the player is told why).
    void Activate(MID destination);
    // Aborts a running countdown with its abort sound.
    void Cancel();
    // Moves the ship to the destination's hangar, or ends the countdown when
    // the destination is gone.
    void Teleport();
    bool IsActive() const { return m_midDestination != 0; }

    float GetActivationTime() const { return m_tmActivated; }
    void SetActivationTime(float time) { m_tmActivated = time; }
    MID GetDestination() const { return m_midDestination; }
    void SetDestination(MID destination) { m_midDestination = destination; }
    int GetCountdownStep() const { return m_nCountDownStep; }
    void SetCountdownStep(int step) { m_nCountDownStep = step; }

    static constexpr float kCountdownSeconds = 11.0f;
    static constexpr const char* kCountdownStream = "jump/SpaceShip 8004_33.ogg";
    static constexpr const char* kLastSecondsStream = "jump/SpaceShip 8004_44.ogg";
    // Only the stellars of the home galaxy lie near enough to home.
    static constexpr const char* kHomeGalaxy = "Virgo";

private:
    bool IsPlayerShip() const;
    void Idle();

    float m_tmActivated = -1.0f;
    MID m_midDestination = 0;
    int m_nCountDownStep = 0;
};
