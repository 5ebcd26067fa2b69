#pragma once
#include <string>

#include "core/XML.h"

class Scene;

// The creatures a dream calls up around the dreamer on the story's
// landscapes.
namespace dreams
{
// The person the player drives when it is the running dream's spirit
// creature in the script's scene, the current landscape: its MID. 0 when the
// player drives no person (unreported) or the dreamer is not there
// (reported).
MID FindDreamer(Scene* scriptScene);
// A person of the template summoned that far from the dreamer (its maximum
// health times the factor); 0 when none came.
MID SummonNearDreamer(Scene* scriptScene, const std::string& templateName, float distance, float healthFactor);
// While a dream runs, its battle master comes 25 s before its end, tried
// once: spawned is then set, whether he came or not.
void SummonDreamBattleMaster(Scene* scriptScene, bool& spawned);
}
