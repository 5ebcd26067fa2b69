/*
 * Keeps a single rate, which is filled by LoadXML and only read afterwards through GetRegenPerSec.
 */
#pragma once
#include "objects/ShipComponent.h"

// Refills the ship's energy bank ("regen_per_sec" energy a second).
class Reactor : public ShipComponent
{
public:
    Reactor() : ShipComponent(ShipComponent_Reactor) {}
    Reactor(const Reactor& other) = default;

    void LoadXML(const XmlElement& element) override;
    template <class Io>
    void Fields(Io& io);
    // A reactor puts nothing into the scene, so the three scene calls are empty.
    void AddToScene(Scene* scene, Ogre::SceneNode* shipNode) override {}
    void RemoveFromScene() override {}
    void OnSceneCleared() override {}

    float GetRegenPerSec() const { return m_regenPerSec; }

private:
    float m_regenPerSec = 0.0f;
};
