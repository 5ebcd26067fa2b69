#pragma once
#include "core/Singleton.h"
#include "core/XML.h"

// Projectiles and rays.
class BulletSystem : public XML, public Singleton<BulletSystem>
{
public:
    BulletSystem();
    ~BulletSystem() override;

    void Init();
    void Update(float step);
};
