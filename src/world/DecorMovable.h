#pragma once
#include "world/Decor.h"

// A prop that scripts move and turn: it always has a scene node of its own
// (never batched into the scene's static geometry) and a kinematic body.
class DecorMovable : public Decor
{
public:
    DecorMovable();
    ~DecorMovable() override;

    void CreateGraphics(Scene* scene, bool forceNode) override;
};
