#include "world/SceneSystem.h"

#include <OgreCamera.h>
#include <OgreRoot.h>
#include <OgreSceneManager.h>

#include "core/LoadSaveSystem.h"
#include "core/LogSystem.h"
#include "core/Mobile.h"
#include "core/TimeSystem.h"
#include "core/UniverseSystem.h"
#include "physics/PhysicsFactory.h"
#include "platform/particles/ParticleManager.h"
#include "render/CameraSystem.h"
#include "render/GraphicsSystem.h"
#include "story/StorySystem.h"
#include "ui/UIScreenType.h"
#include "ui/UISystem.h"
#include "world/Scene.h"
#include "world/SceneCameraWorld.h"

namespace
{
// A new scene node starts at the origin: it takes the pose the object keeps.
// A node hung under another object's node keeps its attach pose.
void PlaceNodeAtStoredPose(Mobile* mobile)
{
    if (mobile->GetParentMobileMID() != 0)
        return;
    mobile->SetPosition(mobile->GetStoredPosition());
    mobile->SetOrientation(mobile->GetRotation());
}
}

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
    // The screens with scenes of their own finish a teardown they have asked
    // for.
    UISystem::Get()->PostRender();
    LoadSaveSystem::Get()->ServeFileRequests();
    const bool fadedOut = UISystem::Get()->IsFadedOut();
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
    UISystem* ui = UISystem::Get();
    if (ui->IsFadedOut())
        return;
    ui->SetShipHUDVisible(false);
    ui->SetHUDVisible(false);
    for (int type : {UIScreen_SceneIntro, UIScreen_MainMenu, UIScreen_Load, UIScreen_Save, UIScreen_ControlSelect,
                     UIScreen_ControlEdit, UIScreen_Graphics})
        ui->SetScreenActive(type, false, false);
    ui->StartFadeOut(Ogre::ColourValue::Black, StorySystem::Get()->IsDreamSequenceRunning() ? 2.0f : 0.6f);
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

Ogre::SceneManager* SceneSystem::GetSceneManager() const
{
    Ogre::SceneManager* manager = m_currentScene ? m_currentScene->GetSceneManager() : nullptr;
    GAME_ASSERT(manager);
    return manager;
}

void SceneSystem::LoadScene(Scene* scene)
{
    if (!scene->GetSceneManager())
    {
        Ogre::SceneManager* manager = nullptr;
        GraphicsSystem* graphics = GraphicsSystem::Get();
        if (graphics->GetRoot())
            manager = graphics->CreateSceneManager(scene->GetName());
        else if (Ogre::Root* root = Ogre::Root::getSingletonPtr())
            // The engine without the game's graphics system (tools and tests):
            // no overlays to register.
            manager = root->createSceneManager(Ogre::ST_GENERIC, scene->GetName());
        scene->SetSceneManager(manager);
    }
    scene->SetActive(true);
    CreateScenePhysics(scene);
}

void SceneSystem::UnloadScene(Scene* scene)
{
    scene->Deactivate();
    scene->Unload();
    DestroyScenePhysics(scene);
    if (Ogre::SceneManager* manager = scene->GetSceneManager())
    {
        // The camera lives in the scene manager: it goes first.
        CameraSystem* cameras = CameraSystem::Get();
        if (cameras->GetCamera() && cameras->GetCamera()->getSceneManager() == manager)
            cameras->DestroyCamera();
        particles::ParticleManager::Instance().DestroyAll(manager);
        GraphicsSystem* graphics = GraphicsSystem::Get();
        if (graphics->GetRoot())
            graphics->DestroySceneManager(manager);
        else if (Ogre::Root* root = Ogre::Root::getSingletonPtr())
            root->destroySceneManager(manager);
        scene->SetSceneManager(nullptr);
    }
    scene->SetActive(false);
}

void SceneSystem::DeactivateCurrentScene()
{
    SceneCameraWorld::OnSceneDeactivated();
    if (m_currentScene)
        UnloadScene(m_currentScene);
    m_currentScene = nullptr;
    LoadSaveSystem::Get()->RunPendingLoad();
}

void SceneSystem::ActivateScene(Scene* scene)
{
    if (m_currentScene && m_currentScene != scene)
        DeactivateCurrentScene();
    const bool entering = m_currentScene != scene;
    m_currentScene = scene;
    if (entering)
    {
        LoadScene(scene);
        // Objects can only be shown once the scene has its scene manager.
        if (scene->GetSceneManager())
            for (const auto& entry : std::map<MID, Mobile*>(scene->GetMobiles()))
            {
                Mobile* mobile = entry.second;
                if (!mobile->AddToScene(scene))
                {
                    GAME_ASSERT_FAIL();
                    continue;
                }
                // Placed at the pose it kept while the scene was not current.
                PlaceNodeAtStoredPose(mobile);
            }
    }
    // The UI is drawn from the new scene, which comes in from black.
    UISystem* ui = UISystem::Get();
    ui->AttachToSceneManager(scene->GetSceneManager());
    ui->StartFadeIn(3.0f, Ogre::ColourValue::Black);
    ui->RefreshRenderingSurfaces();
    SceneCameraWorld::OnSceneActivated(scene);
    LoadSaveSystem::Get()->OnSceneChange();
}

void SceneSystem::CreateScenePhysics(Scene* scene)
{
    // The physics world lives while the scene is current.
    scene->SetTimeActivated(TimeSystem::Get()->GetGameTime());
    scene->SetPhysicsScene(PhysicsFactory::Get()->CreatePhysicsScene(scene->GetGravity()));
}

void SceneSystem::DestroyScenePhysics(Scene* scene)
{
    // The objects have queued their actors; they go with the world.
    if (physics::World* world = scene->GetPhysicsScene())
        PhysicsFactory::Get()->DestroyPhysicsScene(world);
    scene->SetPhysicsScene(nullptr);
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
    const bool loading = LoadSaveSystem::Get()->IsLoadingSaveGame();
    if (!loading)
        mobile->SetTimeEnteredScene(TimeSystem::Get()->GetGameTime());
    // The stored pose first: the actors and controller that AddToScene makes
    // start from it, and the new node is then placed there.
    mobile->SetStoredPosition(position);
    const bool current = IsCurrentScene(scene);
    if (current)
    {
        if (!mobile->AddToScene(scene))
            GAME_ASSERT_FAIL();
        if (mobile->GetSceneNode())
            PlaceNodeAtStoredPose(mobile);
        mobile->OnEnterCurrentScene(scene);
    }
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
    mobile->SetStoredPosition(Ogre::Vector3::ZERO);
}

void SceneSystem::EnterShip(Mobile* person, MID ship)
{
    Mobile* vessel = UniverseSystem::Get()->GetMobile(ship);
    if (!person || !vessel || !vessel->IsMobileType(MobileType_Ship))
    {
        GAME_ASSERT_FAIL();
        return;
    }
    EnterMobile(person, vessel);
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
