#include "render/CameraSystem.h"

#include <OgreCamera.h>
#include <OgreEntity.h>
#include <OgreLight.h>
#include <OgreRoot.h>
#include <OgreCompositorChain.h>
#include <OgreCompositorManager.h>
#include <OgreMaterial.h>
#include <OgreOverlay.h>
#include <OgreOverlayElement.h>
#include <OgreOverlayManager.h>
#include <OgrePass.h>
#include <OgreRenderWindow.h>
#include <OgreResourceGroupManager.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreTechnique.h>
#include <OgreViewport.h>

#include "core/GameRun.h"
#include "core/GameScreens.h"
#include "core/Hud.h"
#include "core/ItemWindows.h"
#include "core/LogSystem.h"
#include "core/MathUtil.h"
#include "core/PlayerControl.h"
#include "core/SaveGames.h"
#include "objects/Mobile.h"
#include "world/UniverseSystem.h"
#include "items/EquipmentData.h"
#include "objects/Person.h"
#include "objects/Ship.h"
#include "core/OptionSystem.h"
#include "core/StringUtil.h"
#include "core/TimeSystem.h"
#include "render/BasicCam.h"
#include "render/CameraEffectTest.h"
#include "render/CameraWorld.h"
#include "render/DeathCam.h"
#include "render/GaussianBlurLogic.h"
#include "render/GraphicsSystem.h"
#include "render/PersonCam.h"
#include "render/ShipCam.h"
#include "render/WatchCam.h"
#include "render/WatchCamSequence.h"
#include "world/Scene.h"
#include "world/SceneCameraWorld.h"
#include "world/SceneSystem.h"

namespace
{
const char* const kLoadScreenOverlay = "Intro/LoadScreenOverlay";
// Lifts of the death camera above the ground and out of obstacles.
const float kDeathCamClearance = 1.95f;
const float kDeathCamObstacleStep = 0.1f;
const int kDeathCamObstacleSteps = 20;

// Compositor pass identifiers of the effects fed by this system.
enum PassId
{
    Pass_RadialBlur = 101,
    Pass_Brightness = 123,
    Pass_EMP = 371,
    Pass_AlienWarble = 545,
    Pass_BlackHole = 9574
};

Ogre::CompositorManager* Compositors()
{
    return Ogre::CompositorManager::getSingletonPtr();
}

Ogre::OverlayElement* FindOverlayElement(const std::string& name)
{
    Ogre::OverlayManager* overlays = Ogre::OverlayManager::getSingletonPtr();
    if (!overlays || !overlays->hasOverlayElement(name))
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    return overlays->getOverlayElement(name);
}

// Sets a constant of the fragment program of pass 0 of the material's best
// technique, when that program declares it.
void SetFragmentConstant(Ogre::MaterialPtr& material, const std::string& name, float value)
{
    Ogre::Technique* technique = material ? material->getBestTechnique() : nullptr;
    Ogre::Pass* pass = technique ? technique->getPass(0) : nullptr;
    if (!pass || !pass->hasFragmentProgram())
        return;
    Ogre::GpuProgramParametersSharedPtr params = pass->getFragmentProgramParameters();
    if (params->_findNamedConstantDefinition(name))
        params->setNamedConstant(name, value);
}

bool LoadingBarOn()
{
    return OptionSystem::Get()->m_loadingBar;
}

float WindowAspect(Ogre::RenderWindow* window, Ogre::Viewport* viewport)
{
    if (window && window->isFullScreen() && OptionSystem::Get()->m_correctForFullscreenRatio)
        return GraphicsSystem::Get()->GetDesktopAspectRatio();
    if (viewport && viewport->getActualHeight() > 0)
        return static_cast<float>(viewport->getActualWidth()) / static_cast<float>(viewport->getActualHeight());
    return 4.0f / 3.0f;
}
}

const char* const CameraSystem::kCameraTypeNames[] = {"None", "basic", "ship", "person", "watch", "death"};

CameraSystem::CameraSystem() = default;

CameraSystem::~CameraSystem()
{
    // The effect test takes its camera down with its own scene.
    m_effectTest.reset();
    // A game scene may be gone already: operators must not reach it now.
    m_world = nullptr;
    // The operators go first: a watch camera still playing a sequence lets
    // go of that sequence's characters as it goes.
    m_operators.clear();
    for (WatchCamSequence* sequence : m_cameraSequences)
        delete sequence;
    if (m_gaussianBlurLogic)
    {
        if (Ogre::CompositorManager* compositors = Compositors())
            compositors->unregisterCompositorLogic("GaussianBlur");
        delete m_gaussianBlurLogic;
    }
}

void CameraSystem::Init()
{
    LogMsg("CameraSystem::Init", 3);
    if (m_gaussianBlurLogic)
    {
        GAME_ASSERT_FAIL();
    }
    else if (Ogre::CompositorManager* compositors = Compositors())
    {
        m_gaussianBlurLogic = new GaussianBlurLogic();
        compositors->registerCompositorLogic("GaussianBlur", m_gaussianBlurLogic);
    }
    else
    {
        GAME_ASSERT_FAIL();
    }
    LoadCameraSequences();
    m_effectTest = CameraEffectTest::CreateFromDevSettings();
}

