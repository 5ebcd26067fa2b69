/*
 * Slides a door open or shut according to the number of occupants in its trigger. Each Update
 * steps the "open" animation through Animate, and SetState turns the state reached into collision
 * flags and shape materials. The enter and leave callbacks only play sounds; the movement depends
 * on the count alone. CreateGraphics resets the state, so the next SetState applies its settings
 * afresh.
 */
#include "world/Door.h"

#include <algorithm>

#include <OgreAnimationState.h>
#include <OgreEntity.h>
#include <OgreStringConverter.h>

#include "core/LogSystem.h"
#include "physics/Trigger.h"
#include "platform/physics/Actor.h"
#include "platform/physics/Shape.h"
#include "sound/SoundSystem.h"
#include "world/Scene.h"

namespace
{
// The physics material of a door that lets things through.
constexpr int kPassableMaterial = 1;
}

Door::Door()
{
    m_update = true;
}

Door::~Door() = default;

void Door::CreateGraphics(Scene* scene, bool forceNode)
{
    Decor::CreateGraphics(scene, forceNode);
    // The animation starts closed again with each new entity.
    m_state = DoorState_NotSet;
}

void Door::CreateTrigger(Scene* scene)
{
    CreateNearbyTrigger(scene, kTriggerRadius);
}

void Door::Update(float dt)
{
    if (!m_trigger)
        return;
    // Time runs backwards while nobody is near, so a half-open door turns round from where it
    // stands instead of jumping to an end.
    const float step = m_trigger->GetOccupantCount() > 0 ? dt : -dt;
    SetState(Animate(step));
}

int Door::Animate(float step)
{
    if (!m_entity)
    {
        GAME_ASSERT_FAIL();
        return DoorState_Moving;
    }
    if (!m_entity->hasSkeleton() || !m_entity->hasAnimationState("open"))
    {
        // Moving makes SetState switch collision off, so a door without the animation lets things
        // through.
        GAME_ASSERT_FAIL();
        LogErr("Door " + GetEntityName() + ": the mesh has no \"open\" animation", 2);
        return DoorState_Moving;
    }
    Ogre::AnimationState* open = m_entity->getAnimationState("open");
    open->setEnabled(true);
    open->setLoop(false);
    // The open end lies just short of the full length: 1.998 for a length of 2. A step of 0.1
    // moves the time by 0.15, and the clamp gives exactly 0 or end at the limits, which is why the
    // comparisons below can test floats for equality.
    const float end = kOpenFraction * open->getLength();
    const float time = std::max(std::min(open->getTimePosition() + step * kAnimationSpeed, end), 0.0f);
    open->setTimePosition(time);
    if (time == 0.0f)
        return DoorState_Closed;
    if (time == end)
        return DoorState_Open;
    return DoorState_Moving;
}

void Door::SetState(int state)
{
    if (!m_actor)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // Flags and materials are touched only on a change of state; after CreateGraphics the state is
    // NotSet, so the first real state always gets through.
    if (state == m_state)
        return;
    // A door is told of as it comes fully open, and as it shuts again.
    if (state == DoorState_Open || (state == DoorState_Closed && m_state != DoorState_NotSet))
        LogMsg("Door " + GetEntityName() + " at " + Ogre::StringConverter::toString(m_position) +
                   (state == DoorState_Open ? " is open" : " is closed"),
               2);
    m_state = state;
    int material = 0;
    switch (state)
    {
    case DoorState_Open:
    case DoorState_Moving:
        m_actor->RaiseFlags(physics::ActorFlag::DisableCollision);
        material = kPassableMaterial;
        break;
    case DoorState_Closed:
        m_actor->ClearFlags(physics::ActorFlag::DisableCollision);
        break;
    default:
        GAME_ASSERT_FAIL();
        return;
    }
    for (physics::Shape* shape : m_actor->Shapes())
        shape->SetMaterialIndex(material);
}

void Door::OnTriggerEnter(Mobile*, const ActorUserData*)
{
    if (!SceneInPlay())
        return;
    // The trigger counts the newcomer only after this call.
    if (m_trigger && m_trigger->GetOccupantCount() == 0)
        PlayDoorSound(kOpenSound);
}

void Door::OnTriggerLeave(Mobile*, const ActorUserData*)
{
    if (!SceneInPlay())
        return;
    // The one leaving is still counted during this call, so a count of 1 means that the last one
    // goes.
    if (m_trigger && m_trigger->GetOccupantCount() == 1)
        PlayDoorSound(kCloseSound);
}

void Door::PlayDoorSound(const std::string& file)
{
    SoundSystem* sound = SoundSystem::Get();
    // The id of the previous sound is kept so that it can be stopped first, and a quick open and
    // close do not play over each other.
    if (m_doorSoundId != 0)
        sound->StopSound3D(m_doorSoundId, 0.3f);
    // A sound system with sound switched off plays nothing and answers 0.
    m_doorSoundId =
        sound->PlaySound3D(file, nullptr, m_position, 2.0f, 0.3f, 0.85f, false, SoundSystem::Group3D, -1.0f, -1.0f);
}
