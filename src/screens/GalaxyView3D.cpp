/*
 * Keeps a separate Ogre scene for the galaxy map and steers an orbiting camera through it.
 * SetActive(true) builds scene manager, camera, viewport and model in that order and moves the
 * interface over to the new scene; SetActive(false) only raises a flag, and DestroyScene later
 * takes the pieces down in reverse and gives the window back to the game's camera. ShowGalaxy
 * fills the model, and the Focus methods and FrameGalaxy read node positions from it to set a
 * target yaw, pitch and distance. Update then moves the current values towards the targets, limits
 * both sets and writes the result to the camera's nodes.
 */
#include "screens/GalaxyView3D.h"

#include <algorithm>
#include <cmath>

#include <OgreCamera.h>
#include <OgreEntity.h>
#include <OgreRenderWindow.h>
#include <OgreResourceGroupManager.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreViewport.h>

#include "core/GameRun.h"
#include "core/LogSystem.h"
#include "core/OptionSystem.h"
#include "core/TimeSystem.h"
#include "platform/particles/ParticleEffect.h"
#include "platform/particles/ParticleManager.h"
#include "render/CameraSystem.h"
#include "render/GraphicsSystem.h"
#include "screens/GalaxyModel.h"
#include "ui/UISystem.h"
#include "world/SceneSystem.h"

namespace
{
// Wraps a difference of headings once into -180..180.
float WrapOnce(float degrees)
{
    // From heading 350 to 10 the plain difference is -340, which becomes +20, the short way round.
    // One turn is enough even for a fresh target from HeadingOf: -180 less a current yaw of 360 is
    // -540, which becomes -180.
    if (degrees < -180.0f)
        return degrees + 360.0f;
    if (degrees > 180.0f)
        return degrees - 360.0f;
    return degrees;
}

// Steps a value towards its target by dt x error / time, never past it.
float StepTowards(float current, float target, float error, float dt, float time)
{
    // The sign of the error sets the direction, and the comparison only decides which overshoot to
    // catch. Going from 350 to 10 with an error of +20, the value rises away from 10 and is not
    // caught; once WrapHeading has brought it past 360 down to a small number, the second branch
    // stops it at 10.
    if (current > target)
    {
        current += dt * error / time;
        if (target > current)
            current = target;
    }
    else if (current < target)
    {
        current += dt * error / time;
        if (current > target)
            current = target;
    }
    return current;
}

float WrapHeading(float degrees)
{
    // Takes off or adds a single turn, so -106 becomes 254. Both 0 and 360 are left as they are.
    if (degrees > 360.0f)
        return degrees - 360.0f;
    if (degrees < 0.0f)
        return degrees + 360.0f;
    return degrees;
}
}

GalaxyView3D::GalaxyView3D() = default;

GalaxyView3D::~GalaxyView3D()
{
    // At the game's end the scene may outlive the graphics, which took it.
    GraphicsSystem* graphics = GraphicsSystem::Get();
    // With the renderer gone, the raw Ogre pointers may refer to freed objects, so none of them is
    // used and only the model object is let go, without its Clear.
    if (!graphics || !graphics->GetRoot() || !graphics->GetRenderWindow())
    {
        m_model.reset();
        return;
    }
    // The model is cleared while the scene manager that holds its nodes still exists.
    if (m_model)
        m_model->Clear();
    m_model.reset();
    // The game's camera may have gone before the interface: only the
    // window's viewports go.
    if (m_viewport)
        graphics->GetRenderWindow()->removeAllViewports();
    m_viewport = nullptr;
    if (m_sceneManager && m_camera)
        m_sceneManager->destroyCamera(m_camera);
    m_camera = nullptr;
    if (m_sceneManager)
    {
        // Particle effects made in this scene go before the scene manager they live in.
        particles::ParticleManager::Instance().DestroyAll(m_sceneManager);
        graphics->DestroySceneManager(m_sceneManager);
    }
    m_sceneManager = nullptr;
}

// --- The scene -----------------------------------------------------------------

