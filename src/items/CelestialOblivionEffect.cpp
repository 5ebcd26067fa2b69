#include "items/CelestialOblivionEffect.h"

#include "core/LogSystem.h"
#include "objects/Mobile.h"
#include "story/StorySystem.h"

bool CelestialOblivionEffect::Start(Mobile* target)
{
    if (!target)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    StorySystem::Get()->BeginCelestialOblivion(target->GetPosition());
    return true;
}

void CelestialOblivionEffect::Update(Mobile* target)
{
    // The comets fall by themselves; the effect only lasts.
    GAME_ASSERT(target);
}
