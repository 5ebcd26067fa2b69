#pragma once
#include <list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <OgreVector.h>

#include "core/SavedSystem.h"
#include "core/Singleton.h"
#include "core/XML.h"

namespace Ogre
{
class BillboardChain;
class BillboardSet;
class Entity;
class Pass;
class SceneManager;
class SceneNode;
class TextureUnitState;
}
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
    // jump sound: a billboard that swells for 0.3 s and shrinks for 0.3 s.
    void CreateJumpFlash(Ship* ship, bool entering);
    void UpdateJumpFlashes(float dt);
    void DestroyJumpFlashes();

    // --- The look of jump space around the followed ship ----------------------
    // Two textured cylinders enclose the ship's path while it jumps: they
    // glow up as the jump engages, scroll faster and faster and fade out over
    // a second after the exit.
    void CreateJumpCylinder();
    void DestroyJumpCylinder();
    void ShowJumpCylinder(bool show);
    void UpdatePlayerJump(float dt, Ship* ship);
    // Lightning bolts form ahead on the cylinder's wall, race towards the
    // ship, crackle as they pass and may strike its shield.
    void UpdateLightning(Ship* ship, float dt);
    void DestroyLightningBolts();
    // The cylinders' radius and how far ahead the bolts form.
    static constexpr float kCylinderRadius = 160.0f;
    static constexpr float kBoltStartDistance = 9000.0f;
    // What the effects are made of, for the tests and the screenshots.
    Ogre::SceneNode* GetInnerCylinderNode() const { return m_innerNode; }
    Ogre::SceneNode* GetOuterCylinderNode() const { return m_outerNode; }
    size_t GetNumLightningBolts() const { return m_bolts.size(); }
    size_t GetNumJumpFlashes() const { return m_flashes.size(); }
    // The ship asks to jump to a target of its scene: true when the jump is
    // initiated toward it; a refusal is told only to the ship the camera
    // follows.
    bool RequestJump(Mobile* target, Ship* ship);
    // Ends the ship's countdown: its next update engages the jump.
    void EngageJump(Ship* ship);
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
    // One bolt: its chains (the main chain, then one per branch), where it
    // is and where it was a frame ago, its angles on the wall and its flares.
    struct LightningBolt
    {
        Ogre::BillboardChain* chain = nullptr;
        Ogre::SceneNode* node = nullptr;
        float timeCreated = 0.0f;
        float startAngle = 0.0f;
        float endAngle = 0.0f;
        float spin = 0.0f;
        float distance = kBoltStartDistance;
        float previousDistance = kBoltStartDistance;
        float width = 25.0f;
        bool hit = false;
        bool soundPlayed = false;
        std::vector<Ogre::Vector3> jitter;
        struct Branch
        {
            float position;
            float angle;
            float width;
        };
        std::vector<Branch> branches;
        std::vector<std::pair<Ogre::Entity*, Ogre::SceneNode*>> flares;
    };
    struct JumpFlash
    {
        Ogre::BillboardSet* set = nullptr;
        float timeCreated = 0.0f;
    };

    void UpdateCountdown(Ship* ship, float dt);
    Ogre::SceneManager* CurrentSceneManager() const;
    void CreateLightningBolt(Ogre::SceneManager* manager);
    void PlaceLightningBolt(LightningBolt& bolt) const;
    void HitTestLightningBolt(LightningBolt& bolt, Ship* ship);
    void DestroyLightningBolt(LightningBolt& bolt);
    void SetCylinderGlow(float glow);
    Ogre::Vector3 WallPoint(const Ogre::Vector3& centre, float degrees) const;

    Ogre::SceneNode* m_innerNode = nullptr;
    Ogre::Entity* m_innerEntity = nullptr;
    Ogre::Pass* m_innerPass = nullptr;
    Ogre::TextureUnitState* m_innerUnit = nullptr;
    Ogre::SceneNode* m_outerNode = nullptr;
    Ogre::Entity* m_outerEntity = nullptr;
    Ogre::Pass* m_outerPass = nullptr;
    Ogre::TextureUnitState* m_outerUnit = nullptr;
    std::list<LightningBolt> m_bolts;
    int m_boltCounter = 0;
    std::list<JumpFlash> m_flashes;
    int m_flashCounter = 0;
    float m_lastFlashEngineEffect = -1.0f;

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
