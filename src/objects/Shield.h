#pragma once
#include <string>
#include <vector>

#include "objects/ShipComponent.h"

// The ship's shield: its "max_health" is the ship's maximum health, and it
// regenerates that health over time. It also names the physics description
// of the ship's actor.
class Shield : public ShipComponent
{
public:
    Shield() : ShipComponent(ShipComponent_Shield) {}
    Shield(const Shield& other) = default;

    void LoadXML(const XmlElement& element) override;
    void Update(float dt) override;
    void AddToScene(Scene* scene, Ogre::SceneNode* shipNode) override {}
    void RemoveFromScene() override {}
    void OnSceneCleared() override {}
    // Binds the ship's health to the shield: the maximum becomes max_health
    // (keeping the health fraction), and outside a saved game's loading the
    // health is filled. A shield without health only asserts: the ship
    // neither changes nor explodes.
    bool SetShip(Ship* ship) override;

    // The ship was hit: remembers when.
    void OnHit();
    // Adds the health regained since the last regeneration.
    void Regenerate();
    // The same while the ship is outside the current scene.
    void RegenerateInactive() { Regenerate(); }

    // The shield's bubble around the ship: 0.88 of the ship's bounding
    // radius. Targeting, docking, jumps and wormholes measure against it.
    static constexpr float kRadiusScale = 0.88f;
    float GetRadius() const;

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
    bool m_displayShield = true;
    std::vector<std::string> m_damageSounds;
};
