/*
 * Steps the physics world of the current scene and keeps the game objects and their physics actors
 * at the same pose. Each tick splits its time into sub-steps, moves the persons through their
 * character controllers, steps the world, then copies the actor poses back onto mobiles and
 * debris. The setters go the other way, from game object to actor, and several assert that no step
 * is running. Actors are not released on the spot but queued, and the queue is emptied before the
 * first sub-step and after the poses are copied. Most per-actor decisions rest on the
 * ActorUserData hung on the actor.
 */
#include "physics/PhysicsSystem.h"

#include "combat/BulletSystem.h"

#include <algorithm>
#include <cstdio>

#include <OgreQuaternion.h>
#include <OgreVector.h>

#include <OgreMath.h>
#include <OgreSceneNode.h>
#include <OgreStringConverter.h>

#include "ai/PathData.h"
#include "console/DiagnosticsSystem.h"
#include "core/GameScreens.h"
#include "core/LogSystem.h"
#include "core/MathUtil.h"
#include "core/MediaPaths.h"
#include "core/PlayerControl.h"
#include "objects/Mobile.h"
#include "core/TimeSystem.h"
#include "world/UniverseSystem.h"
#include "objects/Person.h"
#include "objects/Ship.h"
#include "physics/ActorUserData.h"
#include "physics/CollisionHandler.h"
#include "physics/Debris.h"
#include "physics/PersonMovementData.h"
#include "physics/PhysicsFactory.h"
#include "platform/physics/World.h"
#include "render/CameraSystem.h"
#include "sound/SoundSystem.h"
#include "story/StorySystem.h"
#include "story/TutorialSystem.h"
#include "travel/WormholeSystem.h"
#include "core/UIScreenType.h"
#include "world/Landscape.h"
#include "world/SceneSystem.h"

// The closing null ends the table, so it can be walked without a count. Names are found by
// position, so inserting one in the middle shifts those behind it.
const char* const MovementDirectionName[] = {
    "None",       "Left",   "Right",     "StrafeLeft", "StrafeRight",      "StrafeUp",
    "StrafeDown", "Up",     "Down",      "Clockwise",  "CounterClockwise", "Forward",
    "Backward",   "Center", "ForwardUp", nullptr};

namespace
{
// Ticks and placements so far (see GetPlacementCount).
uint64_t gPhysicsPlacementCount = 0;

// Short local name for the public test, used where the person walking gets rules that others
// don't, such as water and steering past others.
bool IsControlled(const Mobile* mobile)
{
    return PhysicsSystem::IsControlledMobile(mobile);
}

bool IsWatched(const Mobile* mobile)
{
    return PhysicsSystem::IsWatchedMobile(mobile);
}

bool IsLoadingScreenActive()
{
    // Before the UI has made its screens no loading screen shows. The
    // loading screen is the time line; persons stand still while it shows.
    const GameScreens* screens = GameScreens::Get();
    if (!screens->HasScreens())
        return false;
    return screens->IsScreenActive(UIScreen_TimeLine);
}

// The mobile as a person, or null for other kinds.
Person* PersonOf(Mobile* mobile)
{
    return mobile && mobile->IsMobileType(MobileType_Person) ? mobile->AsPerson() : nullptr;
}

// The landscape the person walks on, or null (a station, a ship's deck).
Landscape* LandscapeOf(const Person* person)
{
    // The kind is tested before the cast, so callers may treat null as "no terrain here" and skip
    // their slope and water rules.
    Scene* scene = person->GetScene();
    return scene && scene->GetKind() == Scene::KindLandscape ? scene->AsLandscape() : nullptr;
}

// Angle of a terrain normal from the vertical, in degrees.
float SlopeDegrees(const Ogre::Vector3& normal)
{
    // Rounding can push the y of a unit normal slightly past 1, where acos returns NaN, hence the
    // clamp. A y of 1 is flat ground at 0 degrees, and a y of 0.5 is a slope of 60 degrees.
    return Ogre::Radian(std::acos(MathUtil::Clamp(normal.y, -1.0f, 1.0f))).valueDegrees();
}

// The actor of an object, asserting when there is none.
physics::Actor* RequireActor(const Mobile* mobile)
{
    // A null mobile and a mobile without an actor end the same way: an assertion and a null
    // result. Callers still have to test the result before using it.
    physics::Actor* actor = mobile ? mobile->Body().GetActor() : nullptr;
    if (!actor)
        GAME_ASSERT_FAIL();
    return actor;
}

bool RequireActorArg(const physics::Actor* actor)
{
    if (!actor)
        GAME_ASSERT_FAIL();
    return actor != nullptr;
}

// An actor with at least one shape, asserting otherwise.
bool RequireShapes(const physics::Actor* actor)
{
    // The null check comes first because the shape list is read right after it.
    if (!RequireActorArg(actor))
        return false;
    if (actor->Shapes().empty())
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    return true;
}

// The normal or the excluded groups mask on every shape of an actor.
void ApplyGroupsMask(physics::Actor* actor, bool normal)
{
    // A null actor is accepted without an assertion, because SetMobileGroupsMask passes a person's
    // extended bullet box here and that box may not exist.
    PhysicsFactory* factory = PhysicsFactory::Get();
    if (!actor)
        return;
    const physics::GroupsMask& mask = normal ? factory->GetNormalGroupsMask() : factory->GetExcludedGroupsMask();
    for (physics::Shape* shape : actor->Shapes())
        shape->SetGroupsMask(mask);
}

void StartTimer(const char* name)
{
    DiagnosticsSystem::Get()->StartTimer(name);
}

void StopTimer(const char* name)
{
    DiagnosticsSystem::Get()->StopTimer(name);
}
}

// A controlled MID of 0 stands for nobody, so it is ruled out before the comparison. Otherwise a
// mobile whose own MID is 0 would count as controlled.
bool PhysicsSystem::IsControlledMobile(const Mobile* mobile)
{
    const MID controlled = PlayerControl::Get()->GetControlledMID();
    return mobile && controlled != 0 && controlled == mobile->GetMID();
}

bool PhysicsSystem::IsWatchedMobile(const Mobile* mobile)
{
    return mobile && CameraSystem::Get()->IsWatchingMID(mobile->GetMID());
}

PhysicsSystem::PhysicsSystem() : m_collisionHandler(std::make_unique<CollisionHandler>()) {}

PhysicsSystem::~PhysicsSystem() = default;

void PhysicsSystem::Init()
{
    LogMsg("PhysicsSystem::Init", 3);
}

// Cuts a step into pieces no longer than kMaxSubStep. With a maximum of 0.02 and a minimum of
// 0.001, for example, a step of 0.05 becomes 0.02, 0.02 and 0.01. A remainder of kMinStep or less
// is dropped, so a very short step returns an empty list and Tick then simulates nothing.
std::vector<float> PhysicsSystem::SplitStep(float step)
{
    std::vector<float> steps;
    float remaining = step;
    while (remaining > kMinStep)
    {
        const float sub = remaining > kMaxSubStep ? kMaxSubStep : remaining;
        remaining -= sub;
        steps.push_back(sub);
    }
    return steps;
}

