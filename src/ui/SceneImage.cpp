/*
 * Renders a model in a private Ogre scene to a texture and shows that texture as the image of a
 * CEGUI window. CreateScene must come first; it makes the camera, the light and the render
 * texture. The Add methods then make an entity, hang it on a node of its own and move the camera
 * node onto that node, so that turning the camera node in Update makes the model appear to turn.
 * ClearEntities empties the scene for another model, while DestroyScene takes down the texture and
 * then the scene. The image's name is the base of its engine objects' names.
 */
#include "ui/SceneImage.h"

#include <algorithm>

#include <CEGUI/BasicImage.h>
#include <CEGUI/ImageManager.h>
#include <CEGUI/RendererModules/Ogre/Renderer.h>
#include <CEGUI/Window.h>
#include <OgreCamera.h>
#include <OgreEntity.h>
#include <OgreHardwarePixelBuffer.h>
#include <OgreLight.h>
#include <OgreRenderTarget.h>
#include <OgreRenderTexture.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreTextureManager.h>
#include <OgreViewport.h>

#include "core/LogSystem.h"
#include "objects/Mobile.h"
#include "objects/Person.h"
#include "objects/Planet.h"
#include "platform/particles/ParticleEffect.h"
#include "platform/particles/ParticleManager.h"
#include "render/GraphicsSystem.h"
#include "story/ConversationData.h"
#include "ui/UISystem.h"

namespace
{
// Only ever counts up, so no two images share a name, even after one has been deleted. The first
// is SceneImage1.
int g_imageCounter = 0;

// The attenuation is a range of 1000000, then constant 1, linear 0 and quadratic 0, so the light
// doesn't fade with distance inside its range.
void SetUpLight(Ogre::Light* light, const Ogre::ColourValue& colour)
{
    light->setType(Ogre::Light::LT_POINT);
    light->setDiffuseColour(colour);
    light->setSpecularColour(colour);
    light->setAttenuation(1000000.0f, 1.0f, 0.0f, 0.0f);
}
}

SceneImage::SceneImage(CEGUI::Window* window)
    : m_name("SceneImage" + std::to_string(++g_imageCounter)), m_window(window)
{
}

// Taking the listener off keeps the render target from calling a deleted object. The scene itself
// isn't destroyed here.
SceneImage::~SceneImage()
{
    // The owner destroys the scene first; what is left is let go here.
    if (m_renderTarget)
        m_renderTarget->removeListener(this);
}

void SceneImage::CreateScene(const Ogre::ColourValue& lightColour, const Ogre::ColourValue& ambientColour)
{
    // The new scene manager takes the same name as the old one, so a scene still standing has to
    // go first.
    if (m_sceneManager)
    {
        GAME_ASSERT_FAIL();
        DestroyScene();
    }
    GraphicsSystem* graphics = GraphicsSystem::Get();
    m_sceneManager = graphics->GetRoot() ? graphics->CreateSceneManager(m_name) : nullptr;
    // After this return m_camera and m_cameraNode are null in a fresh image, so Update does
    // nothing and the Add methods return null.
    if (!m_sceneManager)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    m_sceneManager->setAmbientLight(ambientColour);
    const std::string cameraName = "Camera: " + m_name;
    if (m_sceneManager->hasCamera(cameraName))
        GAME_ASSERT_FAIL();
    m_camera = m_sceneManager->createCamera(cameraName);
    m_camera->setNearClipDistance(0.1f);
    m_camera->setFarClipDistance(100000.0f);
    // The texture is square, so a ratio of 1 keeps the model undistorted.
    m_camera->setAspectRatio(1.0f);
    if (m_cameraNode)
        GAME_ASSERT_FAIL();
    // The node starts under the root and stays there until PlaceWithCamera moves it to a model.
    m_cameraNode = m_sceneManager->getRootSceneNode()->createChildSceneNode();
    m_cameraNode->attachObject(m_camera);
    // The light moves with the camera.
    Ogre::Light* light = m_sceneManager->createLight("Light");
    SetUpLight(light, lightColour);
    // The offset is 15000 units long, well inside the light's range. As a child of the camera node
    // the light keeps its place relative to the view, so the same side of the picture stays lit
    // while the model seems to turn.
    m_cameraNode->createChildSceneNode(Ogre::Vector3(-10000.0f, 10000.0f, -5000.0f))->attachObject(light);
    CreateRenderTexture(m_camera);
    if (!m_renderTarget)
        GAME_ASSERT_FAIL();
}

