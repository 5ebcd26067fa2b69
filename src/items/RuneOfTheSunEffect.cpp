/*
 * Offers the use of the rune to the current scene's script and, if the script does not take it,
 * shows a notice and plays a sound. Both outcomes return true; only an incomplete scene returns
 * false. The target plays no part.
 */
#include "items/RuneOfTheSunEffect.h"

#include "core/Hud.h"
#include "core/LogSystem.h"
#include "core/TextDirectory.h"
#include "sound/SoundSystem.h"
#include "story/SceneScript.h"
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
    // In the alien home the rune ends the battle once its master is down.
    if (SceneScript* script = SceneScript::Of(scene); script && script->OnBattleMasterDefeated())
        return true;
    // Reached when the scene has no script as well as when its script answers false.
    Hud::Get()->ShowNotice(TextDirectory::Get()->LookupText("USE_RUNE_NOT_YET_TIME"), kMessageSeconds);
    SoundSystem::Get()->PlaySound2D(kNotYetSound, 1, 1.0f, 1.0f, 0.0f, true);
    return true;
}
