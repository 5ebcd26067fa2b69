#pragma once
#include "core/Singleton.h"
#include "core/XML.h"

// Templates of one object kind, loaded from turret.xml.
class TurretFactory : public XML, public Singleton<TurretFactory>
{
public:
    TurretFactory();
    ~TurretFactory() override;

    void Load();
};