void PhysicsSystem::Tick(float step)
{
    physics::World* world = GetPhysicsScene();
    // With no world or with physics disabled the whole tick is skipped, so actors waiting in the
    // deletion list stay there and the placement count does not change.
    if (!world || m_physicsDisabled)
        return;

    StartTimer("PhysX Sim");
    // Queued actors leave the world before it is stepped, so they take no part in this tick's
    // collisions.
    HandleDeletionList();
    for (float sub : SplitStep(step))
    {
        // Persons move first in each sub-step, so the world step that follows sees their
        // controllers at the new place. Both use the same sub-step length to stay in time with
        // each other.
        MovePersons(sub);
        Simulate(sub);
        FetchResults();
    }
    StopTimer("PhysX Sim");

    StartTimer("PhysicsResults");
    // The poses are copied once after the last sub-step, not in between. Until then the mobiles
    // hold the pose from before the tick, while the controllers' actors have already moved on.
    CopyPosesBack(*world);
    ++gPhysicsPlacementCount;
    // Shots that fall under gravity were moved by the step: test their paths.
    BulletSystem::Get()->UpdatePhysicsBullets();
    // The second pass releases what was queued while the tick ran, including by the bullet update
    // just above.
    HandleDeletionList();
    StopTimer("PhysicsResults");
}

// The count grows by one for each completed tick, for each SetMobilePosition in the current scene
// and for each SetActorPosition. Two equal readings therefore mean that none of these ran in
// between. Changes of orientation alone are not counted.
uint64_t PhysicsSystem::GetPlacementCount()
{
    return gPhysicsPlacementCount;
}

// Raises m_simulating for the length of the step. FetchResults must follow, as it lowers the flag
// again, even when there was no world to step.
void PhysicsSystem::Simulate(float step)
{
    m_simulating = true;
    if (physics::World* world = GetPhysicsScene())
        world->Step(step);
}

void PhysicsSystem::FetchResults()
{
    // Our world delivers its results before Step returns.
    m_simulating = false;
}

physics::World* PhysicsSystem::GetPhysicsScene()
{
    const Scene* scene = SceneSystem::Get()->GetCurrentScene();
    return scene ? scene->GetPhysicsScene() : nullptr;
}

void PhysicsSystem::SetDebrisAngularVelocity(Debris* debris, const Ogre::Vector3& velocity)
{
    GAME_ASSERT(!IsSimulating());
    if (!debris || !debris->GetActor())
    {
        GAME_ASSERT_FAIL();
        return;
    }
    SetActorAngularVelocity(debris->GetActor(), velocity);
}

// Takes an actor out of use now and leaves its release to HandleDeletionList, so that a loop over
// the world's actors is not upset by one vanishing. The caller is expected to have detached and
// freed the user data already.
void PhysicsSystem::QueueActorRelease(physics::Actor* actor)
{
    if (!actor)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    PhysicsFactory::Get()->UnregisterActor(actor);
    // Leftover user data is asserted, then freed here. With the pointer set to null, CopyPosesBack
    // skips the actor for as long as it is still in the world.
    if (ActorUserData* data = GetActorUserData(actor))
    {
        GAME_ASSERT_FAIL();
        delete data;
        actor->SetUserData(nullptr);
    }
    m_deletionList.push_back(actor);
}

// Compares addresses without reading through them, so the answer does not depend on the actor
// still being alive.
bool PhysicsSystem::IsQueuedForRelease(const physics::Actor* actor) const
{
    return std::find(m_deletionList.begin(), m_deletionList.end(), actor) != m_deletionList.end();
}

void PhysicsSystem::HandleDeletionList()
{
    for (physics::Actor* actor : m_deletionList)
    {
        GAME_ASSERT(!actor->UserData());
        char address[32];
        std::snprintf(address, sizeof(address), "%llx",
                      static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(actor)));
        LogMsg(std::string("PhysicsSystem::HandleDeletionList: 0x") + address, 2);
        // The actor names its own world, so the release reaches the right one even when the
        // current scene has changed since the actor was queued.
        actor->GetWorld().ReleaseActor(actor);
    }
    m_deletionList.clear();
}

ActorUserData* PhysicsSystem::GetActorUserData(const physics::Actor* actor)
{
    if (!actor)
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    return static_cast<ActorUserData*>(actor->UserData());
}

// Writes the simulated poses onto the game objects. The user data decides the target: a mobile
// gets its pose and passes it on to its second actor and bullet box, and debris moves its scene
// node directly. The other known owners take nothing from here.
void PhysicsSystem::CopyPosesBack(physics::World& world)
{
    for (physics::Actor* actor : world.Actors())
    {
        if (!actor)
        {
            GAME_ASSERT_FAIL();
            continue;
        }
        const ActorUserData* data = GetActorUserData(actor);
        // Actors without user data, those that opted out and those belonging to entities keep the
        // placement they were given.
        if (!data || data->m_bIgnorePhysicsPosUpdates || data->m_pEntity)
            continue;
        if (data->m_pMobile)
        {
            const physics::Pose pose = actor->GlobalPose();
            Mobile* mobile = data->m_pMobile;
            // A trigger volume is placed by its object's main actor; an object
            // with only a volume keeps the pose it is given.
            if (actor == mobile->Body().GetSecondActor())
                continue;
            Person* person = PersonOf(mobile);
            mobile->SetPosition(PhysicsSystem::ToOgre(pose.position));
            // A character controller stays upright and never turns: a
            // person's facing is its own, not its controller's.
            physics::Pose facing = pose;
            if (person && person->GetMovementData()->GetController())
                facing.orientation = PhysicsSystem::ToPhysics(mobile->GetOrientation());
            else
                mobile->SetOrientation(PhysicsSystem::ToOgre(pose.orientation));
            // The second actor follows the main one. For a person with a controller it gets the
            // person's own facing instead of the controller's orientation, so it turns with the
            // person.
            if (physics::Actor* second = mobile->Body().GetSecondActor())
                second->SetGlobalPose(facing);
            if (person)
            {
                PersonMovementData& movement = *person->GetMovementData();
                if (physics::Actor* box = movement.GetExtendedBulletBox())
                {
                    // The extended bullet box starts from the same pose. If the person can lean
                    // with the slope, it takes the orientation of the entity node, so the box
                    // tilts with the visible body while the controller stays upright.
                    physics::Pose boxPose = facing;
                    Ogre::SceneNode* node = movement.CanAlignToSlope() ? movement.GetEntityNode() : nullptr;
                    if (node)
                    {
                        boxPose.orientation = PhysicsSystem::ToPhysics(node->_getDerivedOrientation());
                    }
                    box->SetGlobalPose(boxPose);
                }
            }
        }
        else if (data->m_pDebris)
        {
            // Debris may have no scene node, in which case there is nothing to place.
            if (Ogre::SceneNode* node = data->m_pDebris->GetSceneNode())
            {
                const physics::Pose pose = actor->GlobalPose();
                node->setPosition(PhysicsSystem::ToOgre(pose.position));
                node->setOrientation(PhysicsSystem::ToOgre(pose.orientation));
            }
        }
        else if (!data->m_pExtendedBulletPhysicsOwner && !data->m_pBullet && !data->m_pLandscape && !data->m_pTrigger &&
                 !data->m_bPagedGeometry && data->m_midShieldUser == 0)
        {
            // User data must name one of the known owners. Reaching this point means an actor was
            // set up without one, or that a new kind of owner was added without being listed in
            // the condition above.
            GAME_ASSERT_FAIL();
        }
    }
}