void SceneImage::CreateRenderTexture(Ogre::Camera* camera)
{
    if (!camera)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // The Ogre texture and the CEGUI texture below both carry m_name, in separate registries; the
    // CEGUI image adds a suffix.
    m_texture =
        Ogre::TextureManager::getSingleton().createManual(m_name, Ogre::RGN_DEFAULT, Ogre::TEX_TYPE_2D, kTextureSize,
                                                          kTextureSize, 0, Ogre::PF_R8G8B8, Ogre::TU_RENDERTARGET);
    m_renderTarget = m_texture->getBuffer()->getRenderTarget();
    if (!m_renderTarget)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    Ogre::Viewport* viewport = m_renderTarget->addViewport(camera);
    viewport->setClearEveryFrame(true);
    viewport->setBackgroundColour(Ogre::ColourValue::Black);
    viewport->setOverlaysEnabled(false);
    m_renderTarget->addListener(this);

    CEGUI::OgreRenderer* renderer = UISystem::Get()->GetRenderer();
    // Without a renderer or window the target still exists with its viewport and listener, but
    // nothing displays it. DestroyRenderTexture allows for this.
    if (!renderer || !m_window)
        return;
    // The false leaves ownership of the Ogre texture with this class, which is why
    // DestroyRenderTexture removes it from the texture manager itself.
    CEGUI::Texture& texture = renderer->createTexture(m_name, m_texture, false);
    auto& image =
        static_cast<CEGUI::BasicImage&>(CEGUI::ImageManager::getSingleton().create("BasicImage", m_name + "/RTT"));
    image.setTexture(&texture);
    // The area is in pixels and covers the whole texture, 256 by 256.
    image.setArea(CEGUI::Rectf(0.0f, 0.0f, float(kTextureSize), float(kTextureSize)));
    image.setAutoScaled(CEGUI::ASM_Disabled);
    m_window->setProperty("Image", m_name + "/RTT");
    m_window->setVisible(true);
}

// Undoes CreateRenderTexture from the user inwards: the window's property changes before the image
// is destroyed, the image goes before the CEGUI texture it draws from, and that goes before the
// Ogre texture beneath. Reversing the order would leave something pointing at a destroyed object.
void SceneImage::DestroyRenderTexture()
{
    if (!m_renderTarget)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    m_renderTarget->removeAllViewports();
    m_renderTarget->removeAllListeners();
    CEGUI::OgreRenderer* renderer = UISystem::Get()->GetRenderer();
    if (renderer && m_window)
    {
        m_window->setProperty("Image", "");
        CEGUI::ImageManager& images = CEGUI::ImageManager::getSingleton();
        // Both are looked up first because CreateRenderTexture may have returned before making
        // them.
        if (images.isDefined(m_name + "/RTT"))
            images.destroy(m_name + "/RTT");
        if (renderer->isTextureDefined(m_name))
            renderer->destroyTexture(m_name);
    }
    Ogre::TextureManager::getSingleton().remove(m_texture);
    m_texture.reset();
    // The null tells the destructor that there is no listener left to remove.
    m_renderTarget = nullptr;
    if (m_window)
        m_window->setVisible(false);
}

