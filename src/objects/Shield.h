#pragma once
#include <string>
#include <vector>

#include "objects/ShipComponent.h"

namespace Ogre
{
class Entity;
}

// The ship's shield: its "max_health" is the ship's maximum health, and it
// regenerates that health over time. A bubble around the ship pulses for half
// a second after each hit. It also names the physics description of the
// ship's actor.
class Shield : public ShipComponent
{
public:
    Shield() : ShipComponent(ShipComponent_Shield) {}
    // A copy of a template, without a bubble (a template never has one).
    Shield(const Shield& other);
    // A shield still holding its bubble asserts.
    ~Shield() override;

    void LoadXML(const XmlElement& element) override;
    template <class Io>
    void Fields(Io& io);
    void Update(float dt) override;
    // Hides the bubble.
    void OnExplode() override;
    // Makes the bubble (CreateShieldEntity).
    void AddToScene(Scene* scene, Ogre::SceneNode* shipNode) override;
    void RemoveFromScene() override;
    void OnSceneCleared() override { m_entity = nullptr; }
    // Binds the ship's health to the shield: the maximum becomes max_health
    // (keeping the health fraction), and outside a saved game's loading the
    // health is filled; the ship's damage sounds become the shield's. A
    // shield without health is named in the log and changes nothing: the
    // ship neither changes nor explodes.
    bool SetShip(Ship* ship) override;

    // The ship was hit: remembers when and shows the bubble.
    void OnHit();
    // Shows or hides the bubble, if there is one.
    void SetVisible(bool visible);
    // The bubble around the ship's node: the mesh (or the default sphere
    // sized to the ship), hidden until a hit unless always visible.
    void CreateShieldEntity(Ogre::SceneNode* shipNode);
    // The bubble's 0 -> 1 -> 0 pulse after the last hit, as the shader
    // constant "fade".
    void UpdateFade();
    Ogre::Entity* GetEntity() const { return m_entity; }
    // Seconds the bubble shows after a hit.
    static constexpr float kFadePeriod = 0.5f;
    // A battleship that is not alien regenerates only this long after its
    // last damage.
    static constexpr float kBattleshipRegenDelay = 20.0f;
    // A station's regeneration per rank of the player.
    static constexpr float kStationRegenPerRank = 0.35f;
    static constexpr const char* kDefaultMesh = "EnergyShield.mesh";
    // Adds the health regained since the last regeneration.
    void Regenerate();
    // The same while the ship is outside the current scene.
    void RegenerateInactive() { Regenerate(); }

    // The shield's bubble around the ship: 0.88 of the ship's bounding
    // radius. Targeting, docking, jumps and wormholes measure against it.
    static constexpr float kRadiusScale = 0.88f;
    float GetRadius() const;
    // The bubble's radius around a ship of that bounding radius.
    static float RadiusAround(float boundingRadius) { return boundingRadius * kRadiusScale; }

    const std::string& GetMesh() const { return m_mesh; }
    const std::string& GetPhysics() const { return m_physics; }
    float GetPhysicsScale() const { return m_physicsScale; }
    bool IsAlwaysVisible() const { return m_alwaysVisible; }
    int GetMaxHealth() const { return m_maxHealth; }
    void SetMaxHealth(int maxHealth) { m_maxHealth = maxHealth; }
    float GetRegenPerSec() const { return m_regenPerSec; }
    float GetLastRegenTime() const { return m_timeLastRegen; }
    void SetLastRegenTime(float time) { m_timeLastRegen = time; }
    float GetTimeLastHit() const { return m_timeLastHit; }
    bool GetDisplayShield() const { return m_displayShield; }
    const std::vector<std::string>& GetDamageSounds() const { return m_damageSounds; }

private:
    std::string m_mesh;
    std::string m_physics;
    float m_physicsScale = 1.0f;
    bool m_alwaysVisible = false;
    int m_maxHealth = 0;
    float m_regenPerSec = 0.0f;
    float m_timeLastRegen = -1.0f;
    float m_timeLastHit = -1.0f;
    Ogre::Entity* m_entity = nullptr;
    bool m_displayShield = true;
    std::vector<std::string> m_damageSounds;
};