void GalaxyView3D::SetActive(bool active)
{
    if (!active)
    {
        // Nothing is freed here; the scene stays whole until DestroyScene sees the flag.
        m_destroyRequested = true;
        return;
    }
    // A scene still waiting for its teardown counts as present, so the map can be shown again only
    // after DestroyScene has run.
    if (m_sceneManager)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // Without a renderer (the interface drawn by nothing) the map has its
    // labels but no scene.
    if (!GraphicsSystem::Get()->GetRoot())
        return;
    // The order matters: the camera is made by the scene manager and the viewport needs the
    // camera. Each step reports and returns if what it needs is absent.
    CreateScene();
    CreateCamera();
    CreateViewport();
    CreateModel();
    // The interface is drawn from the map's scene in place of the game's.
    UISystem* ui = UISystem::Get();
    if (m_sceneManager)
        ui->AttachToSceneManager(m_sceneManager);
    ui->SetUIRenderQueue(false);
    if (Scene* scene = SceneSystem::Get()->GetCurrentScene())
        ui->DetachFromSceneManager(scene->GetSceneManager());
    // ShowGalaxy has not yet filled this new model, so this is only a starting view. ShowGalaxy
    // does not frame the galaxy itself; a caller who wants its centre and heading calls
    // FrameGalaxy afterwards.
    FrameGalaxy(false, true);
}

void GalaxyView3D::CreateScene()
{
    if (m_sceneManager)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    m_sceneManager = GraphicsSystem::Get()->CreateSceneManager(kSceneManagerName);
    if (!m_sceneManager)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    m_sceneManager->setAmbientLight(Ogre::ColourValue(0.35f, 0.35f, 0.35f, 1.0f));
    // A missing sky is logged and the map carries on without it. The box is drawn first, so it
    // stays behind objects farther off than its 1000 units.
    try
    {
        m_sceneManager->setSkyBox(true, kSkyMaterial, 1000.0f, true, Ogre::Quaternion::IDENTITY, "Sky");
    }
    catch (const Ogre::Exception& error)
    {
        GAME_ASSERT_FAIL();
        LogErr("GalaxyView3D: no sky: " + error.getDescription(), 2);
    }
    // The galaxy's model is built under this node, while the camera's nodes hang from the scene's
    // root beside it.
    m_root = m_sceneManager->getRootSceneNode()->createChildSceneNode(kRootName);
    SetSkyOrientation(270.0f, 50.0f);
}

void GalaxyView3D::CreateCamera()
{
    if (m_camera || !m_sceneManager)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    m_camera = m_sceneManager->createCamera(kCameraName);
    // The clip range encloses the orbit, as ClampCamera keeps the eye 10 to 1000 units from the
    // middle.
    m_camera->setNearClipDistance(1.0f);
    m_camera->setFarClipDistance(10000.0f);
    m_camera->setFOVy(Ogre::Degree(50.0f));
    // The orbit's node turns about the middle; the camera sits on a child
    // node out along its +z, looking back at the middle.
    m_cameraNode = m_sceneManager->getRootSceneNode()->createChildSceneNode();
    m_eyeNode = m_cameraNode->createChildSceneNode();
    m_eyeNode->attachObject(m_camera);
}

void GalaxyView3D::CreateViewport()
{
    Ogre::RenderWindow* window = GraphicsSystem::Get()->GetRenderWindow();
    if (m_viewport || !m_camera || !window)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    GraphicsSystem* graphics = GraphicsSystem::Get();
    // Ogre refuses a second viewport with the same z-order on one window, so the game's must go
    // before this one is added at 0.
    graphics->RemoveAllViewports();
    m_viewport = window->addViewport(m_camera, 0, 0.0f, 0.0f, 1.0f, 1.0f);
    if (!m_viewport)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    m_viewport->setBackgroundColour(Ogre::ColourValue::Black);
    // A window of no height would otherwise cause a division by zero.
    const float height = static_cast<float>(std::max(1, m_viewport->getActualHeight()));
    // In full screen a mode of 1024x768 would give 1.33 whatever the shape of the monitor; with
    // the option set, the desktop's ratio is used instead.
    const bool stretch = graphics->IsFullScreen(false) && OptionSystem::Get()->m_correctForFullscreenRatio;
    m_camera->setAspectRatio(stretch ? graphics->GetDesktopAspectRatio()
                                     : static_cast<float>(m_viewport->getActualWidth()) / height);
}

void GalaxyView3D::CreateModel()
{
    if (m_model)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    m_model = std::make_unique<GalaxyModel>(1.0f, true, true, true);
}