void PhysicsSystem::MovePersons(float step)
{
    Scene* scene = SceneSystem::Get()->GetCurrentScene();
    if (!scene)
        return;
    // Copy first: a move may not change the scene's objects, but a queued
    // deletion must not invalidate the walk.
    std::vector<Person*> persons;
    // Destroyed persons and those queued for deletion are left out, so their controllers are no
    // longer moved.
    for (const auto& entry : scene->GetMobiles())
    {
        Mobile* mobile = entry.second;
        if (mobile && mobile->IsMobileType(MobileType_Person) && !mobile->IsDestroyed() && !mobile->IsDeleteQueued())
            persons.push_back(PersonOf(mobile));
    }
    // The test comes after the persons are collected, so the screens are only asked when there is
    // somebody to move.
    if (persons.empty() || IsLoadingScreenActive())
        return;
    // While the Continuum holds the world still, only the player's person
    // walks (or falls); everyone else stands where the effect caught them.
    const bool worldStill = StorySystem::Get()->IsContinuumActive();
    for (Person* person : persons)
    {
        if (!worldStill || IsControlled(person))
            MovePersonController(person, step);
    }
}

// Passes a displacement, not a velocity, to the controller and returns its collision flags. On
// missing arguments it returns 0, which a caller reads as having touched nothing, the ground
// included.
uint32_t PhysicsSystem::MoveController(physics::CharacterController* controller, physics::World* world,
                                       const Ogre::Vector3& displacement, float dt)
{
    if (!controller || !world)
    {
        GAME_ASSERT_FAIL();
        return 0;
    }
    // The smallest distance worth moving shrinks with the sub-step, so short sub-steps are not
    // swallowed: 0.02 seconds allow 0.002, and from 0.05 seconds on the cap of 0.005 holds.
    const float minDistance = std::min(0.1f * dt, 0.005f);
    return controller->Move(PhysicsSystem::ToPhysics(displacement), kControllerActiveGroups, minDistance);
}

// Returns the one capsule of a person's controller, or null. The quiet flag silences only the case
// of a controller of another shape. A missing controller, or a capsule controller whose actor does
// not hold exactly one capsule, is asserted either way.
physics::Shape* PhysicsSystem::GetControllerCapsule(const Person* person, bool quiet) const
{
    const physics::CharacterController* controller = person ? person->GetMovementData()->GetController() : nullptr;
    if (!controller)
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    if (controller->Kind() != physics::ControllerShape::Capsule)
    {
        if (!quiet)
            GAME_ASSERT_FAIL();
        return nullptr;
    }
    const std::vector<physics::Shape*>& shapes = controller->GetActor().Shapes();
    if (shapes.size() != 1 || shapes[0]->Type() != physics::ShapeType::Capsule)
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    return shapes[0];
}

// Notes what a walking person ran into, for the sake of path finding. Only entities and paged
// geometry marked as obstacles count. MovePersonController clears the bump just before it moves
// the controller, so a bump noted here lasts no longer than to the person's next move.
void PhysicsSystem::OnShapeHit(const physics::ControllerShapeHit& hit)
{
    if (!hit.controller || !hit.shape)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    PhysicsFactory* factory = PhysicsFactory::Get();
    // Shapes that carry user data of their own, and shapes the factory does not know, are ignored
    // before their actor is looked at.
    if (hit.shape->UserData() || !factory->IsRegisteredShape(hit.shape))
        return;
    const ActorUserData* own = GetActorUserData(&hit.controller->GetActor());
    if (!own || !own->m_pMobile)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    Person* person = PersonOf(own->m_pMobile);
    if (!person)
        return;
    physics::Actor* actor = &hit.shape->GetActor();
    const ActorUserData* other = GetActorUserData(actor);
    if (!other || !(other->m_pEntity || other->m_bPagedGeometry) || !other->m_bIsObstacle)
        return;
    person->GetPathData()->SetBump(actor, PhysicsSystem::ToOgre(hit.worldPosition));
    if (IsWatched(person))
        DiagnosticsSystem::Get()->AppendText("- onShapeHit: " + other->ToString() + "\n");
}

// Turns one movement command into state that MovePersonController uses later. Turning acts at once
// through RotateMobile. Walking and strafing only store a speed, and the person moves in the next
// sub-step. A person with a parent is asserted, as MovePersonController would not move them.
void PhysicsSystem::ApplyPersonMovement(Person* person, int direction, float amount, float scale, bool run)
{
    if (!person || person->GetParent())
    {
        GAME_ASSERT_FAIL();
        return;
    }
    PersonMovementData& data = *person->GetMovementData();
    const float mult = data.walk_speed_mult;
    switch (direction)
    {
    case Movement_Left:
    case Movement_Right:
    {
        // A positive angle about +Y turns left. A turn rate of 90 with amount 0.1 and scale 1
        // turns 9 degrees. The amount is used for turns only, since the other directions store
        // speeds that are multiplied by time later.
        const float degrees = data.GetTurnRate() * amount * scale * (direction == Movement_Left ? 1.0f : -1.0f);
        RotateMobile(person, Ogre::Quaternion(Ogre::Degree(degrees), Ogre::Vector3::UNIT_Y));
        return;
    }
    case Movement_StrafeLeft:
        // Negative is left and positive is right, matching the sideways axis that
        // MovePersonController builds from the facing.
        data.vel_strafe = -data.walk_speed * mult * scale;
        break;
    case Movement_StrafeRight:
        data.vel_strafe = data.walk_speed * mult * scale;
        break;
    case Movement_Forward:
        person->Body().SetVelocity(mult * (run ? data.run_speed : data.walk_speed) * scale);
        break;
    // This direction uses the running speed whatever the run flag says.
    case Movement_ForwardUp:
        person->Body().SetVelocity(mult * data.run_speed * scale);
        break;
    case Movement_Backward:
        person->Body().SetVelocity(-data.walk_backwards_speed * mult * scale);
        break;
    // Nothing but the dust is set here: no speed changes and the jump timer is not touched.
    case Movement_Up:
        break;
    default:
        GAME_ASSERT_FAIL();
        return;
    }
    data.SetDustEmitting(true);
}

