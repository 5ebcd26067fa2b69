#pragma once
#include <OgreVector.h>

#include "core/SavedSystem.h"
#include "core/Singleton.h"
#include "core/XML.h"

class Mobile;
class Ship;

// The jump drive: a ship asks to jump to an object of its star system, counts
// down for eight seconds (aloud for the ship the camera follows), races there
// at jump speed and drops out near it, shaken by the energy fluctuations of
// the galaxy. Also the jump effects.
class JumpSystem : public XML, public SavedSystem, public Singleton<JumpSystem>
{
public:
    JumpSystem();
    ~JumpSystem() override;

    void Init();
    void Update(float dt);
    // Advances a ship's pending or engaged jump (countdown, engage, travel,
    // exit).
    void UpdateShipJump(Ship* ship, float dt);
    // The flash of a ship entering or leaving jump space, with the engine's
    // jump sound.
    void CreateJumpFlash(Ship* ship, bool entering);
    // The ship asks to jump to a target of its scene: true when the jump is
    // initiated toward it; a refusal is told only to the ship the camera
    // follows.
    bool RequestJump(Mobile* target, Ship* ship);
    // Ends the ship's countdown: its next update engages the jump.
    void EngageJump(Ship* ship);
    // Drops a pending jump; false once it has engaged (or without one).
    bool CancelJump(Ship* ship);
    // The ship comes out of jump space near its destination.
    void ExitJump(Ship* ship);
    // How near a jump to the target may end (and how near the ship may
    // already be): the target's size and what guards it.
    float GetMinJumpDistance(const Ship* ship, MID target) const;
    float GetMinJumpDistanceSquared(const Ship* ship, MID target) const;
    // Whether the ship is farther from the target than 10000 beyond where a
    // jump to it would stop: only then is a jump worth it.
    bool IsBeyondJumpThreshold(Mobile* ship, Mobile* target) const;

    // The galaxy's energy grows more restless (up to three times): jumps and
    // bolts hurt more.
    void AddEnergyFluctuation();
    int GetNumEnergyFluctuations() const { return m_nNumEnergyFluctuation; }
    float GetBoltDamage() const;
    void SetLightningBoltDamage(float damage) { m_lightningBoltDamage = damage; }
    float GetLightningBoltSpeed() const { return m_lightningBoltSpeed; }
    void SetLightningBoltSpeed(float speed) { m_lightningBoltSpeed = speed; }
    void SetBoltIntervalRange(float shortest, float longest);
    // A landing the demo does not allow: the player's ship is put back there.
    void RequestDemoRefusal(const Ogre::Vector3& position);

    XmlElement SaveState() override;
    void LoadState(const XmlElement& element) override;
    void ResetState() override { Reset(); }
    // The scene is left: the countdown and the effects of the followed ship
    // end with it.
    void OnSceneChange();
    // Before a game is loaded: as a scene change, and the galaxy calm again.
    void Reset();

    template <class Io>
    void Fields(Io& io);

private:
    void UpdateCountdown(Ship* ship, float dt);

    bool m_demoRefusalPending = false;
    Ogre::Vector3 m_demoRefusalPosition = Ogre::Vector3::ZERO;
    int m_countdownStep = -1;
    Ogre::Vector3 m_dirCylinderPeriphery = Ogre::Vector3::ZERO;
    float m_timeStartFade = -1.0f;
    float m_timeCreateNextLightningBolt = -1.0f;
    float m_lightningBoltSpeed = 3000.0f;
    float m_secLightningBoltCreateMin = 0.4f;
    float m_secLightningBoltCreateMax = 0.8f;
    float m_lightningBoltDamage = 5.0f;
    int m_nNumEnergyFluctuation = 0;
};
