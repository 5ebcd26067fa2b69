/*
 * Registers the one live world while it exists and withdraws it on destruction.
 */
#include "ai/FlightWorld.h"

FlightWorld* FlightWorld::s_current = nullptr;

FlightWorld::FlightWorld()
{
    GAME_ASSERT(s_current == nullptr);
    s_current = this;
}

FlightWorld::~FlightWorld()
{
    if (s_current == this)
        s_current = nullptr;
}
