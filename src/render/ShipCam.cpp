/*
 * Hangs the camera on a ship's scene node and places it each tick with lag, lean, roll and shake.
 * Zooming changes m_targetOffset, OffsetStep walks m_offset towards it, and PlaceCamera eases
 * m_smoothedPosition towards m_offset plus the lean that the ship's motion gives. Heading and
 * pitch then swing the result around the ship. With no ship attached, a tick only runs the free
 * look. SetTarget works out the default offset that zooming and ResetView scale, so it has to come
 * before them.
 */
#include "render/ShipCam.h"

#include <algorithm>
#include <cmath>

#include <OgreEntity.h>
#include <OgreMaterialManager.h>
#include <OgreParticleSystem.h>
#include <OgrePass.h>
#include <OgreResourceGroupManager.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreStringConverter.h>
#include <OgreTechnique.h>
#include <OgreTextureUnitState.h>

#include "console/DiagnosticsSystem.h"
#include "core/GameScreens.h"
#include "core/Hud.h"
#include "core/LogSystem.h"
#include "core/MathUtil.h"
#include "core/OptionSystem.h"
#include "core/SceneType.h"
#include "core/TimeSystem.h"
#include "platform/particles/ParticleEffect.h"
#include "platform/particles/ParticleManager.h"
#include "render/CameraRig.h"

namespace
{
const char* const kShipCamFreeNode = "ShipCam::DetachMode";
const char* const kTwinklyStars = "twinkly_stars";
const char* const kMotionCylinder = "MotionCylinder";

// How much of a turn still goes through while the screen fades: none once
// the fade window is opaque.
float UnfadedShare()
{
    return 1.0f - GameScreens::Get()->GetFadeAlpha();
}

// Moves value toward target by at most step, landing exactly on it.
float Approach(float value, float target, float step)
{
    if (value < target)
        return std::min(value + step, target);
    return std::max(value - step, target);
}
}

void ShipCam::CreateSceneNode(CameraWorld* scene)
{
    ApplyClipDistances(GetNearClipDistance(), GetFarClipDistance());
    m_attachedMID = 0;
}

void ShipCam::SetTarget(MID mid)
{
    if (mid == 0)
    {
        AttachTo(0, Ogre::Vector3::ZERO);
        return;
    }
    CameraTarget target;
    if (!FindObject(mid, target))
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // A radius of 10 gives 6 up and 22.5 behind, since the nose points along negative z. The
    // length is about 2.33 radii, within ZoomStep's limits of 1.8 and 4.
    const float r = target.boundingRadius;
    m_defaultOffset = Ogre::Vector3(0.0f, 0.6f * r, 2.25f * r);
    AttachTo(mid, m_defaultOffset);
}

void ShipCam::AttachTo(MID mid, const Ogre::Vector3& offset)
{
    m_attachedMID = mid;
    if (mid == 0)
    {
        Hud::Get()->SetShipHUDVisible(false);
        DetachInPlace(kShipCamFreeNode);
        return;
    }
    CameraTarget target;
    if (!FindObject(mid, target) || !target.node)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    m_lookAtMID = 0;
    HangCameraOn(target.node);
    // Equal offsets mean there is no glide to run. m_smoothedPosition keeps its old value, so the
    // view eases over from where it last stood unless ResetView sets it below.
    m_offset = offset;
    m_targetOffset = offset;
    CameraWorld* world = GetWorld();
    const bool stellar = world->GetKind() == SceneType_Stellar;
    if (!world->IsFlightInstructionRunning())
        Hud::Get()->SetHUDVisible(false);
    if (stellar)
    {
        Hud::Get()->SetShipHUDVisible(true);
        PlaceTwinklyStars();
    }
    if (stellar && !world->HasStablePoints())
    {
        CreateMotionCylinder();
        CameraRig* rig = CameraRig::Get();
        if (rig->GetResetShipView())
        {
            // The request is used up here, so later attachments keep the player's view until it is
            // set again.
            ResetView();
            rig->SetResetShipView(false);
        }
    }
    // Places the camera at once instead of waiting for the next frame; the step must not be zero,
    // as Tick ignores that.
    Tick(0.01f);
}

