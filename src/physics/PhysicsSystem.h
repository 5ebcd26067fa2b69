#pragma once
#include "core/Singleton.h"
#include "core/XML.h"

// The physics world of the current scene.
class PhysicsSystem : public XML, public Singleton<PhysicsSystem>
{
public:
    PhysicsSystem();
    ~PhysicsSystem() override;

    void Init();
    void Tick(float step);
};
