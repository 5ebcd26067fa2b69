#pragma once
#include <OgreQuaternion.h>

#include "core/XML.h"

class Mobile;
class Ship;
class Stellar;

// What the jump drive asks of the rest of the game: the factions, the story
// and the flight instruction, damage, physics and accomplishments, which all
// sit above travel. The game implements it (app/GameJumpWorld.h); Get() is
// that implementation while it exists, null before and after.
class JumpWorld
{
public:
    static JumpWorld* Get() { return s_current; }

    JumpWorld(const JumpWorld&) = delete;
    JumpWorld& operator=(const JumpWorld&) = delete;

    virtual bool AreHostile(const Mobile* a, const Mobile* b) const = 0;
    // The reach of the ship's docking beam; 0 without a dock.
    virtual float GetDockBeamRange(const Ship* ship) const = 0;
    virtual bool IsTeleportDriveActive(const Ship* ship) const = 0;
    // Whether the story keeps the target beyond every jump's reach.
    virtual bool IsBeyondEveryJump(const Mobile* target) const = 0;
    // Whether the flight instruction lets the ship jump there (it says why
    // not itself).
    virtual bool TutorialAllowsJump(const Mobile* target, const Ship* ship) const = 0;
    // While the flight instructor's lesson runs, the player keeps his jump.
    virtual bool IsFlightInstructionRunning() const = 0;
    // What the ship has left of its health; 0 without a record of it.
    virtual float GetHealth(const Ship* ship) const = 0;
    // Energy damage at the ship's position, from nobody.
    virtual void DamageShip(Ship* ship, float damage) const = 0;
    // Out of jump space the ship collides again; in it, it meets nothing.
    virtual void SetInJumpSpace(Ship* ship, bool inJumpSpace) const = 0;
    // Turns the ship that fraction of the way towards the orientation.
    virtual void TurnShipTowards(Ship* ship, const Ogre::Quaternion& orientation, float fraction) const = 0;
    virtual void SetShipOrientation(Ship* ship, const Ogre::Quaternion& orientation) const = 0;
    // The player's ship has come out of a jump.
    virtual void OnPlayerJumpExit() const = 0;
    // The watched ship's countdown is over and it goes into jump space: the
    // HUD lets go of its target and the fleet's calls to jump are dropped.
    virtual void OnWatchedShipEntersJumpSpace() const = 0;
    // The player's ship came out of a jump by its destination: that becomes
    // his target, unless it is a hostile station.
    virtual void SelectJumpDestination(const Ship* ship, MID destination) const = 0;
    // The ship is the player's: the one he steers.
    virtual bool IsPlayerShip(const Ship* ship) const = 0;
    // Whether the ship's scene is a star system.
    virtual bool IsInStellar(const Ship* ship) const = 0;

    // --- Wormhole tunnels ------------------------------------------------------
    // Energy damage from a tunnel's wall, from nobody and at no place.
    virtual void DamageShipInTunnel(Ship* ship, float damage) const = 0;
    // One of the ship's damage sounds, heard by the player.
    virtual void PlayShipDamageSound(const Ship* ship, float volume) const = 0;
    // How strongly the watched ship's view shakes, 0 to 1.
    virtual void ShowTunnelDistortion(float level) const = 0;
    // The player's own character flies the ship, aboard it.
    virtual bool IsPilotedByPlayer(const Ship* ship) const = 0;
    // The player came through a passage of that stability.
    virtual void OnPlayerWormholeTravel(int stability) const = 0;
    // The player's own character; null when there is none.
    virtual Mobile* GetPlayerPerson() const = 0;
    // The ship left the tunnel space: the story collapses a passage that
    // was not to last.
    virtual void OnExitWormhole(Stellar* tunnel, Ship* ship) const = 0;
    // The pilot of the ship no longer makes for a wormhole.
    virtual void ClearPilotWormhole(Ship* ship) const = 0;
    // The watched ship came out of a jump by the target: the lead of its
    // fleet explains wormholes, or on the way home the docking at the
    // player's start station.
    virtual void OnWatchedShipArrives(Ship* ship, Mobile* target) const = 0;

    // --- Jump space --------------------------------------------------------------
    // Whether the ship's scene is the one on screen, and whether it is a
    // wormhole's tunnel space.
    virtual bool IsInCurrentScene(const Ship* ship) const = 0;
    virtual bool IsInTunnelSpace(const Ship* ship) const = 0;
    // The radius of the ship's shield; 0 without one.
    virtual float GetShieldRadius(const Ship* ship) const = 0;
    // Whether the capsule from a to b of that radius touches the ship's
    // shapes.
    virtual bool CapsuleTouchesShip(const Ship* ship, const Ogre::Vector3& a, const Ogre::Vector3& b,
                                    float radius) const = 0;
    // A lightning bolt's energy damage at the ship's position, from nobody.
    virtual void DamageShipByBolt(Ship* ship, float damage) const = 0;

protected:
    JumpWorld() { s_current = this; }
    virtual ~JumpWorld() { s_current = nullptr; }

private:
    static inline JumpWorld* s_current = nullptr;
};
