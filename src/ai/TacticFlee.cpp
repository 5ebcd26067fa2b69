#include "ai/TacticFlee.h"

#include <algorithm>

#include "ai/ActivityWorld.h"
#include "ai/TacticData.h"
#include "ai/TacticSupport.h"
#include "ai/TacticSystem.h"
#include "ai/TacticWorld.h"
#include "core/LogSystem.h"
#include "core/TimeSystem.h"

using namespace tactic;

// Fleeing is no behaviour of its own: every use of it is reported.
float TacticFlee::Score(Mobile*, Scene*)
{
    GAME_ASSERT_FAIL();
    return 0.0f;
}

bool TacticFlee::ShouldStop(Mobile*, Scene*, bool& longBan)
{
    GAME_ASSERT_FAIL();
    longBan = false;
    return false;
}

void TacticFlee::Begin(Mobile*)
{
    GAME_ASSERT_FAIL();
}

void TacticFlee::End(Mobile*)
{
    GAME_ASSERT_FAIL();
}