void ShipCam::PlaceTwinklyStars()
{
    CameraWorld* world = GetWorld();
    const std::string& templateName = world->GetSettings().twinkly_stars;
    Ogre::SceneNode* parent = GetCameraNode() ? GetCameraNode()->getParentSceneNode() : nullptr;
    if (templateName.empty() || !parent)
        return;
    // The stars travel with the ship but keep their own orientation.
    if (particles::ParticleEffect* stars = particles::ParticleManager::Instance().Find(kTwinklyStars))
    {
        Ogre::SceneNode* node = stars->GetSystem()->getParentSceneNode();
        if (!node)
        {
            GAME_ASSERT_FAIL();
            return;
        }
        // Ogre refuses to add a node that still has a parent, so the stars leave the former ship's
        // node first.
        if (Ogre::Node* old = node->getParent())
            old->removeChild(node);
        parent->addChild(node);
        return;
    }
    Ogre::SceneManager* manager = world->GetSceneManager();
    // A leftover node of this name without its effect would make the creation below throw on the
    // duplicate name.
    if (manager->hasSceneNode(kTwinklyStars))
        manager->destroySceneNode(kTwinklyStars);
    Ogre::SceneNode* node = parent->createChildSceneNode(kTwinklyStars);
    node->setInheritOrientation(false);
    if (particles::ParticleEffect* stars =
            particles::ParticleManager::Instance().Create(manager, kTwinklyStars, templateName))
        stars->AttachToNode(node);
}

void ShipCam::CreateMotionCylinder()
{
    CameraWorld* world = GetWorld();
    const std::string& material = world->GetSettings().motion_cylinder_material;
    // Pieces that already exist are kept, so a call after a partial failure carries on with what
    // is still lacking.
    if (material.empty() || (m_cylinderEntity && m_cylinderNode && m_cylinderLayer0))
        return;
    Ogre::SceneManager* manager = world->GetSceneManager();
    try
    {
        if (!m_cylinderNode)
            m_cylinderNode = manager->getRootSceneNode()->createChildSceneNode(kMotionCylinder);
        if (!m_cylinderEntity)
        {
            m_cylinderEntity = manager->createEntity(kMotionCylinder, "MotionCylinder.mesh");
            m_cylinderEntity->setMaterialName(material, Ogre::ResourceGroupManager::AUTODETECT_RESOURCE_GROUP_NAME);
            m_cylinderEntity->setRenderQueueGroup(40);
            m_cylinderNode->attachObject(m_cylinderEntity);
        }
    }
    catch (const Ogre::Exception& e)
    {
        GAME_ASSERT_FAIL();
        LogErr("ShipCam: no motion cylinder: " + e.getDescription());
        return;
    }
    Ogre::MaterialPtr materialPtr = Ogre::MaterialManager::getSingleton().getByName(
        material, Ogre::ResourceGroupManager::AUTODETECT_RESOURCE_GROUP_NAME);
    Ogre::Technique* technique = materialPtr ? materialPtr->getBestTechnique() : nullptr;
    // Without a supported technique the first one still supplies the texture layers to scroll.
    if (!technique && materialPtr && materialPtr->getNumTechniques() > 0)
        technique = materialPtr->getTechnique(0);
    Ogre::Pass* pass = technique && technique->getNumPasses() > 0 ? technique->getPass(0) : nullptr;
    m_cylinderLayer0 = pass && pass->getNumTextureUnitStates() > 0 ? pass->getTextureUnitState(0) : nullptr;
    m_cylinderLayer1 = nullptr;
    if (!m_cylinderLayer0)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // The second layer scrolls only when the pass has three or more texture units; with two, just
    // the first one moves.
    if (pass->getNumTextureUnitStates() >= 3)
        m_cylinderLayer1 = pass->getTextureUnitState(1);
}