// A time_fall_start of -1 means standing on something. Any other value is the game time at which
// the fall began, so the field is both flag and clock.
bool PhysicsSystem::IsFalling(const Person* person) const
{
    return person && person->GetMovementData()->time_fall_start != -1.0f;
}

void PhysicsSystem::StartFalling(Person* person)
{
    PersonMovementData& data = *person->GetMovementData();
    // Called in every sub-step without ground contact, so the first time is kept. Overwriting it
    // would restart the fall each time, and the fall would never gain speed.
    if (data.time_fall_start == -1.0f)
        data.time_fall_start = TimeSystem::Get()->GetGameTime();
}

// Ends a fall, if there is one. The duration must be taken before the timer is reset, as it
// decides whether the landing is heard. Short drops, such as a step down a kerb, stay silent below
// kLandingSoundFallSeconds.
void PhysicsSystem::Land(Person* person)
{
    PersonMovementData& data = *person->GetMovementData();
    if (data.time_fall_start == -1.0f)
        return;
    const float fallSeconds = TimeSystem::Get()->GetGameTime() - data.time_fall_start;
    if (IsWatched(person) && person->GetScene() && fallSeconds > kLandingSoundFallSeconds)
        PlayLandingSound(person);
    data.time_fall_start = -1.0f;
}

// Builds the landing from the right footstep sound of the scene's surface plus one random additive
// sound, if the scene has any. The scene must not be null, which Land checks first.
void PhysicsSystem::PlayLandingSound(Person* person)
{
    const PersonMovementData& data = *person->GetMovementData();
    Scene* scene = person->GetScene();
    const int material = scene->GetSurface();
    // Landings are half as loud again as a footstep, up to full volume: 0.4 becomes 0.6, while 0.8
    // would be 1.2 and is held at 1. The distance of full volume below is stretched by the same
    // factor.
    const float volume = MathUtil::Clamp(1.5f * data.GetFootstepVolume(material), 0.0f, 1.0f);
    std::vector<std::string> files{data.GetFootstepSoundRight(material)};
    const std::vector<std::string>& additive = scene->GetAdditiveFootstepSounds();
    if (!additive.empty())
        files.push_back(additive[MathUtil::RandomIndex(static_cast<unsigned>(additive.size()))]);
    const float minDistance = 1.5f * data.GetFootstepDistFullVolume(material);
    SoundSystem* sound = SoundSystem::Get();
    for (const std::string& file : files)
    {
        // On the person's node, at full priority, in the positional group.
        if (!file.empty())
            sound->PlaySound3DOnNode(file, person->GetSceneNode(), minDistance, 1.0f, volume, false,
                                     SoundSystem::Group3D, 0.0f, 0.0f);
    }
}

// The vertical speed for a fall that has lasted s seconds. Gravity is negative, so max picks the
// slower fall. With a gravity of -10, half a second gives -2.5, and from one second on the speed
// stays at -10. A person not falling gets full gravity, which presses the controller onto the
// ground so that contact is reported.
float PhysicsSystem::GetFallSpeed(const Person* person, float gravity) const
{
    const float start = person->GetMovementData()->time_fall_start;
    if (start == -1.0f)
        return gravity;
    const float s = TimeSystem::Get()->GetGameTime() - start;
    return std::max(s * s * gravity, gravity);
}

// Slows uphill walking using the slope that ApplySlopeWalking or ApplySlopeSlide stored in the
// path data. Up to half the walkable maximum the factor is 1, then it drops to 0.5 at the maximum.
// With a maximum of 40 degrees, a slope of 30 gives 1.5 - 0.75 = 0.75. A maximum of 0 or less
// would spoil the division and yields 1.
float PhysicsSystem::GetSlopeSpeedFactor(const Person* person, int movementKind) const
{
    if (!person)
    {
        GAME_ASSERT_FAIL();
        return 1.0f;
    }
    const PathData& path = *person->GetPathData();
    if (movementKind >= 1 && movementKind <= 3 && path.m_uphill && path.deg_max_walkable_slope > 0.0f)
        return MathUtil::Clamp(1.5f - MathUtil::Clamp(path.m_slope / path.deg_max_walkable_slope, 0.0f, 1.0f), 0.0f,
                               1.0f);
    return 1.0f;
}

float PhysicsSystem::GetMovementAnimationFactor(const Person* person, int actionType) const
{
    // Walk, Run and WalkBackward are the movement kinds 1 to 3.
    return GetSlopeSpeedFactor(person, actionType);
}

// Moves one person for one sub-step. The vector d starts as a velocity gathered from walking,
// strafing, jump, push and slope, is multiplied by t into a displacement, and is then bent around
// others and limited by water before the controller moves. The order matters, because the slope
// methods expect a velocity and the steps after them a displacement.
void PhysicsSystem::MovePersonController(Person* person, float t)
{
    PersonMovementData& data = *person->GetMovementData();
    physics::CharacterController* controller = data.GetController();
    if (!controller || person->GetParent())
        return;
    physics::World* world = &controller->GetWorld();

    const Ogre::Vector3 facing = person->GetDirection();
    Ogre::Vector3 d = facing * person->Body().GetVelocity();
    // Facing crossed with up points to the person's right: facing -z gives +x.
    if (data.vel_strafe != 0.0f)
        d += facing.crossProduct(Ogre::Vector3::UNIT_Y) * data.vel_strafe;

    bool jumping = false;
    // A jump is a time window of seconds_jump from its start. Once it has passed, the timer goes
    // back to -1 so that a new jump can be told from an old one.
    if (data.time_jump_start != -1.0f)
    {
        if (TimeSystem::Get()->GetGameTime() <= data.time_jump_start + data.seconds_jump)
            jumping = true;
        else
            data.time_jump_start = -1.0f;
    }
    if (jumping)
        d.y += kJumpSpeed;

    // A push works once. It is cleared as soon as it is added, so when a tick is split only the
    // first sub-step feels it.
    d += data.GetPush();
    data.ClearPush();

    // The slope walking and sliding strengths are members of this system, not of the person, so
    // they can serve one person at a time. The watched person gets that gradual treatment, and
    // everyone else the simpler slide without memory.
    if (IsWatched(person))
        ApplySlopeWalking(person, d, t);
    else
        ApplySlopeSlide(person, d, t);

    Scene* scene = person->GetScene();
    const float gravity = scene ? scene->GetGravity() : 0.0f;
    // A jump lifts against gravity for its window; otherwise gravity alone
    // sets the vertical speed.
    d.y = (jumping ? d.y : 0.0f) + GetFallSpeed(person, gravity);
    d *= t;

    SlideAlongObstacles(person, d);

    Landscape* landscape = LandscapeOf(person);
    if (landscape && landscape->IsWaterPlaneEnabled() && IsControlled(person))
    {
        const float level = landscape->GetWaterPlaneHeight();
        const Ogre::Vector3 here = PhysicsSystem::ToOgre(controller->GetActor().Position());
        float h0 = 0.0f;
        float h1 = 0.0f;
        if (landscape->InqTerrainHeight(here.x, here.z, h0) &&
            landscape->InqTerrainHeight(here.x + d.x, here.z + d.z, h1))
        {
            const bool uphill = h1 > h0;
            // The player's person is held at the water's edge: if the ground ahead is under water
            // and does not rise, the whole sub-step ends here with no movement at all. Ground that
            // rises is let through, so a person already in the water can walk out.
            if (h1 < level && !uphill)
            {
                data.UpdateDust();
                return;
            }
            // Near the water line the step up is set by hand from the rise of the terrain. Since d
            // is a displacement by now, the height difference goes in without t. With a rise of
            // 0.2 and the ground 0.5 below the margin, d.y becomes 0.1.
            if (uphill && h0 < level + kWaterMargin && !IsFalling(person))
                d.y = (h1 - h0) * std::min(level + kWaterMargin - h0, 0.95f);
        }
    }

    person->GetPathData()->ClearBump();
    const uint32_t flags = MoveController(controller, world, d, t);
    // Contact below ends a fall. Without it a fall begins, but not during a jump, whose rise must
    // not count as falling time.
    if (flags & physics::ControllerFlag::CollisionDown)
        Land(person);
    else if (d.y <= 0.0f && !jumping)
        StartFalling(person);
    // The body leans with the ground once a frame, in the person's own
    // update, not here in every sub-step.
    data.UpdateDust();
}