// Does nothing but clear the list when there is no scene, so it can be called twice.
void SceneImage::DestroyScene()
{
    if (m_sceneManager)
    {
        particles::ParticleManager::Instance().DestroyAll(m_sceneManager);
        m_sceneManager->destroyAllParticleSystems();
        // The viewport refers to the camera, which belongs to the scene manager, so the texture
        // goes while the manager still lives.
        DestroyRenderTexture();
        GraphicsSystem::Get()->DestroySceneManager(m_sceneManager);
        m_sceneManager = nullptr;
        m_camera = nullptr;
        m_cameraNode = nullptr;
        // Entity names can start again from 1, since the manager that held the old ones is gone.
        // ClearEntities keeps the manager and so leaves the counter alone.
        m_entityCounter = 0;
    }
    // The entities belonged to the scene manager; only the pointers to them are dropped here.
    m_entities.clear();
}

void SceneImage::ClearEntities()
{
    if (m_sceneManager)
    {
        // This precedes the destruction of the nodes because AddMobile may have attached a
        // particle effect to a model's node.
        particles::ParticleManager::Instance().DestroyAll(m_sceneManager);
        m_sceneManager->destroyAllParticleSystems();
        // The camera node must outlive the model's node it hangs on. It stays without a parent
        // until PlaceWithCamera attaches it to the next model.
        if (m_cameraNode && m_cameraNode->getParent())
            m_cameraNode->getParent()->removeChild(m_cameraNode);
        for (Ogre::Entity* entity : m_entities)
        {
            if (Ogre::SceneNode* node = entity->getParentSceneNode())
                m_sceneManager->destroySceneNode(node);
            m_sceneManager->destroyEntity(entity);
        }
    }
    m_entities.clear();
    m_animationName.clear();
    m_animationSpeed = 1.0f;
}

Ogre::Entity* SceneImage::MakeEntity(const std::string& mesh, const std::string& material)
{
    if (!m_sceneManager)
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    // Counted before the attempt, so a mesh that fails uses up a number and no later entity gets
    // the same name.
    ++m_entityCounter;
    Ogre::Entity* entity = nullptr;
    try
    {
        entity = m_sceneManager->createEntity(m_name + ": Entity" + std::to_string(m_entityCounter), mesh);
    }
    catch (const Ogre::Exception&)
    {
        return nullptr;  // a bad mesh shows nothing
    }
    // Listed before it is placed, so ClearEntities also finds an entity whose placing failed.
    m_entities.push_back(entity);
    entity->setCastShadows(false);
    if (!material.empty())
        entity->setMaterialName(material);
    return entity;
}

// Needs a scene manager, which both callers have ensured by getting an entity from MakeEntity. On
// false the entity is already attached to its new node.
bool SceneImage::PlaceWithCamera(Ogre::Entity* entity, const Ogre::Vector3& position)
{
    Ogre::SceneNode* node = m_sceneManager->getRootSceneNode()->createChildSceneNode(position);
    node->attachObject(entity);
    if (!m_camera || !m_cameraNode)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    // The camera now orbits the model.
    if (m_cameraNode->getParent())
        m_cameraNode->getParent()->removeChild(m_cameraNode);
    // Ogre refuses a child that still has a parent, hence the removal above. With several models
    // the camera ends up at the last one added.
    node->addChild(m_cameraNode);
    // Drops the turn left by the previous model, so that the yaw applied by a caller starts from
    // zero.
    m_cameraNode->setOrientation(Ogre::Quaternion::IDENTITY);
    return true;
}

