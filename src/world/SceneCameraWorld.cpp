/*
 * Answers the camera system's questions about one scene and carries out its orders there.
 * Activation builds a SceneCameraWorld for the scene and hands the camera system a raw pointer to
 * it, while a static holder in this file owns it until deactivation. Lookups by MID go through
 * FindMobile, which limits them to objects standing on their own in this scene; GetGroundHeight
 * builds on CastRayDown. Orders to move objects or play sounds are passed on to the physics and
 * sound systems or to the object itself. The scene is held as a plain pointer, so it has to
 * outlive the world made for it.
 */
#include "world/SceneCameraWorld.h"

#include <memory>
#include <set>

#include <OgreEntity.h>
#include <OgreSceneNode.h>

#include "combat/DetectSystem.h"
#include "core/LogSystem.h"
#include "core/PlayerControl.h"
#include "objects/Mobile.h"
#include "world/UniverseSystem.h"
#include "objects/Engine.h"
#include "objects/Person.h"
#include "objects/Ship.h"
#include "physics/ActorUserData.h"
#include "physics/PersonMovementData.h"
#include "physics/PhysicsSystem.h"
#include "platform/physics/Actor.h"
#include "platform/physics/World.h"
#include "render/CameraSystem.h"
#include "sound/SoundSystem.h"
#include "story/SceneScript.h"
#include "story/ConversationSystem.h"
#include "story/StorySystem.h"
#include "story/TutorialSystem.h"
#include "world/Scene.h"
#include "world/SceneSystem.h"
#include "world/Stellar.h"

namespace
{
// A sequence character's footstep: its minimum distance as a share of the
// ground's full-volume distance, and its priority.
constexpr float kFootstepDistanceScale = 0.7f;
constexpr float kFootstepPriority = 0.5f;

// The world the camera system is given while a scene is current.
std::unique_ptr<SceneCameraWorld>& CurrentWorld()
{
    // Made on first use and empty while no scene is current. It is returned by reference so that
    // the activation functions can replace or reset the owner itself.
    static std::unique_ptr<SceneCameraWorld> world;
    return world;
}
}

void SceneCameraWorld::OnSceneActivating(Scene* scene)
{
    if (!scene)
        return;
    // The holder keeps ownership; SetWorld gets only the raw pointer, so whoever empties the
    // holder has to take the pointer back from the camera system first, as OnSceneDeactivated
    // does.
    CurrentWorld() = std::make_unique<SceneCameraWorld>(scene);
    CameraSystem::Get()->SetWorld(CurrentWorld().get());
}

void SceneCameraWorld::OnSceneActivated(Scene* scene)
{
    CameraSystem* cameras = CameraSystem::Get();
    if (!scene)
        return;
    // A scene that was not handed over beforehand, or a world still made for another scene, is put
    // right here, so the camera below is attached in the right world.
    if (!CurrentWorld() || CurrentWorld()->GetScene() != scene)
        OnSceneActivating(scene);
    if (scene->GetSceneManager() && scene->IsActive())
        cameras->AttachCameraToWatched();
}

void SceneCameraWorld::OnSceneDeactivated()
{
    CameraSystem* cameras = CameraSystem::Get();
    // The order matters: the camera goes while its world is still set, then the camera system lets
    // go of the world, and only then is the world freed.
    if (cameras->GetCamera() && CurrentWorld())
        cameras->DestroyCamera();
    cameras->SetWorld(nullptr);
    CurrentWorld().reset();
}

Ogre::SceneManager* SceneCameraWorld::GetSceneManager() const
{
    return m_scene->GetSceneManager();
}

int SceneCameraWorld::GetKind() const
{
    return m_scene->GetKind();
}

bool SceneCameraWorld::IsActive() const
{
    // A scene counts as active for the cameras only once it also has an Ogre scene manager to put
    // a camera in.
    return m_scene->IsActive() && m_scene->GetSceneManager();
}

void SceneCameraWorld::OnCameraCreated()
{
    // The story system puts its dream sequence view on again here, because a newly made camera
    // starts without what was applied to an earlier one.
    StorySystem::Get()->ApplyDreamSequenceView();
}

void SceneCameraWorld::OnCameraAttached()
{
    if (SceneScript* script = SceneScript::Of(m_scene))
        script->OnCameraAttached();
}

Ogre::CompositorInstance::Listener* SceneCameraWorld::GetScriptListener() const
{
    return SceneScript::Of(m_scene);
}

