#pragma once
#include "objects/ShipComponent.h"

// The ship's communications set: carried, bought and shown like the other
// components, with no behaviour of its own.
class Transceiver : public ShipComponent
{
public:
    Transceiver() : ShipComponent(ShipComponent_Transceiver) {}
    Transceiver(const Transceiver& other) = default;

    void AddToScene(Scene* scene, Ogre::SceneNode* shipNode) override {}
    void RemoveFromScene() override {}
    void OnSceneCleared() override {}
};
