#pragma once
#include "core/Mobile.h"

// A building standing on a landscape; others path around it.
class Building : public Mobile
{
public:
    Building() : Mobile(MobileType_Building, true) { m_pathObstacle = true; }
    Building(const Building& tmpl) = default;
};