std::vector<std::string> SceneCameraWorld::GetCompositors() const
{
    return m_scene->GetCameraSettings().compositor;
}

float SceneCameraWorld::GetCharacterScale() const
{
    return m_scene->GetCharacterScale();
}

const CameraSceneSettings& SceneCameraWorld::GetSettings() const
{
    return m_scene->GetCameraSettings();
}

bool SceneCameraWorld::IsFlightInstructionRunning() const
{
    // Either sign is enough: an instructor's ship is set in the tutorial (0 stands for none), or
    // the player is in conversation with the flight instructor.
    return TutorialSystem::Get()->GetInstructorShipMID() != 0 ||
           ConversationSystem::Get()->IsTalkingToFlightInstructor();
}

bool SceneCameraWorld::HasStablePoints() const
{
    // The kind is tested first, so AsStellar is reached only for a stellar scene; other kinds
    // answer false.
    return m_scene->GetKind() == Scene::KindStellar && m_scene->AsStellar()->HasStablePoints();
}

Ogre::Light* SceneCameraWorld::CreatePointLight(Ogre::SceneNode* node, const std::string& name, float range,
                                                bool castShadows, const Ogre::ColourValue& diffuse)
{
    return m_scene->Graph().CreatePointLight(node, name, range, castShadows, diffuse);
}

// The gate for the lookups by MID in this class. MID 0 means no object, and an object that belongs
// to another scene or hangs on a parent is treated as absent, so callers need to test only for
// null.
Mobile* SceneCameraWorld::FindMobile(MID mid) const
{
    if (mid == 0)
        return nullptr;
    Mobile* mobile = m_scene->GetMobile(mid);
    if (!mobile || mobile->GetScene() != m_scene || mobile->GetParent())
        return nullptr;
    return mobile;
}

bool SceneCameraWorld::FindObject(MID mid, CameraTarget& target) const
{
    Mobile* mobile = FindMobile(mid);
    if (!mobile)
        return false;
    // Cleared first, so that nothing from an earlier object survives in fields that are set only
    // for some kinds. When the object is not found, the caller's target is left as it was.
    target = CameraTarget();
    target.mid = mid;
    target.kind = mobile->GetMobileType();
    target.entity = mobile->GetEntity();
    target.node = mobile->GetSceneNode();
    target.position = mobile->GetPosition();
    target.orientation = mobile->GetOrientation();
    if (target.node)
    {
        target.boundingRadius = mobile->GetBoundingRadius();
        // The mesh's own height times the node's scale with its parents' scales included: a box 2
        // units high under a derived scale of 1.5 gives 3. An object without a node keeps the
        // cleared radius and height.
        target.height = target.entity->getBoundingBox().getSize().y * target.node->_getDerivedScale().y;
    }
    target.controlledByPlayer = PlayerControl::Get()->GetControlledMID() == mid;
    // The person camera hangs where the person's template puts it, troops
    // are lit as a selection, stations and battleships never are.
    if (mobile->IsMobileType(MobileType_Person))
    {
        const Person* person = mobile->AsPerson();
        target.cameraOffset = person->GetCameraOffset();
        target.isTroop = person->IsTroop();
    }
    else if (mobile->IsMobileType(MobileType_Ship))
    {
        const Ship* ship = mobile->AsShip();
        target.isStation = ship->IsStation();
        target.isBattleship = ship->IsBattleship();
    }
    return true;
}

bool SceneCameraWorld::GetShipMotion(MID mid, CameraShipMotion& motion) const
{
    // The chase camera lags, rolls and trembles with the ship's own flight:
    // its rates on the ship, their limits on the engine.
    Mobile* mobile = FindMobile(mid);
    if (!mobile || !mobile->IsMobileType(MobileType_Ship))
        return false;
    const Ship* ship = mobile->AsShip();
    const Engine* engine = ship->GetEngine();
    // The limits and fractions below come from the engine, so a ship without one has no motion to
    // report, and the caller's struct stays untouched.
    if (!engine)
        return false;
    motion = CameraShipMotion();
    motion.velocity = ship->Body().GetVelocity();
    motion.maxSpeed = engine->GetTopSpeed();
    motion.speedBonus = engine->GetSpeedBonus();
    motion.rollRate = ship->Body().GetRoll();
    motion.headingRate = ship->Body().GetHeading();
    motion.pitchRate = ship->Body().GetPitch();
    motion.maxRollRate = engine->GetVelRollMax();
    motion.strafeFraction = engine->GetStrafeSpeedFraction();
    motion.headingRateFraction = engine->GetHeadingRateFraction();
    motion.pitchRateFraction = engine->GetPitchRateFraction();
    motion.jumpEngaged = ship->IsJumpEngaged();
    return true;
}

