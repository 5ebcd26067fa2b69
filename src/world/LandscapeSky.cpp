// The sky, the water plane, the sun and the split texture shadows of a
// landscape.
#include <OgreEntity.h>
#include <OgreGpuProgramManager.h>
#include <OgreLight.h>
#include <OgreMaterialManager.h>
#include <OgreMeshManager.h>
#include <OgrePass.h>
#include <OgreSceneManager.h>
#include <OgreShadowCameraSetupPSSM.h>
#include <OgreStringConverter.h>
#include <OgreSubEntity.h>
#include <OgreTechnique.h>
#include <OgreTextureUnitState.h>

#include "core/LogSystem.h"
#include "render/CameraSystem.h"
#include "render/GraphicsSystem.h"
#include "render/SplitShadows.h"
#include "world/Landscape.h"

namespace
{
// The sun's shadows: splits ending at 13.3, 76.3 and 1150 (the shadow far
// distance), padding 1.6, adjust factors 2, 1 and 0.5, a 5 degree threshold.
const SplitShadows::Settings kShadowSettings = {{1.3f, 13.3f, 76.3f, 1150.0f}, 1.6f, {2.0f, 1.0f, 0.5f}, 5.0f};
constexpr float kSkyboxDistance = 500.0f;
// Ogre draws lower queue groups first, so the order is sky, water, then mist. All three come
// before ordinary scenery in the default main group, 50, so new values must keep both orders.
constexpr Ogre::uint8 kSkyRenderQueue = 5;
constexpr Ogre::uint8 kWaterRenderQueue = 6;
constexpr Ogre::uint8 kMistRenderQueue = 7;
// The faces of a sky dome mesh, one sub-entity each, in mesh order.
const char* const kSkyDomeFaces[] = {"_up", "_dn", "_fr", "_lf", "_rt", "_bk"};
// The plane's 100 segments a side make quads of 60 units, 6000 / 100.
constexpr float kWaterPlaneSize = 6000.0f;
constexpr int kWaterPlaneSegments = 100;

// The node and entity of a sky dome or sphere: centred at the origin until
// the camera moves it, as large as the sky's distance, turned about the up
// axis, drawn early and casting no shadow. The node is null when it cannot
// be made.
Ogre::Entity* MakeSky(Scene& scene, Ogre::SceneNode*& node, const std::string& nodeName, const std::string& entityName,
                      const std::string& mesh, float distance, float degrees)
{
    node = scene.Graph().CreateSceneNode(nodeName, Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY);
    if (!node)
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    // The scale multiplies the mesh's own size, so a mesh of radius 1 reaches exactly the given
    // distance.
    node->setScale(Ogre::Vector3(distance));
    node->setOrientation(Ogre::Quaternion(Ogre::Degree(degrees), Ogre::Vector3::UNIT_Y));
    // If the entity cannot be made, the node stays set in the caller's member while null is
    // returned, so callers have to test the two separately.
    Ogre::Entity* entity = scene.Graph().CreateEntity(node, entityName, mesh);
    if (entity)
    {
        entity->setRenderQueueGroup(kSkyRenderQueue);
        entity->setCastShadows(false);
    }
    return entity;
}

}

void Landscape::SetUpShadows()
{
    if (!m_sceneManager)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    m_usesSplitShadowMaps = true;
    // The maps are sized once there are as many as the splits.
    SplitShadows::SetUp(m_sceneManager, kShadowSettings);
    ApplyShadowQuality();
}

// Reads the quality afresh on each call, so it can be run again after a change of setting without
// repeating the split set-up. SetUpShadows has to come first, since the maps are counted there.
void Landscape::ApplyShadowQuality()
{
    GraphicsSystem* graphics = GraphicsSystem::Get();
    if (!m_sceneManager)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    SplitShadows::ApplyQuality(m_sceneManager, graphics->GetShadowQuality());
}

void Landscape::CreateSunLight()
{
    // A black sun means no sun light. The comparison is exact and takes in alpha: Black is 0, 0, 0
    // with alpha 1.
    if (m_sunLightColour == Ogre::ColourValue::Black)
        return;
    Ogre::Light* sun =
        Graph().CreateDirectionalLight(m_name + " (sun light)", m_sunLightDirection, !m_noShadows, m_sunLightColour);
    if (!sun)
        return;
    sun->setSpecularColour(m_sunLightSpecular);
    m_createdLights.push_back(sun);
}

