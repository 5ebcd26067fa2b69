#include "world/ScenePreload.h"

#include <algorithm>

#include <OgreCamera.h>
#include <OgreEntity.h>
#include <OgreRenderTarget.h>
#include <OgreSceneNode.h>
#include <OgreViewport.h>

#include "core/GameScreens.h"
#include "core/LogSystem.h"
#include "core/TimeSystem.h"
#include "core/UIScreenType.h"
#include "render/CameraSystem.h"
#include "sound/SoundSystem.h"
#include "world/Scene.h"

namespace
{
// The 3D group that preloading unmutes.
constexpr int kPreloadGroup3D = 1;

// Preloading sweeps the camera around, turning it by this many degrees a
// frame: less than the camera's field of view (50 degrees high, wider
// across), so that every direction is seen once.
constexpr float kPreloadStep = 45.0f;
constexpr float kPreloadSweepEnd = 359.0f;
const char* const kPreloadNode = "PreloadSceneAssets";
const char* const kPreloadCube = "Cube100x100x100.mesh";
// Meshes and materials shown together in one frame: each is loaded as its
// entity is made, and drawing them side by side makes their programs as
// well as one at a time would, in fewer frames.
constexpr int kPreloadAssetsPerFrame = 8;
// While the screen is covered, the scene is drawn into this share of the
// window's width and height (the same shape, so the camera's view is the
// same).
constexpr float kPreloadViewportShare = 0.125f;
// The small viewport is drawn instead of the window's own, which keeps its
// size and its effects untouched.
constexpr int kPreloadViewportZOrder = 90;

// Whether nothing of the scene shows: the screen is faded to black and no
// menu is over it (the menu's own fade goes on while a scene loads).
bool PreloadScreenCovered()
{
    const GameScreens* screens = GameScreens::Get();
    if (!screens || !screens->HasScreens() || !screens->IsFadedOut())
        return false;
    return !screens->IsScreenActive(UIScreen_MainMenu);
}

void PreloadAddOnce(std::list<std::string>& assets, const std::string& asset)
{
    if (std::find(assets.begin(), assets.end(), asset) == assets.end())
        assets.push_back(asset);
}
}

ScenePreload::ScenePreload(Scene& scene) : m_scene(scene) {}

ScenePreload::~ScenePreload()
{
    RestoreViewport();
}

void ScenePreload::StartPreloadSceneAssets()
{
    if (m_scene.IsNeverTick())
    {
        m_preloading = false;
        return;
    }
    m_preloading = true;
    m_preloadHeading = 0.0f;
    m_preloadPitch = 0.0f;
    m_timePreloadDone = -1.0f;
    m_preloadMeshes.clear();
    m_preloadMaterials.clear();
    for (auto& entry : m_scene.GetMobiles())
        m_scene.CollectMobileAssets(entry.second);
}

void ScenePreload::PlacePreloadNode(Ogre::SceneNode* node, float radius)
{
    Ogre::Camera* camera = CameraSystem::Get()->GetCamera();
    const float distance = 3.0f * radius + camera->getNearClipDistance();
    node->setPosition(camera->getDerivedPosition() + camera->getDerivedDirection() * distance);
}

void ScenePreload::FitViewport()
{
    const CameraSystem* cameras = CameraSystem::Get();
    Ogre::Viewport* full = cameras->GetViewport();
    Ogre::Camera* camera = cameras->GetCamera();
    if (m_smallViewport && (m_windowViewport != full || m_smallViewport->getCamera() != camera))
        // The camera or the window's viewport was made anew meanwhile.
        RestoreViewport();
    const bool covered = full && camera && PreloadScreenCovered();
    if (covered == (m_smallViewport != nullptr))
        return;
    if (!covered)
    {
        RestoreViewport();
        return;
    }
    Ogre::RenderTarget* target = full->getTarget();
    if (!target || target->hasViewportWithZOrder(kPreloadViewportZOrder))
        return;
    Ogre::Viewport* small =
        target->addViewport(camera, kPreloadViewportZOrder, full->getLeft(), full->getTop(),
                            full->getWidth() * kPreloadViewportShare, full->getHeight() * kPreloadViewportShare);
    small->setBackgroundColour(full->getBackgroundColour());
    small->setClearEveryFrame(full->getClearEveryFrame(), full->getClearBuffers());
    small->setMaterialScheme(full->getMaterialScheme());
    small->setShadowsEnabled(full->getShadowsEnabled());
    small->setSkiesEnabled(full->getSkiesEnabled());
    small->setOverlaysEnabled(full->getOverlaysEnabled());
    small->setVisibilityMask(full->getVisibilityMask());
    full->setAutoUpdated(false);
    m_smallViewport = small;
    m_windowViewport = full;
    LogMsg("ScenePreload: " + m_scene.GetName() + " is drawn small while the screen is dark", 2);
}

