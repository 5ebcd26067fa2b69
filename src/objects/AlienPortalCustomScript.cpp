/*
 * Runs a portal that opens and closes through its registration with the home world's script, which
 * also holds the time of its last summons. Damage or an intruder in the trigger registers it; an
 * empty neighbourhood, its death or its destruction unregisters it. Update then follows that state
 * in three steps: effects, summons and the check for presence. The script itself owns just the
 * glow, its particles and light, and the time of the last presence check.
 */
#include "objects/AlienPortalCustomScript.h"

#include <OgreParticleSystem.h>
#include <OgreSceneNode.h>

#include <set>

#include "combat/DetectSystem.h"
#include "combat/HealthData.h"
#include "core/LogSystem.h"
#include "objects/Mobile.h"
#include "core/OptionSystem.h"
#include "core/TimeSystem.h"
#include "world/UniverseSystem.h"
#include "objects/Device.h"
#include "objects/DeviceFactory.h"
#include "objects/Person.h"
#include "objects/PersonFactory.h"
#include "platform/particles/ParticleEffect.h"
#include "render/CameraSystem.h"
#include "sound/SoundSystem.h"
#include "story/AlienHomeSceneScript.h"
#include "strategy/Faction.h"
#include "world/Landscape.h"
#include "world/Scene.h"
#include "world/SceneSystem.h"

namespace
{
const char* const kLegionary = "alienlegion";
// The summoned legionary stands this far out from the portal, on the
// watched side; when that place is taken it tries this far around it.
constexpr float kSpawnOut = 8.0f;
constexpr float kSpawnAround = 5.0f;
constexpr float kSpawnClearance = 2.0f;
constexpr float kSpawnAboveGround = 4.5f;
constexpr float kSummonEffectSeconds = 5.0f;
constexpr float kBloodSpraySeconds = 90.0f;

// The person the camera watches, if it watches one.
Mobile* WatchedPerson()
{
    // Both callers must cope with null, which is also the answer when the camera watches something
    // other than a person.
    Mobile* watched = UniverseSystem::Get()->GetMobile(CameraSystem::Get()->GetWatchedMID());
    return watched && watched->IsMobileType(MobileType_Person) ? watched : nullptr;
}
}

AlienPortalCustomScript::~AlienPortalCustomScript()
{
    // A quiet removal leaves the script's registrations untouched.
    if (IsRemovalQuiet())
        return;
    // The script is taken from the current scene, which may be another one by now; the cast then
    // gives null and nothing is unregistered.
    if (auto* script = dynamic_cast<AlienHomeSceneScript*>(SceneScript::Of(SceneSystem::Get()->GetCurrentScene())))
        script->UnregisterAlienPortal(m_owner->GetMID());
}

void AlienPortalCustomScript::OnDamage(float amount)
{
    // Without this test, damage to a portal already destroyed or queued for deletion would
    // register it again.
    if (m_owner->IsDestroyed() || m_owner->IsDeleteQueued())
        return;
    if (AlienHomeSceneScript* script = GetCurrentSceneScript<AlienHomeSceneScript>())
        script->RegisterAlienPortal(m_owner->GetMID(), true);
}

void AlienPortalCustomScript::OnTriggerEnter(Mobile* mobile, const ActorUserData* triggerData)
{
    if (!mobile || mobile->GetFaction() == Faction_Wild || mobile->GetFaction() == Faction_Alien)
        return;
    if (AlienHomeSceneScript* script = GetCurrentSceneScript<AlienHomeSceneScript>())
        script->RegisterAlienPortal(m_owner->GetMID(), true);
}

void AlienPortalCustomScript::Update(float dt)
{
    AlienHomeSceneScript* script = GetCurrentSceneScript<AlienHomeSceneScript>();
    if (!script)
        return;
    // Effects come before the presence check, so a portal that closes in this call loses its glow
    // in the next one.
    UpdateEffects(script);
    UpdateSummon(script);
    UpdatePresence(script);
}

