#pragma once
#include "core/Singleton.h"
#include "core/XML.h"

// Templates of one object kind, loaded from vehicle.xml.
class VehicleFactory : public XML, public Singleton<VehicleFactory>
{
public:
    VehicleFactory();
    ~VehicleFactory() override;

    void Load();
};