// Slope handling for persons who are not watched. It stores the slope under the feet for
// GetSlopeSpeedFactor and pushes the person downhill at full strength once the ground is clearly
// too steep.
void PhysicsSystem::ApplySlopeSlide(Person* person, Ogre::Vector3& d, float t)
{
    Landscape* landscape = LandscapeOf(person);
    if (!landscape)
        return;
    const Ogre::Vector3 here = PhysicsSystem::ToOgre(person->GetMovementData()->GetController()->GetActor().Position());
    const Ogre::Vector3 n = landscape->GetTerrainNormal(here.x, here.z);
    if (n.isZeroLength())
        return;
    PathData& path = *person->GetPathData();
    const float slope = SlopeDegrees(n);
    float h0 = 0.0f;
    float h1 = 0.0f;
    const Ogre::Vector3 next = here + d * t;
    const bool known =
        landscape->InqTerrainHeight(here.x, here.z, h0) && landscape->InqTerrainHeight(next.x, next.z, h1);
    path.m_slope = slope;
    // If the height is unknown at either end, the ground counts as not uphill, so the person is
    // not slowed.
    path.m_uphill = known && h1 > h0;
    // The tenth of tolerance keeps persons from slipping on ground right at their limit: with a
    // maximum of 40 degrees the slide starts above 44. The horizontal part of a normal points
    // downhill, so adding it moves the person down the slope.
    if (slope > 1.1f * path.deg_max_walkable_slope)
    {
        d.x += kSlopeSlideSpeed * n.x;
        d.z += kSlopeSlideSpeed * n.z;
        d.y -= kSlopeSlideSpeed;
    }
}

// Slope handling for the watched person, with two strengths kept between calls: W scales walking
// and S scales sliding, both from 0 to 1. Climbing ground that is too steep wears W down until the
// person stalls, after which S builds up and carries them back. On walkable ground S is reset
// first and W then recovers.
void PhysicsSystem::ApplySlopeWalking(Person* person, Ogre::Vector3& d, float t)
{
    Landscape* landscape = LandscapeOf(person);
    if (!landscape)
        return;
    const physics::CharacterController& controller = *person->GetMovementData()->GetController();
    const Ogre::Vector3 here = PhysicsSystem::ToOgre(controller.GetActor().Position());
    float h = 0.0f;
    if (!landscape->InqTerrainHeight(here.x, here.z, h))
        return;
    const bool water = landscape->IsWaterPlaneEnabled();
    const float level = landscape->GetWaterPlaneHeight();
    // At and near the water line neither strength changes, and the water rules in
    // MovePersonController take over.
    if (water && h < level + kWaterMargin)
        return;
    // A capsule whose lower end is more than 1.25 above the terrain is in the air or standing on
    // something else, so the terrain's slope does not concern it.
    if (controller.Kind() == physics::ControllerShape::Capsule && controller.GetActor().WorldBounds().min.y > h + 1.25f)
        return;

    const Ogre::Vector3 next = here + d * t;
    const Ogre::Vector3 nHere = landscape->GetTerrainNormal(here.x, here.z);
    const Ogre::Vector3 nNext = landscape->GetTerrainNormal(next.x, next.z);
    // Starting from h means that a failed lookup ahead leaves the climb at 0, which counts as
    // level ground.
    float hNext = h;
    landscape->InqTerrainHeight(next.x, next.z, hNext);
    const float aHere = SlopeDegrees(nHere);
    const float aNext = nNext.isZeroLength() ? aHere : SlopeDegrees(nNext);
    const float climb = hNext - h;
    PathData& path = *person->GetPathData();
    // The slope ahead is stored here, whereas ApplySlopeSlide stores the one underfoot.
    path.m_slope = aNext;
    path.m_uphill = climb > 0.0f;

    const float m = path.deg_max_walkable_slope;
    float& W = m_slopeWalkSpeed;
    float& S = m_slopeSlideSpeed;
    if (aNext > m && climb > 0.0f)
    {
        // W falls with the height gained, not with time: a climb of 0.3 costs 0.05, so about 6
        // units of climb on too steep ground use up a full W.
        W = MathUtil::Clamp(W - climb / 6.0f, 0.0f, 1.0f);
        d *= W;
    }
    else if (aHere <= m && S == 0.0f)
    {
        // W recovers with time, from 0 to 1 in one second, but only while no slide is left over.
        W = MathUtil::Clamp(W + t, 0.0f, 1.0f);
    }

    // Sliding is off on walkable ground, and also while a steep climb still has strength left in
    // W. Otherwise S grows below.
    if (aHere <= m || (climb > 0.0f && aNext > m && W > 0.0f))
    {
        S = 0.0f;
    }
    else
    {
        // Steeper ground speeds up the slide. At 20 degrees over the limit S grows by 2 per second
        // and is full after half a second. The floor of 5 degrees makes a slight excess take no
        // more than two seconds.
        S = MathUtil::Clamp(S + t * std::max(aHere - m, 5.0f) / 10.0f, 0.0f, 1.0f);
        // The slide fades out over the last unit of height above the water margin, so a person is
        // not swept into the water at full speed.
        const float k = water ? std::min(h - (level + kWaterMargin), 1.0f) : 1.0f;
        d.x += nHere.x * kSlopeSlideSpeed * S * k;
        d.z += nHere.z * kSlopeSlideSpeed * S * k;
        d.y -= kSlopeSlideSpeed * S * k;
    }
    DiagnosticsSystem* diagnostics = DiagnosticsSystem::Get();
    diagnostics->AppendText("Terrain slope    = " + std::to_string(static_cast<int>(aNext)) + "\n");
    diagnostics->AppendText("fSlopeWalkSpeed  = " + Ogre::StringConverter::toString(W) + "\n");
    diagnostics->AppendText("fSlopeSlideSpeed = " + Ogre::StringConverter::toString(S) + "\n");
}

