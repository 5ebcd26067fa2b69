/*
 * The constructor publishes the object through Get(); the destructor withdraws only its own
 * registration.
 */
#include "ai/ShipTaskWorld.h"

#include "core/LogSystem.h"

ShipTaskWorld* ShipTaskWorld::s_current = nullptr;

ShipTaskWorld::ShipTaskWorld()
{
    GAME_ASSERT(s_current == nullptr);
    s_current = this;
}

ShipTaskWorld::~ShipTaskWorld()
{
    if (s_current == this)
        s_current = nullptr;
}