void AlienPortalCustomScript::UpdateEffects(AlienHomeSceneScript* script)
{
    if (!script->IsAlienPortalRegistered(m_owner->GetMID()))
    {
        DestroyEffects();
        return;
    }
    Scene* scene = m_owner->GetScene();
    Ogre::SceneNode* ownerNode = m_owner->GetSceneNode();
    if (!m_particles && ownerNode)
    {
        Ogre::SceneNode* node = ownerNode->createChildSceneNode(Ogre::Vector3(0.0f, 5.0f, 0.0f));
        m_particles = scene->Graph().CreateParticleSystem(m_owner->GetDebugName() + " particles", "AlienPortal", node,
                                                          true, 0.0f);
        // The node was made for the particles alone; left in place, a failed creation would add
        // another one at each later attempt.
        if (!m_particles)
            ownerNode->removeAndDestroyChild(node);
    }
    // The light hangs on the particles' node, so it has to wait until they exist, and it is tried
    // again on later updates if it could not be made.
    if (!m_light && m_particles && m_particles->GetSystem())
        m_light = scene->Graph().CreatePointLight(m_particles->GetSystem()->getParentSceneNode(),
                                                  m_owner->GetDebugName() + " light", 150.0f, false,
                                                  Ogre::ColourValue(1.0f, 0.6f, 0.6f));
}

// May be called repeatedly, as UpdateEffects does while the portal is closed: what is already gone
// is skipped. The light goes first because it hangs on the node that is removed last.
void AlienPortalCustomScript::DestroyEffects()
{
    Scene* scene = m_owner->GetScene();
    if (!scene)
        return;
    if (m_light)
        scene->Graph().DestroyLight(m_light);
    m_light = nullptr;
    if (!m_particles)
        return;
    // The node must be fetched now, as it is reached through the particle system destroyed next.
    Ogre::SceneNode* node = m_particles->GetSystem() ? m_particles->GetSystem()->getParentSceneNode() : nullptr;
    scene->Graph().DestroyParticleSystem(m_particles);
    m_particles = nullptr;
    if (node)
        scene->Graph().DestroySceneNode(node);
}

void AlienPortalCustomScript::UpdateSummon(AlienHomeSceneScript* script)
{
    const MID mid = m_owner->GetMID();
    const float now = TimeSystem::Get()->GetGameTime();
    // After a summons recorded at 100 the next attempt comes no sooner than 115.
    if (!script->IsAlienPortalRegistered(mid) || now < script->GetAlienPortalSpawnTime(mid) + kSummonInterval)
        return;
    Scene* scene = m_owner->GetScene();
    const Mobile* watched = WatchedPerson();
    const Ogre::Vector3 centre = watched ? watched->GetPosition() : Ogre::Vector3::ZERO;
    int all = 0;
    int near = 0;
    for (const auto& entry : scene->GetMobiles())
    {
        // Legionaries are counted by name across the scene, whoever brought them in, so several
        // portals share one limit.
        if (entry.second->GetName() != kLegionary)
            continue;
        ++all;
        if (entry.second->GetPosition().squaredDistance(centre) < kNearWatched * kNearWatched)
            ++near;
    }
    // The time is set before the limit and the creation are tried, so an attempt that comes to
    // nothing also waits a full interval instead of recounting on every update.
    script->SetAlienPortalSpawnTime(mid, now);
    // The comparison is strict: with two legionaries about a third is still summoned, with three
    // the portal holds back.
    if (near > kMostLegionaries || all > kMostLegionaries)
        return;
    Person* legionary = PersonFactory::Get()->Instantiate(kLegionary);
    if (!legionary)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // These defaults stand when GetSpawnPlace returns early, so outside a landscape the legionary
    // appears at the portal's own position, unrotated.
    Ogre::Vector3 position = m_owner->GetPosition();
    Ogre::Quaternion orientation = Ogre::Quaternion::IDENTITY;
    GetSpawnPlace(position, orientation);
    SceneSystem::Get()->EnterScene(legionary, scene, position, orientation);
    if (Ogre::SceneNode* node = legionary->GetSceneNode())
        scene->Graph().CreateParticleSystem("SummonParticles MID:" + std::to_string(legionary->GetMID()),
                                            "SummonParticles", node, true, kSummonEffectSeconds);
}

