#include "world/ScenePreload.h"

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

// Preloading sweeps the camera around in steps of this many degrees.
constexpr float kPreloadStep = 20.0f;
constexpr float kPreloadSweepEnd = 359.0f;
const char* const kPreloadNode = "PreloadSceneAssets";
const char* const kPreloadCube = "Cube100x100x100.mesh";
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

void ScenePreload::PlacePreloadEntity(Ogre::Entity* entity, Ogre::SceneNode* node)
{
    Ogre::Camera* camera = CameraSystem::Get()->GetCamera();
    const float distance = 3.0f * entity->getBoundingRadius() + camera->getNearClipDistance();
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
    if (!m_preloadMeshes.empty())
    {
        const std::string mesh = m_preloadMeshes.front();
        m_preloadMeshes.pop_front();
        if (Ogre::Entity* entity =
                m_scene.Graph().CreateEntity(node, std::string(kPreloadNode) + " Mesh: " + mesh, mesh))
            PlacePreloadEntity(entity, node);
        return true;
    }
    if (!m_preloadMaterials.empty())
    {
        const std::string material = m_preloadMaterials.front();
        m_preloadMaterials.pop_front();
        if (Ogre::Entity* entity =
                m_scene.Graph().CreateEntity(node, std::string(kPreloadNode) + " Material: " + material, kPreloadCube))
        {
            entity->setMaterialName(material, Ogre::RGN_AUTODETECT);
            PlacePreloadEntity(entity, node);
        }
        return true;
    }
    if (m_preloadHeading < kPreloadSweepEnd)
    {
        m_preloadHeading += kPreloadStep;
        if (cameraNode)
            cameraNode->yaw(Ogre::Degree(m_preloadHeading));
        return true;
    }
    if (m_preloadPitch < kPreloadSweepEnd)
    {
        m_preloadPitch += kPreloadStep;
        if (cameraNode)
            cameraNode->pitch(Ogre::Degree(m_preloadPitch));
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
    m_preloadMeshes.push_back(mesh);
}

void ScenePreload::AddMaterial(const std::string& material)
{
    m_preloadMaterials.push_back(material);
}

void ScenePreload::Reset()
{
    m_timePreloadDone = -1.0f;
}
