#include "world/SceneSystem.h"

#include "core/LoadSaveSystem.h"
#include "core/LogSystem.h"
#include "core/Mobile.h"
#include "core/TimeSystem.h"
#include "core/UniverseSystem.h"
#include "ui/UISystem.h"
#include "world/Scene.h"
#include "world/SceneCameraWorld.h"

SceneSystem::SceneSystem() : m_voidScene(new Scene())
{
    m_voidScene->SetName("Void");
}

SceneSystem::~SceneSystem() = default;

void SceneSystem::Init()
{
    LogMsg("SceneSystem::Init", 3);
}

void SceneSystem::Tick(float dt)
{
    if (LoadSaveSystem* saves = LoadSaveSystem::Get())
        saves->ServeFileRequests();
    const bool fadedOut = UISystem::Get() && UISystem::Get()->IsFadedOut();
    if ((m_deactivateRequested && fadedOut) || (!m_deactivateRequested && !m_activateName.empty()))
        ProcessSceneRequests();
    DeletePendingScenes();
    if (m_currentScene)
        m_currentScene->ProcessDeleteQueue(dt, false);
    m_voidScene->ProcessDeleteQueue(dt, false);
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

void SceneSystem::RequestActivateScene(const std::string& name, int kind)
{
    m_activateName = name;
    m_activateKind = kind;
}

void SceneSystem::ProcessSceneRequests()
{
    if (m_deactivateRequested)
    {
        m_deactivateRequested = false;
        DeactivateCurrentScene();
    }
    if (!m_activateName.empty())
    {
        Scene* scene = UniverseSystem::Get()->GetScene(m_activateKind, m_activateName, false);
        m_activateName.clear();
        if (scene)
            ActivateScene(scene);
    }
}

void SceneSystem::DeactivateCurrentScene()
{
    SceneCameraWorld::OnSceneDeactivated();
    if (m_currentScene)
    {
        m_currentScene->Unload();
        for (const auto& entry : m_currentScene->GetMobiles())
            entry.second->OnSceneCleared();
    }
    m_currentScene = nullptr;
    if (LoadSaveSystem* saves = LoadSaveSystem::Get())
        saves->RunPendingLoad();
}

void SceneSystem::ActivateScene(Scene* scene)
{
    m_currentScene = scene;
    for (const auto& entry : scene->GetMobiles())
        if (!entry.second->AddToScene(scene))
            GAME_ASSERT_FAIL();
    SceneCameraWorld::OnSceneActivated(scene);
    if (LoadSaveSystem* saves = LoadSaveSystem::Get())
        saves->OnSceneChange();
}

void SceneSystem::TakeOut(Mobile* mobile)
{
    if (Scene* old = mobile->GetOwnScene())
    {
        if (IsCurrentScene(old))
            mobile->RemoveFromScene();
        old->DetachMobile(mobile);
        mobile->SetTimeEnteredScene(-1.0f);
    }
    if (Mobile* parent = mobile->GetParent())
    {
        parent->RemovePassenger(mobile);
        mobile->SetParent(nullptr);
    }
}

void SceneSystem::EnterScene(Mobile* mobile, Scene* scene, const Ogre::Vector3& position)
{
    TakeOut(mobile);
    scene->AttachMobile(mobile);
    const bool loading = LoadSaveSystem::Get() && LoadSaveSystem::Get()->IsLoadingSaveGame();
    if (!loading && TimeSystem::Get())
        mobile->SetTimeEnteredScene(TimeSystem::Get()->GetGameTime());
    const bool current = IsCurrentScene(scene);
    if (current && !mobile->AddToScene(scene))
        GAME_ASSERT_FAIL();
    mobile->SetPosition(position);
    if (current)
        mobile->OnEnterCurrentScene(scene);
    else
        mobile->OnEnterOtherScene(scene);
}

void SceneSystem::EnterMobile(Mobile* mobile, Mobile* parent)
{
    if (!mobile->IsMobileType(MobileType_Person) && !mobile->IsMobileType(MobileType_Vehicle))
    {
        GAME_ASSERT_FAIL();
        return;
    }
    TakeOut(mobile);
    parent->AddPassenger(mobile);
    mobile->SetParent(parent);
    mobile->SetPosition(Ogre::Vector3::ZERO);
}

Mobile* SceneSystem::GetRootMobile(Mobile* mobile) const
{
    while (mobile && mobile->GetParent())
        mobile = mobile->GetParent();
    return mobile;
}

void SceneSystem::QueueDelete(Mobile* mobile, float delay)
{
    // An object inside a parent (or in no scene) waits in the void scene.
    if (mobile->GetParent() || !mobile->GetOwnScene())
    {
        TakeOut(mobile);
        m_voidScene->AttachMobile(mobile);
    }
    mobile->GetOwnScene()->QueueDelete(mobile, delay);
}

void SceneSystem::DeletePendingScenes()
{
    std::list<Scene*> scenes;
    scenes.swap(m_scenesToDelete);
    for (Scene* scene : scenes)
        delete scene;
}
