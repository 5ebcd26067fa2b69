#pragma once
#include <memory>

#include "world/Decor.h"

class GalaxyHologram;

// A holographic table in a station: above it floats a slowly turning model
// of the home galaxy, which always faces the camera about the vertical.
class Projector : public Decor
{
public:
    // Where the hologram floats above the table, and how it is shown.
    static inline const Ogre::Vector3 kHologramOffset{0.0f, 4.0f, 0.0f};
    static constexpr float kModelTiltDegrees = -45.0f;
    static constexpr float kModelScale = 0.1f;
    // The galaxy turns this many degrees a second about its own vertical.
    static constexpr float kTurnDegreesPerSecond = -10.0f;
    // Reach of the projector's trigger.
    static constexpr float kTriggerRadius = 5.0f;
    static inline const std::string kGalaxy = "Virgo";

    Projector();
    ~Projector() override;

    // The table, then the hologram above it with a new galaxy model.
    void CreateGraphics(Scene* scene, bool forceNode) override;
    // Turns the hologram towards the camera and the galaxy about itself.
    void Update(float dt) override;
    // Clears the galaxy model; with cleared (the scene manager is gone) the
    // model is deleted and the nodes forgotten.
    void RemoveFromScene(Scene* scene, bool cleared, bool forceDestroy) override;
    void OnTriggerEnter(Mobile* mobile, const ActorUserData* triggerData) override;
    void OnTriggerLeave(Mobile* mobile, const ActorUserData* triggerData) override;
    void CreateTrigger(Scene* scene) override;

    Ogre::SceneNode* GetHologramNode() const { return m_hologramNode; }
    // The node the galaxy model is built under; null without a hologram.
    Ogre::SceneNode* GetModelNode() const;
    const GalaxyHologram* GetGalaxyModel() const { return m_galaxyModel.get(); }

private:
    std::unique_ptr<GalaxyHologram> m_galaxyModel;
    Ogre::SceneNode* m_hologramNode = nullptr;
};