// Stores the material, axis and angle before building, because CreateSkybox reads nothing but
// members. A dome or sphere is hidden, not destroyed: its node still follows the camera and can
// still be turned.
void Landscape::SetSkybox(const std::string& material, const Ogre::Vector3& axis, float degrees)
{
    // The box takes the place of a dome or sphere.
    if (m_skyEntity)
        m_skyEntity->setVisible(false);
    m_skybox = material;
    m_skyboxRotateAxis = axis;
    m_skyboxRotateDegrees = degrees;
    CreateSkybox();
}

void Landscape::CreateSkybox()
{
    if (m_skybox.empty() || !m_sceneManager)
        return;
    Ogre::MaterialPtr material = Ogre::MaterialManager::getSingleton().getByName(m_skybox, Ogre::RGN_AUTODETECT);
    if (material)
    {
        material->load();
        // The fog colour is written into the shaders of the shared material itself, so whatever
        // else uses that material sees it too. The look-up yields null for a missing name, whereas
        // setNamedConstant can throw on one, so passes without the constant are skipped first.
        for (Ogre::Technique* technique : material->getTechniques())
            for (Ogre::Pass* pass : technique->getPasses())
                if (pass->hasFragmentProgram() &&
                    pass->getFragmentProgramParameters()->_findNamedConstantDefinition("fogColour"))
                    pass->getFragmentProgramParameters()->setNamedConstant("fogColour", m_fog);
    }
    const Ogre::Quaternion orientation(Ogre::Degree(m_skyboxRotateDegrees), m_skyboxRotateAxis);
    // The box is set whether or not the material was found; one the engine
    // cannot make a sky of is reported, and the place goes on without it.
    Graph().SetSkyBox(m_skybox, kSkyboxDistance, orientation, "Sky");
}

// Rebuilds the box with its stored material and axis. With no skybox set, just the angle is
// stored, and a later SetSkybox overwrites it with its own.
void Landscape::SetSkyboxRotation(float degrees)
{
    m_skyboxRotateDegrees = degrees;
    CreateSkybox();
}

// Needs the terrain in place first, since the plane is centred from the terrain's size. Over a
// terrain of 1000 units the centre is at 500, 500 and the plane spans -2500 to 3500 in x and z.
void Landscape::CreateWaterPlane()
{
    if (!m_waterPlaneEnabled)
        return;
    const std::string name = "OceanSurface: " + m_name;
    const std::string mesh = name + " Plane";
    Ogre::MeshManager& meshes = Ogre::MeshManager::getSingleton();
    // The mesh is a named resource that outlives its entity, and creating a second one under the
    // same name would throw. A landscape of the same name therefore takes up the mesh already
    // made.
    if (!meshes.resourceExists(mesh, Ogre::RGN_DEFAULT))
        meshes.createPlane(mesh, Ogre::RGN_DEFAULT, Ogre::Plane(Ogre::Vector3::UNIT_Y, 0.0f), kWaterPlaneSize,
                           kWaterPlaneSize, kWaterPlaneSegments, kWaterPlaneSegments, true, 1, 1.0f, 1.0f,
                           Ogre::Vector3::UNIT_Z, Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY,
                           Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY, true, true);
    const float half = GetTerrainWorldSize() / 2.0f;
    Ogre::SceneNode* node =
        Graph().CreateSceneNode(name, Ogre::Vector3(half, m_waterPlaneHeight, half), Ogre::Quaternion::IDENTITY);
    if (!node)
        return;
    Ogre::Entity* entity = Graph().CreateEntity(node, name, mesh);
    if (!entity)
        return;
    entity->setMaterialName(m_waterPlaneMaterial, Ogre::RGN_AUTODETECT);
    entity->setRenderQueueGroup(kWaterRenderQueue);
}

