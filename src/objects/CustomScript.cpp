#include "objects/CustomScript.h"

#include "core/GameRun.h"
#include "core/LogSystem.h"
#include "core/SaveGames.h"
#include "objects/Mobile.h"
#include "world/SceneSystem.h"

std::string CustomScript::GetSelectionText()
{
    // Only asked after HasSelectionText said yes: a kind that says so
    // supplies its own text.
    GAME_ASSERT_FAIL();
    return "";
}

std::string CustomScript::GetPortrait()
{
    GAME_ASSERT_FAIL();
    return "";
}

bool CustomScript::IsRemovalQuiet()
{
    return GameRun::Get()->ShouldQuit() || SaveGames::Get()->IsLoadingSaveGame();
}

Scene* CustomScript::GetCurrentOwnerScene() const
{
    Scene* scene = m_owner->GetScene();
    return SceneSystem::Get()->IsCurrentScene(scene) ? scene : nullptr;
}