Ogre::Entity* SceneImage::AddEntity(const std::string& mesh, const std::string& material, int kind,
                                    const Ogre::Vector3& position, float turnDegrees, float distanceFactor,
                                    const std::string& animation, float speed, const Ogre::Vector3& lookOffset,
                                    bool portrait, bool noLift)
{
    Ogre::Entity* entity = MakeEntity(mesh, material);
    if (!entity)
        return nullptr;
    if (!animation.empty() && entity->hasAnimationState(animation))
    {
        // One animation name serves the whole image: the entity added last sets or clears it, and
        // Update advances it on every entity that has it.
        m_animationName = animation;
        m_animationSpeed = speed;
        entity->getAnimationState(animation)->setEnabled(true);
    }
    else
    {
        m_animationName.clear();
    }
    if (!PlaceWithCamera(entity, position))
        return nullptr;

    const Ogre::AxisAlignedBox& box = entity->getBoundingBox();
    const Ogre::Vector3 half = box.isFinite() ? box.getHalfSize() : Ogre::Vector3::ZERO;
    // Half sizes of (10, 20, 30) give (20 + 30) * 0.75 = 37.5, and a view distance of 1 with a
    // factor of 2 makes that 75. A box that is empty or infinite counts as size zero and gives
    // distance 0.
    const float distance =
        (half.y + std::max(half.x, half.z)) * 0.75f * GetMobileKind(kind).viewDistance * distanceFactor;
    // This position is relative to the camera node, which sits on the model, whereas the target
    // includes the model's own position in the scene.
    Ogre::Vector3 cameraPosition = lookOffset + Ogre::Vector3(0.0f, 0.0f, -distance);
    Ogre::Vector3 target = position + lookOffset;
    m_portraitMode = portrait;
    if (portrait)
    {
        // Up to face height and a third closer.
        const float height = box.isFinite() ? box.getSize().y : 0.0f;
        target.y += 0.8f * height;
        cameraPosition += Ogre::Vector3(0.0f, 0.8f * height, distance / 3.0f);
        // The turn is applied to portraits only; for other models Update sets the node's
        // orientation itself. It swings the camera round the model, so it comes before lookAt.
        m_cameraNode->yaw(Ogre::Degree(turnDegrees), Ogre::Node::TS_LOCAL);
    }
    else if (!noLift)
    {
        // At distance 75 the camera stands 37.5 up and 75 away, looking down at about 27 degrees.
        cameraPosition.y += distance * 0.5f;
    }
    // The position has to be set first, since lookAt works out the direction from where the camera
    // stands.
    m_camera->setPosition(cameraPosition);
    m_camera->lookAt(target);
    return entity;
}

Ogre::Entity* SceneImage::AddMobile(const Mobile* mobile, const Ogre::Vector3& position, const std::string& animation,
                                    float speed, bool portrait)
{
    if (!m_sceneManager || !mobile)
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    std::string mesh = mobile->GetMeshName();
    std::string material = mobile->Look().GetMaterialOverride();
    if (mobile->IsMobileType(MobileType_Planet))
    {
        // A planet is always the galaxy map's sphere in its own material.
        mesh = "GalaxyViewPlanet.mesh";
        material = static_cast<const Planet*>(mobile)->GetGalaxyViewMaterial();
    }
    // A person's portrait looks at the face from where its conversation
    // data says, turned as it says.
    Ogre::Vector3 lookOffset = Ogre::Vector3::ZERO;
    float turn = 0.0f;
    if (portrait && mobile->IsMobileType(MobileType_Person))
        if (const ConversationData* conversation = static_cast<const Person*>(mobile)->GetConversationData())
        {
            lookOffset = conversation->GetFaceViewCameraOffset();
            turn = conversation->GetFaceViewRotation();
        }
    // The object's own settings add to those of the conversation: 30 degrees there and 10 here
    // turn a portrait by 40.
    turn += mobile->Look().GetScanImageRotation();
    lookOffset += mobile->Look().GetScanImageOffset();
    Ogre::Entity* added =
        AddEntity(mesh, material, mobile->GetMobileType(), position, turn,
                  mobile->Look().GetScanImageDistanceMultiplier(), animation, speed, lookOffset, portrait, false);
    if (added && mobile->GetName() == "AlienSpacePortal" && added->getParentSceneNode())
    {
        particles::ParticleEffect* portal =
            particles::ParticleManager::Instance().Create(m_sceneManager, "AlienPortal", "AlienPortal");
        if (!portal)
        {
            GAME_ASSERT_FAIL();
            // Without the effect the model is still shown and returned.
            return added;
        }
        portal->SetScale(3.0f);
        portal->AttachToNode(added->getParentSceneNode());
        portal->Start();
        // Group 90 is drawn after Ogre's main group, 50.
        added->setRenderQueueGroup(90);
    }
    return added;
}

