#include "render/PersonCam.h"

#include <algorithm>

#include <OgreCamera.h>
#include <OgreEntity.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

#include <OgreStringConverter.h>

#include "console/DiagnosticsSystem.h"
#include "core/Hud.h"
#include "core/LogSystem.h"
#include "core/OptionSystem.h"
#include "core/MathUtil.h"
#include "core/SceneType.h"
#include "core/TimeSystem.h"
#include "platform/particles/ParticleEffect.h"
#include "platform/particles/ParticleManager.h"
#include "render/CameraRig.h"
#include "render/PersonCamIntro.h"

namespace
{
const char* const kFreeNode = "PersonCam::DetachMode";
const char* const kWeatherEffect = "Weather Effect";
// The ground ray starts this far above the camera.
const float kGroundRayHeight = 1000.0f;
// The sphere that finds a wall the person stands nearer to than the
// camera's own sphere.
const float kThinSweepRadius = 0.1f;
}

void PersonCam::CreateSceneNode(CameraWorld* scene)
{
    ClearIntro();
    ApplyClipDistances(GetNearClipDistance(), GetFarClipDistance());
    m_attachedMID = 0;
}

float PersonCam::GetNearClipDistance() const
{
    CameraWorld* world = GetWorld();
    const int kind = world && world->IsActive() ? world->GetKind() : SceneType_None;
    if (kind == SceneType_Landscape)
        return 1.3f;
    if (kind != SceneType_Station)
        GAME_ASSERT_FAIL();
    return 0.75f;
}

float PersonCam::GetFarClipDistance() const
{
    CameraWorld* world = GetWorld();
    const int kind = world && world->IsActive() ? world->GetKind() : SceneType_None;
    if (kind == SceneType_Landscape)
        return 2300.0f;
    if (kind != SceneType_Station)
        GAME_ASSERT_FAIL();
    return 750.0f;
}

void PersonCam::SetTarget(MID mid)
{
    AttachTo(mid, Ogre::Vector3::ZERO);
    m_offset = m_defaultOffset;
}

void PersonCam::AttachTo(MID mid, const Ogre::Vector3& offset)
{
    // Letting go needs no scene: a load deletes the watched person after his
    // scene has gone, and the camera only forgets him.
    if (mid == 0)
    {
        DetachInPlace(kFreeNode);
        return;
    }
    CameraWorld* world = GetWorld();
    if (!world || !world->IsActive())
    {
        GAME_ASSERT_FAIL();
        return;
    }
    CameraTarget target;
    if (!FindObject(mid, target) || !target.node)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    const MID previous = m_attachedMID;
    m_attachedMID = mid;
    m_lookAtMID = 0;
    m_defaultOffset = target.cameraOffset * world->GetCharacterScale();
    HangCameraOn(target.node);
    m_offset = offset;
    if (!world->IsPlayerInHoloRoom())
        Hud::Get()->SetShipHUDVisible(false);
    Hud::Get()->SetHUDVisible(true);
    // This first placement, at the offset given (a new target's is zero until
    // SetTarget puts the default back), is no view the player sees: it tells
    // nothing of where the camera stands.
    if (mid != previous)
        m_overHead = false;
    m_attaching = true;
    Tick(0.01f);
    m_attaching = false;
    if (world->GetKind() == SceneType_Landscape)
        StartWeather();
}

void PersonCam::StartWeather()
{
    CameraWorld* world = GetWorld();
    Ogre::SceneNode* parent = GetCameraNode() ? GetCameraNode()->getParentSceneNode() : nullptr;
    if (!parent)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    DestroyWeather();
    const CameraSceneSettings& settings = world->GetSettings();
    if (!settings.weather_effect.empty())
    {
        m_weatherEffect = particles::ParticleManager::Instance().Create(world->GetSceneManager(), kWeatherEffect,
                                                                        settings.weather_effect);
        if (m_weatherEffect)
        {
            m_weatherEffect->AttachToNode(parent);
            m_weatherEffect->FastForward(10.0f, 0.1f);
        }
    }
    if (!settings.weather_effect_compositor.empty())
    {
        CameraRig* rig = CameraRig::Get();
        if (rig->HasViewport())
            rig->AddViewportCompositor(settings.weather_effect_compositor);
        else
            GAME_ASSERT_FAIL();
    }
}

