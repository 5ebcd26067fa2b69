#pragma once
#include "core/Singleton.h"
#include "core/XML.h"

class Mobile;

// Explosions.
class ExplosionSystem : public XML, public Singleton<ExplosionSystem>
{
public:
    ExplosionSystem();
    ~ExplosionSystem() override;

    void Init();
    void Update();
    // The explosion of a destroyed object; answers the seconds after which
    // the object is deleted.
    float CreateMobileExplosion(Mobile* mobile);
};