// Looks along a motion for other persons or ghosts, using a capsule half as wide again as the real
// one, so that others are noticed before the bodies touch. The ends are offset along the world's y
// axis, which fits because controllers stay upright.
bool PhysicsSystem::SweepControllerCapsule(const physics::Shape* capsule, const Ogre::Vector3& motion,
                                           physics::SweepHit& hit) const
{
    physics::World* world = GetPhysicsScene();
    if (!capsule || !world)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    const physics::Vec3 centre = capsule->GlobalPose().position;
    const physics::Vec3 half(0.0f, capsule->Height() * 0.5f, 0.0f);
    const physics::QueryVolume volume =
        physics::QueryVolume::MakeCapsule(centre - half, centre + half, 1.5f * capsule->Radius());
    physics::QueryFilter filter;
    filter.groups = (1u << CollisionGroup_CollidablePerson) | (1u << CollisionGroup_CollidableGhost);
    // The caster's own capsule is not an obstacle.
    filter.ignoreActor = &capsule->GetActor();
    return world->SweepClosest(volume, PhysicsSystem::ToPhysics(motion), filter, hit);
}

// Finds the horizontal direction that leads past an obstacle, at right angles to the line towards
// it and away from the side it stands on. Walking along -z with the obstacle at (0.5, 0, -1), it
// is on the right, and the direction before normalising is (-1, 0, -0.5), forward and left.
Ogre::Vector3 PhysicsSystem::GetSlideDirection(const Ogre::Vector3& motion, const physics::Shape* capsule,
                                               const physics::SweepHit& hit) const
{
    if (!hit.shape || !capsule)
    {
        GAME_ASSERT_FAIL();
        return Ogre::Vector3::ZERO;
    }
    Ogre::Vector3 o = PhysicsSystem::ToOgre(hit.shape->GlobalPose().position - capsule->GetActor().Position());
    o.y = 0.0f;
    // With both centres on the same vertical line there is no side to choose, so the zero vector
    // is returned and SlideAlongObstacles skips its second sweep.
    if (o.isZeroLength())
    {
        GAME_ASSERT_FAIL();
        return Ogre::Vector3::ZERO;
    }
    Ogre::Vector3 forward(motion.x, 0.0f, motion.z);
    forward.normalise();
    // This frame turns -z onto the walking direction. Its inverse brings the obstacle into the
    // walker's view, where a positive x means to the right. Passing the up axis settles the turn
    // when the walker heads straight along +z.
    const Ogre::Quaternion frame = Ogre::Vector3::NEGATIVE_UNIT_Z.getRotationTo(forward, Ogre::Vector3::UNIT_Y);
    const Ogre::Vector3 local = frame.Inverse() * o;
    Ogre::Vector3 direction = local.x > 0.0f ? Ogre::Vector3(o.z, 0.0f, -o.x) : Ogre::Vector3(-o.z, 0.0f, o.x);
    direction.normalise();
    return direction;
}

// Steers the player's person around other persons instead of stopping dead against them. It
// changes the displacement d in place and leaves it alone when falling, when standing still or
// when nobody is near.
void PhysicsSystem::SlideAlongObstacles(Person* person, Ogre::Vector3& d)
{
    if (!IsControlled(person) || IsFalling(person))
        return;
    const Ogre::Vector3 horizontal(d.x, 0.0f, d.z);
    const float len = horizontal.length();
    if (len <= 0.0f)
        return;
    // A creature that walks in a box (the dream's spirit creature) has no
    // capsule to steer past others with: it walks straight on.
    const physics::Shape* capsule = GetControllerCapsule(person, true);
    if (!capsule)
        return;
    // The look-ahead is 1.8 radii however short the sub-step is, so steering starts before contact
    // and does not depend on the frame rate.
    const Ogre::Vector3 probe = horizontal / len * (1.8f * capsule->Radius());
    physics::SweepHit first;
    if (!SweepControllerCapsule(capsule, probe, first))
        return;
    const Ogre::Vector3 v = GetSlideDirection(probe, capsule, first) * len;
    // The nearer the obstacle, the more the sideways direction counts. A hit at a quarter of the
    // probe mixes 0.75 of the sideways motion with 0.25 of the wanted one. As v has the length of
    // the original step, the mix does not speed the person up.
    const float f = 1.0f - first.fraction;
    d.x = f * v.x + (1.0f - f) * d.x;
    d.z = f * v.z + (1.0f - f) * d.z;

    physics::SweepHit second;
    // The second sweep follows the sideways motion itself, so its length is the step and not the
    // longer probe.
    if (v.isZeroLength() || !SweepControllerCapsule(capsule, v, second) || !first.shape || !second.shape)
        return;
    const ActorUserData* a = GetActorUserData(&first.shape->GetActor());
    const ActorUserData* b = GetActorUserData(&second.shape->GetActor());
    if (!a || !b || !a->m_pMobile || !b->m_pMobile)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // Squeezed between two others: stand still.
    if (a->m_pMobile != b->m_pMobile)
        d = Ogre::Vector3::ZERO;
}

std::string PhysicsSystem::ApplyPhysicsFolder(const std::string& name)
{
    return kMediaFolder + "physics/" + name;
}

// ---------------------------------------------------------------------------
// Pose, velocity and collision operations. An object in the current scene is
// moved through its actor, its second actor and (for a person) its character
// controller; elsewhere only its stored pose changes.
// ---------------------------------------------------------------------------

bool PhysicsSystem::InCurrentScene(const Mobile* mobile)
{
    return mobile && SceneSystem::Get()->IsCurrentScene(mobile->GetScene());
}

// Places a mobile and everything that stands in for it. The second actor and a person's controller
// must be set along with the main actor. A controller left behind would continue from its old
// place in the next move and undo the change.
void PhysicsSystem::SetMobilePosition(const Ogre::Vector3& position, Mobile* mobile)
{
    if (!mobile)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    if (!InCurrentScene(mobile))
    {
        mobile->SetStoredPosition(position);
        return;
    }
    GAME_ASSERT(!IsSimulating());
    physics::Actor* actor = RequireActor(mobile);
    if (!actor)
        return;
    ++gPhysicsPlacementCount;
    actor->SetPosition(PhysicsSystem::ToPhysics(position));
    if (physics::Actor* second = mobile->Body().GetSecondActor())
        second->SetPosition(PhysicsSystem::ToPhysics(position));
    mobile->SetPosition(position);
    if (Person* person = PersonOf(mobile))
    {
        if (physics::CharacterController* controller = person->GetMovementData()->GetController())
            controller->SetPosition(PhysicsSystem::ToPhysics(position));
    }
}