void ShipCam::OnCameraDestroyed()
{
    if (!m_cylinderEntity && !m_cylinderNode)
        return;
    CameraWorld* world = GetWorld();
    Ogre::SceneManager* manager = world && world->IsActive() ? world->GetSceneManager() : nullptr;
    if (!manager)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    if (m_cylinderEntity)
        manager->destroyEntity(m_cylinderEntity);
    if (manager->hasSceneNode(kMotionCylinder))
        manager->destroySceneNode(kMotionCylinder);
    // Cleared pointers make CreateMotionCylinder build everything anew for the next scene; stale
    // ones would pass its check and be used after their objects were destroyed.
    m_cylinderEntity = nullptr;
    m_cylinderNode = nullptr;
    m_cylinderLayer0 = m_cylinderLayer1 = nullptr;
}

void ShipCam::UpdateMotionCylinder(float dt, const CameraShipMotion& motion)
{
    if (!m_cylinderEntity || !m_cylinderNode || !m_cylinderLayer0)
        return;
    Ogre::SceneNode* camera = GetCameraNode();
    // The cylinder hangs from the scene root, so it needs the camera's world position each tick.
    // It takes the ship's orientation, not the camera's, so orbiting the view does not turn it.
    if (camera)
        m_cylinderNode->setPosition(camera->_getDerivedPosition());
    m_cylinderNode->setOrientation(m_shipOrientation);
    // A velocity of 250 alone gives 0.5, and a heading rate of 100 adds another 0.5. The cap at 1
    // limits the first layer to one texture unit per second.
    const float k = std::min(
        std::fabs(motion.headingRate) / 200.0f + motion.velocity / 500.0f + std::fabs(motion.pitchRate) / 200.0f, 1.0f);
    const float d = dt * k;
    // Wraps into the range from 0 up to 1, also below zero: 0.1 - 0.3 becomes 0.8.
    const auto fraction = [](float value) { return value - std::floor(value); };
    const float scroll0 = m_cylinderLayer0->getTextureVScroll();
    m_cylinderLayer0->setTextureVScroll(fraction(scroll0 - d));
    if (m_cylinderLayer1)
    {
        // Scales of 2 and 4 give a ratio of 1; a second scale of zero stops that layer instead of
        // dividing by it.
        const float ratio = m_cylinderLayer1->getTextureVScale() != 0.0f
                                ? 2.0f * m_cylinderLayer0->getTextureVScale() / m_cylinderLayer1->getTextureVScale()
                                : 0.0f;
        m_cylinderLayer1->setTextureVScroll(fraction(m_cylinderLayer1->getTextureVScroll() - d * ratio));
    }
}

void ShipCam::DetachMode(MID lookAtMID)
{
    m_savedOffset = m_targetOffset;
    m_lookAtMID = lookAtMID;
    m_lookAt = lookAtMID != 0;
    // From here on Tick takes the free-look path and no longer asks for the ship.
    m_attachedMID = 0;
    MoveCameraToFreeNode(kShipCamFreeNode);
    FreeLookStep();
    Hud::Get()->SetShipHUDVisible(false);
}

void ShipCam::ResetView()
{
    AddRotation(180.0f, 0.0f);
    // Both positions jump out to three times the default, so PlaceCamera has no old place to ease
    // from, and OffsetStep then brings the camera in. With a default z of 22.5 it covers 45 units
    // at 100 a second, in 0.45 seconds.
    m_offset = m_smoothedPosition = m_defaultOffset * 3.0f;
    m_targetOffset = m_defaultOffset;
    m_offsetMoving = true;
}

void ShipCam::Move(int direction, float amount, float rate)
{
    // A half-faded screen lets half the turn through; AddRotation passes its angles on unscaled.
    MoveOrbit(direction, amount * rate * UnfadedShare(), true, m_heading, m_pitch);
}

void ShipCam::AddRotation(float dHeading, float dPitch)
{
    RotateOrbit(dHeading, dPitch, m_heading, m_pitch);
}

void ShipCam::AddZoomVelocity(float velocity)
{
    PushZoomVelocity(velocity, m_zoomVelocity);
}

