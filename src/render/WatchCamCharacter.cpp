/*
 * Loads a sequence character from XML and preserves its entity's animation states while a sequence
 * plays. One field list serves both loading and copying, so run state stays out of copies. Saving
 * clones the states, disabling switches off the live ones, and restoring writes the clone back and
 * frees it. Saving must come before disabling, or the clone would hold only disabled states.
 */
#include "render/WatchCamCharacter.h"

#include <OgreAnimationState.h>
#include <OgreEntity.h>

#include "core/FieldCopier.h"
#include "core/FieldReader.h"
#include "core/LogSystem.h"
#include "render/WatchCamSequence.h"

WatchCamCharacter::WatchCamCharacter(const WatchCamCharacter& other) : XML()
{
    FieldCopier::Copy(*this, other);
}

WatchCamCharacter& WatchCamCharacter::operator=(const WatchCamCharacter& other)
{
    if (this != &other)
    {
        // Frees the clone kept for the old values, since the field copy leaves run state alone.
        ResetRunState();
        FieldCopier::Copy(*this, other);
    }
    return *this;
}

WatchCamCharacter::~WatchCamCharacter()
{
    delete m_keptStates;
}

template <class Io>
void WatchCamCharacter::Fields(Io& io)
{
    io.Field("name", name, kRequired);
    io.Records("movement", movement);
    io.Field("idle_animation", idle_animation);
    io.Field("restore_animation_state", restore_animation_state);
}

void WatchCamCharacter::LoadXML(const XmlElement& element)
{
    FieldReader::Load(*this, element);
}

// The pointer leads into the vector, so resizing or reassigning movement invalidates it.
WatchCamCharacterMovement* WatchCamCharacter::GetMovement(int index)
{
    if (index < 0 || index >= GetNumMovements())
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    return &movement[index];
}

void WatchCamCharacter::SaveAnimationState(Ogre::Entity* entity)
{
    if (!restore_animation_state)
        return;
    if (!entity || !entity->getAllAnimationStates())
    {
        GAME_ASSERT_FAIL();
        return;
    }
    if (m_keptStates)
    {
        GAME_ASSERT_FAIL();
        delete m_keptStates;
    }
    m_keptStates = new Ogre::AnimationStateSet(*entity->getAllAnimationStates());
}

void WatchCamCharacter::DisableAllAnimations(Ogre::Entity* entity)
{
    if (!entity || !entity->getAllAnimationStates())
    {
        GAME_ASSERT_FAIL();
        return;
    }
    for (const auto& entry : entity->getAllAnimationStates()->getAnimationStates())
    {
        entry.second->setEnabled(false);
        // A leftover mask would still limit which bones the next animation moves.
        entry.second->destroyBlendMask();
    }
}

void WatchCamCharacter::RestoreAnimationState(Ogre::Entity* entity)
{
    if (!restore_animation_state)
        return;
    if (!m_keptStates || !entity || !entity->getAllAnimationStates())
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // Every state of the entity must also be in the clone; Ogre throws when one is missing.
    m_keptStates->copyMatchingState(entity->getAllAnimationStates());
    delete m_keptStates;
    m_keptStates = nullptr;
}

// Only forgets the spline pointers without destroying their targets, but deletes the kept states,
// which this object owns.
void WatchCamCharacter::ResetRunState()
{
    m_movementIndex = 0;
    m_splineState = nullptr;
    m_splineNode = nullptr;
    m_lastSplinePosition = Ogre::Vector3::ZERO;
    delete m_keptStates;
    m_keptStates = nullptr;
}