// Builds the dome, then gives its sub-entities their own copies of the "SkyDome" material, one
// texture per face. Without a dome texture the mesh keeps the materials it came with. A landscape
// has one kind of sky at a time, which the assertion checks.
void Landscape::CreateSkyDome()
{
    if (m_skyDomeMesh.empty())
        return;
    GAME_ASSERT(m_skybox.empty() && m_skySphereMesh.empty());
    if (!m_sceneManager)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    m_skyEntity = MakeSky(*this, m_skyNode, "skydome", "skydome", m_skyDomeMesh, m_skyDomeDistance, m_skyDomeRotation);
    if (!m_skyEntity || m_skyDomeTexture.empty())
        return;

    Ogre::MaterialManager& materials = Ogre::MaterialManager::getSingleton();
    Ogre::MaterialPtr base = materials.getByName("SkyDome", Ogre::RGN_AUTODETECT);
    if (!base)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // The face's suffix goes between name and extension: "night.png" splits into "night" and
    // "png", and sub-entity 2 then takes "night_fr.png".
    Ogre::String textureBase, extension;
    Ogre::StringUtil::splitBaseFilename(m_skyDomeTexture, textureBase, extension);
    for (size_t i = 0; i < m_skyEntity->getNumSubEntities(); ++i)
    {
        std::string suffix;
        // A sub-entity past the sixth has no suffix, so it asserts and takes the plain texture
        // name.
        if (i < std::size(kSkyDomeFaces))
            suffix = kSkyDomeFaces[i];
        else
            GAME_ASSERT_FAIL();
        const std::string name = "skybox " + m_name + suffix;
        // Clones are looked up before they are made, because cloning to a name in use would throw.
        // A clone found here keeps the texture it was given when it was made.
        Ogre::MaterialPtr material = materials.getByName(name, Ogre::RGN_AUTODETECT);
        if (!material)
        {
            material = base->clone(name);
            material->getTechnique(0)->getPass(0)->getTextureUnitState(0)->setTextureName(
                textureBase + suffix + "." + extension, Ogre::TEX_TYPE_2D);
        }
        m_skyEntity->getSubEntity(i)->setMaterial(material);
    }
}

// Fills the same node and entity members as the dome and shares its distance and rotation, so
// UpdateSkyDomePosition and SetSkyDomeRotation serve both kinds.
void Landscape::CreateSkySphere()
{
    if (m_skySphereMesh.empty())
        return;
    GAME_ASSERT(m_skyDomeMesh.empty() && m_skybox.empty());
    if (!m_sceneManager)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    m_skyEntity =
        MakeSky(*this, m_skyNode, "SkyDome", "SkySphere", m_skySphereMesh, m_skyDomeDistance, m_skyDomeRotation);
    if (m_skyEntity && !m_skySphereMaterial.empty())
        m_skyEntity->setMaterialName(m_skySphereMaterial, Ogre::RGN_AUTODETECT);
}

void Landscape::CreateMist()
{
    if (m_mistCylinderMaterial.empty())
        return;
    // The node starts at the origin; UpdateMistPosition gives it its height and moves it to the
    // camera.
    m_mistNode = Graph().CreateSceneNode("MistCylinder", Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY);
    if (!m_mistNode)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    m_mistNode->setScale(m_mistCylinderScale);
    Ogre::Entity* mist = Graph().CreateEntity(m_mistNode, "MistCylinder", "MistCylinder.mesh");
    if (!mist)
        return;
    mist->setMaterialName(m_mistCylinderMaterial, Ogre::RGN_AUTODETECT);
    mist->setRenderQueueGroup(kMistRenderQueue);
}

// Follows the camera on all three axes, so the viewer stays at the centre and cannot come nearer
// to the sky. Does nothing until both the sky's node and a camera node exist.
void Landscape::UpdateSkyDomePosition()
{
    CameraSystem* cameras = CameraSystem::Get();
    if (m_skyNode && cameras->GetCameraNode())
        m_skyNode->setPosition(cameras->GetCameraPosition());
}

// Follows the camera in x and z but holds its own height: with the camera at 120, 45, 80 and a
// cylinder height of 10, the mist goes to 120, 10, 80. It therefore does not rise with the viewer.
void Landscape::UpdateMistPosition()
{
    CameraSystem* cameras = CameraSystem::Get();
    if (!m_mistNode || !cameras->GetCameraNode())
        return;
    const Ogre::Vector3 eye = cameras->GetCameraPosition();
    m_mistNode->setPosition(eye.x, m_mistCylinderHeight, eye.z);
}

// The angle is absolute, not added to the last: 30 and then 45 leaves the sky at 45. It is stored
// as well, so that a sky built later starts from it; without a node nothing is stored.
void Landscape::SetSkyDomeRotation(float degrees)
{
    if (!m_skyNode)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    m_skyDomeRotation = degrees;
    m_skyNode->setOrientation(Ogre::Quaternion(Ogre::Degree(degrees), Ogre::Vector3::UNIT_Y));
}
