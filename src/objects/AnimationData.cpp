#include "objects/AnimationData.h"

#include <OgreAnimationState.h>
#include <OgreEntity.h>

#include "objects/Mobile.h"

AnimationData::AnimationData(Mobile* owner) : MobileData(MobileData_Animation)
{
    m_owner = owner;
}

Ogre::AnimationState* AnimationData::GetAnimationState(const std::string& name) const
{
    Ogre::Entity* entity = m_owner ? m_owner->GetEntity() : nullptr;
    if (!entity || !entity->getAllAnimationStates() || !entity->getAllAnimationStates()->hasAnimationState(name))
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    return entity->getAnimationState(name);
}

bool AnimationData::HasAnimation(const std::string& name) const
{
    Ogre::Entity* entity = m_owner ? m_owner->GetEntity() : nullptr;
    if (!entity)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    return entity->getAllAnimationStates() && entity->getAllAnimationStates()->hasAnimationState(name);
}
