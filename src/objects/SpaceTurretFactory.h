#pragma once
#include "core/Singleton.h"
#include "core/XML.h"

// Templates of one object kind, loaded from spaceturret.xml.
class SpaceTurretFactory : public XML, public Singleton<SpaceTurretFactory>
{
public:
    SpaceTurretFactory();
    ~SpaceTurretFactory() override;

    void Load();
};