void CameraSystem::LoadCameraSequences()
{
    XmlElement root = OpenDocument(m_sequencePath, "camera_sequence_list");
    for (WatchCamSequence* sequence : m_cameraSequences)
        delete sequence;
    m_cameraSequences.clear();
    for (const XmlElement& node : root.Children("camera_sequence"))
    {
        WatchCamSequence* sequence = new WatchCamSequence();
        sequence->LoadXML(node);
        m_cameraSequences.push_back(sequence);
    }
}

WatchCamSequence* CameraSystem::FindCameraSequence(const std::string& name) const
{
    for (WatchCamSequence* sequence : m_cameraSequences)
        if (sequence->name == name)
            return sequence;
    GAME_ASSERT_FAIL();
    LogErr("CameraSystem::FindCameraSequence: no camera sequence named \"" + name + "\"");
    return nullptr;
}

void CameraSystem::Tick(float dt)
{
    if (!m_world)
        return;
    if (!m_world->GetSceneManager() || !m_world->IsActive())
    {
        GAME_ASSERT_FAIL();
        return;
    }
    if (m_world->IsPreloading())
        return;
    if (!m_currentOperator)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    if (!m_pendingSequence.empty())
    {
        WatchCam* watch =
            m_currentOperator->GetType() == CameraOperator_Watch ? static_cast<WatchCam*>(m_currentOperator) : nullptr;
        GAME_ASSERT(watch);
        if (watch)
            if (WatchCamSequence* sequence = FindCameraSequence(m_pendingSequence))
                watch->PlaySequence(sequence);
        m_pendingSequence.clear();
    }
    m_currentOperator->Tick(dt);
    if (m_shake.IsShaking())
        UpdateCameraShake();
    if (m_viewport)
        UpdateEmpEffect();
}

// --- Watching ---------------------------------------------------------------

bool CameraSystem::RequestSceneOf(MID mid)
{
    return m_world ? m_world->RequestSceneOf(mid) : SceneCameraWorld::RequestSceneSwitchTo(mid);
}

void CameraSystem::Watch(MID mid)
{
    if (mid == 0)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // A new onlooker starts with no target of the last one's.
    Hud* hud = Hud::Get();
    if (hud->HasScreens())
        hud->ResetSelection();
    CameraTarget target;
    if (m_world && m_world->FindObject(mid, target))
    {
        m_watchedMID = mid;
        if (m_world->IsActive())
            AttachCameraToWatched();
    }
    else
    {
        // In another scene: the camera attaches once that scene is current.
        if (!RequestSceneOf(mid))
        {
            GAME_ASSERT_FAIL();
            return;
        }
        m_watchedMID = mid;
    }
    // The weapon display names the new onlooker's guns and his chosen one.
    if (!hud->HasScreens())
        return;
    hud->RefreshWeapons();
    const Person* person = GetWatchedPerson(false);
    const EquipmentData* equipment = person ? person->GetEquipmentData() : nullptr;
    if (equipment && equipment->GetSelectedWeaponSlot() != 0)
        hud->SelectWeaponSlot(equipment->GetSelectedWeaponSlot(), false);
    // And the belt and the equipment screen his items.
    hud->RefreshStimBelt();
    if (ItemWindows* windows = ItemWindows::Get())
        windows->RefreshSlots();
}

void CameraSystem::ClearWatched()
{
    m_watchedMID = 0;
    if (m_currentOperator && !IsShuttingDown())
        m_currentOperator->SetTarget(0);
}

bool CameraSystem::IsWatching(const Mobile* mobile) const
{
    if (!mobile)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    return IsWatchingMID(mobile->GetMID());
}

Ship* CameraSystem::GetWatchedShip() const
{
    Mobile* watched = m_watchedMID != 0 ? UniverseSystem::Get()->GetMobile(m_watchedMID) : nullptr;
    return watched && watched->IsMobileType(MobileType_Ship) ? watched->AsShip() : nullptr;
}

Person* CameraSystem::GetWatchedPerson(bool throughVehicles) const
{
    UniverseSystem* universe = UniverseSystem::Get();
    Mobile* watched = m_watchedMID != 0 ? universe->GetMobile(m_watchedMID) : nullptr;
    if (!watched)
        return nullptr;
    if (watched->IsMobileType(MobileType_Person))
        return watched->AsPerson();
    // A watched ship stands for the pilot aboard it (the player flying his
    // ship, most of all).
    if (throughVehicles && watched->IsMobileType(MobileType_Ship))
        return universe->GetPilotOfShip(watched->AsShip(), true);
    if (throughVehicles && watched->IsMobileType(MobileType_DropShip))
    {
        Mobile* controlled = universe->GetMobile(PlayerControl::Get()->GetControlledMID());
        if (controlled && watched->HasPassenger(controlled) && controlled->IsMobileType(MobileType_Person))
            return controlled->AsPerson();
    }
    return nullptr;
}

