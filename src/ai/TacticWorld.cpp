/*
 * Registers the one live implementation for Get() and withdraws it when it is destroyed.
 */
#include "ai/TacticWorld.h"

#include "core/LogSystem.h"

TacticWorld* TacticWorld::s_current = nullptr;

TacticWorld::TacticWorld()
{
    GAME_ASSERT(s_current == nullptr);
    s_current = this;
}

TacticWorld::~TacticWorld()
{
    if (s_current == this)
        s_current = nullptr;
}
