#pragma once
#include "core/Mobile.h"

// A ground or air craft that persons board and drive.
class Vehicle : public Mobile
{
public:
    Vehicle() : Mobile(MobileType_Vehicle, true) {}
    Vehicle(const Vehicle& tmpl) = default;
};