void CameraSystem::AttachCameraToWatched()
{
    ClearShake();
    StopEmpEffect();
    CameraOperator* op = nullptr;
    CameraTarget target;
    if (m_watchedMID == 0)
    {
        // The scene's story still hears that the camera looks at it.
        if (CreateCamera(CameraType_Basic) && m_world)
            m_world->OnCameraAttached();
        return;
    }
    if (!m_world || !m_world->FindObject(m_watchedMID, target))
    {
        GAME_ASSERT_FAIL();
        RequestSceneOf(m_watchedMID);
        return;
    }
    const int kind = m_world->GetKind();
    switch (target.kind)
    {
    case CameraObject_DropShip:
        op = CreateCamera(CameraType_Watch);
        if (kind == Scene::KindLandscape)
            m_pendingSequence = m_world->GetSettings().drop_ship_landing_sequence;
        else if (kind == Scene::KindStation)
            m_pendingSequence = "DropShip-Docked";
        break;
    case CameraObject_Person:
        op = CreateCamera(CameraType_Person);
        CreatePlayerLight(m_watchedMID);
        CreateSelectionLight(m_watchedMID);
        break;
    case CameraObject_Ship:
        if (kind == Scene::KindStation)
        {
            op = CreateCamera(CameraType_Watch);
            if (op)
            {
                WatchCam* watch = static_cast<WatchCam*>(op);
                watch->SetTarget(m_watchedMID);
                const float r = target.boundingRadius;
                if (m_cameraNode)
                    m_cameraNode->setPosition(0.0f, 0.5f * r, 1.5f * r);
                watch->SetOrientation(Ogre::Quaternion::IDENTITY);
                if (m_camera)
                {
                    m_camera->setNearClipDistance(1.875f);
                    m_camera->setFarClipDistance(1875.0f);
                }
            }
        }
        else
        {
            op = CreateCamera(CameraType_Ship);
            if (kind == Scene::KindStellar)
            {
                CreatePlayerLight(m_watchedMID);
                CreateSelectionLight(m_watchedMID);
            }
        }
        break;
    default:
        GAME_ASSERT_FAIL();
        op = CreateCamera(CameraType_Watch);
        break;
    }
    if (!op)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    op->SetTarget(m_watchedMID);
    op->Tick(0.01f);
    if (m_world)
        m_world->OnCameraAttached();
}

bool CameraSystem::IsShuttingDown()
{
    return GraphicsSystem::Get()->IsWindowClosed() || GameRun::Get()->ShouldQuit();
}

bool CameraSystem::IsSceneSwitchOrShutdown() const
{
    if (IsShuttingDown())
        return true;
    return SaveGames::Get()->IsLoadingSaveGame() || SceneSystem::Get()->IsDeactivateCurrentSceneRequested();
}

void CameraSystem::StartDeathCam()
{
    if (IsSceneSwitchOrShutdown())
        return;
    Ogre::Vector3 position = Ogre::Vector3::ZERO;
    Ogre::Quaternion orientation = Ogre::Quaternion::IDENTITY;
    if (m_cameraNode)
    {
        position = m_cameraNode->_getDerivedPosition();
        orientation = m_cameraNode->_getDerivedOrientation();
    }
    else
    {
        GAME_ASSERT_FAIL();
    }
    if (m_world && m_world->GetKind() == Scene::KindLandscape)
    {
        // Keep the frozen view out of the ground, the water and the props.
        float ground = 0.0f;
        if (m_world->GetGroundHeight(position.x, position.z, true, ground))
            position.y = std::max(position.y, ground + kDeathCamClearance);
        for (int i = 0; i < kDeathCamObstacleSteps && m_world->HasStaticObstacle(position, kDeathCamClearance); ++i)
            position.y += kDeathCamObstacleStep;
    }
    CreateCamera(CameraType_Death);
    if (!m_cameraNode)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    m_cameraNode->setPosition(position);
    m_cameraNode->setOrientation(orientation);
    // The player now steers the frozen view.
    PlayerControl::Get()->SteerDeathCam();
}

// --- Camera and operators ---------------------------------------------------

CameraOperator* CameraSystem::CreateCamera(int type)
{
    if (type != CameraType_Death)
        ClearShake();
    if (m_camera)
        DestroyCamera();
    Ogre::SceneManager* manager = m_world ? m_world->GetSceneManager() : nullptr;
    if (!manager || !m_world->IsActive())
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    if (type < CameraType_Basic || type > CameraType_Death)
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    m_camera = manager->createCamera(kCameraTypeNames[type]);
    m_cameraNode = manager->getRootSceneNode()->createChildSceneNode();
    m_cameraNode->attachObject(m_camera);
    m_cameraNode->setFixedYawAxis(true);
    // Without a render window (the engine in tools and tests) there is no
    // window to show the camera in.
    Ogre::RenderWindow* window = GraphicsSystem::Get()->GetRenderWindow();
    if (window)
        CreateViewport(window);
    m_camera->setFOVy(Ogre::Degree(50.0f));
    if (m_viewport)
        AddCameraCompositors();
    else if (window)
        GAME_ASSERT_FAIL();
    CameraOperator* op = GetOperator(type, m_world);
    m_currentOperator = op;
    if (op)
        op->CreateSceneNode(m_world);
    m_world->OnCameraCreated();
    return op;
}

