/*
 * Keeps the pointer behind Get(): one world at a time, registered while it exists.
 */
#include "ai/ActivityWorld.h"

#include "core/LogSystem.h"

ActivityWorld* ActivityWorld::s_current = nullptr;

ActivityWorld::ActivityWorld()
{
    GAME_ASSERT(s_current == nullptr);
    s_current = this;
}

ActivityWorld::~ActivityWorld()
{
    if (s_current == this)
        s_current = nullptr;
}
