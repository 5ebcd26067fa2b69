#include "story/SceneScript.h"

#include "world/Scene.h"

SceneScript* SceneScript::Of(const Scene* scene)
{
    return scene ? scene->GetSceneScript() : nullptr;
}
