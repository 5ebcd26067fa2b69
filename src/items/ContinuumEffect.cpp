#include "items/ContinuumEffect.h"

#include "story/StorySystem.h"

bool ContinuumEffect::Start(Mobile*)
{
    StorySystem::Get()->SetContinuum(true);
    return true;
}

void ContinuumEffect::End(Mobile*)
{
    // Time runs again: no echo, the soundtrack back, a sharp view.
    StorySystem::Get()->SetContinuum(false);
}
