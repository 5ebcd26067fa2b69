#pragma once
#include "core/Singleton.h"
#include "core/XML.h"

// Templates of one object kind, loaded from device.xml.
class DeviceFactory : public XML, public Singleton<DeviceFactory>
{
public:
    DeviceFactory();
    ~DeviceFactory() override;

    void Load();
};