void CameraSystem::AddCameraCompositors()
{
    const GraphicsSystem* graphics = GraphicsSystem::Get();
    if (!graphics->IsBrightnessDefault())
        AddCompositor("Brightness", true, this);
    if (m_world->GetKind() == Scene::KindStellar)
        AddCompositor("RadialBlur", false, this);
    if (graphics->GetTerrainQuality() != 1)
        for (const std::string& name : m_world->GetCompositors())
            AddCompositor(name, true, m_world->GetScriptListener());
}

CameraOperator* CameraSystem::GetOperator(int type, CameraWorld* scene)
{
    auto found = m_operators.find(type);
    if (found != m_operators.end())
        return found->second.get();
    std::unique_ptr<CameraOperator> op;
    switch (type)
    {
    case CameraType_Basic:
        op.reset(new BasicCam());
        break;
    case CameraType_Ship:
        op.reset(new ShipCam());
        break;
    case CameraType_Person:
        op.reset(new PersonCam());
        break;
    case CameraType_Watch:
        op.reset(new WatchCam());
        break;
    case CameraType_Death:
        op.reset(new DeathCam());
        break;
    default:
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    CameraOperator* result = op.get();
    m_operators[type] = std::move(op);
    return result;
}

bool CameraSystem::IsPersonCamIntroPlaying() const
{
    return m_currentOperator && m_currentOperator->GetType() == CameraOperator_Person &&
           static_cast<PersonCam*>(m_currentOperator)->IsIntroPlaying();
}

void CameraSystem::DestroyCamera()
{
    if (!m_camera)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    EnableRadialBlur(false);
    RemoveCompositor("GaussianBlur");
    m_gaussianBlurEnabled = false;
    StopEmpEffect();
    DestroyCameraObjects();
    if (m_currentOperator)
        m_currentOperator->OnCameraDestroyed();
}

void CameraSystem::DestroyCameraObjects()
{
    if (m_viewport)
        ResetCompositorState();
    GraphicsSystem::Get()->RemoveAllViewports();
    m_viewport = nullptr;
    Ogre::SceneManager* manager = m_camera ? m_camera->getSceneManager() : nullptr;
    if (manager)
    {
        if (m_cameraNode)
            manager->destroySceneNode(m_cameraNode);
        manager->destroyCamera(m_camera);
    }
    m_cameraNode = nullptr;
    m_camera = nullptr;
}

Ogre::SceneNode* CameraSystem::GetCameraParentNode() const
{
    return m_cameraNode ? m_cameraNode->getParentSceneNode() : nullptr;
}

Ogre::Vector3 CameraSystem::GetCameraPosition() const
{
    GAME_ASSERT(m_cameraNode);
    return m_cameraNode ? m_cameraNode->_getDerivedPosition() : Ogre::Vector3::ZERO;
}

std::optional<ListenerView::Pose> CameraSystem::GetListenerPose() const
{
    if (!m_camera || !m_camera->getParentSceneNode())
        return std::nullopt;
    return Pose{GetCameraPosition(), m_camera->getRealDirection(), m_camera->getRealUp()};
}

Ogre::Vector3 CameraSystem::GetCameraLocalPosition() const
{
    GAME_ASSERT(m_cameraNode);
    return m_cameraNode ? m_cameraNode->getPosition() : Ogre::Vector3::ZERO;
}

Ogre::Quaternion CameraSystem::GetCameraOrientation() const
{
    GAME_ASSERT(m_cameraNode);
    return m_cameraNode ? m_cameraNode->_getDerivedOrientation() : Ogre::Quaternion::IDENTITY;
}

Ogre::Quaternion CameraSystem::GetCameraLocalOrientation() const
{
    GAME_ASSERT(m_cameraNode);
    return m_cameraNode ? m_cameraNode->getOrientation() : Ogre::Quaternion::IDENTITY;
}

Ogre::Vector3 CameraSystem::GetCameraDirection() const
{
    GAME_ASSERT(m_camera);
    return m_camera ? m_camera->getRealDirection() : Ogre::Vector3::ZERO;
}

float CameraSystem::GetCameraAspectRatio() const
{
    return WindowAspect(GraphicsSystem::Get()->GetRenderWindow(), m_viewport);
}

void CameraSystem::CreateViewport(Ogre::RenderWindow* window)
{
    if (!m_camera || !window)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    window->removeAllViewports();
    m_viewport = window->addViewport(m_camera, 0, 0.0f, 0.0f, 1.0f, 1.0f);
    m_viewport->setBackgroundColour(Ogre::ColourValue::Black);
    const float aspect = GetCameraAspectRatio();
    m_camera->setAspectRatio(aspect);
    GameScreens::Get()->FitScreensToAspectRatio(aspect);
    GraphicsSystem::Get()->ApplyTerrainMaterialScheme(m_viewport);
}

void CameraSystem::ResetCompositorState()
{
    if (!m_viewport)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    if (Ogre::CompositorManager* compositors = Compositors())
        if (compositors->hasCompositorChain(m_viewport))
            compositors->removeCompositorChain(m_viewport);
    m_viewport = nullptr;
    m_radialBlurAmount = 0.0f;
    m_alienWarbleIntensity = 0.0f;
    m_radialBlurEnabled = m_gaussianBlurEnabled = m_nightmareEnabled = m_alienWarbleEnabled = false;
    m_empStartTime = -1.0f;
    m_empDuration = 0.0f;
    m_empInstance = nullptr;
    m_blackHoleIntensity = 0.0f;
    m_blackHoleInstance = nullptr;
}

bool CameraSystem::IsPointInView(const Ogre::Vector3& point) const
{
    if (!m_camera)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    return m_camera->isVisible(point);
}

bool CameraSystem::IsMobileInView(MID mid) const
{
    if (mid == 0 || !m_camera)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    CameraTarget target;
    if (!m_world || !m_world->IsActive() || !m_world->FindObject(mid, target))
        return false;
    Ogre::AxisAlignedBox box(target.position, target.position);
    if (target.entity)
    {
        const Ogre::AxisAlignedBox& local = target.entity->getBoundingBox();
        if (local.isFinite())
            box.setExtents(target.position + local.getMinimum(), target.position + local.getMaximum());
    }
    return m_camera->isVisible(box);
}

void CameraSystem::SetWireframe(bool wireframe)
{
    if (!m_camera)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    m_camera->setPolygonMode(wireframe ? Ogre::PM_WIREFRAME : Ogre::PM_SOLID);
}

// --- Player and selection lights ---------------------------------------------

namespace
{
// A fresh node for one of the camera's lights: under the object's node at
// the scene's light offset, or, for a person, at the root (the person camera
// moves it every frame).
Ogre::SceneNode* MakeLightNode(Ogre::SceneManager* manager, const char* name, const CameraTarget& target,
                               const Ogre::Vector3& offset)
{
    if (manager->hasLight(name))
        manager->destroyLight(name);
    if (manager->hasSceneNode(name))
        manager->destroySceneNode(name);
    if (target.kind == CameraObject_Person)
        return manager->getRootSceneNode()->createChildSceneNode(name);
    return target.node->createChildSceneNode(name, offset);
}
}

void CameraSystem::CreatePlayerLight(MID mid)
{
    CameraTarget target;
    if (!m_world || mid == 0 || !m_world->FindObject(mid, target))
    {
        GAME_ASSERT_FAIL();
        return;
    }
    const CameraSceneSettings& settings = m_world->GetSettings();
    if (settings.player_light_range <= 0.0f)
        return;
    Ogre::SceneManager* manager = m_world->GetSceneManager();
    if (!manager || !target.node)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    Ogre::ColourValue diffuse = settings.player_light_colour;
    Ogre::ColourValue specular = settings.player_light_colour_specular;
    if (m_world->IsPlayerInHoloRoom())
    {
        Ogre::ColourValue challenge;
        if (m_world->GetHoloChallengeColour(challenge))
            diffuse = specular = challenge;
        else
            GAME_ASSERT_FAIL();
    }
    Ogre::SceneNode* node = MakeLightNode(manager, kPlayerLight, target, settings.player_light_offset);
    Ogre::Light* light = m_world->CreatePointLight(node, kPlayerLight, settings.player_light_range, false, diffuse);
    if (!light)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    if (specular != Ogre::ColourValue::Black)
        light->setSpecularColour(specular);
}

void CameraSystem::CreateSelectionLight(MID mid)
{
    CameraTarget target;
    if (!m_world || mid == 0 || !m_world->FindObject(mid, target))
    {
        GAME_ASSERT_FAIL();
        return;
    }
    Ogre::SceneManager* manager = m_world->GetSceneManager();
    if (!manager || !target.node)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    const CameraSceneSettings& settings = m_world->GetSettings();
    Ogre::SceneNode* node = MakeLightNode(manager, kSelectionLight, target, settings.player_light_offset);
    Ogre::Light* light =
        m_world->CreatePointLight(node, kSelectionLight, 1000000.0f, false, settings.selection_light_colour);
    if (!light)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    light->setVisible(false);
}

std::vector<Ogre::Entity*> CameraSystem::SelectionEntities(Ogre::Entity* entity, Ogre::SceneNode* objectNode)
{
    std::vector<Ogre::Entity*> entities;
    if (!entity)
        return entities;
    const auto addWithAttachments = [&entities](Ogre::Entity* e) {
        entities.push_back(e);
        for (Ogre::MovableObject* attached : e->getAttachedObjects())
            if (attached->getMovableType() == "Entity")
                entities.push_back(static_cast<Ogre::Entity*>(attached));
    };
    addWithAttachments(entity);
    for (size_t i = 0; i < entity->getNumManualLodLevels(); ++i)
        entities.push_back(entity->getManualLodLevel(i));
    // Entities on the child nodes of the object's node (a person leaning to
    // the slope carries its main entity on one of them).
    std::vector<Ogre::SceneNode*> nodes;
    if (Ogre::SceneNode* node = objectNode ? objectNode : entity->getParentSceneNode())
        for (Ogre::Node* child : node->getChildren())
            nodes.push_back(static_cast<Ogre::SceneNode*>(child));
    while (!nodes.empty())
    {
        Ogre::SceneNode* node = nodes.back();
        nodes.pop_back();
        for (Ogre::MovableObject* object : node->getAttachedObjects())
            if (object->getMovableType() == "Entity" && object != entity)
                addWithAttachments(static_cast<Ogre::Entity*>(object));
        for (Ogre::Node* child : node->getChildren())
            nodes.push_back(static_cast<Ogre::SceneNode*>(child));
    }
    return entities;
}

void CameraSystem::SetSelectionLight(MID mid)
{
    CameraTarget target;
    if (mid == 0)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    if (!m_world || !m_world->FindObject(mid, target) || !target.entity)
        return;
    ClearSelectionLight();
    const bool ship = target.kind == CameraObject_Ship && !target.isStation && !target.isBattleship;
    const bool troop = target.kind == CameraObject_Person && target.isTroop;
    if (!ship && !troop)
        return;
    m_selectedMID = mid;
    m_selectionLightFrame = ~0ul;
    for (Ogre::Entity* entity : SelectionEntities(target.entity, target.node))
        entity->setListener(this);
}

void CameraSystem::ClearSelectionLight()
{
    if (m_selectedMID == 0)
        return;
    CameraTarget target;
    if (m_world && m_world->IsActive() && m_world->FindObject(m_selectedMID, target))
        for (Ogre::Entity* entity : SelectionEntities(target.entity, target.node))
            if (entity->getListener() == this)
                entity->setListener(nullptr);
    m_selectedMID = 0;
    m_selectionLightList.clear();
}

const Ogre::LightList* CameraSystem::objectQueryLights(const Ogre::MovableObject* object)
{
    Ogre::SceneManager* manager = m_world && m_world->IsActive() ? m_world->GetSceneManager() : nullptr;
    if (!manager)
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    Ogre::Root* root = Ogre::Root::getSingletonPtr();
    const unsigned long frame = root ? root->getNextFrameNumber() : 0;
    if (frame == m_selectionLightFrame)
        return &m_selectionLightList;
    m_selectionLightFrame = frame;
    m_selectionLightList.clear();
    CameraTarget target;
    if (m_world->FindObject(m_selectedMID, target) && target.node)
    {
        // The lights that reach the object as it is drawn, scale included.
        const Ogre::Vector3 scale = target.node->_getDerivedScale();
        const float radius = target.boundingRadius * std::max(scale.x, std::max(scale.y, scale.z));
        manager->_populateLightList(target.node->_getDerivedPosition(), radius, m_selectionLightList);
    }
    if (manager->hasLight(kSelectionLight))
        m_selectionLightList.push_back(manager->getLight(kSelectionLight));
    return &m_selectionLightList;
}

// --- Shake ------------------------------------------------------------------

void CameraSystem::StartCameraShake(float degrees, float shakesPerSecond, float seconds)
{
    m_shake.Start(degrees, shakesPerSecond, seconds, TimeSystem::Get()->GetGameTime());
}

void CameraSystem::UpdateCameraShake()
{
    if (m_currentOperator && m_currentOperator->GetType() == CameraOperator_Death)
        return;
    if (!m_shake.Update(TimeSystem::Get()->GetGameTime()) || !m_cameraNode)
        return;
    m_cameraNode->pitch(Ogre::Degree(m_shake.GetPitch()));
    m_cameraNode->yaw(Ogre::Degree(m_shake.GetYaw()));
}

// --- Compositors and screen effects -----------------------------------------

Ogre::CompositorInstance* CameraSystem::AddCompositor(const std::string& name, bool enabled,
                                                      Ogre::CompositorInstance::Listener* listener)
{
    Ogre::CompositorManager* compositors = Compositors();
    Ogre::CompositorInstance* instance = nullptr;
    if (compositors && m_viewport)
    {
        try
        {
            instance = compositors->addCompositor(m_viewport, name);
        }
        catch (const Ogre::Exception& e)
        {
            LogErr("CameraSystem: " + e.getDescription());
            instance = nullptr;
        }
    }
    if (!instance)
    {
        GAME_ASSERT_FAIL();
        LogErr("CameraSystem: cannot add compositor \"" + name + "\"");
        return nullptr;
    }
    if (listener)
        instance->addListener(listener);
    instance->setEnabled(enabled);
    return instance;
}

void CameraSystem::RemoveCompositor(const std::string& name)
{
    Ogre::CompositorManager* compositors = Compositors();
    if (!compositors || !m_viewport || !compositors->hasCompositorChain(m_viewport))
        return;
    if (compositors->getCompositorChain(m_viewport)->getCompositor(name))
        compositors->removeCompositor(m_viewport, name);
}

void CameraSystem::EnableRadialBlur(bool enable)
{
    if (enable == m_radialBlurEnabled)
        return;
    if (m_viewport)
        if (Ogre::CompositorManager* compositors = Compositors())
            compositors->setCompositorEnabled(m_viewport, "RadialBlur", enable);
    m_radialBlurEnabled = enable;
}

void CameraSystem::SetRadialBlur(float amount)
{
    if (m_storySequenceRunning)
        return;
    m_radialBlurAmount = amount;
    EnableRadialBlur(amount > 0.0f);
}

void CameraSystem::EnableGaussianBlur(bool enable)
{
    if (enable == m_gaussianBlurEnabled)
        return;
    if (!m_viewport)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    m_gaussianBlurEnabled = enable;
    if (enable)
        AddCompositor("GaussianBlur", true, nullptr);
    else
        RemoveCompositor("GaussianBlur");
}

void CameraSystem::EnableNightmareCompositor(bool enable)
{
    if (enable == m_nightmareEnabled)
        return;
    if (!m_viewport)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    m_nightmareEnabled = enable;
    if (enable)
        AddCompositor("NightmareCompositor", true, m_world ? m_world->GetScriptListener() : nullptr);
    else
        RemoveCompositor("NightmareCompositor");
}

void CameraSystem::EnableAlienStellarWarble()
{
    if (m_alienWarbleEnabled)
        return;
    if (!m_viewport)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    Ogre::CompositorManager* compositors = Compositors();
    Ogre::CompositorChain* chain = compositors && compositors->hasCompositorChain(m_viewport)
                                       ? compositors->getCompositorChain(m_viewport)
                                       : nullptr;
    if (!chain || !chain->getCompositor("AlienStellarWarble"))
        if (!AddCompositor("AlienStellarWarble", true, this))
            return;
    compositors->setCompositorEnabled(m_viewport, "AlienStellarWarble", true);
    m_alienWarbleEnabled = true;
}

void CameraSystem::SetAlienStellarWarble(float intensity)
{
    EnableAlienStellarWarble();
    m_alienWarbleIntensity = intensity;
}

void CameraSystem::StartEmpEffect(float seconds)
{
    if (!m_viewport || seconds <= 0.0f)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    if (m_empInstance)
        RemoveCompositor("EMP");
    m_empStartTime = TimeSystem::Get()->GetGameTime();
    m_empDuration = seconds;
    m_empInstance = AddCompositor("EMP", true, this);
}

void CameraSystem::StopEmpEffect()
{
    if (m_viewport && m_empInstance)
        RemoveCompositor("EMP");
    m_empStartTime = -1.0f;
    m_empInstance = nullptr;
    m_empDuration = 0.0f;
}

float CameraSystem::GetEmpIntensity() const
{
    if (m_empDuration <= 0.0f)
        return 0.0f;
    return 1.0f - (TimeSystem::Get()->GetGameTime() - m_empStartTime) / m_empDuration;
}

void CameraSystem::UpdateEmpEffect()
{
    if (m_empInstance && TimeSystem::Get()->GetGameTime() >= m_empStartTime + m_empDuration)
        StopEmpEffect();
}

void CameraSystem::SetBlackHoleEffect(float intensity)
{
    if (!m_viewport || intensity < 0.0f || intensity > 1.0f)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    if (!m_blackHoleInstance)
    {
        m_blackHoleInstance = AddCompositor("BlackHolePre", true, this);
        if (!m_blackHoleInstance)
            return;
        AddCompositor("BlackHolePost", true, nullptr);
    }
    m_blackHoleIntensity = intensity;
}

void CameraSystem::notifyMaterialRender(Ogre::uint32 passId, Ogre::MaterialPtr& material)
{
    switch (passId)
    {
    case Pass_Brightness:
        SetFragmentConstant(material, "brightness", GraphicsSystem::Get()->GetBrightness() * 1.5f + 0.5f);
        break;
    case Pass_RadialBlur:
        SetFragmentConstant(material, "sampleDist", m_radialBlurAmount);
        SetFragmentConstant(material, "sampleStrength", m_radialBlurAmount * 2.2f);
        break;
    case Pass_AlienWarble:
        SetFragmentConstant(material, "intensity", m_alienWarbleIntensity);
        break;
    case Pass_EMP:
        SetFragmentConstant(material, "intensity", GetEmpIntensity());
        break;
    case Pass_BlackHole:
        SetFragmentConstant(material, "fIntensity", m_blackHoleIntensity);
        break;
    default:
        break;
    }
}

// --- Loading screen ----------------------------------------------------------

void CameraSystem::GetLoadScreenImageRect(float aspect, float& left, float& top, float& width, float& height)
{
    if (aspect > kLoadScreenImageAspect)
    {
        width = kLoadScreenImageAspect / aspect;
        height = 1.0f;
    }
    else
    {
        width = 1.0f;
        height = aspect / kLoadScreenImageAspect;
    }
    left = (1.0f - width) / 2.0f;
    top = (1.0f - height) / 2.0f;
}

void CameraSystem::ShowLoadScreen()
{
    if (m_camera)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    GraphicsSystem* graphics = GraphicsSystem::Get();
    Ogre::RenderWindow* window = graphics->GetRenderWindow();
    if (!window)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    m_introSceneManager = graphics->CreateSceneManager("Intro");
    m_camera = m_introSceneManager->createCamera("Intro Cam");
    graphics->RemoveAllViewports();
    m_viewport = window->addViewport(m_camera, 0, 0.0f, 0.0f, 1.0f, 1.0f);
    m_viewport->setBackgroundColour(Ogre::ColourValue::Black);
    m_loadScreenVisible = true;

    Ogre::OverlayManager* overlays = Ogre::OverlayManager::getSingletonPtr();
    Ogre::Overlay* overlay = overlays ? overlays->getByName(kLoadScreenOverlay) : nullptr;
    if (!overlay)
    {
        GAME_ASSERT_FAIL();
        LogErr("CameraSystem::ShowLoadScreen: no overlay " + std::string(kLoadScreenOverlay));
        return;
    }
    float left = 0.0f, top = 0.0f, width = 1.0f, height = 1.0f;
    GetLoadScreenImageRect(WindowAspect(window, m_viewport), left, top, width, height);
    if (Ogre::OverlayElement* image = FindOverlayElement("LoadScreenImage"))
    {
        image->setDimensions(width, height);
        image->setPosition(left, top);
    }
    overlay->show();

    OptionSystem* options = OptionSystem::Get();
    const bool english = EqualsNoCase(options->m_language, "english");
    std::string version = (english ? "version " : "v ") + GetVersionString();
    if (!options->m_loadScreenAdditionalText.empty())
        version += "\n" + options->m_loadScreenAdditionalText;
    if (Ogre::OverlayElement* text = FindOverlayElement("Version/Text"))
        text->setCaption(version);
}

void CameraSystem::AddLoadScreenLine(const std::string& text)
{
    if (LoadingBarOn())
        return;
    m_loadScreenLines.push_back(text);
    while (m_loadScreenLines.size() > kLoadScreenLines)
        m_loadScreenLines.pop_front();
    LogMsg("Loading screen: " + text, 2);

    Ogre::OverlayManager* overlays = Ogre::OverlayManager::getSingletonPtr();
    if (!overlays || !overlays->getByName(kLoadScreenOverlay))
    {
        GAME_ASSERT_FAIL();
        return;
    }
    int k = 1;
    for (const std::string& line : m_loadScreenLines)
    {
        const std::string name = "LoadScreenLine" + std::to_string(k++);
        if (Ogre::OverlayElement* element = FindOverlayElement(name + "/Text"))
            element->setCaption(line);
    }
    for (const char* name : {"LoadingBar", "LoadingBarBackground"})
        if (Ogre::OverlayElement* element = FindOverlayElement(name))
            element->hide();
}

void CameraSystem::SetLoadProgress(float fraction)
{
    m_loadProgress = fraction;
    if (!LoadingBarOn())
        return;
    Ogre::OverlayElement* bar = FindOverlayElement("LoadingBar");
    Ogre::OverlayElement* background = FindOverlayElement("LoadingBarBackground");
    if (bar && background)
        bar->setWidth(background->getWidth() * fraction * 0.98f);
}

void CameraSystem::HideLoadScreen()
{
    if (!m_camera)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    if (Ogre::OverlayManager* overlays = Ogre::OverlayManager::getSingletonPtr())
        if (Ogre::Overlay* overlay = overlays->getByName(kLoadScreenOverlay))
            overlay->hide();
    m_loadScreenLines.clear();
    m_loadScreenVisible = false;
    // The viewport must not outlive the camera it shows. Another screen (the
    // slide show) may already have put its own viewport in its place.
    GraphicsSystem* graphics = GraphicsSystem::Get();
    Ogre::RenderWindow* window = graphics->GetRenderWindow();
    if (m_viewport && window)
    {
        const int zOrder = m_viewport->getZOrder();
        ResetCompositorState();
        window->removeViewport(zOrder);
    }
    m_viewport = nullptr;
    if (m_introSceneManager)
        graphics->DestroySceneManager(m_introSceneManager);
    m_introSceneManager = nullptr;
    if (Ogre::ResourceGroupManager* groups = Ogre::ResourceGroupManager::getSingletonPtr())
        if (groups->resourceGroupExists("Intro"))
            groups->unloadResourceGroup("Intro");
    m_camera = nullptr;
    if (m_effectTest)
        m_effectTest->Start();
}

// --- Saved state --------------------------------------------------------------

XmlElement CameraSystem::SaveState()
{
    XmlElement element = XmlElement::Create("CameraSystem");
    // A game in play always watches something.
    GAME_ASSERT(m_watchedMID != 0);
    WriteMID(element, "watched_MID", m_watchedMID);
    return element;
}

void CameraSystem::LoadState(const XmlElement& element)
{
    MID watched = 0;
    ReadMID(element, "watched_MID", watched, false);
    m_watchedMID = 0;
    if (watched == 0)
    {
        // Only the new game's own save starts with nothing watched.
        GAME_ASSERT(SaveGames::Get()->IsLoadingInitialGame());
        return;
    }
    if (!UniverseSystem::Get()->GetMobile(watched))
    {
        GAME_ASSERT_FAIL();
        return;
    }
    Watch(watched);
}
