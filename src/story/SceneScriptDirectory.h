#pragma once
#include <functional>
#include <string>

class Scene;
class SceneScript;

// Makes the scene script of a type (EnumMap::SceneScriptType): each type
// has a maker that builds its class for a scene. Defined in
// story/SceneScriptKinds.cpp, beside every script's class, so that the scenes
// that ask for a script include none of them.
class SceneScriptDirectory
{
public:
    using Maker = std::function<SceneScript*(Scene*)>;

    // A new script of the type for the scene; null with an assertion and a
    // log line for type 0, an unknown type or a type whose class the game
    // does not have.
    static SceneScript* CreateSceneScript(Scene* scene, int type);
    // The same after looking the name up (without case).
    static SceneScript* CreateSceneScript(Scene* scene, const std::string& name);
};
