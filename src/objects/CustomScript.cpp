#include "objects/CustomScript.h"

#include "core/GameSystem.h"
#include "core/LoadSaveSystem.h"
#include "core/LogSystem.h"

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
    const GameSystem* game = GameSystem::Get();
    const LoadSaveSystem* saves = LoadSaveSystem::Get();
    return (game && game->ShouldQuit()) || (saves && saves->IsLoadingSaveGame());
}
