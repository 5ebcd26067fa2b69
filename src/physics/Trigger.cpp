/*
 * Turns crossings of a physics volume into game effects. The constructors reduce owner and shape
 * to one call of Build, which has the physics factory make the actor and then registers the
 * trigger with its scene. OnEnter and OnLeave mirror each other: the occupant set, the mobile's
 * own list of triggers, its usage and the trigger function change together. The destructor sends
 * outstanding leaves through OnLeave too, so they undo the same things as an ordinary exit.
 */
#include "physics/Trigger.h"

#include <OgreVector.h>

#include "core/GameRun.h"
#include "core/LogSystem.h"
#include "core/SaveGames.h"
#include "objects/Mobile.h"
#include "objects/UsageSystem.h"
#include "physics/PhysicsFactory.h"
#include "world/Scene.h"
#include "world/SceneSystem.h"
#include "world/TriggerDesc.h"
#include "world/TriggerFunctionHandler.h"

// Without an owner the MID is 0 and Build gets a null scene.
Trigger::Trigger(Mobile* owner, const std::string& physicsFile, const Ogre::Vector3& position)
{
    m_associatedMID = owner ? owner->GetMID() : 0;
    Build(owner ? owner->GetScene() : nullptr, &physicsFile, nullptr, 0.0f, position);
}

Trigger::Trigger(Mobile* owner, float radius, const Ogre::Vector3& position)
{
    m_associatedMID = owner ? owner->GetMID() : 0;
    Build(owner ? owner->GetScene() : nullptr, nullptr, nullptr, radius, position);
}

Trigger::Trigger(Mobile* owner, const Ogre::Vector3& size, const Ogre::Vector3& position)
{
    m_associatedMID = owner ? owner->GetMID() : 0;
    Build(owner ? owner->GetScene() : nullptr, nullptr, &size, 0.0f, position);
}

Trigger::Trigger(int decorId, const std::string& physicsFile, const Ogre::Vector3& position) : m_decorId(decorId)
{
    Build(SceneSystem::Get()->GetCurrentScene(), &physicsFile, nullptr, 0.0f, position);
}

Trigger::Trigger(int decorId, float radius, const Ogre::Vector3& position) : m_decorId(decorId)
{
    Build(SceneSystem::Get()->GetCurrentScene(), nullptr, nullptr, radius, position);
}

Trigger::Trigger(int decorId, const Ogre::Vector3& size, const Ogre::Vector3& position) : m_decorId(decorId)
{
    Build(SceneSystem::Get()->GetCurrentScene(), nullptr, &size, 0.0f, position);
}

Trigger::Trigger(Scene* scene, float radius, const Ogre::Vector3& position)
{
    Build(scene, nullptr, nullptr, radius, position);
}

Trigger::Trigger(Scene* scene, const Ogre::Vector3& size, const Ogre::Vector3& position)
{
    Build(scene, nullptr, &size, 0.0f, position);
}

// The pointers choose the shape: the file first, then the size, and the radius only when both are
// null. Callers pass 0 for a radius that plays no part.
void Trigger::Build(Scene* scene, const std::string* physicsFile, const Ogre::Vector3* size, float radius,
                    const Ogre::Vector3& position)
{
    if (!SceneSystem::Get()->IsCurrentScene(scene))
    {
        // A trigger outside the current scene stays inert.
        GAME_ASSERT_FAIL();
        return;
    }
    PhysicsFactory* factory = PhysicsFactory::Get();
    if (physicsFile)
        factory->CreateScytheTrigger(*physicsFile, this, scene, position);
    else if (size)
        factory->CreateBoxTrigger(position, *size, this, scene);
    else
        factory->CreateSphereTrigger(position, this, scene, radius);
    // Until here the id is -1, also while the factory runs with this trigger; one turned away
    // above keeps -1 and is never registered.
    m_id = scene->NextTriggerId();
    scene->RegisterTrigger(this);
}

Trigger::~Trigger()
{
    if (GameRun::Get()->ShouldQuit())
        return;
    PhysicsFactory::Get()->ReleaseTriggerActor(this);
    Scene* scene = SceneSystem::Get()->GetCurrentScene();
    if (!scene)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    if (!SaveGames::Get()->IsLoadingSaveGame())
    {
        // OnLeave erases from the set, so each pass takes the first element afresh and copies its
        // MID instead of holding an iterator. The starting size caps the passes: with three
        // occupants there are at most three, even if a leave causes a new entry.
        for (size_t count = m_occupants.size(); count > 0 && !m_occupants.empty(); --count)
        {
            const MID mid = *m_occupants.begin();
            if (Mobile* mobile = scene->GetMobile(mid))
            {
                OnLeave(mobile);
            }
            else
            {
                GAME_ASSERT_FAIL();
                // With no mobile to send a leave to, the entry is dropped by hand; otherwise every
                // later pass would pick it again.
                m_occupants.erase(mid);
            }
        }
        GAME_ASSERT(m_occupants.empty());
    }
    scene->UnregisterTrigger(this);
}

void Trigger::OnEnter(Mobile* mobile)
{
    if (!mobile)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // An owner never enters its own trigger.
    if (mobile->GetMID() == m_associatedMID)
        return;
    GAME_ASSERT(!HasOccupant(mobile->GetMID()));
    // Recorded before the usage and the function, so a handler that asks the trigger already finds
    // the mobile inside.
    m_occupants.insert(mobile->GetMID());
    mobile->SceneParts().AddTriggerOccupant(m_id);
    if (m_usageType != 0)
        UsageSystem::Get()->AddUsage(mobile, m_usageType, m_associatedMID, -1.0f, m_usageText);
    // A decor's trigger runs its function through the decor, once a crossing.
    if (m_function != TriggerFunction_None && m_decorId == 0)
        TriggerFunctionHandler::OnEnter(mobile, this);
}

void Trigger::OnLeave(Mobile* mobile)
{
    if (!mobile)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    if (mobile->GetMID() == m_associatedMID)
        return;
    GAME_ASSERT(HasOccupant(mobile->GetMID()));
    m_occupants.erase(mobile->GetMID());
    mobile->SceneParts().RemoveTriggerOccupant(m_id);
    // The type is read now, not remembered from the entry, so it matches the usage added only if
    // SetUsage was not called in between.
    if (m_usageType != 0)
        UsageSystem::Get()->RemoveUsage(mobile, m_usageType, m_associatedMID);
    if (m_function != TriggerFunction_None && m_decorId == 0)
        TriggerFunctionHandler::OnLeave(mobile, this);
}