void PersonCam::DestroyWeather()
{
    if (m_weatherEffect)
        particles::ParticleManager::Instance().Destroy(m_weatherEffect);
    m_weatherEffect = nullptr;
}

void PersonCam::OnCameraDestroyed()
{
    DestroyWeather();
}

void PersonCam::DetachMode(MID lookAtMID)
{
    m_lookAtMID = lookAtMID;
    m_lookAt = lookAtMID != 0;
    m_attachedMID = 0;
    MoveCameraToFreeNode(kFreeNode);
    FreeLookStep();
    Hud::Get()->SetHUDVisible(false);
}

void PersonCam::Move(int direction, float amount, float rate)
{
    MoveOrbit(direction, amount * rate, false, m_heading, m_pitch);
}

void PersonCam::AddRotation(float dHeading, float dPitch)
{
    RotateOrbit(dHeading, dPitch, m_heading, m_pitch);
}

void PersonCam::AddZoomVelocity(float velocity)
{
    PushZoomVelocity(velocity, m_zoomVelocity);
}

void PersonCam::Zoom(float amount)
{
    CameraWorld* world = GetWorld();
    if (!world || !world->IsActive())
    {
        GAME_ASSERT_FAIL();
        return;
    }
    CameraTarget target;
    if (!FindObject(m_attachedMID, target) || target.kind != CameraObject_Person)
        return;
    const float length = m_offset.length();
    const float templateLength = target.cameraOffset.length();
    if (amount < 0.0f && length < 0.7f * templateLength * world->GetCharacterScale())
    {
        if (m_zoomVelocity < 0.0f)
            m_zoomVelocity = 0.0f;
        return;
    }
    if (amount > 0.0f && length > 2.0f * templateLength)
    {
        if (m_zoomVelocity > 0.0f)
            m_zoomVelocity = 0.0f;
        return;
    }
    m_offset += m_defaultOffset * amount;
}

float PersonCam::ScreenHeightOf(const Ogre::Vector3& worldPoint)
{
    Ogre::Camera* camera = CameraRig::Get()->GetCamera();
    if (!camera)
    {
        GAME_ASSERT_FAIL();
        return 0.0f;
    }
    const Ogre::Vector3 projected = camera->getProjectionMatrix() * (camera->getViewMatrix() * worldPoint);
    return 0.5f - projected.y * 0.5f;
}

void PersonCam::TrackPointVertically(const Ogre::Vector3& worldPoint)
{
    const float y = ScreenHeightOf(worldPoint);
    const float dt = TimeSystem::Get()->GetFrameTime();
    if (y > 0.55f && m_pitch > -45.0f)
        Move(CameraMove_Down, dt, 30.0f);
    else if (y < 0.45f && m_pitch < 45.0f)
        Move(CameraMove_Up, dt, 30.0f);
}

void PersonCam::StartIntro(const PersonCamIntro* intro)
{
    if (!intro || !(intro->m_fSec > 0.0f))
    {
        GAME_ASSERT_FAIL();
        ClearIntro();
        return;
    }
    m_introHeadingStart = intro->m_fDegHeading;
    m_introPitchStart = intro->m_fDegPitch;
    m_introHeadingEnd = intro->m_fDegHeadingEnd;
    m_introPitchEnd = intro->m_fDegPitchEnd;
    m_introOffset = intro->m_v3Offset;
    m_introSeconds = intro->m_fSec;
    m_introStart = TimeSystem::Get()->GetGameTime();
}

void PersonCam::ClearIntro()
{
    m_introHeadingStart = m_introPitchStart = m_introHeadingEnd = m_introPitchEnd = 0.0f;
    m_introOffset = Ogre::Vector3::ZERO;
    m_introSeconds = 0.0f;
    m_introStart = -1.0f;
}

void PersonCam::Tick(float dt)
{
    if (dt == 0.0f)
        return;
    if (m_attachedMID != 0)
        FollowTick(dt);
    else
        FreeLookStep();
    PlaceLights();
}