Mobile* SceneCameraWorld::FindMobileToMove(MID mid) const
{
    Mobile* mobile = FindMobile(mid);
    // The caller is expected to name an object that is here, so a missing one is asserted. Null is
    // still returned, and PlaceObject and OrientObject then do nothing.
    GAME_ASSERT(mobile);
    return mobile;
}

// An object with an actor moves through the physics system, which keeps its
// actors (and a person's controller) with the node; others move their node.
void SceneCameraWorld::PlaceObject(MID mid, const Ogre::Vector3& position)
{
    Mobile* mobile = FindMobileToMove(mid);
    if (!mobile)
        return;
    if (mobile->Body().GetActor())
        PhysicsSystem::Get()->SetMobilePosition(position, mobile);
    else
        mobile->SetPosition(position);
}

void SceneCameraWorld::OrientObject(MID mid, const Ogre::Quaternion& orientation)
{
    Mobile* mobile = FindMobileToMove(mid);
    if (!mobile)
        return;
    if (mobile->Body().GetActor())
        PhysicsSystem::Get()->SetMobileOrientation(mobile, orientation);
    else
        mobile->SetOrientation(orientation);
}

Person* SceneCameraWorld::FindPerson(MID mid) const
{
    Mobile* mobile = FindMobile(mid);
    // The type is checked before the cast, so an MID that belongs to a ship gives null, just like
    // an unknown one.
    return mobile && mobile->IsMobileType(MobileType_Person) ? static_cast<Person*>(mobile) : nullptr;
}

// A sequence character's step sounds from the ground of this scene, on the
// person's node in the cut-scene group, so that they pause and fade with the
// rest of the sequence's sound.
void SceneCameraWorld::PlayFootstep(MID mid, bool left)
{
    Person* person = FindPerson(mid);
    SoundSystem* sound = SoundSystem::Get();
    if (!person)
        return;
    const PersonMovementData& data = *person->GetMovementData();
    // The ground is that of the whole scene, not of the spot under the foot: one surface material
    // picks the file, the distance and the volume for each step.
    const int material = m_scene->GetSurface();
    const std::string file = left ? data.GetFootstepSoundLeft(material) : data.GetFootstepSoundRight(material);
    // No file for this foot on this material means a silent step, not an error.
    if (file.empty())
        return;
    // The full-volume distance is shortened before it is passed on: 20 units in the movement data
    // become 0.7 * 20 = 14 here.
    sound->PlaySound3DOnNode(file, person->GetSceneNode(),
                             kFootstepDistanceScale * data.GetFootstepDistFullVolume(material), kFootstepPriority,
                             data.GetFootstepVolume(material), false, SoundSystem::GroupCutscene, -1.0f, -1.0f);
}

void SceneCameraWorld::AlignToSlope(MID mid, float dt)
{
    if (Person* person = FindPerson(mid))
        person->GetMovementData()->AlignToSlope(dt);
}

void SceneCameraWorld::PlayCutsceneSound(const std::string& file, float volume)
{
    SoundSystem::Get()->PlaySoundStream(file, SoundSystem::GroupCutscene, false, volume);
}

MID SceneCameraWorld::FindPersonByName(const std::string& name) const
{
    Mobile* mobile = m_scene->FindMobileByName(name);
    // Gives 0 both for an unknown name and for a name borne by something other than a person;
    // FindMobile reads 0 as no object, so the result can be passed on unchecked.
    return mobile && mobile->IsMobileType(MobileType_Person) ? mobile->GetMID() : 0;
}

MID SceneCameraWorld::GetPlayerPersonMID() const
{
    // Asked of the universe, not of this scene, so the player's person may stand elsewhere;
    // FindObject then answers false for the MID returned here.
    const Mobile* player = UniverseSystem::Get()->GetPlayerPerson();
    return player ? player->GetMID() : 0;
}

