#include "world/ScenePreload.h"

#include <algorithm>

#include <OgreCamera.h>
#include <OgreEntity.h>
#include <OgreSceneNode.h>

#include "core/LogSystem.h"
#include "core/TimeSystem.h"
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
void PreloadAddOnce(std::list<std::string>& assets, const std::string& asset)
{
    if (std::find(assets.begin(), assets.end(), asset) == assets.end())
        assets.push_back(asset);
}
}

ScenePreload::ScenePreload(Scene& scene) : m_scene(scene) {}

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
    m_timePreloadDone = -1.0f;
}
