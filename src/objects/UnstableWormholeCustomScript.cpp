/*
 * Gives the fixed name of the picture used as the portrait.
 */
#include "objects/UnstableWormholeCustomScript.h"

std::string UnstableWormholeCustomScript::GetPortrait()
{
    return "UnstableWormholePortrait";
}
