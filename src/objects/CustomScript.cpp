#include "objects/CustomScript.h"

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