bool SceneCameraWorld::CastRayDown(const Ogre::Vector3& from, float& distance) const
{
    // Only the ground counts: buildings, roofs and props do not lift the
    // camera.
    physics::World* world = m_scene->GetPhysicsScene();
    if (!world)
        return false;
    // The filter takes static shapes only, so ships and people that move about do not stop the
    // ray. All hits are gathered because a roof may lie above the ground, and a query for one hit
    // could end there.
    physics::QueryFilter filter;
    filter.kinds = physics::QueryKind::Static;
    std::vector<physics::RaycastHit> hits;
    world->RaycastAll(PhysicsSystem::ToPhysics(from), physics::Vec3(0.0f, -1.0f, 0.0f), 1.0e6f, filter, hits);
    for (const physics::RaycastHit& hit : hits)
    {
        const ActorUserData* data = static_cast<const ActorUserData*>(hit.actor->UserData());
        // The landscape pointer in the actor's user data marks the ground. An actor without user
        // data is passed over, and distance is written only when ground is found.
        if (data && data->m_pLandscape)
        {
            distance = hit.distance;
            return true;
        }
    }
    return false;
}

bool SceneCameraWorld::SweepSphere(const Ogre::Vector3& start, const Ogre::Vector3& motion, float radius,
                                   Ogre::Vector3& hitPoint, std::string& hitName) const
{
    DetectSystem* detect = DetectSystem::Get();
    if (!m_scene->GetPhysicsScene())
        return false;
    physics::Actor* actor = nullptr;
    float travelled = 0.0f;
    Ogre::Vector3 surface;
    if (!detect->RayCastStatic(start, motion, radius, surface, actor, &travelled))
        return false;
    // Where the sphere's centre is when it first touches.
    hitPoint = start + motion.normalisedCopy() * travelled;
    const ActorUserData* data = actor ? static_cast<const ActorUserData*>(actor->UserData()) : nullptr;
    // A hit on an actor without user data still counts as a hit; only its name is replaced by a
    // fixed text.
    hitName = data ? data->ToString() : "(unknown)";
    return true;
}

bool SceneCameraWorld::HasStaticObstacle(const Ogre::Vector3& centre, float radius) const
{
    // The ground has its own clearance rule; props and buildings count here.
    DetectSystem* detect = DetectSystem::Get();
    if (!m_scene->GetPhysicsScene())
        return false;
    std::set<physics::Actor*> obstacles;
    detect->QueryCameraObstacles(centre, radius, obstacles);
    for (const physics::Actor* actor : obstacles)
    {
        const ActorUserData* data = static_cast<const ActorUserData*>(actor->UserData());
        // One actor that is not landscape settles the answer. An actor without user data counts as
        // an obstacle here, whereas CastRayDown ignores it.
        if (!data || !data->m_pLandscape)
            return true;
    }
    return false;
}

bool SceneCameraWorld::GetGroundHeight(float x, float z, bool includeWater, float& height) const
{
    const float top = 1.0e5f;
    float distance = 0.0f;
    if (!CastRayDown(Ogre::Vector3(x, top, z), distance))
        return false;
    // The ray starts high above the scene and its length is turned back into a height: a distance
    // of 99950 from 100000 gives 50. The ray reaches 1000000 units, so ground far below zero is
    // found too.
    height = top - distance;
    const CameraSceneSettings& settings = GetSettings();
    // Water only ever raises the result: with ground at 50 and the plane at 60 the answer is 60,
    // with ground at 70 it stays 70. Where the ray finds no ground, water alone gives no height.
    if (includeWater && settings.water_plane_enabled && height < settings.water_plane_height)
        height = settings.water_plane_height;
    return true;
}

bool SceneCameraWorld::RequestSceneOf(MID mid)
{
    return RequestSceneSwitchTo(mid);
}

bool SceneCameraWorld::RequestSceneSwitchTo(MID mid)
{
    // Searched in the whole universe, because the object wanted is usually outside the current
    // scene, where FindMobile would not find it.
    Mobile* mobile = UniverseSystem::Get()->GetMobile(mid);
    Scene* scene = mobile ? mobile->GetScene() : nullptr;
    SceneSystem* scenes = SceneSystem::Get();
    if (!scene)
        return false;
    // Leaving is requested before entering. Both are requests to the scene system, so true means
    // that the switch was asked for, not that the new scene is already current.
    if (scenes->HasCurrentScene())
        scenes->RequestDeactivateCurrentScene();
    scenes->RequestActivateScene(scene->GetName(), scene->GetKind());
    return true;
}