void AlienPortalCustomScript::GetSpawnPlace(Ogre::Vector3& position, Ogre::Quaternion& orientation) const
{
    Scene* scene = m_owner->GetScene();
    if (scene->GetKind() != Scene::KindLandscape)
        return;
    const Mobile* watched = WatchedPerson();
    const Ogre::Vector3 toward = watched ? watched->GetPosition() : CameraSystem::Get()->GetCameraPosition();
    Ogre::Vector3 direction = toward - m_owner->GetPosition();
    // Height is dropped before normalising, so the distance out is measured level. With the portal
    // at the origin and the target at (3, 7, 4), the direction is (0.6, 0, 0.8) and the base (4.8,
    // 0, 6.4).
    direction.y = 0.0f;
    direction.normalise();
    // A model faces along negative Z, so this turns the legionary towards the watched person, or
    // the camera when there is none.
    orientation = Ogre::Vector3::NEGATIVE_UNIT_Z.getRotationTo(direction);
    const Ogre::Vector3 base = m_owner->GetPosition() + kSpawnOut * direction;
    position = base;
    // The base itself is tried first, then up to eight places on a circle around it. The first of
    // them is base + (0, 0, -5), the second, at 45 degrees, about base + (-3.54, 0, -3.54). The
    // bound ends the search in a crowd.
    for (int degrees = 0; degrees <= 315 && !DetectSystem::Get()->QueryNearbyMobiles(position, kSpawnClearance).empty();
         degrees += 45)
        position = base + Ogre::Quaternion(Ogre::Degree(static_cast<float>(degrees)), Ogre::Vector3::UNIT_Y) *
                              Ogre::Vector3(0.0f, 0.0f, -kSpawnAround);
    scene->AsLandscape()->ProjectOntoTerrain(position, false);
    // The lift follows the projection, which may change the height.
    position.y += kSpawnAboveGround;
}

void AlienPortalCustomScript::UpdatePresence(AlienHomeSceneScript* script)
{
    const float now = TimeSystem::Get()->GetGameTime();
    // The negative start value lets the first check run at once; after that one runs every five
    // seconds at the earliest.
    if (m_lastPresenceCheck >= 0.0f && now - m_lastPresenceCheck < kPresenceInterval)
        return;
    m_lastPresenceCheck = now;
    if (!script->IsAlienPortalRegistered(m_owner->GetMID()))
        return;
    // The portal's own shapes keep nobody about.
    std::set<Mobile*> near = DetectSystem::Get()->QueryNearbyMobiles(m_owner->GetPosition(), kPresenceReach);
    near.erase(m_owner);
    // Mobiles are not sorted by faction here, so legionaries the portal has summoned keep it open
    // while they stay within reach.
    if (near.empty())
        script->UnregisterAlienPortal(m_owner->GetMID());
}

void AlienPortalCustomScript::OnKilled(int damageType, int killerMID, int killerFaction)
{
    AlienHomeSceneScript* script = GetCurrentSceneScript<AlienHomeSceneScript>();
    if (!script)
        return;
    Scene* scene = m_owner->GetScene();
    const Ogre::Vector3 position = m_owner->GetPosition();
    const Ogre::Quaternion orientation = m_owner->GetOrientation();
    if (Device* remains = DeviceFactory::Get()->Instantiate("AlienPortalDestroyed"))
        SceneSystem::Get()->EnterScene(remains, scene, position, orientation);
    else
        GAME_ASSERT_FAIL();
    // The last argument is a point in game time, the present plus 90 seconds, not a duration.
    scene->Particles().SpawnSceneParticles(position, orientation, "AlienPortalBloodSpray",
                                           GameNow() + kBloodSpraySeconds);
    if (!OptionSystem::Get()->m_disableSound)
        SoundSystem::Get()->PlaySound3DAt("device/AlienPortalGurgle.ogg", position + Ogre::Vector3(0.0f, 5.0f, 3.0f),
                                          6.0f, 0.5f, 1.0f, true, 0.0f, 0.0f);
    script->UnregisterAlienPortal(m_owner->GetMID());
}

void AlienPortalCustomScript::RemoveFromScene()
{
    GAME_ASSERT(SceneSystem::Get()->GetCurrentScene());
    DestroyEffects();
}

void AlienPortalCustomScript::OnSceneCleared()
{
    // The pointers are forgotten without destroying anything, unlike in RemoveFromScene; kept,
    // they would make UpdateEffects take the glow for present.
    m_particles = nullptr;
    m_light = nullptr;
}
