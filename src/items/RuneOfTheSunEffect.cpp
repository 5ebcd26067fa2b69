#include "items/RuneOfTheSunEffect.h"

#include "core/Hud.h"
#include "core/LogSystem.h"
#include "core/TextDirectory.h"
#include "sound/SoundSystem.h"
#include "world/Scene.h"
#include "world/SceneSystem.h"

namespace
{
const char* const kNotYetSound = "artifact/HitMetal 8006_83_1.ogg";
constexpr float kMessageSeconds = 3.0f;
}

bool RuneOfTheSunEffect::Start(Mobile*)
{
    const Scene* scene = SceneSystem::Get()->GetCurrentScene();
    if (!scene || !scene->GetSceneManager() || !scene->GetPhysicsScene())
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    // The alien home's battle, which the runes end, is not in the game yet:
    // until its master can fall, it is never time.
    Hud::Get()->ShowNotice(TextDirectory::Get()->LookupText("USE_RUNE_NOT_YET_TIME"), kMessageSeconds);
    SoundSystem::Get()->PlaySound2D(kNotYetSound, 1, 1.0f, 1.0f, 0.0f, true);
    return true;
}
