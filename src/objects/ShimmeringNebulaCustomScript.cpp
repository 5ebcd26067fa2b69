/*
 * Runs a phenomenon in space that draws the controlled ship in while its nose points at it.
 * AddToScene swaps the owner's model for a particle effect, and Update feeds the stored intensity
 * through Pull and keeps the result. From that one number Pull drives the camera warble and the
 * volume of the drone, and at 1 it hands the ship to WormholeSystem. The shared steps are static
 * and take the owner and the intensity as arguments, so a caller keeps its own state.
 */
#include "objects/ShimmeringNebulaCustomScript.h"

#include <OgreEntity.h>
#include <OgreMath.h>
#include <OgreSceneNode.h>

#include <algorithm>

#include "core/LogSystem.h"
#include "core/PlayerControl.h"
#include "objects/Mobile.h"
#include "core/TextDirectory.h"
#include "objects/ObjectNames.h"
#include "world/UniverseSystem.h"
#include "objects/Ship.h"
#include "platform/particles/ParticleEffect.h"
#include "render/CameraSystem.h"
#include "sound/SoundSystem.h"
#include "travel/WormholeSystem.h"
#include "world/Scene.h"
#include "world/SceneSystem.h"
#include "world/Stellar.h"

namespace
{
constexpr unsigned char kRenderQueue = 81;
constexpr int kDroneGroup = 6;
// The stability of the passage into the alien star system.
constexpr int kAlienStellarStability = 4;
}

bool ShimmeringNebulaCustomScript::IsSwitchingScenes()
{
    const SceneSystem* scenes = SceneSystem::Get();
    return scenes->GetRequestedScene() || scenes->IsDeactivateRequested();
}

particles::ParticleEffect* ShimmeringNebulaCustomScript::ShowParticles(Mobile* owner, Scene* scene,
                                                                       const std::string& templateName)
{
    Ogre::Entity* entity = owner->GetEntity();
    if (!entity || !scene)
        return nullptr;
    entity->setVisible(false);
    particles::ParticleEffect* effect = scene->Graph().CreateParticleSystem(
        owner->GetDebugName() + ": Particles", templateName, owner->GetSceneNode(), true, 0.0f);
    if (!effect)
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    effect->SetRenderQueueGroup(kRenderQueue);
    return effect;
}

float ShimmeringNebulaCustomScript::Pull(const Mobile* owner, float intensity, float dt)
{
    Mobile* controlled = UniverseSystem::Get()->GetMobile(PlayerControl::Get()->GetControlledMID());
    // The pull acts on the ship under the player's control. Without one the case is reported and
    // the intensity stays as it was.
    if (!controlled || !controlled->IsMobileType(MobileType_Ship))
    {
        GAME_ASSERT_FAIL();
        return intensity;
    }
    Ship* ship = controlled->AsShip();
    const Ogre::Vector3 forward = ship->GetOrientation() * Ogre::Vector3::NEGATIVE_UNIT_Z;
    const Ogre::Vector3 toOwner = owner->GetPosition() - ship->GetPosition();
    // A ship exactly at the owner's position has no direction to compare and counts as not aimed.
    // At a distance of 1000 the three degrees allow the nose to point about 52 units to the side.
    const bool aimed = toOwner.squaredLength() > 0.0f && forward.angleBetween(toOwner).valueDegrees() < kAimDegrees;
    // Aiming adds 1/20 per second. Looking away takes 7.5/20 = 0.375 per second, so a nearly full
    // pull is gone in about 2.7 seconds.
    intensity += aimed ? dt / kFillSeconds : -kDrainFactor * dt / kFillSeconds;
    intensity = std::clamp(intensity, 0.0f, 1.0f);

    SoundSystem* sounds = SoundSystem::Get();
    if (intensity >= 1.0f)
    {
        // Returns before the warble and the drone are touched, so both keep the strength of the
        // frame before.
        WormholeSystem::Get()->EnterFinalBattlePath(ship);
        return intensity;
    }
    CameraSystem* cameras = CameraSystem::Get();
    cameras->EnableAlienStellarWarble();
    cameras->SetAlienStellarWarble(intensity);
    // The stream is started only when it is not yet playing, otherwise just its volume follows the
    // intensity; starting it each frame would begin the sound anew.
    if (intensity <= 0.0f)
        sounds->StopSound(kDrone, 0.0f);
    else if (!sounds->IsSoundStreamActive(kDrone))
        sounds->PlaySoundStream(kDrone, kDroneGroup, true, intensity);
    else
        sounds->SetSoundStreamVolume(kDrone, kDroneGroup, intensity);
    return intensity;
}

void ShimmeringNebulaCustomScript::StopDrone(bool sceneCleared)
{
    if (sceneCleared)
    {
        // The drone is spared only if the requested scene is a star system with the matching
        // wormhole stability. No requested scene, or another kind of scene, stops it.
        Scene* next = SceneSystem::Get()->GetRequestedScene();
        const Stellar* stellar = next && next->IsStellar() ? next->AsStellar() : nullptr;
        if (stellar && stellar->GetWormholeStability() == kAlienStellarStability)
            return;
    }
    SoundSystem::Get()->StopSound(kDrone, 1.0f);
}

std::string ShimmeringNebulaCustomScript::SelectionText(const Mobile* owner)
{
    return GetMobileName(owner);
}

bool ShimmeringNebulaCustomScript::AddToScene(Scene* scene)
{
    m_particles = ShowParticles(m_owner, scene, "ShimmeringNebula");
    return m_particles != nullptr;
}

void ShimmeringNebulaCustomScript::RemoveFromScene()
{
    // With false the requested scene is not consulted, so the drone is stopped whatever comes
    // next.
    StopDrone(false);
    if (Scene* scene = m_owner->GetScene())
        scene->Graph().DestroyParticleSystem(m_particles);
    m_particles = nullptr;
}

void ShimmeringNebulaCustomScript::OnSceneCleared()
{
    StopDrone(true);
    // Unlike RemoveFromScene this only forgets the effect, as the scene that held it is being
    // cleared.
    m_particles = nullptr;
}

void ShimmeringNebulaCustomScript::Update(float dt)
{
    // While the player still aims at it, a full intensity would otherwise ask for the final battle
    // path again on each frame of the scene switch.
    if (IsSwitchingScenes())
        return;
    m_intensity = Pull(m_owner, m_intensity, dt);
}

std::string ShimmeringNebulaCustomScript::GetSelectionText()
{
    return SelectionText(m_owner);
}