void PersonCam::PlaceLights()
{
    CameraWorld* world = GetWorld();
    Ogre::SceneNode* node = GetCameraNode();
    Ogre::SceneManager* manager = world ? world->GetSceneManager() : nullptr;
    if (!manager || !node)
        return;
    Ogre::Vector3 position = node->_getDerivedPosition();
    float ground = 0.0f;
    if (world->GetKind() == SceneType_Landscape && world->GetGroundHeight(position.x, position.z, false, ground))
        position.y = ground;
    position += world->GetSettings().player_light_offset;
    for (const char* name : {CameraRig::kPlayerLight, CameraRig::kSelectionLight})
        if (manager->hasSceneNode(name))
            manager->getSceneNode(name)->_setDerivedPosition(position);
}

void PersonCam::KeepClear(const CameraTarget& target)
{
    CameraWorld* world = GetWorld();
    Ogre::SceneNode* node = GetCameraNode();
    Ogre::Camera* camera = CameraRig::Get()->GetCamera();
    if (!world || !node || !camera)
        return;
    const bool landscape = world->GetKind() == SceneType_Landscape;

    // Ground: at least the camera's bounding radius and a half above it.
    Ogre::Vector3 position = node->_getDerivedPosition();
    float distance = 0.0f;
    if (world->CastRayDown(position + Ogre::Vector3(0.0f, kGroundRayHeight, 0.0f), distance))
    {
        const float ground = position.y + kGroundRayHeight - distance;
        const float lift = ground - position.y + camera->getBoundingRadius() + 0.5f;
        if (lift > 0.0f)
            node->translate(0.0f, lift, 0.0f, Ogre::Node::TS_WORLD);
    }

    // Water.
    const CameraSceneSettings& settings = world->GetSettings();
    position = node->_getDerivedPosition();
    const float waterLine = settings.water_plane_height + 0.2f;
    if (landscape && settings.water_plane_enabled && position.y < waterLine)
        node->translate(0.0f, waterLine - position.y, 0.0f, Ogre::Node::TS_WORLD);

    // Walls and props between the person and the camera pull it in.
    position = node->_getDerivedPosition();
    const Ogre::Vector3 centre = target.position + Ogre::Vector3(0.0f, target.height * 0.5f, 0.0f);
    const Ogre::Vector3 toCamera = position - centre;
    const float length = toCamera.length();
    Ogre::Vector3 touch;
    std::string hitName;
    if (!(length > 0.0f))
        return;
    const float radius = landscape ? 0.65f : 0.5f;
    bool hit = world->SweepSphere(centre, toCamera, radius, touch, hitName) && touch != centre;
    float keep = 0.0f;
    if (!hit)
    {
        // A person nearer to a wall than the sphere's radius starts the sweep
        // inside it, and the sweep sees nothing: a thin sphere finds the wall,
        // and the camera keeps as far from it as the sphere would where the
        // person leaves room.
        hit = world->SweepSphere(centre, toCamera, kThinSweepRadius, touch, hitName) && touch != centre;
        keep = radius - kThinSweepRadius;
    }
    if (hit)
    {
        // What pulled the camera in, for whoever wonders why the view jumps.
        if (OptionSystem::Get()->m_enableDiagnostics)
            DiagnosticsSystem::Get()->AppendText("CameraObstacle: " + hitName +
                                                 "  pos=" + Ogre::StringConverter::toString(touch) + "\n");
        const Ogre::Vector3 n = toCamera / length;
        const float along = std::max(0.0f, (touch - centre).dotProduct(n) - keep);
        node->translate(-n * (length - along), Ogre::Node::TS_WORLD);
    }
    KeepOutOfBody(target, radius);
}

