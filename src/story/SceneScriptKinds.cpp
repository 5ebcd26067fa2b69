/*
 * Turns a script type, given as a number or a name, into a new script object for a scene. The name
 * overload resolves the name and hands over to the number overload, which finds a maker in a table
 * and calls it. Both refuse a type they cannot serve with an assertion, a log line and null.
 */
#include "story/SceneScriptDirectory.h"

#include <map>

#include "core/EnumMap.h"
#include "core/LogSystem.h"
#include "story/AlaydroSceneScript.h"
#include "story/AlienHomeSceneScript.h"
#include "story/AlienStellarSceneScript.h"
#include "story/GemaSceneScript.h"
#include "story/PyroclastSceneScript.h"
#include "story/PyxisSceneScript.h"
#include "story/RuvaSceneScript.h"
#include "story/SceneScript.h"
#include "story/VevudavSceneScript.h"

namespace
{
// Values of EnumMap::SceneScriptType.
constexpr int kAlaydro = 1;
constexpr int kAlienHome = 2;
constexpr int kAlienStellar = 3;
constexpr int kGema = 4;
constexpr int kVevudav = 5;
constexpr int kPyxis = 6;
constexpr int kPyroclast = 7;
constexpr int kRuva = 8;

// The script classes by type; the story's scripts enter theirs here.
std::map<int, SceneScriptDirectory::Maker>& Makers()
{
    // Built on the first call, so it does not depend on the order in which other static objects
    // are set up.
    static std::map<int, SceneScriptDirectory::Maker> makers = {
        {kAlaydro, [](Scene* scene) -> SceneScript* { return new AlaydroSceneScript(scene); }},
        {kAlienHome, [](Scene* scene) -> SceneScript* { return new AlienHomeSceneScript(scene); }},
        {kAlienStellar, [](Scene* scene) -> SceneScript* { return new AlienStellarSceneScript(scene); }},
        {kGema, [](Scene* scene) -> SceneScript* { return new GemaSceneScript(scene); }},
        {kVevudav, [](Scene* scene) -> SceneScript* { return new VevudavSceneScript(scene); }},
        {kPyxis, [](Scene* scene) -> SceneScript* { return new PyxisSceneScript(scene); }},
        {kPyroclast, [](Scene* scene) -> SceneScript* { return new PyroclastSceneScript(scene); }},
        {kRuva, [](Scene* scene) -> SceneScript* { return new RuvaSceneScript(scene); }},
    };
    return makers;
}
}

SceneScript* SceneScriptDirectory::CreateSceneScript(Scene* scene, int type)
{
    auto found = Makers().find(type);
    // A lookup with an odd number just finds nothing, so it may come before the range test. The
    // empty maker is refused too, since calling an empty std::function throws.
    if (type <= 0 || type >= EnumMap::Count(EnumMap::SceneScriptType) || found == Makers().end() || !found->second)
    {
        GAME_ASSERT_FAIL();
        LogErr("SceneScriptDirectory: no scene script of type " + std::to_string(type), 2);
        return nullptr;
    }
    return found->second(scene);
}

SceneScript* SceneScriptDirectory::CreateSceneScript(Scene* scene, const std::string& name)
{
    // An empty name becomes type 0 and is refused below. A negative number would pass that test
    // but is stopped by the number overload.
    const int type = name.empty() ? 0 : GetEnum(EnumMap::SceneScriptType, name);
    if (type == 0 || type >= EnumMap::Count(EnumMap::SceneScriptType))
    {
        GAME_ASSERT_FAIL();
        LogErr("SceneScriptDirectory: unknown scene script \"" + name + "\"", 2);
        return nullptr;
    }
    return CreateSceneScript(scene, type);
}
