/*
 * Builds and removes the marker at a boarding place: a spark effect on the ground, a beam mesh
 * hanging from the owner and a trigger for using it. Create makes all three and accepts no second
 * call while a marker exists. Remove destroys them through the scene, while Forget drops the scene
 * objects and deletes just the trigger. FadeNearCamera recolours the sparks by their distance from
 * the camera.
 */
#include "objects/BoardingMarker.h"

#include <OgreEntity.h>
#include <OgreParticle.h>
#include <OgreParticleEmitter.h>
#include <OgreParticleSystem.h>
#include <OgreSceneNode.h>

#include <algorithm>
#include <string>

#include "core/LogSystem.h"
#include "objects/Mobile.h"
#include "physics/PhysicsSystem.h"
#include "physics/Trigger.h"
#include "render/CameraSystem.h"
#include "platform/particles/ParticleEffect.h"
#include "platform/particles/ParticleManager.h"
#include "world/Scene.h"

namespace
{
constexpr const char* kBeamPhysics = "ship_beam_cylinder.phs";
constexpr unsigned char kMarkerRenderQueue = 60;
// Sparks nearer the eye than this are not drawn; from there they brighten
// to their full glow over the next stretch.
constexpr float kSparkClearOfEye = 1.5f;
constexpr float kSparkFadeNearEye = 2.5f;
}

BoardingMarker::~BoardingMarker()
{
    // Only the trigger is deleted here; the effect and the beam have to be given up through Remove
    // or Forget.
    delete m_trigger;
}

void BoardingMarker::Create(Mobile* owner, Scene* scene, const Ogre::Vector3& ground, int usageType,
                            const Ogre::AxisAlignedBox* reach)
{
    Ogre::SceneNode* ownerNode = owner ? owner->GetSceneNode() : nullptr;
    if (Exists() || !scene || !ownerNode)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    const std::string name = owner->GetDebugName() + ": EnterShipMarker";
    const Ogre::Vector3 position = owner->GetPosition();
    Ogre::SceneNode* groundNode = scene->Graph().CreateSceneNode(name, ground, Ogre::Quaternion::IDENTITY);
    m_effect = scene->Graph().CreateParticleSystem(name, "EnterShipMarker", groundNode, 0, -1.0f);
    if (m_effect)
    {
        m_effect->GetSystem()->setRenderQueueGroup(kMarkerRenderQueue);
        m_effect->GetSystem()->setCastShadows(false);
    }
    else
        GAME_ASSERT_FAIL();

    // The beam's node is a child of the owner's node and moves with it, while the sparks stand on
    // their own node at the ground point.
    Ogre::SceneNode* beamNode = ownerNode->createChildSceneNode();
    m_beam = scene->Graph().CreateEntity(beamNode, name + " beam", "EnterShipBeam.mesh");
    // The vertical scale is the owner's height above the ground: an owner at 12 over ground at 2
    // gives 10.
    if (m_beam)
    {
        m_beam->setRenderQueueGroup(kMarkerRenderQueue);
        m_beam->setCastShadows(false);
        // The beam reaches down to the ground.
        beamNode->setScale(1.0f, position.y - ground.y, 1.0f);
    }
    else
        GAME_ASSERT_FAIL();

    // A null, empty or infinite box cannot size a trigger, so those cases take the shape from the
    // physics file, placed at the owner's position.
    if (reach && reach->isFinite())
        m_trigger = new Trigger(owner, reach->getSize(), reach->getCenter());
    else
        m_trigger = new Trigger(owner, PhysicsSystem::ApplyPhysicsFolder(kBeamPhysics), position);
    m_trigger->SetUsage(usageType, "");
}

void BoardingMarker::Remove(Scene* scene)
{
    // The trigger goes first because it can be deleted with or without a scene.
    delete m_trigger;
    m_trigger = nullptr;
    if (!scene)
    {
        // Without a scene the effect and beam cannot be destroyed, so having either at this point
        // is an error and the pointers are merely cleared.
        if (m_effect || m_beam)
            GAME_ASSERT_FAIL();
        m_effect = nullptr;
        m_beam = nullptr;
        return;
    }
    if (m_effect)
        particles::ParticleManager::Instance().Destroy(m_effect);
    m_effect = nullptr;
    if (m_beam)
        scene->Graph().DestroyEntityAndItsNode(m_beam);
    m_beam = nullptr;
}

void BoardingMarker::Forget()
{
    // Nothing in the scene is destroyed here, so this suits a scene that disposes of its own
    // objects.
    m_effect = nullptr;
    m_beam = nullptr;
    delete m_trigger;
    m_trigger = nullptr;
}

void BoardingMarker::FadeNearEye(const Ogre::Vector3& eye)
{
    Ogre::ParticleSystem* system = m_effect ? m_effect->GetSystem() : nullptr;
    if (!system || system->getNumEmitters() == 0)
        return;
    // The sparks are added to what lies behind them: a darker spark is a
    // fainter one.
    const Ogre::ColourValue glow = system->getEmitter(0)->getColour();
    // Particles kept in local space have positions relative to the node, so the eye must be
    // brought into the same space before distances are measured.
    const Ogre::Vector3 eyeInSystem = system->getKeepParticlesInLocalSpace() && system->getParentNode()
                                          ? system->getParentNode()->convertWorldToLocalPosition(eye)
                                          : eye;
    for (size_t i = 0; i < system->getNumParticles(); ++i)
    {
        Ogre::Particle* spark = system->getParticle(i);
        // The share of life left, 1 for a new spark and 0 at its end; a spark with no total life
        // counts as 0, which avoids dividing by zero.
        const float life = spark->mTotalTimeToLive > 0.0f ? spark->mTimeToLive / spark->mTotalTimeToLive : 0.0f;
        const float distance = spark->mPosition.distance(eyeInSystem);
        // The factor is 0 up to a distance of 1.5, 0.5 at 2.75 and 1 from 4 onwards.
        const float nearEye = std::clamp((distance - kSparkClearOfEye) / kSparkFadeNearEye, 0.0f, 1.0f);
        // The colour is computed afresh from the emitter's, so repeated calls do not darken a
        // spark further. Half its life left at distance 2.75 gives a quarter of the glow.
        spark->mColour = glow * (std::clamp(life, 0.0f, 1.0f) * nearEye);
    }
}

void BoardingMarker::FadeNearCamera()
{
    const CameraSystem* cameras = CameraSystem::Get();
    // Without a camera node there is no eye position to measure from, and the sparks keep their
    // colours.
    if (m_effect && cameras->GetCameraNode())
        FadeNearEye(cameras->GetCameraPosition());
}
