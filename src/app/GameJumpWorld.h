/*
 * Lets the jump and wormhole code reach ships, combat, physics, the story and the screens through
 * the JumpWorld interface alone, so that code need not know the systems behind it. Every override
 * is const and the class adds no data members: a call changes the ship or system it concerns, not
 * this object.
 */
#pragma once
#include "travel/JumpWorld.h"

// The game as the jump drive sees it.
class GameJumpWorld : public JumpWorld
{
public:
    // Makes the game's jump world the current one, once.
    static void Install();

    bool AreHostile(const Mobile* a, const Mobile* b) const override;
    float GetDockBeamRange(const Ship* ship) const override;
    bool IsTeleportDriveActive(const Ship* ship) const override;
    bool IsBeyondEveryJump(const Mobile* target) const override;
    bool TutorialAllowsJump(const Mobile* target, const Ship* ship) const override;
    bool IsFlightInstructionRunning() const override;
    float GetHealth(const Ship* ship) const override;
    void DamageShip(Ship* ship, float damage) const override;
    // One call serves both ways: true on entering jump space, false on leaving it.
    void SetInJumpSpace(Ship* ship, bool inJumpSpace) const override;
    void TurnShipTowards(Ship* ship, const Ogre::Quaternion& orientation, float fraction) const override;
    void SetShipOrientation(Ship* ship, const Ogre::Quaternion& orientation) const override;
    void OnPlayerJumpExit() const override;
    void OnWatchedShipEntersJumpSpace() const override;
    void SelectJumpDestination(const Ship* ship, MID destination) const override;
    bool IsPlayerShip(const Ship* ship) const override;
    bool IsInStellar(const Ship* ship) const override;
    // Unlike DamageShip, this places the hit at the zero vector and not at the ship.
    void DamageShipInTunnel(Ship* ship, float damage) const override;
    void PlayShipDamageSound(const Ship* ship, float volume) const override;
    void ShowTunnelDistortion(float level) const override;
    bool IsPilotedByPlayer(const Ship* ship) const override;
    void OnPlayerWormholeTravel(int stability) const override;
    Mobile* GetPlayerPerson() const override;
    void OnExitWormhole(Stellar* tunnel, Ship* ship) const override;
    void ClearPilotWormhole(Ship* ship) const override;
    void OnWatchedShipArrives(Ship* ship, Mobile* target) const override;
    bool IsInCurrentScene(const Ship* ship) const override;
    bool IsInTunnelSpace(const Ship* ship) const override;
    float GetShieldRadius(const Ship* ship) const override;
    // The points a and b are the two ends of the capsule's axis, so exchanging them makes no
    // difference.
    bool CapsuleTouchesShip(const Ship* ship, const Ogre::Vector3& a, const Ogre::Vector3& b,
                            float radius) const override;
    void DamageShipByBolt(Ship* ship, float damage) const override;
};