// Mirrors SetMobilePosition for the facing. A person's new facing goes to the second actor and the
// mobile, while the controller's actor is left upright, matching how CopyPosesBack treats persons.
void PhysicsSystem::SetMobileOrientation(Mobile* mobile, const Ogre::Quaternion& orientation)
{
    if (!mobile)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    if (!InCurrentScene(mobile))
    {
        mobile->SetStoredRotation(orientation);
        return;
    }
    GAME_ASSERT(!IsSimulating());
    physics::Actor* actor = RequireActor(mobile);
    if (!actor)
        return;
    // A controller stays upright: its actor keeps its own orientation.
    const Person* person = PersonOf(mobile);
    if (!person || !person->GetMovementData()->GetController())
        actor->SetOrientation(PhysicsSystem::ToPhysics(orientation));
    if (physics::Actor* second = mobile->Body().GetSecondActor())
        second->SetOrientation(PhysicsSystem::ToPhysics(orientation));
    mobile->SetOrientation(orientation);
}

void PhysicsSystem::SetMobilePositionAndOrientation(Mobile* mobile, const Ogre::Vector3& position,
                                                    const Ogre::Quaternion& orientation)
{
    SetMobilePosition(position, mobile);
    SetMobileOrientation(mobile, orientation);
}

// The rotation is multiplied on the right, so q turns about the mobile's own axes, not the
// world's.
void PhysicsSystem::RotateMobile(Mobile* mobile, const Ogre::Quaternion& q)
{
    if (!RequireActor(mobile))
        return;
    SetMobileOrientation(mobile, mobile->GetOrientation() * q);
}

// Moves the facing a share of the way to the target: a fraction of 0.25 on a gap of 80 degrees
// turns 20. Within 0.1 degrees it does nothing, which spares the actors needless updates. The last
// argument of Slerp picks the shorter way round.
void PhysicsSystem::TurnMobileTowards(const Ogre::Quaternion& target, Mobile* mobile, float fraction)
{
    if (!mobile)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    const Ogre::Quaternion current = mobile->GetOrientation();
    if (current.equals(target, Ogre::Degree(0.1f)))
        return;
    const float t = MathUtil::Clamp(fraction, 0.0f, 1.0f);
    SetMobileOrientation(mobile, Ogre::Quaternion::Slerp(t, current, target, true));
}

// Copies the controlled mobile's pose onto its main actor, the opposite direction to
// CopyPosesBack. Having no controlled mobile, or one without an actor, is normal here and is not
// asserted.
void PhysicsSystem::SyncControlledMobileActor()
{
    const MID controlled = PlayerControl::Get()->GetControlledMID();
    if (controlled == 0)
        return;
    Mobile* mobile = UniverseSystem::Get()->GetMobile(controlled);
    physics::Actor* actor = mobile ? mobile->Body().GetActor() : nullptr;
    if (!actor)
        return;
    actor->SetGlobalPose(physics::Pose(PhysicsSystem::ToPhysics(mobile->GetPosition()),
                                       PhysicsSystem::ToPhysics(mobile->GetOrientation())));
}

void PhysicsSystem::SetMobileLinearVelocity(const Ogre::Vector3& velocity, Mobile* mobile)
{
    GAME_ASSERT(!IsSimulating());
    if (physics::Actor* actor = RequireActor(mobile))
        actor->SetLinearVelocity(PhysicsSystem::ToPhysics(velocity));
}

void PhysicsSystem::SetMobileAngularVelocity(const Ogre::Vector3& velocity, Mobile* mobile)
{
    GAME_ASSERT(!IsSimulating());
    if (physics::Actor* actor = RequireActor(mobile))
        actor->SetAngularVelocity(PhysicsSystem::ToPhysics(velocity));
}

// Turns the flight state of a mobile into velocities for its actor. Speed, strafing and turn rates
// are relative to the mobile and are rotated into world axes. Objects with a parent are skipped.
void PhysicsSystem::UpdateMobileMotion(Mobile* mobile)
{
    if (!mobile)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    if (mobile->GetParent())
        return;
    const Ship* ship = mobile->IsMobileType(MobileType_Ship) ? mobile->AsShip() : nullptr;
    // Other mobiles at zero speed keep whatever velocity their actor has. Ships go on, since a
    // ship at rest can still turn, strafe or be thrown back by a rebound, and its actor has to be
    // told when it stops.
    if (mobile->Body().GetVelocity() == 0.0f && !ship)
        return;
    physics::Actor* actor = RequireActor(mobile);
    if (!actor)
        return;
    const Ogre::Quaternion q = mobile->GetOrientation();
    Ogre::Vector3 linear = mobile->GetDirection() * mobile->Body().GetVelocity();
    if (mobile->Body().GetStrafeHorz() != 0.0f)
        linear += (q * Ogre::Vector3::UNIT_X) * mobile->Body().GetStrafeHorz();
    if (mobile->Body().GetStrafeVert() != 0.0f)
        linear += (q * Ogre::Vector3::UNIT_Y) * mobile->Body().GetStrafeVert();
    // A wormhole's tunnel rolls the ships flying it.
    const float extraRoll = WormholeSystem::Get()->GetRollRate(ship);
    // Pitch turns about x, heading about y and roll about z, converted from degrees to the radians
    // the actor works with.
    Ogre::Vector3 angular = q * Ogre::Vector3(Ogre::Degree(mobile->Body().GetPitch()).valueRadians(),
                                              Ogre::Degree(mobile->Body().GetHeading()).valueRadians(),
                                              Ogre::Degree(mobile->Body().GetRoll() + extraRoll).valueRadians());
    if (ship)
    {
        // The rebound is already in world axes, so it is added after the rotation by q.
        linear += ship->GetReboundVelocity();
        angular += ship->GetReboundSpin();
    }
    SetMobileLinearVelocity(linear, mobile);
    SetMobileAngularVelocity(angular, mobile);
}

