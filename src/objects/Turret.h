#pragma once
#include "core/Mobile.h"

// A gun emplacement on a landscape; others path around it.
class Turret : public Mobile
{
public:
    Turret() : Mobile(MobileType_Turret, true) { m_pathObstacle = true; }
    Turret(const Turret& tmpl) = default;
};
