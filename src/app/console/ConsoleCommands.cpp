/*
 * Fills the console's table by calling the registration of each command family in turn, and holds
 * the lookups those families share. The object lookups build on each other: a MID comes from the
 * selection screen, the camera or the input system, the universe turns it into an object, and a
 * type check narrows that to a ship. A MID of 0 or a null pointer stands for "nothing there", so
 * callers must test before use.
 */
#include "app/console/ConsoleCommands.h"

#include "core/EnumMap.h"
#include "core/LogSystem.h"
#include "input/InputSystem.h"
#include "objects/Mobile.h"
#include "objects/Person.h"
#include "objects/Ship.h"
#include "render/CameraSystem.h"
#include "ui/UISelection.h"
#include "ui/UISystem.h"
#include "world/Scene.h"
#include "world/SceneSystem.h"
#include "world/UniverseSystem.h"

void RegisterConsoleCommands(ConsoleSystem& console)
{
    RegisterDebugCommands(console);
    RegisterCheatCommands(console);
    RegisterTravelCommands(console);
    RegisterStrategyCommands(console);
    RegisterSpawnCommands(console);
    RegisterSceneCommands(console);
    RegisterMissionCommands(console);
    RegisterFleetCommands(console);
    RegisterCameraCommands(console);
    RegisterTuningCommands(console);
    RegisterObjectCommands(console);
    RegisterLookCommands(console);
    RegisterProgressCommands(console);
}

namespace console
{
void Print(const std::string& text)
{
    ConsoleSystem::Get()->Print(text);
}

MID SelectedMID()
{
    UISystem* ui = UISystem::Get();
    const UISelection* selection = ui ? ui->GetScreen<UISelection>() : nullptr;
    // A missing selection screen is an assertion, though the caller still gets the 0 that stands
    // for no selection.
    if (!selection)
    {
        GAME_ASSERT_FAIL();
        return 0;
    }
    return selection->GetTarget();
}

MID CameraTargetMID()
{
    const CameraSystem* cameras = CameraSystem::Get();
    return cameras ? cameras->GetWatchedMID() : 0;
}

Mobile* CameraTarget()
{
    const MID mid = CameraTargetMID();
    return mid != 0 ? UniverseSystem::Get()->GetMobile(mid) : nullptr;
}

Mobile* Controlled()
{
    const InputSystem* input = InputSystem::Get();
    const MID mid = input ? input->GetControlledMID() : 0;
    return mid != 0 ? UniverseSystem::Get()->GetMobile(mid) : nullptr;
}

Ship* ControlledShip()
{
    Mobile* controlled = Controlled();
    return controlled && controlled->IsMobileType(MobileType_Ship) ? static_cast<Ship*>(controlled) : nullptr;
}

Person* PlayerPerson()
{
    // The player's own ship may carry him without naming him its pilot: he
    // is the player all the same.
    const InputSystem* input = InputSystem::Get();
    Person* person = input ? input->GetControlledPerson(true) : nullptr;
    // The universe's own player person is the fallback when input names nobody.
    return person ? person : UniverseSystem::Get()->GetPlayerPerson();
}

int FactionByName(const std::string& name)
{
    return name.empty() ? 0 : GetEnum(EnumMap::Faction, name);
}

const std::string& WordAt(const ConsoleArgs& words, size_t index)
{
    // Static, because a reference is returned: a local string would be gone by the time the caller
    // read it.
    static const std::string none;
    return index < words.size() ? words[index] : none;
}

Ogre::Vector3 VectorAt(const ConsoleArgs& words, size_t first)
{
    // The count is not checked here, so the caller must make sure that first + 2 is a valid index:
    // four words for a vector at 1, five for one at 2.
    return Ogre::Vector3(ConsoleReal(words[first]), ConsoleReal(words[first + 1]), ConsoleReal(words[first + 2]));
}

Scene* LoadedScene()
{
    Scene* scene = SceneSystem::Get()->GetCurrentScene();
    if (!scene || !scene->GetSceneManager() || !scene->IsActive())
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    return scene;
}
}
