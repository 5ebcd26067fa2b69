#pragma once
#include "core/Singleton.h"
#include "core/XML.h"

// Explosions.
class ExplosionSystem : public XML, public Singleton<ExplosionSystem>
{
public:
    ExplosionSystem();
    ~ExplosionSystem() override;

    void Init();
    void Update();
};
