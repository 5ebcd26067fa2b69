#pragma once
#include "core/Mobile.h"

// A gun platform floating in a star system.
class SpaceTurret : public Mobile
{
public:
    SpaceTurret() : Mobile(MobileType_SpaceTurret, true) {}
    SpaceTurret(const SpaceTurret& tmpl) = default;
};