void GalaxyView3D::DestroyScene()
{
    if (!m_destroyRequested)
        return;
    // Lowered first, so one request leads to one teardown.
    m_destroyRequested = false;
    // Effects and model go while their scene manager is alive, the viewport before the camera it
    // draws from, and the scene manager last.
    if (m_sceneManager)
        particles::ParticleManager::Instance().DestroyAll(m_sceneManager);
    DestroyModel();
    DestroyViewport();
    DestroyCamera();
    DestroySceneManager();
    m_fluctuationStart = -1.0f;
    m_energyFluctuation = false;
    m_galaxyName.clear();
    // DestroySceneManager has just detached the interface, which needs a scene again to be drawn
    // from.
    UISystem::Get()->AttachToSceneManager(SceneSystem::Get()->GetSceneManager());
    LogMsg("GalaxyView3D: scene torn down", 2);
    const GameRun* run = GameRun::Get();
    if (run && run->ShouldQuit())
        return;
    // The game's camera and its viewport come back at once, before the
    // next frame is drawn.
    CameraSystem* camera = CameraSystem::Get();
    camera->AttachCameraToWatched();
    camera->Tick(0.01f);
    Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
    // This comes after the teardown because only resources nobody refers to any more are unloaded.
    // Ogre throws on an unknown group, hence the check.
    for (const char* group : {"GalaxyView", "Sky"})
        if (groups.resourceGroupExists(group))
            groups.unloadUnreferencedResourcesInGroup(group, true);
}

void GalaxyView3D::DestroySceneManager()
{
    if (!m_sceneManager)
        return;
    // The nodes belong to the scene manager and die with it, so their pointers are cleared here.
    // The camera's pointer is not, so DestroyCamera has to run first.
    UISystem::Get()->DetachFromSceneManager(m_sceneManager);
    GraphicsSystem::Get()->DestroySceneManager(m_sceneManager);
    m_sceneManager = nullptr;
    m_root = nullptr;
    m_cameraNode = nullptr;
    m_eyeNode = nullptr;
}

void GalaxyView3D::DestroyCamera()
{
    if (m_sceneManager && m_camera)
        m_sceneManager->destroyCamera(m_camera);
    m_camera = nullptr;
}

void GalaxyView3D::DestroyViewport()
{
    if (m_viewport)
        GraphicsSystem::Get()->RemoveAllViewports();
    m_viewport = nullptr;
}

void GalaxyView3D::DestroyModel()
{
    if (m_model)
        m_model->Clear();
    m_model.reset();
}

void GalaxyView3D::ShowGalaxy(const std::string& galaxy)
{
    if (!HasModel())
        return;
    // Kept because FrameGalaxy picks its heading by this name and ShowPathArrows passes it on to
    // the model.
    m_galaxyName = galaxy;
    m_model->Clear();
    m_model->Build(m_root, galaxy, m_sceneManager);
    // The map shows over the paused game, and its suns glow on: fully
    // formed at once.
    particles::ParticleManager& effects = particles::ParticleManager::Instance();
    for (const auto& entry : m_model->GetStellarNodes())
        for (const Ogre::MovableObject* object : entry.second->getAttachedObjects())
            if (particles::ParticleEffect* sun = effects.Find(object->getName()))
            {
                sun->SetPaused(false);
                sun->FastForward(2.0f);
            }
}

void GalaxyView3D::SetSkyOrientation(float yaw, float pitch)
{
    if (!m_sceneManager)
        return;
    // The pitch is applied first, about x, and the yaw then turns the tilted sky about the
    // vertical. The sky node exists only once a sky box has been set up.
    if (Ogre::SceneNode* sky = m_sceneManager->getSkyBoxNode())
        sky->setOrientation(Ogre::Quaternion(Ogre::Degree(yaw), Ogre::Vector3::UNIT_Y) *
                            Ogre::Quaternion(Ogre::Degree(pitch), Ogre::Vector3::UNIT_X));
}

void GalaxyView3D::Update(float dt)
{
    if (!HasModel())
        return;
    if (m_camera)
        UpdateCamera(dt);
    UpdateEnergyFluctuation();
    m_model->UpdateArrows();
}

bool GalaxyView3D::HasModel() const
{
    // Absence is reported as a fault, so this is a guard for callers that expect a model and not a
    // quiet query.
    if (m_model)
        return true;
    GAME_ASSERT_FAIL();
    return false;
}

// --- The camera ----------------------------------------------------------------

void GalaxyView3D::FrameGalaxy(bool glide, bool setYaw)
{
    if (!HasModel())
        return;
    const auto& stellars = m_model->GetStellarNodes();
    // The centre is the mean of the suns' world positions: suns at x 0 and 40 give 20. With no
    // suns the former centre stays, which also avoids dividing by zero.
    if (!stellars.empty())
    {
        Ogre::Vector3 sum = Ogre::Vector3::ZERO;
        for (const auto& entry : stellars)
            sum += entry.second->_getDerivedPosition();
        m_centre = sum / float(stellars.size());
    }
    if (m_cameraNode)
        m_cameraNode->setPosition(m_centre);
    // A negative pitch lifts the eye above the middle: at -50 degrees and distance 85 it stands
    // about 65 units up and 55 out.
    m_targetPitch = -50.0f;
    m_targetDistance = 85.0f;
    if (setYaw)
        m_targetYaw = m_galaxyName == kHomeGalaxy ? 254.0f : m_galaxyName == "Orion" ? 110.0f : 210.0f;
    // Only the numbers jump here; the nodes follow at the next ApplyCamera.
    if (!glide)
        SetCameraNow(m_targetYaw, m_targetPitch, m_targetDistance);
}

