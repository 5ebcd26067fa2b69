#pragma once
#include "core/Mobile.h"

// A usable machine standing in a scene.
class Device : public Mobile
{
public:
    Device() : Mobile(MobileType_Device, true) {}
    Device(const Device& tmpl) = default;
};