Ogre::Entity* SceneImage::AddItemEntity(const std::string& mesh, const std::string& material)
{
    Ogre::Entity* entity = MakeEntity(mesh, material);
    if (!entity)
        return nullptr;
    if (!PlaceWithCamera(entity, Ogre::Vector3::ZERO))
        return nullptr;
    m_camera->setFixedYawAxis(false);
    const Ogre::AxisAlignedBox& box = entity->getBoundingBox();
    const Ogre::Vector3 half = box.isFinite() ? box.getHalfSize() : Ogre::Vector3::ZERO;
    // Half sizes of 2 in x and 1 in z give s = 3.9. Equal height and distance put the camera 45
    // degrees above the node's origin; the item's height plays no part.
    const float s = std::max(half.x, half.z) * 1.95f;
    m_camera->setPosition(Ogre::Vector3(0.0f, s, s));
    // Update replaces this orientation outright, so the 120 degree view lasts only while turning
    // is held off.
    m_cameraNode->yaw(Ogre::Degree(120.0f));
    m_camera->lookAt(box.isFinite() ? box.getCenter() : Ogre::Vector3::ZERO);
    // A second item shown in the same scene finds the light already there:
    // making it again would throw.
    if (!m_sceneManager->hasLight(kSecondLight))
    {
        // This light hangs on the root rather than on the camera node, so it stays put while the
        // camera circles, and ClearEntities doesn't remove it.
        Ogre::Light* light = m_sceneManager->createLight(kSecondLight);
        SetUpLight(light, Ogre::ColourValue(0.25f, 0.25f, 0.3f, 1.0f));
        m_sceneManager->getRootSceneNode()
            ->createChildSceneNode(Ogre::Vector3(-1000.0f, 0.0f, 0.0f))
            ->attachObject(light);
    }
    return entity;
}

void SceneImage::SetSkyBox(const std::string& material)
{
    if (!m_sceneManager)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // The last argument draws the box before everything else, so models cover it whatever their
    // distance.
    m_sceneManager->setSkyBox(true, material, 5000.0f, true);
}

void SceneImage::Update(float dt)
{
    if (!m_camera || !m_cameraNode)
        return;
    // Comes before the check for portraits, so a portrait is animated although it doesn't turn.
    if (!m_animationName.empty())
        for (Ogre::Entity* entity : m_entities)
            if (entity->hasAnimationState(m_animationName))
                entity->getAnimationState(m_animationName)->addTime(dt * m_animationSpeed);
    if (m_portraitMode || m_turningStopped)
        return;
    // Once round every 24 seconds.
    m_turnAngle += dt * kTurnDegreesPerSecond;
    // From 355 degrees a step of 0.5 s adds 7.5 and gives 362.5, which becomes 2.5. One
    // subtraction is enough for steps of up to 24 seconds.
    if (m_turnAngle > 360.0f)
        m_turnAngle -= 360.0f;
    m_cameraNode->setOrientation(Ogre::Quaternion(Ogre::Degree(m_turnAngle), Ogre::Vector3::UNIT_Y));
}

// Checks that the texture is rendered only while its scene exists; DestroyRenderTexture ends these
// calls by removing the listeners.
void SceneImage::preRenderTargetUpdate(const Ogre::RenderTargetEvent& event)
{
    if (!m_sceneManager)
        GAME_ASSERT_FAIL();
}

void SceneImage::postRenderTargetUpdate(const Ogre::RenderTargetEvent& event)
{
    if (!m_sceneManager)
        GAME_ASSERT_FAIL();
}
