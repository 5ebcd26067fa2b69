#pragma once
// Shared by the save harnesses: after each input, the game that the input
// loaded is forgotten as the next load forgets it.
#include "app/LoadSaveSystem.h"
#include "objects/MobileIds.h"
#include "world/SceneSystem.h"

namespace fuzz
{
inline void ForgetLoadedGame()
{
    LoadSaveSystem& saves = *LoadSaveSystem::Get();
    // The scene the save entered is left: a load requested while a scene
    // is current waits for the scene to go, and the next input would load
    // nothing.
    if (SceneSystem::Get()->HasCurrentScene())
    {
        SceneSystem::Get()->RequestDeactivateCurrentScene();
        SceneSystem::Get()->ProcessSceneRequests();
    }
    saves.DeleteAllMobiles();
    saves.ClearUniverseScenes();
    saves.ResetSystems();
    MobileIds::SetNextMID(1000);
}
}