void ShipCam::ZoomStep(float amount)
{
    if (!GetWorld() || !GetWorld()->IsActive())
    {
        GAME_ASSERT_FAIL();
        return;
    }
    CameraTarget target;
    if (!FindObject(m_attachedMID, target))
        return;
    const float length = m_targetOffset.length();
    const float r = target.boundingRadius;
    // The limits test the offset being glided to, not the one reached so far. For a radius of 10,
    // zooming in is refused below 18 and zooming out above 40, and the remaining velocity is
    // dropped so it does not keep pushing. The test comes before the step, so one step may pass a
    // limit slightly.
    if ((amount < 0.0f && 1.8f * r > length) || (amount > 0.0f && 4.0f * r < length))
    {
        m_zoomVelocity = 0.0f;
        return;
    }
    m_targetOffset += m_defaultOffset * amount;
    m_offsetMoving = true;
}

void ShipCam::SetTargetOffset(float x, float y, float z)
{
    // Takes the offset as given, without ZoomStep's limits, and lets OffsetStep glide there.
    m_targetOffset = Ogre::Vector3(x, y, z);
    m_offsetMoving = true;
}

void ShipCam::Tick(float dt)
{
    if (dt == 0.0f)
        return;
    if (m_attachedMID != 0)
        ChaseTick(dt);
    else
        FreeLookStep();
}

void ShipCam::OffsetStep(float dt)
{
    if (!m_offsetMoving)
        return;
    // Exact comparison works because Approach lands on the target value itself.
    if (m_offset == m_targetOffset)
    {
        m_offsetMoving = false;
        return;
    }
    // Each axis moves by itself at 100 units a second, so the axis with the shortest way arrives
    // first.
    const float step = 100.0f * dt;
    m_offset.x = Approach(m_offset.x, m_targetOffset.x, step);
    m_offset.y = Approach(m_offset.y, m_targetOffset.y, step);
    m_offset.z = Approach(m_offset.z, m_targetOffset.z, step);
}

void ShipCam::ChaseTick(float dt)
{
    CameraTarget target;
    if (!FindObject(m_attachedMID, target))
    {
        // The ship is gone: this detaches the camera, and later ticks run the free look.
        SetTarget(0);
        return;
    }
    CameraShipMotion motion;
    CameraWorld* world = GetWorld();
    if (!world || !world->GetShipMotion(m_attachedMID, motion))
    {
        GAME_ASSERT_FAIL();
        return;
    }

    float step = 0.0f;
    if (m_zoomVelocity > 0.0f)
        step = std::min(m_zoomVelocity, dt);
    else if (m_zoomVelocity < 0.0f)
        step = std::max(m_zoomVelocity, -dt);
    // At most one unit of velocity is spent per second: 0.5 with a dt of 0.02 leaves 0.48. It is
    // taken off before ZoomStep, which may zero the velocity at a limit; subtracting afterwards
    // would leave a push the other way.
    m_zoomVelocity -= step;
    ZoomStep(step);

    OffsetStep(dt);

    // Work in the ship's own frame while placing the camera.
    Ogre::SceneNode* shipNode = target.node;
    if (shipNode)
    {
        m_shipPosition = shipNode->getPosition();
        m_shipOrientation = shipNode->getOrientation();
        shipNode->setPosition(Ogre::Vector3::ZERO);
        shipNode->setOrientation(Ogre::Quaternion::IDENTITY);
    }
    PlaceCamera(dt, motion);
    if (shipNode)
    {
        // No return may come between the move to the origin and this, or the ship would stay
        // there. The cylinder is updated afterwards because it needs the camera's true world
        // position.
        shipNode->setPosition(m_shipPosition);
        shipNode->setOrientation(m_shipOrientation);
    }
    UpdateMotionCylinder(dt, motion);
}

