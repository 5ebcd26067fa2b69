#pragma once
#include "core/Singleton.h"
#include "core/XML.h"

// Templates of one object kind, loaded from building.xml.
class BuildingFactory : public XML, public Singleton<BuildingFactory>
{
public:
    BuildingFactory();
    ~BuildingFactory() override;

    void Load();
};
