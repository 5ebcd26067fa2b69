/*
 * Spreads the loading of a scene's assets over many frames by bringing each into the camera's view
 * once. StartPreloadSceneAssets resets the state and has the scene fill the mesh and material
 * lists. PreloadSceneAssets is then called once a frame and does one step: meshes first, then
 * materials, then the heading sweep, then the pitch sweep. It answers true until a last call
 * resets the camera node, notes the time and unmutes the sound group.
 */
#include "world/ScenePreload.h"

#include <OgreCamera.h>
#include <OgreEntity.h>
#include <OgreSceneNode.h>
#include <OgreStringConverter.h>

#include "console/DiagnosticsSystem.h"
#include "core/LogSystem.h"
#include "core/TimeSystem.h"
#include "render/CameraSystem.h"
#include "sound/SoundSystem.h"
#include "strategy/Faction.h"
#include "strategy/FactionSystem.h"
#include "world/Scene.h"

namespace
{
// The 3D group that preloading unmutes.
constexpr int kPreloadGroup3D = 1;

// Preloading sweeps the camera around, then up and over, in steps of this
// many degrees, one a frame.
constexpr float kPreloadStep = 20.0f;
// Tested before the step is added, so the counter runs 20, 40 and so on up to 360: 18 frames for
// each sweep.
constexpr float kPreloadSweepEnd = 359.0f;
const char* const kPreloadNode = "PreloadSceneAssets";
// Carries the materials, which need some mesh to be drawn on.
const char* const kPreloadCube = "Cube100x100x100.mesh";
// The factions whose new ships may come to a star system, in the order
// their ship templates are loaded.
constexpr int kPreloadShipFactions[] = {4, 1, 2, 3};
}

// While this is null, StartPreloadSceneAssets skips the faction ships.
ScenePreload::ShipTemplateFinder ScenePreload::s_findShipTemplate = nullptr;

ScenePreload::ScenePreload(Scene& scene) : m_scene(scene) {}

void ScenePreload::StartPreloadSceneAssets()
{
    // With the flag off, PreloadSceneAssets answers false at once and the frame goes on as usual.
    if (m_scene.IsNeverTick())
    {
        m_preloading = false;
        return;
    }
    m_preloading = true;
    m_preloadHeading = 0.0f;
    m_preloadPitch = 0.0f;
    // -1 means not done; a real time replaces it when the last step finishes.
    m_timePreloadDone = -1.0f;
    // Emptied before collecting, since AddMesh and AddMaterial only append. Names added before
    // this point are lost.
    m_preloadMeshes.clear();
    m_preloadMaterials.clear();
    for (auto& entry : m_scene.GetMobiles())
        m_scene.CollectMobileAssets(entry.second);
    // A star system also loads the ships the factions send into it.
    if (m_scene.IsStellar() && s_findShipTemplate)
        for (int faction : kPreloadShipFactions)
            if (const Faction* record = FactionSystem::Get()->GetFaction(faction, false))
                if (const Mobile* ship = s_findShipTemplate(record->GetNewShipTemplate()))
                    m_scene.CollectMobileAssets(ship);
}

void ScenePreload::PlacePreloadNode(Ogre::SceneNode* node, float radius)
{
    Ogre::Camera* camera = CameraSystem::Get()->GetCamera();
    // Three radii plus the near clip distance: a radius of 10 and a near clip of 0.5 give 30.5, so
    // the nearest point of the bounding sphere is 20.5 away and the sphere spans less than 39
    // degrees of view.
    const float distance = 3.0f * radius + camera->getNearClipDistance();
    // The derived values are in world space while setPosition is relative to the parent, so the
    // node's parent must have no transform of its own.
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
        // Answering true without touching the lists keeps preloading on, and the same step is
        // tried again next frame.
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
    // Clears what the frame before hung on the node. This also frees the entity name, which Ogre
    // wants unique, for an asset that is listed twice in a row.
    m_scene.Graph().DestroyAllAttachedObjects(node);
    DiagnosticsSystem* diagnostics = DiagnosticsSystem::Get();
    Ogre::SceneNode* cameraNode = camera->getParentSceneNode();
    // One asset a frame, so that no frame stalls long on loading.
    if (!m_preloadMeshes.empty())
    {
        // Copied before the pop, which destroys the string in the list. As the name is off the
        // list before the entity is made, a mesh that fails is skipped rather than tried for ever.
        const std::string mesh = m_preloadMeshes.front();
        m_preloadMeshes.pop_front();
        const std::string name = std::string(kPreloadNode) + " Mesh: " + mesh;
        if (Ogre::Entity* entity = m_scene.Graph().CreateEntity(node, name, mesh))
        {
            PlacePreloadNode(node, entity->getBoundingRadius());
            diagnostics->AppendText(name + "\n");
        }
        return true;
    }
    if (!m_preloadMaterials.empty())
    {
        const std::string material = m_preloadMaterials.front();
        m_preloadMaterials.pop_front();
        const std::string name = std::string(kPreloadNode) + " Material: " + material;
        if (Ogre::Entity* entity = m_scene.Graph().CreateEntity(node, name, kPreloadCube))
        {
            // Sets the material on all parts of the cube, searching the resource groups for it.
            entity->setMaterialName(material, Ogre::RGN_AUTODETECT);
            PlacePreloadNode(node, entity->getBoundingRadius());
            diagnostics->AppendText(name + "\n");
        }
        return true;
    }
    // Each frame the counter grows by the step and the camera turns by the
    // counter's value, so that the sweep looks all round in ever wider turns.
    if (m_preloadHeading < kPreloadSweepEnd)
    {
        // The turns add up: 20 + 40 + ... + 360 is 3420 degrees, nine and a half rounds, so the
        // pitch sweep starts facing the opposite way.
        m_preloadHeading += kPreloadStep;
        if (cameraNode)
            cameraNode->yaw(Ogre::Degree(m_preloadHeading));
        diagnostics->AppendText("PreloadSceneAssets camera circle:  heading=" +
                                Ogre::StringConverter::toString(m_preloadHeading) + " pitch=0\n");
        return true;
    }
    if (m_preloadPitch < kPreloadSweepEnd)
    {
        m_preloadPitch += kPreloadStep;
        if (cameraNode)
            cameraNode->pitch(Ogre::Degree(m_preloadPitch));
        diagnostics->AppendText("PreloadSceneAssets camera circle:  heading=0 pitch=" +
                                Ogre::StringConverter::toString(m_preloadPitch) + "\n");
        return true;
    }
    // Undoes both sweeps by setting the identity; an orientation the node had before preloading is
    // not brought back.
    if (cameraNode)
        cameraNode->setOrientation(Ogre::Quaternion::IDENTITY);
    m_preloading = false;
    // Real time, not the game time that the scene's particle records use.
    m_timePreloadDone = TimeSystem::Get()->GetRealTime();
    SoundSystem::Get()->MuteChannelGroup(false, kPreloadGroup3D);
    LogMsg("ScenePreload::PreloadSceneAssets: done " + m_scene.GetName(), 2);
    // The finishing call already answers false, so the frame that ends preloading can go on with
    // its normal work.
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
    // Only the time is reset; the lists, the flag and the sweep counters are left for
    // StartPreloadSceneAssets.
    m_timePreloadDone = -1.0f;
}