void PersonCam::KeepOutOfBody(const CameraTarget& target, float radius)
{
    CameraWorld* world = GetWorld();
    Ogre::SceneNode* node = GetCameraNode();
    Ogre::Camera* camera = CameraRig::Get()->GetCamera();
    if (!world || !node || !camera || !target.entity || !target.node)
        return;
    const Ogre::AxisAlignedBox& body = target.entity->getWorldBoundingBox(true);
    if (!body.isFinite())
        return;
    // How far the person's body reaches out from its middle, turned as it
    // may be.
    const Ogre::Vector3 size = target.entity->getBoundingBox().getSize() * target.node->_getDerivedScale();
    const float reach = 0.5f * std::max(std::abs(size.x), std::abs(size.z));
    // The camera's own sphere: what it sees nearer than that, the near clip
    // may cut away.
    const float clearance = camera->getBoundingRadius();
    const float nearClip = camera->getNearClipDistance();
    const Ogre::Vector3 position = node->_getDerivedPosition();
    const Ogre::Vector3 middle = body.getCenter();
    const float away = Ogre::Vector2(position.x - middle.x, position.z - middle.z).length();
    // Nearer to the person than the body's reach and the near clip distance,
    // the camera would look out from inside the body, the near clip cutting
    // it away around the view: there the camera stands over the head by its
    // sphere's radius and looks past the person as it looked. It starts
    // rising as it comes within its sphere of the body, so it glides up as a
    // wall behind the person pushes it in.
    const float rise = std::clamp((reach + clearance - away) / std::max(clearance - nearClip, 0.01f), 0.0f, 1.0f);
    float lift = rise * (body.getMaximum().y + clearance - position.y);
    // The log tells when the view goes over the head and when it comes back,
    // for whoever wonders why it jumped.
    const bool overHead = rise >= 1.0f && lift > 0.0f;
    if (overHead != m_overHead && !m_attaching)
        LogMsg(overHead ? "PersonCam: no room behind " + std::to_string(target.mid) + ", the camera rises over the head"
                        : "PersonCam: the camera is behind " + std::to_string(target.mid) + " again",
               2);
    if (!m_attaching)
        m_overHead = overHead;
    if (!(lift > 0.0f))
        return;
    // A ceiling stops it as a wall would.
    Ogre::Vector3 touch;
    std::string hitName;
    if (world->SweepSphere(position, Ogre::Vector3(0.0f, lift, 0.0f), kThinSweepRadius, touch, hitName))
        lift = std::min(lift, std::max(0.0f, touch.y - position.y - (radius - kThinSweepRadius)));
    node->translate(0.0f, lift, 0.0f, Ogre::Node::TS_WORLD);
}

void PersonCam::IntroStep()
{
    if (m_introStart == -1.0f)
        return;
    const float t = (TimeSystem::Get()->GetGameTime() - m_introStart) / m_introSeconds;
    if (t >= 1.0f)
    {
        AddRotation(0.0f, 0.0f);
        m_offset = m_defaultOffset;
        ClearIntro();
        return;
    }
    const float c = MathUtil::SineEaseInOut(1.0f - t);
    m_heading = c * m_introHeadingStart + (1.0f - c) * m_introHeadingEnd;
    m_pitch = c * m_introPitchStart + (1.0f - c) * m_introPitchEnd;
    m_offset = m_defaultOffset + m_introOffset * c;
}

void PersonCam::ZoomStep(float dt)
{
    const float limit = 1.5f * dt;
    float step = 0.0f;
    if (m_zoomVelocity > 0.0f)
        step = std::min(m_zoomVelocity, limit);
    else if (m_zoomVelocity < 0.0f)
        step = std::max(m_zoomVelocity, -limit);
    m_zoomVelocity -= step;
    Zoom(step);
}

void PersonCam::FollowTick(float dt)
{
    IntroStep();
    CameraTarget target;
    if (!FindObject(m_attachedMID, target))
    {
        SetTarget(0);
        return;
    }
    if (!target.controlledByPlayer)
    {
        if (m_pitch > -18.0f)
            Move(CameraMove_Down, dt, 10.0f);
        else if (m_pitch < -21.0f)
            Move(CameraMove_Up, dt, 10.0f);
    }
    ZoomStep(dt);

    m_appliedOffset = m_offset;
    SetCameraPosition(m_offset);
    CameraLookAt(target.position + Ogre::Vector3(0.0f, m_defaultOffset.y, 0.0f));

    const Ogre::Quaternion heading(Ogre::Degree(m_heading), Ogre::Vector3::UNIT_Y);
    const Ogre::Quaternion pitch(Ogre::Degree(m_pitch), Ogre::Vector3::UNIT_X);
    const Ogre::Quaternion swing(Ogre::Degree(0.85f * m_pitch), Ogre::Vector3::UNIT_X);
    RotateCamera(heading * pitch);
    SetCameraPosition((heading * swing) * m_appliedOffset);
    KeepClear(target);
}
