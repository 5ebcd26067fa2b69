#pragma once
#include "core/Singleton.h"
#include "core/XML.h"

// Builds physics scenes, actors and shapes from descriptions.
class PhysicsFactory : public XML, public Singleton<PhysicsFactory>
{
public:
    PhysicsFactory();
    ~PhysicsFactory() override;

    void Init();
};