void ShipCam::PlaceCamera(float dt, const CameraShipMotion& motion)
{
    Ogre::Vector3 o = m_offset;
    // With z at 22.5, a full strafe or turn shifts the camera 9 units sideways and a full pitch
    // rate 4.5 up or down. Strafe and turn are clamped as a sum, so both together shift it no
    // farther than one.
    const float side = MathUtil::Clamp(motion.strafeFraction + motion.headingRateFraction, -1.0f, 1.0f) * o.z / 2.5f;
    const float lift = MathUtil::Clamp(motion.pitchRateFraction, -1.0f, 1.0f) * o.z / 5.0f;
    if (!motion.jumpEngaged)
    {
        o.x -= side;
        o.y += lift;
    }
    else
    {
        // In a jump the sideways shift is reversed and cut to 70 percent, and the vertical one is
        // left out.
        o.x += side * 0.7f;
    }
    const float follow = motion.jumpEngaged ? 10.0f : 2.0f;
    // A dt of 0.02 closes 4 percent of the gap, or 20 in a jump; the cap at 1 keeps a long frame
    // from overshooting.
    m_smoothedPosition += (o - m_smoothedPosition) * std::min(follow * dt, 1.0f);
    // This position is only for aiming: the look-at below must start from the place before the
    // orbit turn. The final position is set at the end.
    SetCameraPosition(m_smoothedPosition);
    if (OptionSystem::Get()->m_enableDiagnostics)
        DiagnosticsSystem::Get()->AppendText("vecTilt=" + Ogre::StringConverter::toString(o) + "\n");
    // The ship sits at the origin here: look 1000 units ahead of its nose.
    CameraLookAt(Ogre::Vector3(0.0f, 0.0f, -1000.0f));

    const float rollRatio = motion.maxRollRate != 0.0f ? motion.rollRate / motion.maxRollRate : 0.0f;
    // A full roll rate leans the view by 15 degrees, a full turn adds 5 and a full strafe takes
    // off 3.
    const float rollTarget = (rollRatio - 0.2f * motion.strafeFraction) * 15.0f + motion.headingRateFraction * 5.0f;
    // The speed follows the gap, 40 degrees a second for 20 degrees, but never falls below 2, so
    // the roll does reach its target.
    const float rollSpeed = std::max(2.0f * std::fabs(rollTarget - m_roll), 2.0f);
    m_roll = Approach(m_roll, rollTarget, rollSpeed * dt);
    SetCameraOrientation(GetCameraLocalOrientation() *
                         Ogre::Quaternion(Ogre::Degree(m_roll), Ogre::Vector3::NEGATIVE_UNIT_Z));

    // Pitch applies first, then heading about the ship's upright axis. The same rotation goes to
    // the view and the position, which makes the camera orbit the ship.
    const Ogre::Quaternion q = Ogre::Quaternion(Ogre::Degree(m_heading), Ogre::Vector3::UNIT_Y) *
                               Ogre::Quaternion(Ogre::Degree(m_pitch), Ogre::Vector3::UNIT_X);
    RotateCamera(q);
    Ogre::Vector3 position = q * m_smoothedPosition;
    // Stretches the distance along the ship's length after the orbit turn; a bonus of 5 makes z
    // half as long again. The smoothed position stays untouched, so the stretch does not build up
    // from tick to tick.
    position.z *= 1.0f + motion.speedBonus / 10.0f;

    if (!motion.jumpEngaged)
    {
        const float now = TimeSystem::Get()->GetGameTime();
        // The shake changes sign at most every 0.05 seconds and holds its value in between. Its
        // size is 1/30 of a unit at maximum speed and at most twice that.
        if (now > m_lastVibration + 0.05f)
        {
            m_lastVibration = now;
            const float speed =
                motion.maxSpeed != 0.0f ? MathUtil::Clamp(motion.velocity / motion.maxSpeed, 0.0f, 2.0f) : 0.0f;
            const float a = speed / 30.0f;
            m_vibration.x = m_vibration.x > 0.0f ? -a : a;
            m_vibration.y = m_vibration.y > 0.0f ? -a : a;
            m_vibration.z = 0.0f;
        }
        position += m_vibration;
    }
    SetCameraPosition(position);
}
