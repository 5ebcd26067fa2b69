#include "world/SceneSystem.h"

#include "core/LogSystem.h"
#include "ui/UISystem.h"
#include "world/Scene.h"

SceneSystem::SceneSystem() = default;

SceneSystem::~SceneSystem() = default;

void SceneSystem::Init()
{
    LogMsg("SceneSystem::Init", 3);
}

void SceneSystem::Tick(float dt)
{
    if (m_deactivateRequested && UISystem::Get() && UISystem::Get()->IsFadedOut())
    {
        if (m_currentScene)
            m_currentScene->Unload();
        m_currentScene = nullptr;
        m_deactivateRequested = false;
    }
}

bool SceneSystem::IsStationActive() const
{
    return m_currentScene && m_currentScene->GetKind() == Scene::KindStation;
}

void SceneSystem::RequestDeactivateCurrentScene()
{
    m_deactivateRequested = true;
    if (UISystem* ui = UISystem::Get())
        ui->StartFadeOut();
}
