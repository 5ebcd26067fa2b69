#include "render/WatchCamCharacter.h"

#include <OgreAnimationState.h>
#include <OgreEntity.h>

#include "core/LogSystem.h"
#include "render/WatchCamSequence.h"

WatchCamCharacter::WatchCamCharacter(const WatchCamCharacter& other)
    : name(other.name), movement(other.movement), idle_animation(other.idle_animation),
      restore_animation_state(other.restore_animation_state)
{
}

WatchCamCharacter& WatchCamCharacter::operator=(const WatchCamCharacter& other)
{
    if (this != &other)
    {
        ResetRunState();
        name = other.name;
        movement = other.movement;
        idle_animation = other.idle_animation;
        restore_animation_state = other.restore_animation_state;
    }
    return *this;
}

WatchCamCharacter::~WatchCamCharacter()
{
    delete m_keptStates;
}

void WatchCamCharacter::LoadXML(const XmlElement& element)
{
    ReadStdString(element, "name", name, true);
    WatchCamSequence::ReadRecords(element, "movement", movement);
    ReadStdString(element, "idle_animation", idle_animation, false);
    ReadBool(element, "restore_animation_state", restore_animation_state, false);
}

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
    m_keptStates->copyMatchingState(entity->getAllAnimationStates());
    delete m_keptStates;
    m_keptStates = nullptr;
}

void WatchCamCharacter::ResetRunState()
{
    m_movementIndex = 0;
    m_splineState = nullptr;
    m_splineNode = nullptr;
    m_lastSplinePosition = Ogre::Vector3::ZERO;
    delete m_keptStates;
    m_keptStates = nullptr;
}
