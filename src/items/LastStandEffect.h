#pragma once
#include <string>

#include "items/Effect.h"

// The person cannot die while it runs; the heartbeat plays and the
// soundtrack is silent.
class LastStandEffect : public Effect
{
public:
    LastStandEffect() : Effect(EffectType_LastStand) {}
    bool Start(Mobile* target) override;
    void End(Mobile* target) override;
    bool OnAddToScene(Scene* scene) override;
    void OnRemoveFromScene() override;
    void OnSceneCleared() override;
};