void ScenePreload::RestoreViewport()
{
    if (!m_smallViewport)
        return;
    const CameraSystem* cameras = CameraSystem::Get();
    Ogre::Viewport* full = cameras ? cameras->GetViewport() : nullptr;
    if (full && full == m_windowViewport)
    {
        Ogre::RenderTarget* target = full->getTarget();
        if (target && target->hasViewportWithZOrder(kPreloadViewportZOrder) &&
            target->getViewportByZOrder(kPreloadViewportZOrder) == m_smallViewport)
            target->removeViewport(kPreloadViewportZOrder);
        full->setAutoUpdated(true);
        // The camera's viewport is the window's own again.
        if (Ogre::Camera* camera = full->getCamera())
            camera->_notifyViewport(full);
    }
    // Otherwise the window's viewports were made anew, with the small one
    // gone and the new one drawn.
    m_smallViewport = nullptr;
    m_windowViewport = nullptr;
}

bool ScenePreload::PreloadSceneAssets()
{
    if (!m_preloading)
        return false;
    CameraSystem* cameras = CameraSystem::Get();
    Ogre::Camera* camera = cameras->GetCamera();
    if (!camera)
    {
        GAME_ASSERT_FAIL();
        return true;
    }
    Ogre::SceneNode* node =
        m_scene.Graph().CreateSceneNode(kPreloadNode, Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY);
    if (!node)
    {
        GAME_ASSERT_FAIL();
        return true;
    }
    FitViewport();
    m_scene.Graph().DestroyAllAttachedObjects(node);
    Ogre::SceneNode* cameraNode = camera->getParentSceneNode();
    if (!m_preloadMeshes.empty() || !m_preloadMaterials.empty())
    {
        float radius = 0.0f;
        for (int shown = 0; shown < kPreloadAssetsPerFrame; ++shown)
        {
            Ogre::Entity* entity = nullptr;
            if (!m_preloadMeshes.empty())
            {
                const std::string mesh = m_preloadMeshes.front();
                m_preloadMeshes.pop_front();
                entity = m_scene.Graph().CreateEntity(node, std::string(kPreloadNode) + " Mesh: " + mesh, mesh);
            }
            else if (!m_preloadMaterials.empty())
            {
                const std::string material = m_preloadMaterials.front();
                m_preloadMaterials.pop_front();
                entity = m_scene.Graph().CreateEntity(node, std::string(kPreloadNode) + " Material: " + material,
                                                      kPreloadCube);
                if (entity)
                    entity->setMaterialName(material, Ogre::RGN_AUTODETECT);
            }
            else
            {
                break;
            }
            if (entity)
                radius = std::max(radius, entity->getBoundingRadius());
        }
        PlacePreloadNode(node, radius);
        return true;
    }
    if (m_preloadHeading < kPreloadSweepEnd)
    {
        m_preloadHeading += kPreloadStep;
        if (cameraNode)
            cameraNode->yaw(Ogre::Degree(kPreloadStep));
        return true;
    }
    if (m_preloadPitch < kPreloadSweepEnd)
    {
        m_preloadPitch += kPreloadStep;
        if (cameraNode)
            cameraNode->pitch(Ogre::Degree(kPreloadStep));
        return true;
    }
    if (cameraNode)
        cameraNode->setOrientation(Ogre::Quaternion::IDENTITY);
    RestoreViewport();
    m_preloading = false;
    m_timePreloadDone = TimeSystem::Get()->GetRealTime();
    SoundSystem::Get()->MuteChannelGroup(false, kPreloadGroup3D);
    LogMsg("ScenePreload::PreloadSceneAssets: done " + m_scene.GetName(), 2);
    return false;
}

void ScenePreload::AddMesh(const std::string& mesh)
{
    PreloadAddOnce(m_preloadMeshes, mesh);
}

void ScenePreload::AddMaterial(const std::string& material)
{
    PreloadAddOnce(m_preloadMaterials, material);
}

void ScenePreload::Reset()
{
    RestoreViewport();
    m_timePreloadDone = -1.0f;
}