// Throws a ship back from a contact point. The strength comes from the speed of the ship relative
// to the other object, and the result is stored on the ship, where UpdateMobileMotion picks it up.
// Stations and battleships are not thrown.
void PhysicsSystem::StartRebound(Ship* ship, Mobile* other, const Ogre::Vector3& contactPoint)
{
    if (!ship)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    if (ship->IsStation() || ship->IsBattleship())
        return;
    Ogre::Vector3 v = ship->GetDirection() * ship->Body().GetVelocity();
    if (other)
    {
        v -= other->GetDirection() * other->Body().GetVelocity();
        const Ship* otherShip = other->IsMobileType(MobileType_Ship) ? other->AsShip() : nullptr;
        // Hitting something this massive counts as 250 faster. A ship at 120 against a station at
        // rest comes to 120 + 250 + 10 = 380, which the limit below cuts to 200.
        if (otherShip && (otherShip->IsBattleship() || otherShip->IsStation()))
            v += ship->GetDirection() * 250.0f;
    }
    // The extra 10 makes sure that even a contact without relative speed pushes the ship clear.
    float speed = v.length() + 10.0f;
    if (ship->GetTimeJumpEngage() != -1.0f)
        return;
    // The flight instructor's ship keeps its speed: the lesson goes on.
    const MID instructor = TutorialSystem::Get()->GetInstructorShipMID();
    if (instructor == 0 || ship->GetMID() != instructor)
    {
        speed = std::min(speed, 200.0f);
        // The ship's own speed is cut too, more sharply for the player's ship, so that it does not
        // drive straight back into the obstacle. Slower ships keep their speed.
        const float cap = IsControlledMobile(ship) ? 50.0f : 100.0f;
        if (ship->Body().GetVelocity() > cap)
            ship->Body().SetVelocity(cap);
    }
    Ogre::Vector3 away = ship->GetPosition() - contactPoint;
    away.normalise();
    ship->SetReboundVelocity(away * speed * m_reboundSpeedFactor);
    if (IsWatchedMobile(ship))
    {
        // A random direction within pi of -z.
        const Ogre::Quaternion twist(Ogre::Radian(MathUtil::RandomFloat(0.0f, Ogre::Math::TWO_PI)),
                                     Ogre::Vector3::NEGATIVE_UNIT_Z);
        // The tilt axis is x turned about z, so it stays at right angles to -z and the whole angle
        // goes into the tilt.
        const Ogre::Quaternion tilt(Ogre::Radian(MathUtil::RandomFloat(0.0f, Ogre::Math::PI)),
                                    twist * Ogre::Vector3::UNIT_X);
        const Ogre::Vector3 axis = tilt * Ogre::Vector3::NEGATIVE_UNIT_Z;
        ship->SetReboundSpin(axis * (m_reboundSpinFactor * speed));
    }
    DiagnosticsSystem* diagnostics = DiagnosticsSystem::Get();
    if (diagnostics->IsDiagnosedMobile(ship))
        diagnostics->AppendText("Collision - StartRebound\n");
}

// Insists on an object in the current scene, unlike EnableMobileCollision, which needs no more
// than an actor.
void PhysicsSystem::DisableMobileCollision(Mobile* mobile)
{
    if (!InCurrentScene(mobile))
    {
        GAME_ASSERT_FAIL();
        return;
    }
    if (physics::Actor* actor = RequireActor(mobile))
        actor->RaiseFlags(physics::ActorFlag::DisableCollision);
}

// The flag is a negative one, so enabling clears it and disabling raises it. It sits on the main
// actor, and the second actor is not touched.
void PhysicsSystem::EnableMobileCollision(Mobile* mobile, bool enable)
{
    physics::Actor* actor = RequireActor(mobile);
    if (!actor)
        return;
    if (enable)
        actor->ClearFlags(physics::ActorFlag::DisableCollision);
    else
        actor->RaiseFlags(physics::ActorFlag::DisableCollision);
}

void PhysicsSystem::EnableActorCollision(physics::Actor* actor, bool enable)
{
    if (!RequireActorArg(actor))
        return;
    if (enable)
        actor->ClearFlags(physics::ActorFlag::DisableCollision);
    else
        actor->RaiseFlags(physics::ActorFlag::DisableCollision);
}

// A mobile without an actor is passed over without an assertion. The group belongs to the shape,
// so each shape of the main actor has to be set.
void PhysicsSystem::SetMobileCollisionGroup(Mobile* mobile, uint32_t group)
{
    physics::Actor* actor = mobile ? mobile->Body().GetActor() : nullptr;
    if (!actor)
        return;
    for (physics::Shape* shape : actor->Shapes())
        shape->SetGroup(group);
}

void PhysicsSystem::SetActorEnvironmentGroup(physics::Actor* actor)
{
    if (!RequireActorArg(actor))
        return;
    for (physics::Shape* shape : actor->Shapes())
        shape->SetGroup(CollisionGroup_CollidableEnvironment);
}

// A person's extended bullet box is a separate actor and has to get the same mask, or the box and
// the body would be filtered differently.
void PhysicsSystem::SetMobileGroupsMask(Mobile* mobile, bool normal)
{
    physics::Actor* actor = RequireActor(mobile);
    if (!actor)
        return;
    ApplyGroupsMask(actor, normal);
    if (Person* person = PersonOf(mobile))
        ApplyGroupsMask(person->GetMovementData()->GetExtendedBulletBox(), normal);
}

// Queries are switched per shape, unlike collision, which EnableActorCollision switches with one
// flag on the actor.
void PhysicsSystem::EnableActorSceneQueries(physics::Actor* actor, bool enable)
{
    if (!RequireActorArg(actor))
        return;
    for (physics::Shape* shape : actor->Shapes())
    {
        if (enable)
            shape->ClearFlags(physics::ShapeFlag::DisableQueries);
        else
            shape->RaiseFlags(physics::ShapeFlag::DisableQueries);
    }
}

// A null actor is asserted and yields the zero vector, which looks the same as an actor at the
// origin. The velocity getters below do likewise.
Ogre::Vector3 PhysicsSystem::GetActorPosition(const physics::Actor* actor)
{
    return RequireActorArg(actor) ? PhysicsSystem::ToOgre(actor->Position()) : Ogre::Vector3::ZERO;
}

// Moves this one actor only. For a mobile use SetMobilePosition, which also carries the second
// actor, the controller and the stored position along.
void PhysicsSystem::SetActorPosition(physics::Actor* actor, const Ogre::Vector3& position)
{
    ++gPhysicsPlacementCount;
    if (RequireActorArg(actor))
        actor->SetPosition(PhysicsSystem::ToPhysics(position));
}

Ogre::Vector3 PhysicsSystem::GetActorLinearVelocity(const physics::Actor* actor)
{
    return RequireActorArg(actor) ? PhysicsSystem::ToOgre(actor->LinearVelocity()) : Ogre::Vector3::ZERO;
}

Ogre::Vector3 PhysicsSystem::GetActorAngularVelocity(const physics::Actor* actor)
{
    return RequireActorArg(actor) ? PhysicsSystem::ToOgre(actor->AngularVelocity()) : Ogre::Vector3::ZERO;
}

void PhysicsSystem::SetActorLinearVelocity(physics::Actor* actor, const Ogre::Vector3& velocity)
{
    if (RequireActorArg(actor))
        actor->SetLinearVelocity(PhysicsSystem::ToPhysics(velocity));
}

void PhysicsSystem::SetActorAngularVelocity(physics::Actor* actor, const Ogre::Vector3& velocity)
{
    if (RequireActorArg(actor))
        actor->SetAngularVelocity(PhysicsSystem::ToPhysics(velocity));
}

// An actor without shapes has nothing to overlap, so it is asserted and answered with false before
// the sphere is tested.
bool PhysicsSystem::ActorOverlapsSphere(const Ogre::Vector3& centre, const physics::Actor* actor, float radius)
{
    if (!RequireShapes(actor))
        return false;
    return actor->OverlapsSphere(PhysicsSystem::ToPhysics(centre), radius);
}