float GalaxyView3D::HeadingOf(const Ogre::Vector3& position)
{
    // With x before z, the result is the yaw that turns +z towards the point: (10, 0, 0) gives 90.
    // The range is -180..180, and ClampCamera later brings negative targets into 0..360.
    return Ogre::Radian(std::atan2(position.x, position.z)).valueDegrees();
}

void GalaxyView3D::FocusOnPlanet(const std::string& planet, bool glide)
{
    if (!HasModel())
        return;
    const Ogre::SceneNode* node = m_model->FindPlanetNodeByName(planet);
    if (!node)
        return;
    const Ogre::Node* stellar = node->getParent();
    if (!stellar)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // The heading comes from the planet but the distance from its parent star, so a star 60 units
    // from the origin puts the eye at 114 whichever of its planets is chosen.
    SetCameraTarget(HeadingOf(node->_getDerivedPosition()), -40.0f, stellar->_getDerivedPosition().length() + 54.0f);
    if (!glide)
        SetCameraNow(m_targetYaw, m_targetPitch, m_targetDistance);
}

void GalaxyView3D::FocusOnStellarFar(const std::string& stellar, bool glide)
{
    if (!HasModel())
        return;
    const Ogre::SceneNode* node = m_model->FindStellarNode(stellar);
    if (!node)
        return;
    const Ogre::Vector3 at = node->_getDerivedPosition();
    // Distance grows at twice the star's own: 30 units out gives 70.
    SetCameraTarget(HeadingOf(at), -40.0f, 2.0f * at.length() + 10.0f);
    if (!glide)
        SetCameraNow(m_targetYaw, m_targetPitch, m_targetDistance);
}

void GalaxyView3D::FocusOnPortal(MID portal)
{
    if (!HasModel())
        return;
    const Ogre::SceneNode* node = m_model->FindPortalNode(portal);
    if (!node)
        return;
    const Ogre::Vector3 at = node->_getDerivedPosition();
    // A portal 40 units out gives a distance of 90. Only the target is set, so this view is glided
    // to.
    SetCameraTarget(HeadingOf(at), -40.0f, 1.25f * at.length() + 40.0f);
}

void GalaxyView3D::SetCameraTarget(float yaw, float pitch, float distance)
{
    m_targetYaw = yaw;
    m_targetPitch = pitch;
    m_targetDistance = distance;
}

void GalaxyView3D::SetCameraNow(float yaw, float pitch, float distance)
{
    m_yaw = yaw;
    m_pitch = pitch;
    m_distance = distance;
}

void GalaxyView3D::RotateYaw(float degrees)
{
    // Refused during a glide. Target and current value then change together, so the camera still
    // counts as resting and the next step by hand is accepted at once.
    if (IsCameraMoving())
        return;
    m_targetYaw += degrees;
    m_yaw = m_targetYaw;
}

void GalaxyView3D::RotatePitch(float degrees)
{
    if (IsCameraMoving())
        return;
    m_targetPitch += degrees;
    m_pitch = m_targetPitch;
}

void GalaxyView3D::Zoom(float amount)
{
    if (IsCameraMoving())
        return;
    m_targetDistance += amount;
    m_distance = m_targetDistance;
}

bool GalaxyView3D::IsCameraMoving() const
{
    // Exact comparison works because an arriving value is set to its target, not merely brought
    // near it, and ClampCamera treats both sides alike.
    return m_yaw != m_targetYaw || m_pitch != m_targetPitch || m_distance != m_targetDistance;
}

float GalaxyView3D::GetYawError() const
{
    return WrapOnce(m_targetYaw - m_yaw);
}

float GalaxyView3D::GetPitchError() const
{
    return WrapOnce(m_targetPitch - m_pitch);
}

float GalaxyView3D::GetDistanceError() const
{
    return m_targetDistance - m_distance;
}

float GalaxyView3D::GetCameraTravelTime() const
{
    // The largest error sets the time, with degrees and world units counted alike: errors of 80,
    // 20 and 40 take 80 / 40 = 2 seconds.
    return std::max({std::fabs(GetYawError()), std::fabs(GetPitchError()), std::fabs(GetDistanceError())}) /
           kGlideSpeed;
}

void GalaxyView3D::StepCamera(float dt)
{
    const float time = GetCameraTravelTime();
    // This also keeps a zero time out of the divisions below. At 40 per second, 0.01 means that no
    // error is above 0.4.
    if (time <= 0.01f)
    {
        SetCameraNow(m_targetYaw, m_targetPitch, m_targetDistance);
        return;
    }
    // The yaw's error is the short way round: across the 0/360 seam it
    // moves away from the target's number, and the clamp wraps it.
    m_yaw = StepTowards(m_yaw, m_targetYaw, GetYawError(), dt, time);
    // All three use the time worked out before the yaw moved, so they arrive together: with 2
    // seconds left and dt 0.1, errors of 80, 20 and 40 move by 4, 1 and 2.
    m_pitch = StepTowards(m_pitch, m_targetPitch, GetPitchError(), dt, time);
    m_distance = StepTowards(m_distance, m_targetDistance, GetDistanceError(), dt, time);
}

void GalaxyView3D::ClampCamera()
{
    // Targets are limited too, since the camera could never reach one outside the range and would
    // count as moving for good. Staying below 90 degrees keeps the eye from tipping over the pole.
    m_pitch = std::clamp(m_pitch, -85.0f, 85.0f);
    m_targetPitch = std::clamp(m_targetPitch, -85.0f, 85.0f);
    m_distance = std::clamp(m_distance, 10.0f, 1000.0f);
    m_targetDistance = std::clamp(m_targetDistance, 10.0f, 1000.0f);
    m_yaw = WrapHeading(m_yaw);
    m_targetYaw = WrapHeading(m_targetYaw);
}

void GalaxyView3D::ApplyCamera()
{
    if (!m_cameraNode || !m_eyeNode)
        return;
    // Pitch first, then yaw about the vertical, so the horizon stays level at every heading.
    m_cameraNode->setOrientation(Ogre::Quaternion(Ogre::Degree(m_yaw), Ogre::Vector3::UNIT_Y) *
                                 Ogre::Quaternion(Ogre::Degree(m_pitch), Ogre::Vector3::UNIT_X));
    m_eyeNode->setPosition(0.0f, 0.0f, m_distance);
}

void GalaxyView3D::UpdateCamera(float dt)
{
    if (!m_camera)
        return;
    // Clamping follows the step, which may carry the yaw past 0 or 360, and comes before the nodes
    // are set.
    StepCamera(dt);
    ClampCamera();
    ApplyCamera();
}

// --- Marks, pings and routes ---------------------------------------------------

void GalaxyView3D::MarkEnemyPlanet(const std::string& planet)
{
    if (HasModel())
        m_model->MarkEnemyPlanet(planet);
}

void GalaxyView3D::ClearEnemyMark()
{
    if (HasModel())
        m_model->ClearEnemyMark();
}

void GalaxyView3D::MarkFriendlyPlanet(const std::string& planet)
{
    if (HasModel())
        m_model->MarkFriendlyPlanet(planet);
}

void GalaxyView3D::ClearFriendlyMark()
{
    if (HasModel())
        m_model->ClearFriendlyMark();
}

void GalaxyView3D::PingMobile(MID portal)
{
    if (HasModel())
        m_model->PingMobile(portal);
}

void GalaxyView3D::ClearEnemyPing()
{
    if (HasModel())
        m_model->ClearEnemyPing();
}

void GalaxyView3D::ShowPathArrows(int startKind, const std::string& start, int endKind, const std::string& end)
{
    // The model is also told the galaxy on show, so ShowGalaxy has to come first.
    if (HasModel())
        m_model->ShowPathArrows(startKind, start, endKind, end, m_galaxyName);
}

void GalaxyView3D::ClearPathArrows()
{
    if (HasModel())
        m_model->ClearPathArrows();
}

void GalaxyView3D::StartEnergyFluctuation()
{
    m_energyFluctuation = true;
    // Timed by the real clock and not by dt; starting again restarts the swell from its widest.
    m_fluctuationStart = RealNow();
}

void GalaxyView3D::UpdateEnergyFluctuation()
{
    if (!m_energyFluctuation || !m_model)
        return;
    const float t = RealNow() - m_fluctuationStart;
    // Runs from 1.75 at t = 0 to 0.75 at t = 1 and back, once every two seconds. The scale is set
    // afresh and not multiplied, so it can't drift, and z keeps its own scale.
    const float swell = 1.25f + 0.5f * std::cos(Ogre::Math::PI * t);
    for (Ogre::Entity* line : m_model->GetWormholeLines())
        if (Ogre::SceneNode* node = line->getParentSceneNode())
            node->setScale(swell, swell, node->getScale().z);
}
